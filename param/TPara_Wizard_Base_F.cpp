/*
 * Gives the parameter wizard pages their shared behaviour: line edits bound to device parameters
 * by object name, stored while typing and written to the drive on Enter or by button. The event
 * filter turns focus, key and mouse events of bound controls into handler calls; these parse the
 * parameter from the name, take the data set's guard and call the device with the current station.
 * A value out of range sets a lock and shows a balloon beside the edit. Helpers report through
 * return codes and last-error strings, which the handlers show. Controls must exist and carry
 * their names before they are bound.
 */
#include "param/TPara_Wizard_Base_F.h"

#include "app/App_Closing.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Page_Scroll.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/Para_Wizard_Rules.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <filesystem>
#include <memory>

TPara_Wizard_Base_F* Para_Wizard_Base_F = nullptr;

namespace {

const char* const CLASS = "TPara_Wizard_Base_F::";
const char* const STATION_FAILED = "Getting device station failed!";
const char* const OUT_OF_RANGE = "Out of range!";

// The component width of the station selector leaves this much of the head panel free at
// its right, whatever the form's width (it is anchored left and right).
constexpr int kAxisStaLeft = 113, kAxisStaTop = 5, kAxisStaWidth = 506, kAxisStaHeight = 21;
constexpr int kClientWidth = 742, kClientHeight = 606, kHeadHeight = 30;
// 742 - 113 - 506 leaves 123 pixels. resizeEvent keeps this gap, so a page 900 wide gets a
// selector of 900 - 113 - 123 = 664.
constexpr int kAxisStaRightGap = kClientWidth - kAxisStaLeft - kAxisStaWidth;

// What the event filter routes for a bound control.
const char* const BIND = "paraWizardBind";
// The kinds start at 1 because an absent property reads as 0, which eventFilter takes for a
// control that is not bound.
enum Bind_Kind { Bind_Edit = 1, Bind_Box = 2, Bind_Label = 3 };

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The default argument is evaluated at the call, so the log entry names the method that called and
// not this helper. Passing a location on from a wrapper needs the second parameter.
void Log_400(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::First, where);
}

// The same for a caller that names the method itself.
void Log_400(const std::string& text, const char* op, int line)
{
    ErrMsg::Log_Err(400, text, std::string(CLASS) + op, "", line);
}

// An edit whose name binds it to a parameter: "ed" + "P" + group + "_" + index.
bool Is_Para_Edit_Name(const QString& name, int32_t& group, int32_t& index)
{
    // A plain test for loops over the page's edits: a name that does not parse is an ordinary case
    // here and leaves no log entry, unlike in the member Parse_GPID. The prefix check spares the
    // exception for edits with other names.
    if (!name.startsWith("ed")) return false;
    try {
        para_wizard::Parse_GPID(name.toStdString(), group, index);
        return true;
    } catch (const platform::app_error&) {
        return false;
    }
}

void Set_Window_Role(QWidget* w, const QColor& c)
{
    // The palette is copied, changed in one role and set back, so the other colours stay. A child
    // widget does not paint its own background by default; without the auto fill the colour would
    // not show.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// ---------------- the highlight shape ----------------
Highlight_Shape::Highlight_Shape(QWidget* parent, const QString& name, QColor pen, int pen_width)
    : QFrame(parent), pen_(pen), pen_width_(pen_width)
{
    vcl::tag(this, "TShape", name);
    // It lies over the group box's frame: clicks go to what is below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stays hidden until UI_Highlight_GroupBox finds it by its name and shows it.
    hide();
}

void Highlight_Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(pen_, pen_width_));
    p.setBrush(Qt::NoBrush);
    // The pen runs on the rectangle's edge: inset by half its width it stays inside.
    const qreal half = pen_width_ / 2.0;
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

// ---------------- life ----------------
TPara_Wizard_Base_F::TPara_Wizard_Base_F(QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags), bEmbedded(!flags.testFlag(Qt::Window))
{
    Build();
}

// The delegated constructor runs first, so the head panel and the selector exist when the station
// is shown below. Passing Qt::Window makes bEmbedded false: the page then activates itself when
// shown and may get a scrolled body.
TPara_Wizard_Base_F::TPara_Wizard_Base_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, Qt::Window)
{
    // Closing deletes the page, so it must be made with new, and no pointer to it may be used
    // after an accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    pDevice = device;
    // Only this family has a selectable station, and its station may end as -1 when the selector's
    // text does not parse. For another device, or none, the head is hidden and station 0 holds, so
    // Check_Station passes.
    if (pDevice && pDevice->DevInf.Is_Kip_Family()) {
        palHead->show();
        Show_Device_Station();
    } else {
        palHead->hide();
        nStation = 0;
    }
    bRange_Lock = false;
    pSelected_GroupBox = nullptr;
    pHighlight_Shape = nullptr;
}

TPara_Wizard_Base_F::~TPara_Wizard_Base_F()
{
    // Set before the balloon is hidden: Hide_Balloon then leaves the label alone and posts no
    // later showing, and eventFilter calls no handler while the children go.
    bDying = true;
    if (Para_Wizard_Base_F == this) Para_Wizard_Base_F = nullptr;
    if (BalloonHint1.visible) Hide_Balloon();
}

