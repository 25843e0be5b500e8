// The notch-filter page: five notch panels in a scroll box, the two radio groups of
// P2.047, and the hidden "read"/"write" panel of the form.
#include "param/TParaM_Helper_Page_Notch_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/Helper_Page_Notch_Rules.h"
#include "param/TParaM_PHelper_F.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>
#include <string>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The index is padded to three digits, so 47 gives "P2.047".
QString Para_Text(int32_t index) { return QStringLiteral("P2.%1").arg(index, 3, 10, QChar('0')); }
// The object name is the only link between an edit and its parameter: Build_Notch sets it, Edit_Of
// compares against it and Parse_GPID reads group and index back from it. Change the pattern only
// together with all of these.
QString Edit_Name(int32_t index) { return QStringLiteral("edP2_%1").arg(index, 3, 10, QChar('0')); }

// Places of the form (client pixels).
constexpr int kWidth = 520, kRadioTop = 4, kRadioHeight = 84, kPanelHeight = 112;
// The columns leave small gaps: the label ends at 202 before the edit at 206, the edit at 316
// before the unit at 322, and the unit at 352 before the mark at 356. The last of the three rows
// ends at 40 + 2 * 20 + 19 = 99, just inside the 100 pixel high group box.
constexpr int kLabelLeft = 12, kLabelWidth = 190, kEditLeft = 206, kEditWidth = 110, kUnitLeft = 322;
constexpr int kMarkLeft = 356, kRowTop = 40, kRowStep = 20, kRowHeight = 19;

// Frequency, depth, width: slot of each in the control arrays.
enum Slot { Frequency = 0, Depth = 1, Width = 2 };

} // namespace

TParaM_Helper_Page_Notch_F::TParaM_Helper_Page_Notch_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Widget)
{
    // The form is tagged with the same name that FormActivate loads its captions by.
    vcl::tag_form(this, "TParaM_Helper_Page_Notch_F", QStringLiteral("NotchFilter_F"));
    setWindowTitle(QStringLiteral("Notch Settings"));
    // The page sits in the helper's sheet: no station selector of its own.
    palHead->hide();
    Build();
}

TParaM_Helper_Page_Notch_F::~TParaM_Helper_Page_Notch_F() = default;

void TParaM_Helper_Page_Notch_F::resizeEvent(QResizeEvent* e)
{
    TPara_Wizard_Base_F::resizeEvent(e);
    // Both pointers are null until Build has made the controls; a resize before that only reaches
    // the base.
    if (!ScrollBox1 || !Panel1) return;
    const int scroll_top = kRadioTop + 2 * kRadioHeight + 6;
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the whole page is not on screen, and the panel's height would then be dropped wrongly if it
    // were ever in use.
    const int bottom = Panel1->isHidden() ? height() : height() - Panel1->height();
    // The top is 4 + 2 * 84 + 6 = 178. A page only 150 high would give a height of -28, so the
    // height stops at zero.
    ScrollBox1->setGeometry(0, scroll_top, kWidth, std::max(0, bottom - scroll_top));
    Panel1->move(0, height() - Panel1->height());
}

