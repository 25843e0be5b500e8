// The list frame: fills the list with the field's value texts, selects the held value
// and gives back the chosen one.
#include "param/TPara_Field_Frame_ComboBox_F.h"

#include "app/IniCfg_Caption.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QStringList>
#include <QEvent>
#include <QLabel>

namespace {
QString q(const std::string& t) { return QString::fromStdString(t); }
} // namespace

TPara_Field_Frame_ComboBox_F::TPara_Field_Frame_ComboBox_F(QWidget* owner) : TPara_Field_Frame_Base_F(owner)
{
    vcl::tag_frame(this, "TPara_Field_Frame_ComboBox_F", "Para_Field_Frame_ComboBox_F");
    resize(600, 50);

    stName = Make_Title_Line();

    cmbxItem = new QComboBox(this);
    vcl::tag(cmbxItem, "TComboBox", "cmbxItem");
    cmbxItem->setEditable(false);
    cmbxItem->setGeometry(60, 24, 500, 21);
    // Only the user's choice counts as a change: selecting from code runs nothing.
    connect(cmbxItem, &QComboBox::activated, this, [this](int) { cmbxItemChange(); });
    cmbxItem->installEventFilter(this);

    Watch_Frame_Enter();
}

void TPara_Field_Frame_ComboBox_F::resizeEvent(QResizeEvent* e)
{
    TPara_Field_Frame_Base_F::resizeEvent(e);
    stName->setGeometry(0, 0, width(), 22);
}

bool TPara_Field_Frame_ComboBox_F::eventFilter(QObject* watched, QEvent* e)
{
    // The list's own entry (its OnEnter) tells the view as well.
    if (watched == cmbxItem && e->type() == QEvent::FocusIn) Notify_Focus();
    return TPara_Field_Frame_Base_F::eventFilter(watched, e);
}

bool TPara_Field_Frame_ComboBox_F::Setup_Field(const PARA_FIELD_OBJ& obj)
{
    Take_Record(obj);
    stName->setText(q(Field_Caption()));
    cmbxItem->clear();
    // One insert for the whole list rather than one per item: each insert goes through the
    // box's model and view.
    QStringList texts;
    texts.reserve(qsizetype(Item().Item_List.size()));
    for (const std::string& t : Item().Get_Item_Texts(Field_Worker())) texts.append(q(t));
    cmbxItem->addItems(texts);
    if (Is_Whole_Value()) stName->setText(q(Whole_Value_Title()));
    Show_Field_Value();
    return true;
}

bool TPara_Field_Frame_ComboBox_F::Show_Field_Value()
{
    try {
        uint32_t value = 0;
        if (!Read_Field(value)) {
            if (Item().is_BitMask) throw platform::app_error("Get the value of this field by Bit-Mask failed! ");
            throw platform::app_error("Get the value of this field failed!");
        }
        const auto& list = Item().Item_List;
        for (size_t i = 0; i < list.size(); ++i)
            if (uint32_t(list[i]) == value) {
                cmbxItem->setCurrentIndex(int(i));
                break;
            }
    } catch (const std::exception& e) {
        cmbxItem->setCurrentIndex(-1);
        Show_Failure("Failed to show the field value: " + Item().Get_Field_Caption(Field_Worker()) + "<br>" + e.what());
    }
    return true;
}

bool TPara_Field_Frame_ComboBox_F::Get_Field_Value(int32_t& value)
{
    const int i = cmbxItem->currentIndex();
    const auto& list = Item().Item_List;
    if (i < 0 || size_t(i) >= list.size()) return Refuse("Field " + Item().name + ": Item index is error!");
    return Place_Number(list[size_t(i)], value);
}

void TPara_Field_Frame_ComboBox_F::Set_Compact_Look()
{
    QFont f = stName->font();
    f.setBold(false);
    stName->setFont(f);
    stName->setFrameStyle(QFrame::NoFrame);
    cmbxItem->setGeometry(30, cmbxItem->y(), 200, cmbxItem->height());
}

void TPara_Field_Frame_ComboBox_F::cmbxItemChange()
{
    Notify_Value_Changed();
    Notify_Focus();
}