void TPara_Wizard_Base_F::Build()
{
    vcl::tag_form(this, "TPara_Wizard_Base_F", "Para_Wizard_Base_F");
    QFont f = font();
    f.setFamily("Tahoma");
    setFont(f);
    resize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);

    palHead = new QWidget(this);
    vcl::tag(palHead, "TPanel", "palHead");
    Set_Window_Role(palHead, palette().color(QPalette::Highlight));
    palHead->setGeometry(0, 0, width(), kHeadHeight);

    cmbAxisSta = new QComboBox(palHead);
    vcl::tag(cmbAxisSta, "TComboBox", "cmbAxisSta");
    cmbAxisSta->setEditable(false);
    cmbAxisSta->setGeometry(kAxisStaLeft, kAxisStaTop, kAxisStaWidth, kAxisStaHeight);
    // Only the user's choice is a change: filling or re-captioning the list is none.
    connect(cmbAxisSta, &QComboBox::activated, this, [this] { cmbAxisStaChange(); });
}

QSize TPara_Wizard_Base_F::sizeHint() const
{
    if (bEmbedded) return QWidget::sizeHint();
    // A scrolled body takes a vertical bar beside the designed width where the work area is
    // lower than the page: the page then scrolls only up and down.
    if (sbxBody) return Designed_Size() + QSize(sbxBody->verticalScrollBar()->sizeHint().width(), 0);
    return Designed_Size();
}

QSize TPara_Wizard_Base_F::minimumSizeHint() const
{
    // A page whose body scrolls shows whole at any size of its frame down to its head and
    // the body's bars.
    if (sbxBody) return sbxBody->minimumSizeHint() + QSize(0, nBody_Top);
    return QWidget::minimumSizeHint();
}

bool TPara_Wizard_Base_F::event(QEvent* e)
{
    // The size the page's constructor gave it, before a frame of the work area takes it
    // (a page made without a parent is told of its first one only once it has it).
    const bool parent_change = e->type() == QEvent::ParentAboutToChange || e->type() == QEvent::ParentChange;
    // Whichever of the two events comes first records the size, and a valid size is not
    // overwritten by a later change of parent. Embedded pages record none and so keep their bare
    // layout.
    if (parent_change && !designed_.isValid() && !bEmbedded) designed_ = size();
    // Done once, and only after the parent has really changed. A page with a layout is left out,
    // since Scroll_Body moves the controls by their fixed positions.
    if (e->type() == QEvent::ParentChange && designed_.isValid() && !sbxBody && !layout()) Scroll_Body();
    return QWidget::event(e);
}

// Moves the page's direct children into a body of fixed size inside a scroll area. With the head
// shown, a page designed 742 x 606 gets a body of 742 x 576, and a control at y = 50 lands at y =
// 20 of the body, the same place on screen. Lookups by object name search recursively, so they
// find the controls in their new parent.
void TPara_Wizard_Base_F::Scroll_Body()
{
    // The body starts below the head where the page shows one, so that the head covers
    // neither the body's top nor its vertical bar.
    nBody_Top = palHead->isHidden() ? 0 : kHeadHeight;
    auto* body = new QWidget;
    vcl::tag(body, "TPanel", "paBody");
    body->setFixedSize(designed_ - QSize(0, nBody_Top));
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == palHead || w->isWindow()) continue;
        // setParent hides a widget even when it was visible, so the state is read first and
        // restored after. A control the page had hidden itself stays hidden.
        const bool shown = !w->isHidden();
        w->setParent(body);
        w->move(w->pos() - QPoint(0, nBody_Top));
        if (shown) w->show();
    }
    // Made after the loop: as a child of the page it would otherwise be among the widgets moved
    // into its own body.
    sbxBody = Make_Page_Scroll(this, nullptr, "sbxBody");
    sbxBody->setWidgetResizable(false);
    // A click on the page's pictures leaves the focus where it was, as on the bare page.
    sbxBody->setFocusPolicy(Qt::NoFocus);
    sbxBody->setWidget(body);
    sbxBody->setGeometry(rect().adjusted(0, nBody_Top, 0, 0));
    sbxBody->show();
    palHead->raise();
    updateGeometry();
}

void TPara_Wizard_Base_F::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (sbxBody) sbxBody->setGeometry(rect().adjusted(0, nBody_Top, 0, 0));
    palHead->setGeometry(0, 0, width(), kHeadHeight);
    // Below a width of 113 + 123 = 236 the difference turns negative, and the selector is then
    // held at width 0.
    cmbAxisSta->setGeometry(kAxisStaLeft, kAxisStaTop, std::max(0, width() - kAxisStaLeft - kAxisStaRightGap),
                            kAxisStaHeight);
}

void TPara_Wizard_Base_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // An embedded page is activated by the window it sits in.
    if (!e->spontaneous() && !bEmbedded) FormActivate();
    // Comes after the activation, which loads the captions from the configuration, so the fitting
    // works on the texts that are really shown.
    Fit_Captions();
}

void TPara_Wizard_Base_F::closeEvent(QCloseEvent* e)
{
    FormClose();
    QWidget::closeEvent(e);
    // A close that was refused leaves the page alive, and its handlers must go on working; only an
    // accepted one silences them.
    if (e->isAccepted()) bDying = true;
}

void TPara_Wizard_Base_F::FormClose()
{
    if (!pDevice) return;
    // The device's registry keeps the page under its kind; the page finds that kind there.
    for (int k = 0; k < Device_Form_Kind_Count; ++k) {
        const auto kind = Device_Form_Kind(k);
        if (Qt_Form_Registry::Window_Of(pDevice, kind) == this) pDevice->Remove_Form(kind);
    }
}

CParaM_Worker* TPara_Wizard_Base_F::Data_Set() const { return pDevice ? pDevice->Get_ParaM_Worker() : nullptr; }

bool TPara_Wizard_Base_F::Is_On_Line() const { return pDevice && pDevice->Is_Online(); }

std::string TPara_Wizard_Base_F::Data_Set_Busy_Text()
{
    return CParaM_DS_Guard::Busy_Text;
}

