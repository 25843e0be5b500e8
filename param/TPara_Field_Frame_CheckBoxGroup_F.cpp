// The check-box frame: one box per listed bit, checked by the held value.
#include "param/TPara_Field_Frame_CheckBoxGroup_F.h"

#include "app/IniCfg_Caption.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {
QString q(const std::string& t) { return QString::fromStdString(t); }
} // namespace

TPara_Field_Frame_CheckBoxGroup_F::TPara_Field_Frame_CheckBoxGroup_F(QWidget* owner) : TPara_Field_Frame_Base_F(owner)
{
    vcl::tag_frame(this, "TPara_Field_Frame_CheckBoxGroup_F", "Para_Field_Frame_CheckBoxGroup_F");
    Set_Highlight(0);
    grbxItem = new QGroupBox(this);
    vcl::tag(grbxItem, "TGroupBox", "grbxItem");
    QFont bold = grbxItem->font();
    bold.setBold(true);
    grbxItem->setFont(bold);
    grbxItem->setGeometry(rect());
}

TPara_Field_Frame_CheckBoxGroup_F::~TPara_Field_Frame_CheckBoxGroup_F() = default;

void TPara_Field_Frame_CheckBoxGroup_F::resizeEvent(QResizeEvent* e)
{
    TPara_Field_Frame_Base_F::resizeEvent(e);
    grbxItem->setGeometry(rect());
}

void TPara_Field_Frame_CheckBoxGroup_F::Release_UI()
{
    for (QCheckBox* c : CheckBox_List) delete c;
    CheckBox_List.clear();
}

int64_t TPara_Field_Frame_CheckBoxGroup_F::Bit_Of(size_t position) const
{
    return int64_t(Item().BitS) + Item().Item_List.at(position);
}

bool TPara_Field_Frame_CheckBoxGroup_F::Setup_Field(const PARA_FIELD_OBJ& obj)
{
    Take_Record(obj);
    // The group fills the frame; the owner may have sized the frame before it was shown.
    grbxItem->setGeometry(rect());
    grbxItem->setTitle(q(Item().Get_Field_Caption(Field_Worker())));
    Release_UI();
    const CPARA_FIELD_ITEM& f = Item();
    // The group's sign is kept in the name (a hidden group gives "ParaF_-2_..."): the
    // names only need to be unique within the frame.
    const QString prefix = QStringLiteral("ParaF_%1_%2_%3_").arg(f.gid).arg(f.pid).arg(q(f.name));
    QFont plain = grbxItem->font();
    plain.setBold(false);
    for (size_t i = 0; i < f.Item_List.size(); ++i) {
        const QString name = prefix + QStringLiteral("Bit") + QString::number(f.Item_List[i]);
        Check_Unique_Name(grbxItem, name);
        auto* box = new QCheckBox(grbxItem);
        vcl::tag(box, "TCheckBox", name);
        box->setFont(plain);
        box->setGeometry(8, 15 + 20 * int(i), grbxItem->width(), 17);
        box->setText(q(Item_Text(i)));
        // A click is the user's; checking a box from code tells nobody.
        connect(box, &QCheckBox::clicked, this, [this] { Notify_Value_Changed(); });
        box->show();
        CheckBox_List.push_back(box);
    }
    resize(width(), 20 * int(f.Item_List.size()) + 20);
    Show_Field_Value();
    return true;
}

bool TPara_Field_Frame_CheckBoxGroup_F::Show_Field_Value()
{
    uint32_t word = 0;
    if (!Read_Word(word)) return true;
    for (size_t i = 0; i < CheckBox_List.size() && i < Item().Item_List.size(); ++i) {
        const int64_t b = Bit_Of(i);
        if (b < 0 || b > 31) continue;
        CheckBox_List[i]->setChecked(((word >> b) & 1u) != 0);
    }
    return true;
}

bool TPara_Field_Frame_CheckBoxGroup_F::Get_Field_Value(int32_t& value)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < CheckBox_List.size() && i < Item().Item_List.size(); ++i) {
        if (!CheckBox_List[i]->isChecked()) continue;
        const int64_t b = Bit_Of(i);
        if (b < 0 || b > 31)
            return Refuse("Field " + Item().name + ": bit " + std::to_string(b) + " lies outside the 32-bit word");
        bits |= uint32_t(1) << b;
    }
    strInput_Error.clear();
    value = int32_t(bits);
    return true;
}
