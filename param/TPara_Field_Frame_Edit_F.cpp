// The edit frame: shows the field's number (decimal, or hexadecimal with the field's
// digit count), and gives back the typed number placed into the field's bits.
#include "param/TPara_Field_Frame_Edit_F.h"

#include "device/DEVICE_MODULE.h"
#include "param/Para_Field_Values.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cctype>

namespace {
QString q(const std::string& t) { return QString::fromStdString(t); }
} // namespace

TPara_Field_Frame_Edit_F::TPara_Field_Frame_Edit_F(QWidget* owner) : TPara_Field_Frame_Base_F(owner)
{
    vcl::tag_frame(this, "TPara_Field_Frame_Edit_F", "Para_Field_Frame_Edit_F");
    // Sized before the title is made, because Make_Title_Line takes the frame's width at that
    // moment.
    resize(473, 50);

    stName = Make_Title_Line();

    Edit1 = new QLineEdit(this);
    vcl::tag(Edit1, "TEdit", "Edit1");
    Edit1->setGeometry(15, 24, 75, 21);
    // Changes are noticed through key releases, so setText from Show_Field_Value notifies nobody.
    Edit1->installEventFilter(this);

    stUnit = new QLabel(this);
    vcl::tag(stUnit, "TStaticText", "stUnit");
    stUnit->move(94, 28);
    stRange = new QLabel(this);
    vcl::tag(stRange, "TStaticText", "stRange");
    stRange->move(131, 28);

    Watch_Frame_Enter();
}

void TPara_Field_Frame_Edit_F::resizeEvent(QResizeEvent* e)
{
    TPara_Field_Frame_Base_F::resizeEvent(e);
    stName->setGeometry(0, 0, width(), 22);
}

bool TPara_Field_Frame_Edit_F::Setup_Field(const PARA_FIELD_OBJ& obj)
{
    Take_Record(obj);
    Update_Captions();
    Show_Field_Value();
    return true;
}

void TPara_Field_Frame_Edit_F::Update_Captions()
{
    DEVICE_MODULE* dev = ParaField_Obj.pDevice;
    if (!dev) return;
    const CPARA_FIELD_ITEM& f = Item();
    if (Is_Whole_Value()) {
        stName->setText(q(Whole_Value_Title()));
        stUnit->setText(q(dev->PARA_Get_Unit(f.axid, f.gid, f.pid)));
        stRange->setText(q("(" + dev->PARA_Get_Value_Range_Text(f.axid, f.gid, f.pid) + ")"));
        // Read-only comes from the data set here, so the owner's guard must be held; a single
        // field uses its own flag instead.
        Edit1->setEnabled(!dev->PARA_Is_ReadOnly_Sync_DS(f.axid, f.gid, f.pid));
    } else {
        stName->setText(q(Field_Caption()));
        stUnit->setText(q(f.unit));
        stRange->setText(q("(" + f.Get_Range_Text(false) + ")"));
        Edit1->setEnabled(!f.read_only);
    }
    // No layout manages these labels, so they must be fitted to each new text.
    stUnit->adjustSize();
    stRange->adjustSize();
}

bool TPara_Field_Frame_Edit_F::Show_Field_Value()
{
    const CPARA_FIELD_ITEM& f = Item();
    if (Is_Whole_Value()) {
        DEVICE_MODULE* dev = ParaField_Obj.pDevice;
        bool modified = false;
        Edit1->setText(dev ? q(dev->PARA_Get_Val_Text(f.axid, f.gid, f.pid, modified)) : QString());
        return true;
    }
    uint32_t value = 0;
    if (!Read_Field(value))
        Edit1->setText(QStringLiteral("???"));
    else if (f.dec_type == 2)
        Edit1->setText(q(para_field::Hex_Text(f, value)));
    else
        Edit1->setText(QString::number(int32_t(value)));
    return true;
}

// Trims, takes an optional sign and base prefix, then adds up the digits; number is written only
// on success. For " 0x1F " the prefix moves i to 2, two digits remain, and 1 * 16 + 15 gives 31.
bool TPara_Field_Frame_Edit_F::Text_To_Number(const std::string& text, int64_t& number)
{
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    const std::string t = text.substr(b, e - b);
    size_t i = 0;
    bool negative = false;
    // Either sign moves i on, but only a minus sets negative.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    int base = 10;
    if (t.compare(i, 2, "0x") == 0 || t.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    } else if (i < t.size() && (t[i] == '$' || t[i] == 'x' || t[i] == 'X')) {
        base = 16;
        i += 1;
    }
    const size_t digits = t.size() - i;
    // The digit limit also keeps v from overflowing: ten decimal digits reach at most 9999999999.
    // Leading zeros count, so an eleven-digit "00000000001" is refused.
    if (digits == 0 || digits > (base == 16 ? 8u : 10u)) return false;
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        const int c = static_cast<unsigned char>(t[i]);
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
    }
    if (negative) v = -v;
    // The range joins signed and unsigned 32-bit numbers: -1 and 4294967295 both pass, 4294967296
    // does not.
    if (v < -2147483648LL || v > 4294967295LL) return false;
    number = v;
    return true;
}

// Two checks can refuse: the text must be a number, then Place_Number must fit it to the field.
// Either way value stays unchanged.
bool TPara_Field_Frame_Edit_F::Get_Field_Value(int32_t& value)
{
    const std::string text = Edit1->text().toStdString();
    int64_t number = 0;
    if (!Text_To_Number(text, number)) return Refuse("Field " + Item().name + ": \"" + text + "\" is not a number");
    return Place_Number(number, value);
}

void TPara_Field_Frame_Edit_F::Edit1KeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return;
    // With a view attached, an emptied box or a lone minus is treated as typing in progress and
    // not reported.
    if (ParaField_Obj.pView) {
        const QString t = Edit1->text().trimmed();
        if (t.isEmpty() || t == QStringLiteral("-")) return;
    }
    // A number still on its way into the field's range waits for the next key.
    if (para_field::Unfinished_Number(Item(), Edit1->text().toStdString())) return;
    Notify_Value_Changed();
}

bool TPara_Field_Frame_Edit_F::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Edit1 && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A held key sends repeated releases; only the real one counts. The event is still passed
        // on below, so the edit box handles it as usual.
        if (!k->isAutoRepeat()) Edit1KeyUp(k->key());
    }
    return TPara_Field_Frame_Base_F::eventFilter(watched, e);
}