// ---------------- the form ----------------
void TParaM_Helper_Page_Notch_F::Build()
{
    // The natural height is 4 + 168 + 8 + 5 * 112 = 740 pixels, room for all five notches without
    // scrolling.
    resize(kWidth, kRadioTop + 2 * kRadioHeight + 8 + 5 * kPanelHeight);
    // The children are placed by hand, so a host's layout learns the page's width from
    // here; its height is the host's, the notches scrolling in what is left below the
    // radio groups (see resizeEvent).
    setMinimumWidth(kWidth);
    // The position of an option in the list is the value of its digit: Show_Notch_Paras selects by
    // the digit and Update_Notch_Paras takes the item index back as the digit. Keep the order, and
    // keep reserved options in place.
    ragrpP247_X = new Vcl_Radio_Group(QStringLiteral("ragrpP247_X"),
                                      QStringLiteral("P2.047.X :  auto resonance suppression function"),
                                      {QStringLiteral("[0] : disable auto resonance suppression."),
                                       QStringLiteral("[1] :  auto resonance suppression mode 1;"),
                                       QStringLiteral("[2] :  auto resonance suppression mode 2")},
                                      this);
    ragrpP247_X->setGeometry(4, kRadioTop, kWidth - 8, kRadioHeight);
    ragrpP247_U = new Vcl_Radio_Group(
        QStringLiteral("ragrpP247_U"), QStringLiteral("P2.047.U :  自動共振抑制方式選擇"),
        {QStringLiteral("[0] : 快速自動共振抑制，最多支援五組Notch自動共振抑制"), QStringLiteral("[1] : Reserved"),
         QStringLiteral("[2] : 較緩慢但穩健的自動共振抑振，最多支援二組Notch自動共振抑制。")},
        this);
    ragrpP247_U->setGeometry(4, kRadioTop + kRadioHeight + 2, kWidth - 8, kRadioHeight);
    for (Vcl_Radio_Group* g : {ragrpP247_X, ragrpP247_U}) {
        // A choice or the focus entering the group shows P2.047's help page.
        g->OnClick = [this] {
            // Show_Notch_Paras sets the selections with bFilling set, so a click raised by code
            // does not move the help away from the parameter the page was opened for.
            if (!bFilling) Navigate_Help_To(helper_notch::Group, helper_notch::P247);
        };
        // The filter sits on the single radio buttons because they take the keyboard focus;
        // eventFilter recognises them by their type.
        for (int i = 0; i < g->Count(); ++i) g->Item(i)->installEventFilter(this);
    }

    // This must stay the same sum as in resizeEvent, which places the scroll box again at each
    // resize.
    const int scroll_top = kRadioTop + 2 * kRadioHeight + 6;
    ScrollBox1 = new QScrollArea(this);
    vcl::tag(ScrollBox1, "TScrollBox", QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(0, scroll_top, kWidth, height() - scroll_top);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it and
    // the panels in it.
    auto* inner = new QWidget;
    inner->resize(kWidth - 20, 5 * kPanelHeight);
    // Notch k starts at (k - 1) * 112, so notch 3 lies at 224.
    for (int k = 1; k <= helper_notch::Notch_Count; ++k) Build_Notch(k, inner, (k - 1) * kPanelHeight);
    // The scroll area is not set to resize its widget, so the inner widget keeps its 500 by 560
    // pixels and the area scrolls when less height is left.
    ScrollBox1->setWidget(inner);

    // The form's read and write buttons are not used by the helper: their panel stays hidden.
    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", QStringLiteral("Panel1"));
    Panel1->setGeometry(0, height() - 36, kWidth, 36);
    btnRead = new QPushButton(QStringLiteral("read"), Panel1);
    vcl::tag(btnRead, "TButton", QStringLiteral("btnRead"));
    btnRead->setGeometry(8, 6, 90, 25);
    btnWrite = new QPushButton(QStringLiteral("write"), Panel1);
    vcl::tag(btnWrite, "TButton", QStringLiteral("btnWrite"));
    btnWrite->setGeometry(104, 6, 90, 25);
    Panel1->hide();

    // Comes after the five Build_Notch calls, since the edits have to exist and carry their names
    // by now.
    Bind_Para_Edits();
    for (const Notch_Controls& n : Notches) {
        Bind_GroupBox(n.gbxNotchFilter);
        // For the help page under the mouse: eventFilter answers the Enter event of these edits.
        for (QLineEdit* e : n.edits) e->installEventFilter(this);
    }
}

// k counts from 1 to Notch_Count. The result of Notch_Of is used without a test, so no other k may
// be passed; the controls go to Notches[k - 1].
void TParaM_Helper_Page_Notch_F::Build_Notch(int k, QWidget* parent, int top)
{
    const helper_notch::Notch_Paras paras = *helper_notch::Notch_Of(k);
    Notch_Controls& n = Notches[size_t(k - 1)];
    n.palN = new QWidget(parent);
    vcl::tag(n.palN, "TPanel", QStringLiteral("palN%1").arg(k));
    n.palN->setGeometry(0, top, kWidth - 20, kPanelHeight);
    // Made before the group box, so Qt stacks it behind. The shape runs from 2 to 498 and the box
    // from 6 to 494, which leaves a rim of 4 pixels of the shape to be seen around the box.
    n.shpNotchFilter = new Highlight_Shape(n.palN, QStringLiteral("shpNotchFilter%1").arg(k));
    n.shpNotchFilter->setGeometry(2, 2, kWidth - 24, kPanelHeight - 4);
    n.gbxNotchFilter = new QGroupBox(QStringLiteral("Notch Filter %1").arg(k), n.palN);
    vcl::tag(n.gbxNotchFilter, "TGroupBox", QStringLiteral("gbxNotchFilter%1").arg(k));
    n.gbxNotchFilter->setGeometry(6, 6, kWidth - 32, kPanelHeight - 12);
    n.cbNotchFilter = new QCheckBox(QStringLiteral("Manual"), n.gbxNotchFilter);
    vcl::tag(n.cbNotchFilter, "TCheckBox", QStringLiteral("cbNotchFilter%1").arg(k));
    n.cbNotchFilter->setGeometry(kLabelLeft, 18, 120, 20);
    // toggled also fires when code changes the box, which is why cbNotchFilterClick tests
    // bFilling. k is captured by value because the lambda outlives this call.
    connect(n.cbNotchFilter, &QCheckBox::toggled, this, [this, k] { cbNotchFilterClick(k); });

    // These three arrays are indexed by Slot, not by row.
    const int32_t index[3] = {paras.frequency, paras.depth, paras.width};
    const QString what[3] = {QStringLiteral("Notch Frequency"), QStringLiteral("Notch Depth"),
                             QStringLiteral("Notch Width")};
    const QString unit[3] = {QStringLiteral("Hz"), QStringLiteral("-dB"), QString()};
    // Notch 1's box holds its width edit first; the others end with it. The edits are the
    // box's children in that order, which is the order the page applies them in.
    const int order1[3] = {Width, Frequency, Depth}, order[3] = {Frequency, Depth, Width};
    for (int row = 0; row < 3; ++row) {
        // s is the slot that lands in this row: row 0 of notch 1 gives Width (2), row 0 of the
        // other notches gives Frequency (0).
        const int s = k == 1 ? order1[row] : order[row];
        const int y = kRowTop + row * kRowStep;
        const QString para = Para_Text(index[s]);
        QLabel* label = new QLabel(para + " " + what[s], n.gbxNotchFilter);
        vcl::tag(label, "TLabel", QStringLiteral("lbP2_%1").arg(index[s], 3, 10, QChar('0')));
        label->setGeometry(kLabelLeft, y, kLabelWidth, kRowHeight);
        // The name serves as a placeholder text until Show_Notch_Paras puts the parameter's value
        // there.
        auto* edit = new QLineEdit(Edit_Name(index[s]), n.gbxNotchFilter);
        vcl::tag(edit, "TEdit", Edit_Name(index[s]));
        edit->setGeometry(kEditLeft, y, kEditWidth, kRowHeight);
        // Closed until Show_Notch_Paras or the "Manual" box opens it.
        edit->setEnabled(false);
        QLabel* u = new QLabel(unit[s], n.gbxNotchFilter);
        vcl::tag(u, "TLabel", QStringLiteral("lbP2_%1_unit").arg(index[s], 3, 10, QChar('0')));
        u->setGeometry(kUnitLeft, y, 30, kRowHeight);
        QLabel* mark = new QLabel(QStringLiteral("*"), n.gbxNotchFilter);
        vcl::tag(mark, "TLabel", QStringLiteral("lbP2_%1_modify").arg(index[s], 3, 10, QChar('0')));
        mark->setGeometry(kMarkLeft, y, 12, kRowHeight);
        mark->hide();
        // Stored by slot, so edits[Width] is the width edit of any notch, whatever row it stands
        // in.
        n.edits[size_t(s)] = edit;
        n.labels[size_t(s)] = label;
        n.units[size_t(s)] = u;
        n.marks[size_t(s)] = mark;
    }
}

// Searches all five notches, hidden ones included; whether the edit is in use is for the caller to
// test, as Applied_Edits does. It relies on Build having filled every slot.
QLineEdit* TParaM_Helper_Page_Notch_F::Edit_Of(int32_t index) const
{
    for (const Notch_Controls& n : Notches)
        for (QLineEdit* e : n.edits)
            if (e->objectName() == Edit_Name(index)) return e;
    return nullptr;
}

void TParaM_Helper_Page_Notch_F::FormActivate()
{
    // A failure to load the captions is shown and ends here, so Show_Notch_Paras goes on and fills
    // the page.
    try {
        IniCfg_Caption::LoadCaption(this, QStringLiteral("NotchFilter_F"));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- handlers ----------------
bool TParaM_Helper_Page_Notch_F::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Enter) {
        // The mouse over a notch edit shows that parameter's help page.
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && pHost) {
            int32_t group = -1, index = -1;
            // The name "edP2_047", for instance, would give group 2 and index 47; a name that does
            // not parse leaves the help as it is.
            if (Parse_GPID(edit->objectName(), group, index)) Navigate_Help_To(group, index);
        }
    } else if (e->type() == QEvent::FocusIn && qobject_cast<QRadioButton*>(watched)) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // Coming back to the window or closing a popup returns the focus to the button without the
        // user having chosen it; the help page being read then stays.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            Navigate_Help_To(helper_notch::Group, helper_notch::P247);
    }
    // The event is only watched, never swallowed: the base gets each one and decides.
    return TPara_Wizard_Base_F::eventFilter(watched, e);
}