void TPara_Wizard_Base_F::Refuse_Busy()
{
    strLast_Error = Data_Set_Busy_Text();
    Note_Outcome(strLast_Error, true);
    MyShowMessage(strLast_Error, "");
}

void TPara_Wizard_Base_F::Show_Data_Failure(const std::string& text)
{
    // The same text is shown once in a row, so repeated refreshes of a failing page do not stack
    // up messages. It is recorded before the showing, so a call that comes in meanwhile returns
    // here. After a different text the first one may be shown again.
    if (text == strShown_Failure) return;
    strShown_Failure = text;
    MyShowMessage(text, "");
}

// -1 is the mark Get_Device_Station leaves for a station it could not read. The exception takes a
// handler out before it asks the device about that station, and the handler's catch reports it.
void TPara_Wizard_Base_F::Check_Station() const
{
    if (nStation == -1) throw platform::app_error(STATION_FAILED);
}

std::string TPara_Wizard_Base_F::Name_Text(int32_t group, int32_t index) const
{
    return pDevice ? pDevice->Get_Para_Name_Text(group, index) : std::string();
}

// ---------------- activation ----------------
void TPara_Wizard_Base_F::FormActivate()
{
    if (bAppClosing || bDying) return;
    try {
        // The application's current device is switched before the tool bar callback runs, so the
        // callback already finds this page's device selected.
        if (pDevice) selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        const QString section = objectName();
        IniCfg_Caption::LoadCaption(this, section);
        QString title = qs(IniCfg::Get_Caption(section.toStdString(), "Cap", strDefault_Title.toStdString()));
        if (pDevice) title += qs(pDevice->Get_Dev_Title_Text());
        setWindowTitle(title);
        Show_Para_Data_Guarded();
        UI_Enable_Controls(true, nullptr);
        Hide_Balloon();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Returns whether the page was shown anew. Both refusals are silent, and the guard is held until
// ShowParaData has finished, so the values shown come from one state of the set.
bool TPara_Wizard_Base_F::Show_Para_Data_Guarded()
{
    // An unknown station reads nothing; a set the worker thread holds is shown at the
    // next activation.
    if (nStation == -1) return false;
    CParaM_DS_Guard guard(Data_Set());
    if (!guard) return false;
    Show_Recorded([this] { ShowParaData(); });
    return true;
}

void TPara_Wizard_Base_F::Refresh_Para_Data() { Show_Para_Data_Guarded(); }

// Does nothing at this level, although FormActivate, Edit_KeyUp and Edit_Exit call it to hold or
// free the page. Enable_Page_Controls below has the means to do so for the parameter edits and the
// three buttons.
void TPara_Wizard_Base_F::UI_Enable_Controls(bool, QWidget*) {}

// The edit given as keep stays enabled whatever is asked, so the user can correct the value that
// caused the lock. Edits without a parameter name are not touched, and buttons the page lacks are
// passed over. Disabled edits also drop out of GroupBox_Edits, and with it out of a write.
void TPara_Wizard_Base_F::Enable_Page_Controls(bool enable, QWidget* keep)
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        int32_t g = -1, i = -1;
        if (Is_Para_Edit_Name(e->objectName(), g, i)) e->setEnabled(enable || e == keep);
    }
    for (const char* name : {"btnWriteSelectedItem", "btnWriteAllItem", "btnReadAll"})
        if (auto* b = findChild<QAbstractButton*>(name)) b->setEnabled(enable);
}

// ---------------- the station selector ----------------
bool TPara_Wizard_Base_F::Show_Device_Station()
{
    try {
        cmbAxisSta->clear();
        std::vector<std::string> texts;
        // Without a hardware configuration the list stays empty; the station read below
        // then reports it.
        if (pDevice) pDevice->HWC_Get_All_DM_Axis_Text_List(texts, true, false);
        for (const std::string& t : texts) cmbAxisSta->addItem(qs(t));
        if (cmbAxisSta->count() > 0) cmbAxisSta->setCurrentIndex(0);
        // Setting the index by code does not emit the activated signal, so the station must be
        // read here explicitly. An empty list gives an empty text; a text that does not parse is
        // reported in that method and leaves -1, while the result here stays true.
        Get_Device_Station();
        return true;
    } catch (const std::exception&) {
        MyShowMessage("Showing device station failed!", "");
        return false;
    }
}

int32_t TPara_Wizard_Base_F::Get_Device_Station()
{
    try {
        nStation = para_wizard::Parse_Station_Text(cmbAxisSta->currentText().toStdString());
        return nStation;
    } catch (const std::exception&) {
        nStation = -1;
        MyShowMessage(STATION_FAILED, "");
        return -1;
    }
}

void TPara_Wizard_Base_F::cmbAxisStaChange()
{
    try {
        nStation = para_wizard::Parse_Station_Text(cmbAxisSta->currentText().toStdString());
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Parsing the station failed! ") + e.what(), "");
    }
}

// ---------------- names ----------------
bool TPara_Wizard_Base_F::Parse_GPID(const QString& name, int32_t& group, int32_t& index)
{
    // For edits that are expected to carry a parameter name: a failure is logged and kept in
    // strLast_Error, and no exception reaches the caller.
    try {
        para_wizard::Parse_GPID(name.toStdString(), group, index);
        return true;
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Error = e.what();
        return false;
    }
}

QLabel* TPara_Wizard_Base_F::Find_Mark(int32_t group, int32_t index) const
{
    // Null when the page has no such label, so callers test the result before using it.
    return findChild<QLabel*>(qs(para_wizard::Modify_Label_Name(group, index)));
}

