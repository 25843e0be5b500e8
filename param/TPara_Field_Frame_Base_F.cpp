// The field frames' common base: the record, the reads of the field's value through the
// shared value rules, the owners' notifications and the background colours.
#include "param/TPara_Field_Frame_Base_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/Para_Field_Values.h"
#include "platform/Error.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTimer>

TPara_Field_Frame_Base_F::TPara_Field_Frame_Base_F(QWidget* owner) : QWidget(owner)
{
    resize(443, 83);
    // A child widget normally leaves its background to its parent; without this the colour from
    // Set_Highlight would not be painted.
    setAutoFillBackground(true);
    Set_Highlight(2);
}

TPara_Field_Frame_Base_F::~TPara_Field_Frame_Base_F()
{
    // Freeing the controls moves the focus; the record is gone by then.
    QObject::disconnect(Enter_Watch);
}

bool TPara_Field_Frame_Base_F::Setup_Field(const PARA_FIELD_OBJ&) { return false; }

// There is no input here, so the call fails with an empty reason and leaves the caller's value as
// it was.
bool TPara_Field_Frame_Base_F::Get_Field_Value(int32_t&)
{
    strInput_Error.clear();
    return false;
}

void TPara_Field_Frame_Base_F::Set_Highlight(int kind)
{
    const QRgb c = kind == 1 ? cl3DLight : kind == 2 ? clGradientInactiveCaption : clBtnFace;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(c));
    setPalette(pal);
}

uint32_t TPara_Field_Frame_Base_F::Edit_Mask() const { return para_field::Edit_Mask(Item()); }

// Item and the device lookups read this record, so set-up has to call this first. The pointers are
// taken over as they are and must stay valid as long as the frame uses them.
void TPara_Field_Frame_Base_F::Take_Record(const PARA_FIELD_OBJ& obj)
{
    ParaField_Obj.pDevice = obj.pDevice;
    ParaField_Obj.pParaM_Worker = obj.pParaM_Worker;
    ParaField_Obj.Field_Item.Copy(obj.Field_Item);
    ParaField_Obj.pView = obj.pView;
    ParaField_Obj.pContainer = obj.pContainer;
}

CPARA_FIELD_WORKER* TPara_Field_Frame_Base_F::Field_Worker() const
{
    return ParaField_Obj.pDevice ? ParaField_Obj.pDevice->Get_Para_Field_Worker() : nullptr;
}

std::string TPara_Field_Frame_Base_F::Field_Caption() const { return "  " + Item().Get_Field_Caption(Field_Worker()); }

std::string TPara_Field_Frame_Base_F::Whole_Value_Title() const
{
    DEVICE_MODULE* dev = ParaField_Obj.pDevice;
    if (!dev) return "  ";
    const CPARA_FIELD_ITEM& f = Item();
    return "  " + dev->PARA_Get_Station_ID_Text(f.axid, f.gid, f.pid) + " " + dev->PARA_Get_Desc_Text(f.axid, f.gid, f.pid);
}

std::string TPara_Field_Frame_Base_F::Item_Text(size_t position) const
{
    return Item().Get_Item_Text(Field_Worker(), position);
}

// The word is written only on success. The cast keeps the bit pattern: a held -1 becomes
// 0xFFFFFFFF.
bool TPara_Field_Frame_Base_F::Read_Word(uint32_t& word) const
{
    DEVICE_MODULE* dev = ParaField_Obj.pDevice;
    if (!dev) return false;
    const CPARA_FIELD_ITEM& f = Item();
    int32_t v = 0;
    bool modified = false;
    if (!dev->PARA_Get_Value_Sync_DS(f.axid, f.gid, f.pid, v, modified)) return false;
    word = uint32_t(v);
    return true;
}

bool TPara_Field_Frame_Base_F::Read_Field(uint32_t& value) const
{
    uint32_t word = 0;
    return Read_Word(word) && para_field::Take(Item(), word, value);
}

// A refusal keeps its reason and leaves value untouched; a success clears the reason of an earlier
// refusal. The result carries bits, not magnitude: 0x80000000 comes back as -2147483648.
bool TPara_Field_Frame_Base_F::Place_Number(int64_t number, int32_t& value)
{
    uint32_t bits = 0;
    std::string why;
    if (!para_field::Place(Item(), number, bits, why)) return Refuse(why);
    strInput_Error.clear();
    value = int32_t(bits);
    return true;
}

bool TPara_Field_Frame_Base_F::Refuse(const std::string& why)
{
    strInput_Error = why;
    return false;
}

void TPara_Field_Frame_Base_F::Notify_Value_Changed() { ParaField_Obj.Notify_Value_Changed(); }

void TPara_Field_Frame_Base_F::Notify_Focus()
{
    if (ParaField_Obj.pView) ParaField_Obj.pView->Notify_Focus();
}

void TPara_Field_Frame_Base_F::Show_Failure(const std::string& text)
{
    const CParaM_Worker* set = ParaField_Obj.pDevice ? ParaField_Obj.pDevice->Get_ParaM_Worker() : nullptr;
    if (CParaM_DS_Guard::Held_By_This_Thread(set)) {
        // The text is captured by value and the timer is tied to qApp, not to this frame, so the
        // box still appears if the frame is freed before the event loop runs again.
        QTimer::singleShot(0, qApp, [text] { MyShowMessage(text); });
        return;
    }
    MyShowMessage(text);
}

// Call it once per frame: Enter_Watch holds a single connection, and the destructor cuts only that
// one.
void TPara_Field_Frame_Base_F::Watch_Frame_Enter()
{
    Enter_Watch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now || !isAncestorOf(now)) return;
        // A move between two controls of the frame is no entry; a null old, when no widget had the
        // focus before, counts as one.
        if (old && (old == this || isAncestorOf(old))) return;
        Notify_Focus();
    });
}

// Looks at direct children only, passing over those without a vcl class. Call it before the new
// component gets its name under this owner, or it would find itself.
void TPara_Field_Frame_Base_F::Check_Unique_Name(const QWidget* owner, const QString& name)
{
    if (!owner) return;
    for (const QObject* c : owner->children())
        if (c->objectName() == name && !vcl::vcl_class(c).isEmpty())
            throw platform::app_error("A component named " + name.toStdString() + " already exists.");
}

// The width is read once, so a derived frame sets its size before this call and repeats the
// geometry in its resizeEvent.
QLabel* TPara_Field_Frame_Base_F::Make_Title_Line()
{
    auto* title = new QLabel(this);
    vcl::tag(title, "TStaticText", "stName");
    title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(13);
    font.setBold(true);
    title->setFont(font);
    title->setGeometry(0, 0, width(), 22);
    return title;
}