void TParaM_Helper_Page_Notch_F::Navigate_Help_To(int32_t group, int32_t index)
{
    if (pHost) pHost->Navigate_Help(nStation, group, index);
}

void TParaM_Helper_Page_Notch_F::cbNotchFilterClick(int k)
{
    // While the page fills its controls it sets the edits itself and highlights nothing.
    if (bFilling) return;
    // Only opens or closes the edits. Nothing reaches the data set before Update_Notch_Paras reads
    // the box.
    try {
        Notch_Controls& n = Notches[size_t(k - 1)];
        UI_Highlight_GroupBox(n.gbxNotchFilter);
        const bool manual = n.cbNotchFilter->isChecked();
        for (QLineEdit* e : n.edits) e->setEnabled(manual);
        pSelected_GroupBox = n.gbxNotchFilter;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- showing ----------------
bool TParaM_Helper_Page_Notch_F::Show_Notch_Paras(DEVICE_APP* device, int32_t station)
{
    if (!device) return false;
    pDevice = device;
    nStation = station;
    // Called directly, so the captions are loaded anew at each showing.
    FormActivate();
    try {
        Check_Station();
        // The guard is a local of the try block, so it is gone before the catch below opens its
        // message box.
        CParaM_DS_Guard guard(device->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(Data_Set_Busy_Text());
        int32_t held = 0;
        bool modified = false;
        // When P2.047 cannot be read, the page is filled as for the value 0.
        if (!device->PARA_Get_Value_Sync_DS(station, helper_notch::Group, helper_notch::P247, held, modified)) held = 0;
        const helper_notch::P247_Fields fields = helper_notch::Split_P247(uint32_t(held));
        // The layout holds three counts, and notch k has a part when the count reaches k. With 5
        // notches, 3 manual boxes and 2 widths, notch 3 shows its box but no width edit, and notch
        // 4 shows neither.
        const helper_notch::Layout layout = helper_notch::Layout_Of(device->Spec_Tune.Notch_Size);

        // From here to the end of the fill, cbNotchFilterClick and the radio groups' OnClick
        // ignore what code changes. Both ways out must clear it again.
        bFilling = true;
        for (int k = 1; k <= helper_notch::Notch_Count; ++k) {
            Notch_Controls& n = Notches[size_t(k - 1)];
            n.palN->setVisible(layout.notches >= k);
            const bool has_box = layout.manual >= k;
            n.cbNotchFilter->setVisible(has_box);
            // Without the choice the notch is always set by hand and its edits are open.
            n.cbNotchFilter->setChecked(has_box ? fields.manual[size_t(k - 1)] : k == 1);
            // The hidden box of a notch without the choice says nothing about its edits, so it is
            // not asked.
            const bool open = has_box ? n.cbNotchFilter->isChecked() : true;
            for (QLineEdit* e : n.edits) e->setEnabled(open);
            const bool width = layout.width >= k;
            for (QWidget* w : {static_cast<QWidget*>(n.labels[Width]), static_cast<QWidget*>(n.edits[Width]),
                               static_cast<QWidget*>(n.units[Width])})
                w->setVisible(width);
            // The mark is only hidden here. Whether it shows for a width in use depends on the
            // modified state read below.
            if (!width) n.marks[Width]->hide();
            // The model does not have this notch, so its parameters are not read; its edits keep
            // their old text and Applied_Edits leaves them out.
            if (layout.notches < k) continue;
            for (int s : {Frequency, Depth, Width}) {
                if (s == Width && !width) continue;
                int32_t group = -1, index = -1;
                QLineEdit* e = n.edits[size_t(s)];
                Parse_GPID(e->objectName(), group, index);
                bool mod = false;
                e->setText(qs(device->PARA_Get_Val_Text(station, group, index, mod)));
                n.marks[size_t(s)]->setVisible(device->PARA_Is_Modify_Sync_DS(station, group, index));
            }
        }
        // A digit without a value selects no option. Update_Notch_Paras sees the -1 and passes no
        // choice for that digit.
        ragrpP247_X->Set_ItemIndex(fields.x.value_or(-1));
        ragrpP247_U->Set_ItemIndex(fields.u.value_or(-1));
        ragrpP247_U->setVisible(device->Spec_Tune.P2_47_U_Support);
        bFilling = false;
        return true;
    } catch (const std::exception& e) {
        // Left set after a failure, it would make the page ignore the user's clicks from then on.
        bFilling = false;
        strLast_Error = e.what();
        MyShowMessage(e.what(), "");
        return false;
    }
}

// ---------------- applying ----------------
QList<QLineEdit*> TParaM_Helper_Page_Notch_F::Applied_Edits() const
{
    // The model's notches in the page's order; a notch whose "Manual" box is clear still
    // applies its edits, which show the values held. An edit the page does not show (the
    // layout changed since the showing) is left alone.
    QList<QLineEdit*> out;
    if (!pDevice) return out;
    // isVisibleTo(this) looks only at the widgets between the edit and the page. A hidden panel
    // takes its edits out, while an edit scrolled out of view, or a page whose sheet is not in
    // front, still counts.
    for (int index : helper_notch::Applied_Indices(helper_notch::Layout_Of(pDevice->Spec_Tune.Notch_Size)))
        if (QLineEdit* e = Edit_Of(index); e && e->isVisibleTo(this)) out << e;
    return out;
}

bool TParaM_Helper_Page_Notch_F::Check_Applied_Edits()
{
    // Disabled edits are checked too, because Update_Notch_Paras applies them as well.
    for (QLineEdit* e : Applied_Edits()) {
        int32_t group = -1, index = -1;
        Parse_GPID(e->objectName(), group, index);
        const std::string name = pDevice->Get_Para_Name_Text(group, index);
        int64_t value = 0;
        if (!pDevice->PARA_FMT_CVT_Text_To_Value(nStation, group, index, value, e->text().toStdString())) {
            strLast_Error = name + " : " + pDevice->Get_Last_Error();
            return false;
        }
        if (!pDevice->PARA_Check_Value_In_Range_Sync_DS(nStation, group, index, value)) {
            strLast_Error = name + " : Out of range! " + pDevice->PARA_Get_Value_Range_Text(nStation, group, index);
            return false;
        }
    }
    return true;
}

bool TParaM_Helper_Page_Notch_F::Update_Notch_Paras(DEVICE_APP* device, int32_t station, bool write)
{
    strLast_Error.clear();
    if (!device) {
        strLast_Error = "The device is null!";
        return false;
    }
    // Only a write needs the drive; without it the values go to the data set and the page can be
    // applied offline.
    if (write && !device->Is_Online()) {
        strLast_Error = IniCfg::Get_SysMsg("Global value", 50, "It's offline!");
        MyShowMessage(strLast_Error, "");
        return false;
    }
    // Set before the edits are collected: Applied_Edits returns an empty list while pDevice is
    // null.
    pDevice = device;
    nStation = station;
    try {
        Check_Station();
        CParaM_DS_Guard guard(device->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(Data_Set_Busy_Text());
        // Every value is checked before the first is stored or written: a text that is no
        // number or lies outside its parameter's range refuses the whole set.
        if (!Check_Applied_Edits()) return false;

        // A failing edit does not stop the others or P2.047. The first reason is kept apart, since
        // strLast_Error may be overwritten by later edits, and it is reported at the end.
        std::string first_failure;
        for (QLineEdit* e : Applied_Edits())
            if (UI_Edit_Write_To_Drive(e, write) != 1 && first_failure.empty()) first_failure = strLast_Error;

        int32_t held = 0;
        bool modified = false;
        if (!device->PARA_Get_Value_Sync_DS(station, helper_notch::Group, helper_notch::P247, held, modified)) held = 0;
        // Filled only with the choices the page shows. Compose_P247 gets them together with the
        // value held, so it can tell a choice left out from one that is set.
        helper_notch::P247_Controls controls;
        for (int k = 1; k <= helper_notch::Notch_Count; ++k) {
            QCheckBox* box = Notches[size_t(k - 1)].cbNotchFilter;
            if (box->isVisibleTo(this)) {
                controls.manual[size_t(k - 1)] = box->isChecked();
            } else {
                Add_Msg_Time("Skip Notch-Auto :" + std::to_string(k));
            }
        }
        if (ragrpP247_X->ItemIndex() >= 0) controls.x = ragrpP247_X->ItemIndex();
        if (device->Spec_Tune.P2_47_U_Support && ragrpP247_U->ItemIndex() >= 0) controls.u = ragrpP247_U->ItemIndex();
        const uint32_t v = helper_notch::Compose_P247(uint32_t(held), controls);
        // The same 32 bits as a signed number, the type the data-set calls take.
        const int32_t raw = int32_t(v);
        // Kept in the work area only, P2.047 is marked modified when its value changes, as
        // the edits are.
        const bool ok = write ? device->PARA_Write_Sync_DS(station, helper_notch::Group, helper_notch::P247, &raw, 1, true)
                              : device->PARA_Set_Value_Sync_DS_By_Opt(station, helper_notch::Group, helper_notch::P247, raw, 3);
        if (!ok) {
            strLast_Error = device->Get_Last_Error();
            // Released before the box opens, so the data set is not blocked until the user closes
            // it.
            guard.Release();
            MyShowMessage(strLast_Error, "");
            return false;
        }
        Add_Msg_Time("OK Para(2, 47) value=" + std::to_string(v));
        if (!first_failure.empty()) {
            // P2.047 went through but an edit did not: the caller gets false and the edit's
            // reason, without a box from here.
            strLast_Error = first_failure;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        strLast_Error = e.what();
        MyShowMessage(e.what(), "");
        return false;
    }
}