// ---------------- colours and the balloon ----------------
QColor TPara_Wizard_Base_F::Button_Face() const { return palette().color(QPalette::Button); }

// Base is the role a line edit paints behind its text, and Set_Edit_Color changes that same role.
// Setting this colour therefore takes back the one that marks a written value.
QColor TPara_Wizard_Base_F::Window_Color() const { return palette().color(QPalette::Base); }

void TPara_Wizard_Base_F::Set_Edit_Color(QLineEdit* edit, const QColor& color)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, color);
    edit->setPalette(p);
}

void TPara_Wizard_Base_F::Show_Balloon(QLineEdit* at, const QString& title, const QString& text)
{
    // The state is recorded even without a field to point at; only the label needs one. The label
    // is made at the first showing and reused after that.
    BalloonHint1.visible = true;
    BalloonHint1.title = title;
    BalloonHint1.text = text;
    if (!at) return;
    if (!lbBalloon) {
        lbBalloon = new QLabel(this);
        lbBalloon->setObjectName("lbBalloon");
        lbBalloon->setTextFormat(Qt::RichText);
        lbBalloon->setFrameShape(QFrame::Box);
        lbBalloon->setMargin(4);
        lbBalloon->setAutoFillBackground(true);
        lbBalloon->setPalette(QToolTip::palette());
    }
    int32_t group = -1, index = -1;
    const QString field = Is_Para_Edit_Name(at->objectName(), group, index) ? qs(Name_Text(group, index)) : QString();
    QString html = "<b>" + title.toHtmlEscaped() + "</b>";
    if (!field.isEmpty()) html += " " + field.toHtmlEscaped();
    // Escaping comes before the line breaks are put in; the other way round the inserted tags
    // would be escaped too and appear as text.
    html += "<br>" + text.trimmed().toHtmlEscaped().replace("\n", "<br>");
    lbBalloon->setText(html);
    lbBalloon->adjustSize();
    // Under the field, kept inside the page.
    QPoint p = at->mapTo(this, QPoint(0, at->height() + 2));
    p.setX(std::clamp(p.x(), 0, std::max(0, width() - lbBalloon->width())));
    // Example: page height 606, a field at y = 560 with height 21 and a balloon 60 high. Below the
    // field it would start at 583 and end at 643, so it goes above, to 560 - 60 - 2 = 498. The
    // lower bound of 0 keeps its top visible on a very low page.
    if (p.y() + lbBalloon->height() > height()) p.setY(std::max(0, at->mapTo(this, QPoint(0, 0)).y() - lbBalloon->height() - 2));
    lbBalloon->move(p);
    lbBalloon->raise();
    lbBalloon->show();
}

void TPara_Wizard_Base_F::Hide_Balloon()
{
    BalloonHint1.visible = false;
    if (lbBalloon && !bDying) lbBalloon->hide();
    // A change of the set that came while the balloon held the page is shown now, after
    // the handler that let the page go.
    if (bShow_After_Balloon && !bDying) {
        // Cleared before the call is posted, so hiding the balloon again posts no second showing.
        // The timer is tied to the page and does not fire once the page is destroyed.
        bShow_After_Balloon = false;
        QTimer::singleShot(0, this, [this] { Para_Changed_In_Set({}); });
    }
}

// ---------------- one edit ----------------
bool TPara_Wizard_Base_F::Edit_Value_In_Range(QLineEdit* edit, int32_t group, int32_t index, int64_t& value)
{
    // There are two kinds of failure: false means the text is refused as a value, while an
    // exception means the check could not be made (no device, unknown station, text that does not
    // convert). Callers rely on this to tell the range warning from an error.
    if (!pDevice) throw platform::app_error("The device is null!");
    Check_Station();
    // Such an edit takes digits only: "12" goes on to the conversion, while "-3", "1.5" and an
    // empty text are refused here as out of range.
    if (edit->property(Whole_Number_Edit).toBool()) {
        const QString t = edit->text().trimmed();
        if (t.isEmpty() || std::any_of(t.begin(), t.end(), [](QChar c) { return c < '0' || c > '9'; })) return false;
    }
    if (!pDevice->PARA_FMT_CVT_Text_To_Value(nStation, group, index, value, edit->text().toStdString()))
        throw platform::app_error(pDevice->Get_Last_Error());
    // The number as converted, not its low 32 bits: an unsigned 32-bit parameter takes
    // values above 2^31 that the low bits would make negative.
    return pDevice->PARA_Check_Value_In_Range_Sync_DS(nStation, group, index, value);
}

// Returns 1 when stored or written, 0 without an edit, -2 when out of range and -1 on any other
// failure, with the reason in strLast_Reason and the same with the parameter's name in
// strLast_Error. Edit_KeyUp and Write_GroupBox already hold a guard when they call, so the guard
// must admit a second one on the same thread.
int TPara_Wizard_Base_F::UI_Edit_Write_To_Drive(QLineEdit* edit, bool to_drive, QLabel*)
{
    if (!edit) return 0;
    int32_t group = -1, index = -1;
    try {
        Parse_GPID(edit->objectName(), group, index);
        CParaM_DS_Guard guard(Data_Set());
        if (!guard) throw platform::app_error(Data_Set_Busy_Text());
        int64_t value = 0;
        if (!Edit_Value_In_Range(edit, group, index, value)) {
            strLast_Reason = OUT_OF_RANGE;
            strLast_Error = Name_Text(group, index) + " : " + OUT_OF_RANGE;
            return -2;
        }
        // A drive register takes the low 32 bits.
        const int32_t raw = int32_t(uint32_t(uint64_t(value)));
        // The range was checked on the full 64-bit number, so the cut loses no information:
        // 4000000000 becomes -294967296, which is the same 32 bits.
        bool ok = false;
        if (to_drive) {
            // The data layer refuses off line without a text of its own.
            if (!Is_On_Line()) throw platform::app_error(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"));
            ok = Write_Para(group, index, &raw);
        } else {
            // The path of ordinary typing, which needs no connection to the drive.
            ok = pDevice->PARA_Set_Value_Sync_DS_By_Opt(nStation, group, index, raw, 3);
        }
        if (!ok) throw platform::app_error(pDevice->Get_Last_Error());
        if (QLabel* mark = Find_Mark(group, index)) mark->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, group, index));
        return 1;
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Reason = e.what();
        strLast_Error = Name_Text(group, index) + " : " + e.what();
        return -1;
    }
}

// Runs at each key release in a bound edit. Any key stores the text in the data set if it converts
// and is in range; Enter (13) writes it to the drive as well. The balloon and the lock of the
// previous key are taken back first and set again if the new text is still out of range.
void TPara_Wizard_Base_F::Edit_KeyUp(QObject* sender, uint16_t key)
{
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit) return;
    const QString text = edit->text();
    if (text.isEmpty() || text == "-") return;   // nothing typed yet, or a sign alone
    QLabel* mark = nullptr;
    const bool enter = key == 13;
    try {
        int32_t group = -1, index = -1;
        Parse_GPID(edit->objectName(), group, index);
        Hide_Balloon();
        bRange_Lock = false;
        Check_Station();
        bool written = false;
        {
            // The inner block ends the guard before the messages further down, so the data set is
            // not held while the user reads one.
            CParaM_DS_Guard guard(Data_Set());
            if (!guard) {
                Refuse_Busy();
                return;
            }
            const int r = UI_Edit_Write_To_Drive(edit, enter);
            // Typing takes away the colour of a written value; only a successful Enter below sets
            // it again.
            Set_Edit_Color(edit, Window_Color());
            if (r == -2) {
                const QString title = qs(IniCfg::Get_Global_Value_Text(110, "Warning"));
                const QString body = qs(para_wizard::Range_Balloon_Text(
                    IniCfg::Get_Global_Value_Text(200, "the input value is out of bound!!"),
                    IniCfg::Get_Global_Value_Text(201, "value range :"),
                    pDevice->PARA_Get_Value_Range_Text(nStation, group, index)));
                bRange_Lock = true;
                UI_Enable_Controls(false, edit);
                Show_Balloon(edit, title, body);
                return;
            }
            UI_Enable_Controls(true, edit);
            mark = Find_Mark(group, index);
            if (mark) mark->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, group, index));
            written = r == 1;
        }
        // Text still being typed may not convert yet, so a failure at another key is only logged
        // and not shown. Edit_Exit checks the text again when the user leaves the edit.
        if (!enter) return;
        if (!written) {
            MyShowMessage(strLast_Reason, "");
        } else {
            Set_Edit_Color(edit, Edit_Written_Color());
            if (mark) mark->hide();
        }
    } catch (const std::exception& e) {
        if (mark) mark->show();
        MyShowMessage(e.what(), "");
    }
}

// Returns 1 when the edit may be left, -2 when the page is held on it, 0 when there was nothing to
// check and -1 after an error. It only checks the text; storing is done at the key releases.
int TPara_Wizard_Base_F::Edit_Exit(QObject* sender)
{
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit) return 0;
    QLabel* mark = nullptr;
    try {
        int32_t group = -1, index = -1;
        Parse_GPID(edit->objectName(), group, index);
        CParaM_DS_Guard guard(Data_Set());
        if (!guard) return 0;   // a showing: the set is busy, the edit stays as it is
        Check_Station();
        bool modified = false;
        if (edit->text().isEmpty()) {
            edit->setText(qs(pDevice->PARA_Get_Val_Text(nStation, group, index, modified)));
            return 0;
        }
        // The text is checked once more: one that failed at its last key release (or that
        // does not convert) never reached the data set, which holds an earlier value. Such
        // a text is not left: the warning holds the page as at a key release (the other
        // edits and the buttons disabled) and the focus comes back to the edit, so that no
        // command writes while the edit shows what the set does not hold.
        const std::string held = pDevice->PARA_Get_Val_Text(nStation, group, index, modified);
        // A text equal to what the set holds passes without a range check, so an edit the user has
        // not changed can be left even when the device's own value lies outside the range.
        bool passes = edit->text().toStdString() == held;
        if (!passes) {
            try {
                int64_t value = 0;
                passes = Edit_Value_In_Range(edit, group, index, value);
            } catch (const platform::app_error&) {
                passes = false;
            }
        }
        mark = Find_Mark(group, index);
        if (mark) mark->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, group, index));
        Set_Edit_Color(edit, Window_Color());
        if (passes) {
            Hide_Balloon();
            bRange_Lock = false;
            UI_Enable_Controls(true, edit);
            return 1;
        }
        bRange_Lock = true;
        UI_Enable_Controls(false, edit);
        // Focus and balloon make sense only on a visible page; a hidden one gets the lock alone.
        if (isVisible()) {
            edit->setFocus(Qt::OtherFocusReason);
            Show_Balloon(edit, qs(IniCfg::Get_Global_Value_Text(110, "Warning")),
                         qs(para_wizard::Range_Balloon_Text(
                             IniCfg::Get_Global_Value_Text(200, "the input value is out of bound!!"),
                             IniCfg::Get_Global_Value_Text(201, "value range :"),
                             pDevice->PARA_Get_Value_Range_Text(nStation, group, index))));
        }
        return -2;
    } catch (const std::exception& e) {
        if (mark) mark->show();
        MyShowMessage(e.what(), "");
        return -1;
    }
}

int TPara_Wizard_Base_F::Edit_Enter(QObject* sender)
{
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit) return 0;
    try {
        UI_Highlight_GroupBox(edit->parentWidget());
        // This is the box "btnWriteSelectedItem" writes, so entering an edit by Tab selects its
        // box just as a click does.
        pSelected_GroupBox = edit->parentWidget();
        return 1;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return -1;
    }
}

int TPara_Wizard_Base_F::UI_Edit_OnClick(QObject* sender)
{
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit) return 0;
    try {
        if (edit->isEnabled()) edit->setFocus(Qt::MouseFocusReason);
        return 1;
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Error = e.what();
        return -1;
    }
}

// ---------------- group boxes ----------------
void TPara_Wizard_Base_F::UI_Highlight_GroupBox(QWidget* group_box)
{
    if (!group_box) return;
    try {
        const std::string name = para_wizard::Shape_Name_Of(group_box->objectName().toStdString());
        // A box with no shape name or no such shape changes nothing: the earlier highlight stays
        // where it was.
        if (name.empty()) return;
        auto* shape = findChild<Highlight_Shape*>(qs(name));
        if (!shape) return;
        shape->show();
        shape->raise();
        // The comparison matters when the same box is chosen again, as the shape just shown would
        // otherwise be hidden.
        if (pHighlight_Shape && pHighlight_Shape != shape) pHighlight_Shape->hide();
        pHighlight_Shape = shape;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Wizard_Base_F::UI_GroupBox_OnClick(QObject* sender)
{
    // While a value is out of range a click must not move the focus or the selection to another
    // box.
    if (bRange_Lock) return;
    auto* box = qobject_cast<QGroupBox*>(sender);
    if (!box) return;
    try {
        UI_Highlight_GroupBox(box);
        for (QObject* child : box->children()) {
            auto* edit = qobject_cast<QLineEdit*>(child);
            if (!edit) continue;
            if (edit->isEnabled() && edit->isVisibleTo(box)) edit->setFocus(Qt::MouseFocusReason);
            // Only the first edit among the box's children is considered: if it is disabled or
            // hidden, the focus stays where it is. The box is selected either way.
            break;
        }
        pSelected_GroupBox = box;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Wizard_Base_F::CtrlOfGroupBoxClick(QObject* sender)
{
    if (bRange_Lock) return;
    auto* control = qobject_cast<QWidget*>(sender);
    // The control must sit directly in the group box; with a panel between them the click does
    // nothing.
    auto* box = control ? qobject_cast<QGroupBox*>(control->parentWidget()) : nullptr;
    if (!box) return;
    try {
        UI_Highlight_GroupBox(box);
        for (QObject* child : box->children())
            if (auto* edit = qobject_cast<QLineEdit*>(child)) {
                edit->setFocus(Qt::MouseFocusReason);
                break;
            }
        pSelected_GroupBox = box;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TPara_Wizard_Base_F::Change_Focused_GroupBox(QWidget* group_box)
{
    try {
        // Marks the selection by background colour instead of a shape. The old box gets its colour
        // back before the new one is painted, so choosing the same box again leaves it marked.
        // Null just clears the selection.
        if (pSelected_GroupBox) Set_Window_Role(pSelected_GroupBox, Button_Face());
        if (group_box) Set_Window_Role(group_box, Focused_Host_Color());
        pSelected_GroupBox = group_box;
        return true;
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Error = e.what();
        return false;
    }
}

// ---------------- writing group boxes ----------------
QList<QLineEdit*> TPara_Wizard_Base_F::GroupBox_Edits(QWidget* group_box) const
{
    QList<QLineEdit*> out;
    for (QObject* child : group_box->children()) {
        auto* edit = qobject_cast<QLineEdit*>(child);
        // Both states are asked relative to the box, so edits still count when the page itself is
        // hidden or disabled. Only direct children are looked at; an edit inside a nested panel is
        // not part of the box.
        if (edit && edit->isEnabledTo(group_box) && edit->isVisibleTo(group_box)) out << edit;
    }
    return out;
}

// Checks without storing anything and stops at the first edit that fails, leaving its name and
// reason in strLast_Error. Hidden boxes are passed over, as Write_GroupBox does. The callers hold
// the guard, which keeps the set steady during the check.
bool TPara_Wizard_Base_F::Precheck_Edits(const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes) {
        if (!box || box->isHidden()) continue;
        for (QLineEdit* edit : GroupBox_Edits(box)) {
            int32_t group = -1, index = -1;
            Parse_GPID(edit->objectName(), group, index);
            try {
                int64_t value = 0;
                if (Edit_Value_In_Range(edit, group, index, value)) continue;
                strLast_Error = Name_Text(group, index) + " : " + OUT_OF_RANGE;
            } catch (const std::exception& e) {
                strLast_Error = Name_Text(group, index) + " : " + e.what();
            }
            return false;
        }
    }
    return true;
}

// Needs strLast_Error filled in by the failed step. Callers release the guard first, so the detail
// dialog does not keep the worker thread from the set.
void TPara_Wizard_Base_F::Show_Write_Failure()
{
    const std::string failed = IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!");
    Note_Outcome(failed + " " + strLast_Error, true);
    Dlg_Msg_Detail_Info(failed, strLast_Error);
}

// Returns 1 when the box was gone through to its end or is hidden, 0 when the check before writing
// failed or an exception came, and -1 when the data set is busy. An edit that fails during the
// writing is shown, and the loop goes on with the next one.
int TPara_Wizard_Base_F::Write_GroupBox(QWidget* group_box)
{
    try {
        if (!group_box) throw platform::app_error("GroupBox is null!");
        if (group_box->isHidden()) return 1;
        // Held by pointer so that the loop can replace it with a new guard after a message.
        auto guard = std::make_unique<CParaM_DS_Guard>(Data_Set());
        if (!*guard) {
            Refuse_Busy();
            return -1;
        }
        // Every edit passes its conversion and range check before the first is written,
        // so a box is never written in part because of what was typed.
        if (!Precheck_Edits({group_box})) {
            guard->Release();
            Show_Write_Failure();
            return 0;
        }
        // What reached the drive is said in the message pane, so a write is never silent.
        std::string written;
        for (QLineEdit* edit : GroupBox_Edits(group_box)) {
            if (UI_Edit_Write_To_Drive(edit, true) == 1) {
                int32_t g = -1, i = -1;
                // Collects the entries for the message pane: group 1, index 12 with the text 50
                // gives "P1.012 = 50", and further ones follow after a comma.
                if (Is_Para_Edit_Name(edit->objectName(), g, i))
                    written += (written.empty() ? "" : ", ") + QString::asprintf("P%d.%03d = ", g, i).toStdString() +
                               edit->text().trimmed().toStdString();
                continue;
            }
            guard->Release();
            Show_Write_Failure();
            // An action of the worker thread may have taken the set while the box showed,
            // and the device may hold another set by now: the guard is taken anew on the
            // device's set of now.
            guard = std::make_unique<CParaM_DS_Guard>(Data_Set());
            if (!*guard) {
                Refuse_Busy();
                return -1;
            }
        }
        guard->Release();
        if (!written.empty()) {
            Add_Msg_Time("Written to the drive: " + written);
            Note_Outcome("Written to the drive: " + written, false);
        }
        return 1;
    } catch (const std::exception& e) {
        Log_400(e.what(), "UI_Write_GroupBox_With_Edit", __LINE__);
        strLast_Error = e.what();
        Note_Outcome(IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!") + " " + strLast_Error, true);
        return 0;
    }
}

// Folds busy and failed into one false. btnWriteAllItemClick calls Write_GroupBox itself because
// it has to tell the two apart.
bool TPara_Wizard_Base_F::UI_Write_GroupBox_With_Edit(QWidget* group_box, bool) { return Write_GroupBox(group_box) == 1; }

QList<QWidget*> TPara_Wizard_Base_F::Page_Group_Boxes() const
{
    QList<QWidget*> out;
    // The search is recursive, so boxes moved into the scrolled body or nested in others are
    // found. A box whose name lacks the prefix is left out of writing all, while its edits are
    // still read, since Page_Parameters goes by the edits.
    for (QGroupBox* box : findChildren<QGroupBox*>())
        if (box->objectName().startsWith("gbx")) out << box;
    return out;
}

std::vector<std::pair<int32_t, int32_t>> TPara_Wizard_Base_F::Page_Parameters() const
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        int32_t g = -1, i = -1;
        if (!Is_Para_Edit_Name(e->objectName(), g, i)) continue;
        // A parameter shown in two edits is listed, and so read, once. The linear search keeps the
        // order in which the edits were found.
        if (std::find(out.begin(), out.end(), std::make_pair(g, i)) == out.end()) out.emplace_back(g, i);
    }
    return out;
}

// ---------------- the page's drive accesses ----------------
bool TPara_Wizard_Base_F::Write_Para(int32_t group, int32_t index, const int32_t* values, int count)
{
    return pDevice && pDevice->PARA_Write_Sync_DS(nStation, group, index, values, count, true);
}

bool TPara_Wizard_Base_F::Read_Para(int32_t group, int32_t index, int32_t* buffer, int count)
{
    return pDevice && pDevice->PARA_Read_Sync_DS(nStation, group, index, buffer, count);
}

// Takes no values: it sends count values the data set already holds, where Write_Para is given the
// values by its caller.
bool TPara_Wizard_Base_F::Write_Held_Para(int32_t group, int32_t index, int count)
{
    return pDevice && pDevice->PARA_Write_DS_To_Device(nStation, group, index, count);
}

// ---------------- the buttons ----------------
void TPara_Wizard_Base_F::btnWriteSelectedItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"), "");
        // Nothing is selected until an edit was entered or a box clicked.
        if (!pSelected_GroupBox)
            return MyShowMessage(IniCfg::Get_SysMsg("Global value", 207, "Please select the item to operate!"), "");
        Check_Station();
        UI_Write_GroupBox_With_Edit(pSelected_GroupBox, true);
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Wizard_Base_F::btnWriteAllItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"), "");
        Check_Station();
        const QList<QWidget*> boxes = Page_Group_Boxes();
        {
            CParaM_DS_Guard guard(Data_Set());
            if (!guard) return Refuse_Busy();
            // One check over every box first: nothing is written when one edit fails.
            if (!Precheck_Edits(boxes)) {
                guard.Release();
                Show_Write_Failure();
                Show_Para_Data_Guarded();
                return;
            }
        }
        // The guard of the check is gone by now and each box takes its own, so the worker thread
        // may get the set in between. A busy set (-1) ends the run; a box that failed (0) has been
        // reported and the next one is tried.
        for (QWidget* box : boxes)
            if (Write_GroupBox(box) < 0) break;
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Wizard_Base_F::btnReadAllClick()
{
    if (!Is_On_Line()) return MyShowMessage(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"), "");
    if (nStation == -1) return MyShowMessage(STATION_FAILED, "");
    try {
        {
            CParaM_DS_Guard guard(Data_Set());
            if (!guard) return Refuse_Busy();
            for (const auto& [group, index] : Page_Parameters()) {
                // The value read is dropped here; the page takes what it shows from ShowParaData
                // once all reads are done. The first failed read ends the loop by exception, which
                // also frees the guard before the message appears.
                int32_t scratch = 0;
                if (!Read_Para(group, index, &scratch))
                    throw platform::app_error(pDevice->Get_Last_Error());
            }
        }
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Read Para Fail : ") + e.what(), "");
    }
}

void TPara_Wizard_Base_F::bbHelpClick()
{
    // 0 stands for a page without a help topic.
    if (nHelp_ID) Show_Help_Topic(nHelp_ID);
}

// ---------------- pictures ----------------
bool TPara_Wizard_Base_F::UI_Img_Load_Picture(QLabel* image, const QString& file_name)
{
    namespace fs = std::filesystem;
    try {
        const fs::path root = platform::AppPaths::program_dir() / "icons" / "para_settings";
        fs::path folder = root / (IniCfg::LangSW == 7 ? "jp" : "eng");
        // Falls back to the English pictures when the language's folder is missing. The choice is
        // made for the folder, not for the single picture: one missing from an existing "jp"
        // folder is not looked for in "eng".
        if (!fs::is_directory(folder)) folder = root / "eng";
        fs::path file;
        if (!platform::safe_join(folder, file_name.toStdString(), file))
            throw platform::app_error("'" + file_name.toStdString() + "' is no picture name");
        if (!fs::exists(file)) return true;   // the image keeps its picture
        QPixmap picture;
        if (!picture.load(QString::fromStdString(file.string())))
            throw platform::app_error("'" + file.string() + "' is no readable picture");
        // Reached only when the picture exists and loads, so a null image goes unnoticed as long
        // as there is no file for it.
        if (!image) throw platform::app_error("The image is null!");
        image->setPixmap(picture);
        return true;
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Error = e.what();
        return false;
    }
}

// ---------------- wiring ----------------
uint16_t TPara_Wizard_Base_F::Key_Code_Of(int qt_key)
{
    // Qt's values for these keys do not fit into 16 bits: a plain cast would turn Key_Return,
    // 0x01000004, into 4. A key without a code gives 0, and Edit_KeyUp still stores the text for
    // it, since it only singles out 13.
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    // Digits and letters carry the same codes; other keys matter to no handler.
    if ((qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) || (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z))
        return uint16_t(qt_key);
    if (qt_key == Qt::Key_Minus) return 189;
    if (qt_key == Qt::Key_Period) return 190;
    return 0;
}

void TPara_Wizard_Base_F::Bind_Para_Edit(QLineEdit* edit)
{
    if (!edit) return;
    edit->setProperty(BIND, int(Bind_Edit));
    // Binding an edit twice does no harm: Qt keeps a filter object once per watched object, so the
    // handlers do not run twice.
    edit->installEventFilter(this);
}

void TPara_Wizard_Base_F::Bind_Para_Edits()
{
    // Finds only the edits that exist at the time of the call; one made later has to be bound by
    // itself.
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        int32_t g = -1, i = -1;
        if (Is_Para_Edit_Name(e->objectName(), g, i)) Bind_Para_Edit(e);
    }
}

void TPara_Wizard_Base_F::Bind_GroupBox(QGroupBox* group_box)
{
    if (!group_box) return;
    group_box->setProperty(BIND, int(Bind_Box));
    group_box->installEventFilter(this);
}

void TPara_Wizard_Base_F::Bind_GroupBox_Label(QLabel* label)
{
    if (!label) return;
    label->setProperty(BIND, int(Bind_Label));
    label->installEventFilter(this);
}

bool TPara_Wizard_Base_F::eventFilter(QObject* watched, QEvent* e)
{
    if (bDying) return QWidget::eventFilter(watched, e);
    const int kind = watched->property(BIND).toInt();
    const bool left_release = e->type() == QEvent::MouseButtonRelease &&
                              static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    // Focus that goes to a box or a popup and comes back is no entering or leaving.
    auto own_focus = [e] {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    switch (kind) {
    case Bind_Edit:
        switch (e->type()) {
        case QEvent::FocusIn:
            if (own_focus()) Edit_Enter(watched);
            break;
        case QEvent::FocusOut: {
            // A click on a part of the page that takes no focus gives it to the page's
            // frame, which hands it straight back to the edit: that is no leaving. Tab
            // or Shift+Tab to the frame (nothing else takes the focus) is.
            QWidget* next = QApplication::focusWidget();
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            const bool tabbing = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason;
            const bool to_own_frame =
                !tabbing && next && next != watched && next->isAncestorOf(static_cast<QWidget*>(watched));
            if (own_focus() && !to_own_frame) Edit_Exit(watched);
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A key held down sends repeated releases, and only the last, real one counts, so a
            // held Enter writes to the drive once. The line edit changes its text at the key
            // press, so the new text is already there.
            if (!k->isAutoRepeat()) Edit_KeyUp(watched, Key_Code_Of(k->key()));
            break;
        }
        default:
            if (left_release) UI_Edit_OnClick(watched);
            break;
        }
        break;
    case Bind_Box:
        if (left_release) UI_GroupBox_OnClick(watched);
        break;
    case Bind_Label:
        if (left_release) CtrlOfGroupBoxClick(watched);
        break;
    default:
        break;
    }
    // The handlers run before the control gets the event, and none of them swallows it, so the
    // controls keep their normal behaviour.
    return QWidget::eventFilter(watched, e);
}
