/*
 * Shows one parameter of a device as a set of field frames, composes their parts into a value text
 * and passes that text on to be stored. Show_Para_Field parses the field description, builds the
 * frames and fills the captions; a user's change comes back through Update_Value, which writes
 * edVal, and the storing buttons work from edVal alone. The device is remembered by serial number
 * and looked up again by Get_Selected_Device, which throws once it has left the project.
 * nLayout_Mode tells a window of its own (1) from a view placed in a wizard page (2).
 */
#include "param/TPara_Field_View_F.h"

#include "app/ErrMsg.h"
#include "app/Help_Service.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Device.h"
#include "device/Help_Docs.h"
#include "app/Image_Lists.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/Para_Field_Values.h"
#include "param/Para_Field_View_Rules.h"
#include "param/TPara_Field_Frame_CheckBoxGroup_F.h"
#include "param/TPara_Field_Frame_ComboBox_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_Frame_RadioGroup_F.h"
#include "param/TPara_Field_UI_Frame_Stauts_F.h"
#include "param/TPara_Field_UI_SP_Page_F.h"
#include "param/TPara_Wizard_Base_F.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "device/CMotorBarcodeTranslator_V45.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

QPointer<TPara_Field_View_F> Para_Field_View_F;

// The homing page is reached through these two hooks. While either is null, tabHommingShow makes
// no page and the sheet stays empty.
TPrMode_Page_Home_F* (*TPara_Field_View_F::Make_Homing_Page)(QWidget* host) = nullptr;
void (*TPara_Field_View_F::Show_Homing_Page)(TPrMode_Page_Home_F* page, Device* device, int32_t axis) = nullptr;

namespace {

const char* const SECTION = "Para_Field_View_F";
const char* const INPUT_ERROR = "Input error!";
const char* const NO_DEVICE = "No device is selected!";
const char* const DEVICE_GONE = "The device of this window is no longer in the project!";

// The developer view every instance shows (0 at start, then 1 and 2 by turns).
int32_t g_view_counter = 0;

constexpr int kLeftWidth = 630;
constexpr int kCaptionHeight = 24;
constexpr int kHelpSize = 22;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A label standing for a panel or a static text of the form.
QLabel* make_label(QWidget* parent, const char* vcl_class, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, vcl_class, name);
    return l;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    vcl::tag(b, "TButton", name);
    // Buttons in a Qt dialog are auto-default, so Enter in an edit box could press one of them,
    // such as the button that writes to the drive.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* make_edit(QWidget* parent, const char* name, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    vcl::tag(e, "TEdit", name);
    return e;
}

// A bar between two areas, standing for a splitter.
QWidget* make_bar(QWidget* parent, const char* name, bool vertical)
{
    auto* f = new QFrame(parent);
    vcl::tag(f, "TSplitter", name);
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// StrToInt: an integer text (decimal, or hexadecimal after "0x" or "$"), as a 32-bit
// signed number; anything else raises its conversion error.
int32_t str_to_int(const QString& text)
{
    bool ok = false;
    qlonglong v = 0;
    QString t = text;
    if (t.startsWith('$')) v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith("0x", Qt::CaseInsensitive)) v = t.mid(2).toLongLong(&ok, 16);
    else v = t.toLongLong(&ok, 10);
    // toLongLong accepts blanks around a number, so they are refused here; callers that allow them
    // trim first. "$1F" and "0x1F" both give 31, while "0xFFFFFFFF" gives 4294967295, which lies
    // above INT32_MAX and is refused.
    if (!ok || t.contains(' ') || v < INT32_MIN || v > INT32_MAX)
        throw platform::app_error("'" + text.toStdString() + "' is not a valid integer value");
    return int32_t(v);
}

} // namespace

// ---------------- the page control ----------------
Para_View_Page_Control::Para_View_Page_Control(QWidget* parent) : QWidget(parent)
{
    // The stack holds every page, the tab bar just those whose tab is visible, so a tab's number
    // is not its page's number. The page pointer kept in the tab's data links the two.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    pTabs = new QTabBar(this);
    pTabs->setObjectName("PageControl1_Tabs");
    pTabs->setExpanding(false);
    pStack = new QStackedWidget(this);
    lay->addWidget(pTabs);
    lay->addWidget(pStack, 1);
    connect(pTabs, &QTabBar::currentChanged, this, [this](int tab) {
        // Refresh_Tabs removes and adds tabs, which makes the bar send this signal as well; the
        // flag keeps such a rebuild from switching the page.
        if (bRefreshing || tab < 0) return;
        if (auto* page = pTabs->tabData(tab).value<QWidget*>()) {
            pStack->setCurrentWidget(page);
            if (OnPageActivated) OnPageActivated(page);
        }
    });
    // While the active page's tab is hidden the bar still marks one of the shown tabs (a
    // tab bar with tabs always has a current one); a click on that tab changes nothing in
    // the bar, so it opens its page here.
    connect(pTabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        // The signal comes before the bar changes its current tab, so a click on another tab is
        // left to currentChanged and its page is not opened twice.
        if (bRefreshing || tab < 0 || tab != pTabs->currentIndex()) return;
        auto* page = pTabs->tabData(tab).value<QWidget*>();
        if (!page || page == pStack->currentWidget()) return;
        pStack->setCurrentWidget(page);
        if (OnPageActivated) OnPageActivated(page);
    });
}

// The caption is kept as a property of the page, because the tabs are thrown away and rebuilt from
// it. The first page added becomes the active one, as a stacked widget does by itself.
QWidget* Para_View_Page_Control::Add_Page(const QString& caption, const QString& name)
{
    auto* page = new QWidget(pStack);
    vcl::tag(page, "TTabSheet", name);
    page->setProperty("caption", caption);
    pStack->addWidget(page);
    Pages.push_back({page, true});
    Refresh_Tabs();
    return page;
}

// Changes the tab alone. The active page goes on showing when its tab is hidden, which lets a page
// be used without a tab of its own.
void Para_View_Page_Control::Set_Tab_Visible(QWidget* page, bool visible)
{
    for (Page& p : Pages)
        if (p.page == page) p.tab_visible = visible;
    Refresh_Tabs();
}

bool Para_View_Page_Control::Tab_Visible(QWidget* page) const
{
    for (const Page& p : Pages)
        if (p.page == page) return p.tab_visible;
    return false;
}

// The stack changes first, since Refresh_Tabs finds the tab to mark by the stack's current page.
// OnPageActivated is called even if the page was active already, so its handler must bear repeated
// calls.
void Para_View_Page_Control::Set_Active_Page(QWidget* page)
{
    pStack->setCurrentWidget(page);
    Refresh_Tabs();
    if (OnPageActivated) OnPageActivated(page);
}

QWidget* Para_View_Page_Control::Active_Page() const { return pStack->currentWidget(); }

QStringList Para_View_Page_Control::Visible_Tabs() const
{
    QStringList out;
    for (int i = 0; i < pTabs->count(); ++i) out << pTabs->tabText(i);
    return out;
}

void Para_View_Page_Control::Refresh_Tabs()
{
    // Set for the whole rebuild, until the current tab is chosen again, so that none of the
    // signals in between reaches the user's page change.
    bRefreshing = true;
    while (pTabs->count() > 0) pTabs->removeTab(0);
    int current = -1;
    for (const Page& p : Pages) {
        if (!p.tab_visible) continue;
        const int i = pTabs->addTab(p.page->property("caption").toString());
        pTabs->setTabData(i, QVariant::fromValue(p.page));
        if (p.page == pStack->currentWidget()) current = i;
    }
    // The active page keeps showing when its tab is hidden; no tab is then marked.
    pTabs->setCurrentIndex(current);
    // With no tab left the bar disappears and the active page gets its space.
    pTabs->setVisible(pTabs->count() > 0);
    bRefreshing = false;
}

// ---------------- life ----------------
TPara_Field_View_F::TPara_Field_View_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMaximizeButtonHint)
{
    // Null when the owner is no wizard page; Notify_Focus then has nobody to tell.
    pOwner_Page = qobject_cast<TPara_Wizard_Base_F*>(owner);
    Build();
    nLayout_Mode = 1;
    // View 0: every tab and the developer bar hidden, the editor page active.
    Apply_View();
    PageControl1->Set_Active_Page(tbsEditor);
}

TPara_Field_View_F::~TPara_Field_View_F()
{
    // Before the children go: the shared mapping page must not go with them.
    Hand_Back_SP_Page();
    // Goes the same way as a new parameter or a closing: Release_UI for a frame, then its
    // deletion, while the controls around it still exist.
    Free_Para_Field_Frames();
}

void TPara_Field_View_F::Build()
{
    vcl::tag_form(this, "TPara_Field_View_F", "Para_Field_View_F");
    setProperty("captionSection", SECTION);
    setWindowTitle("Parameter Helper ");
    resize(1000, 640);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    palLeft = new QWidget(this);
    vcl::tag(palLeft, "TPanel", "palLeft");
    palLeft->setFixedWidth(kLeftWidth);
    auto* left = new QVBoxLayout(palLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);

    PageControl1 = new Para_View_Page_Control(palLeft);
    PageControl1->setObjectName("PageControl1");
    tbsEditor = PageControl1->Add_Page("Editor", "tbsEditor");
    tabSetting = PageControl1->Add_Page("Setting", "tabSetting");
    tabLangIni = PageControl1->Add_Page("Lang Ini", "tabLangIni");
    tabXml = PageControl1->Add_Page("xml", "tabXml");
    TabSheet4 = PageControl1->Add_Page("TabSheet4", "TabSheet4");
    tabSPPage = PageControl1->Add_Page("SP pages", "tabSPPage");
    tabHomming = PageControl1->Add_Page("Homming", "tabHomming");
    // The homing page is made when its sheet is first activated, not when the window is built.
    PageControl1->OnPageActivated = [this](QWidget* page) {
        if (page == tabHomming) tabHommingShow();
    };
    left->addWidget(PageControl1, 1);

    // The value bar.
    palHead = new QWidget(palLeft);
    vcl::tag(palHead, "TPanel", "palHead");
    auto* head = new QHBoxLayout(palHead);
    btnCheckValue = make_button(palHead, "btnCheckValue", "final value");
    edVal = make_edit(palHead, "edVal", "");
    btnWritePara = make_button(palHead, "btnWritePara", "Write to Servo");
    btnUpdate = make_button(palHead, "btnUpdate", "Update");
    btnCancel = make_button(palHead, "btnCancel", "Cancel");
    head->addWidget(btnCheckValue);
    head->addWidget(edVal, 1);
    head->addWidget(btnWritePara);
    head->addWidget(btnUpdate);
    head->addWidget(btnCancel);
    left->addWidget(palHead);

    // The developer bar.
    palTool = new QWidget(palLeft);
    vcl::tag(palTool, "TPanel", "palTool");
    auto* tool = new QHBoxLayout(palTool);
    tool->addWidget(make_label(palTool, "TLabel", "lbAXID", "AXID"));
    edAXID = make_edit(palTool, "edAXID", "0");
    tool->addWidget(edAXID);
    tool->addWidget(make_label(palTool, "TLabel", "lbGPID", "(GID, PID)="));
    edGID = make_edit(palTool, "edGID", "0");
    edPID = make_edit(palTool, "edPID", "0");
    tool->addWidget(edGID);
    tool->addWidget(edPID);
    btnPrePara = make_button(palTool, "btnPrePara", "<<");
    btnNexPara = make_button(palTool, "btnNexPara", ">>");
    btnOpen = make_button(palTool, "btnOpen", "Open");
    btnKey1 = make_button(palTool, "btnKey1", "Key1");
    btnKey2 = make_button(palTool, "btnKey2", "Key2");
    btnTest = make_button(palTool, "btnTest", "test");
    btnSpare = make_button(palTool, "btnSpare", "Button1");
    for (QPushButton* b : {btnPrePara, btnNexPara, btnOpen, btnKey1, btnKey2, btnTest, btnSpare}) tool->addWidget(b);
    left->addWidget(palTool);

    root->addWidget(palLeft);
    Splitter1 = make_bar(this, "Splitter1", true);
    root->addWidget(Splitter1);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName("WebBrowser1");
    WebBrowser1->setOpenExternalLinks(false);
    root->addWidget(WebBrowser1, 1);

    Build_Editor_Page();
    Build_Developer_Pages();

    connect(btnCheckValue, &QPushButton::clicked, this, [this] { btnCheckValueClick(); });
    connect(btnWritePara, &QPushButton::clicked, this, [this] { btnWriteParaClick(); });
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnPrePara, &QPushButton::clicked, this, [this] { btnPreParaClick(); });
    connect(btnNexPara, &QPushButton::clicked, this, [this] { btnNexParaClick(); });
    connect(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });

    Action1 = new QAction(this);
    Action1->setObjectName("Action1");
    Action1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
    Action1->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only for an action that belongs to a widget of the window. No menu holds
    // this one, so the window itself takes it.
    addAction(Action1);
    connect(Action1, &QAction::triggered, this, [this] { Action1Execute(); });
}

void TPara_Field_View_F::Build_Editor_Page()
{
    auto* lay = new QVBoxLayout(tbsEditor);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    stParaCap = make_label(tbsEditor, "TStaticText", "stParaCap", "");
    stParaCap->setFixedHeight(kCaptionHeight);
    stParaCap->setAlignment(Qt::AlignCenter);
    // Without this a label does not paint the window colour set in its palette below.
    stParaCap->setAutoFillBackground(true);
    QPalette p = stParaCap->palette();
    p.setColor(QPalette::Window, Caption_Color());
    stParaCap->setPalette(p);
    // The help button and the modified mark stand at the caption line's right end.
    bbtHelp = new QPushButton("?", stParaCap);
    vcl::tag(bbtHelp, "TBitBtn", "bbtHelp");
    bbtHelp->setAutoDefault(false);
    // Neither this button nor the mark is in a layout. Place_Help_Button moves them, and has to
    // run again whenever the caption line changes its width.
    bbtHelp->setFixedSize(kHelpSize, kHelpSize);
    stMark = make_label(stParaCap, "TStaticText", "stMark", "*");
    stMark->setFixedSize(10, kHelpSize);
    stMark->hide();
    lay->addWidget(stParaCap);

    palProperty = new QWidget(tbsEditor);
    vcl::tag(palProperty, "TPanel", "palProperty");
    auto* prop = new QGridLayout(palProperty);
    prop->setContentsMargins(4, 2, 4, 2);
    prop->addWidget(make_label(palProperty, "TLabel", "lbDef", "Default :"), 0, 0);
    stDef = make_label(palProperty, "TStaticText", "stDef", "");
    prop->addWidget(stDef, 0, 1);
    prop->addWidget(make_label(palProperty, "TLabel", "lbUnit", "Unit:"), 0, 2);
    stUnit = make_label(palProperty, "TStaticText", "stUnit", "");
    prop->addWidget(stUnit, 0, 3);
    prop->addWidget(make_label(palProperty, "TLabel", "lbRange", "Range:"), 1, 0);
    stRange = make_label(palProperty, "TStaticText", "stRange", "");
    prop->addWidget(stRange, 1, 1);
    prop->addWidget(make_label(palProperty, "TLabel", "lbFormat", "Format:"), 1, 2);
    stFormat = make_label(palProperty, "TStaticText", "stFormat", "");
    prop->addWidget(stFormat, 1, 3);
    auto* badges = new QHBoxLayout;
    palReadOnly = make_label(palProperty, "TPanel", "palReadOnly", "Read only");
    palServoOn = make_label(palProperty, "TPanel", "palServoOn", "Set when Servo is off");
    palReboot = make_label(palProperty, "TPanel", "palReboot", "Valid only upon power cycle");
    palRam = make_label(palProperty, "TPanel", "palRam", "Volatile Parameter");
    palNotWriteAll = make_label(palProperty, "TPanel", "palNotWriteAll", "Not written when download in batch");
    // Hidden until Show_Badges has a parameter to judge them by.
    for (QLabel* b : {palReadOnly, palServoOn, palReboot, palRam, palNotWriteAll}) {
        b->setFrameShape(QFrame::Box);
        b->hide();
        badges->addWidget(b);
    }
    badges->addStretch(1);
    prop->addLayout(badges, 2, 0, 1, 4);
    lay->addWidget(palProperty);

    Splitter2 = make_bar(tbsEditor, "Splitter2", false);
    lay->addWidget(Splitter2);

    ScrollBox1 = new QScrollArea(tbsEditor);
    vcl::tag(ScrollBox1, "TScrollBox", "ScrollBox1");
    // Fit_Frames sets the size of the client widget itself; with a resizable widget the scroll
    // area would set it too.
    ScrollBox1->setWidgetResizable(false);
    pFrame_Host = new QWidget;
    pFrame_Host->setObjectName("ScrollBox1_Client");
    ScrollBox1->setWidget(pFrame_Host);
    shpWork = new QFrame(pFrame_Host);
    vcl::tag(shpWork, "TShape", "shpWork");
    shpWork->hide();
    lay->addWidget(ScrollBox1, 1);
    // The frames are in no layout, so the scroll box's resizing is watched to widen them through
    // Fit_Frames.
    ScrollBox1->installEventFilter(this);

    connect(bbtHelp, &QPushButton::clicked, this, [this] { bbtHelpClick(); });
}

void TPara_Field_View_F::Build_Developer_Pages()
{
    // "Setting": the device list and the paths of the developer's files.
    auto* set = new QGridLayout(tabSetting);
    cbxDevList = new QComboBox(tabSetting);
    vcl::tag(cbxDevList, "TComboBox", "cbxDevList");
    cbxDevList->setEditable(false);
    btnFreshDev = make_button(tabSetting, "btnFreshDev", "Fresh Devices");
    set->addWidget(cbxDevList, 0, 0, 1, 2);
    set->addWidget(btnFreshDev, 0, 2);
    edXmlFile = make_edit(tabSetting, "edXmlFile", qs(Default_Xml_Path()));
    edBuildPath = make_edit(tabSetting, "edBuildPath", qs(platform::AppPaths::program_dir().string()));
    edLangFile = make_edit(tabSetting, "edLangFile", "Language/PFDD_LANG/R12KP/ParaField_0.ini");
    edHelpFile = make_edit(tabSetting, "edHelpFile", "Document/HELP_Vel_ENG.chm");
    edModelCode = make_edit(tabSetting, "edModelCode", "R12KP");
    // Pairs an edit line with its button's caption; a null caption gives a line without a button,
    // as for edBuildPath.
    const std::pair<QLineEdit*, const char*> paths[] = {
        {edXmlFile, "Para_SW.xml"}, {edBuildPath, nullptr}, {edLangFile, "Lang ParaField"},
        {edHelpFile, "HTML file"}, {edModelCode, nullptr}};
    int row = 1;
    for (const auto& [edit, button] : paths) {
        set->addWidget(edit, row, 0, 1, 2);
        if (button) set->addWidget(make_button(tabSetting, button == std::string("Para_SW.xml") ? "btnParaSW"
                                                          : button == std::string("Lang ParaField") ? "btnLangParaField"
                                                                                                    : "btnHtmlFile",
                                               button),
                                   row, 2);
        ++row;
    }
    set->setRowStretch(row, 1);
    connect(btnFreshDev, &QPushButton::clicked, this, [this] { btnFreshDevClick(); });
    // activated is sent when the user picks a line, not when Show_Device_List refills the box, so
    // a refill does not change the remembered device.
    connect(cbxDevList, &QComboBox::activated, this, [this](int i) { cbxDevListChange(i); });

    // "Lang Ini": nothing but its memo and two buttons without action.
    auto* lang = new QVBoxLayout(tabLangIni);
    auto* lang_bar = new QHBoxLayout;
    lang_bar->addWidget(make_button(tabLangIni, "btnOpenLangIni", "open lang ini"));
    lang_bar->addWidget(make_button(tabLangIni, "btnSaveLangIni", "save ini"));
    lang_bar->addStretch(1);
    memLangIni = new QPlainTextEdit(tabLangIni);
    vcl::tag(memLangIni, "TMemo", "memLangIni");
    lang->addLayout(lang_bar);
    lang->addWidget(memLangIni, 1);

    // "xml": the memo of a description file.
    auto* xml = new QVBoxLayout(tabXml);
    auto* xml_bar = new QHBoxLayout;
    btnOpenXml = make_button(tabXml, "btnOpenXml", "Open Para Cfg (xml)");
    btnSaveXml = make_button(tabXml, "btnSaveXml", "Save Para Cfg (xml)");
    xml_bar->addWidget(btnOpenXml);
    xml_bar->addWidget(btnSaveXml);
    xml_bar->addStretch(1);
    memXml = new QPlainTextEdit(tabXml);
    vcl::tag(memXml, "TMemo", "memXml");
    xml->addLayout(xml_bar);
    xml->addWidget(memXml, 1);
    connect(btnOpenXml, &QPushButton::clicked, this, [this] { btnOpenXmlClick(); });
    connect(btnSaveXml, &QPushButton::clicked, this, [this] { btnSaveXmlClick(); });

    // "TabSheet4": a picture by its number.
    auto* pics = new QGridLayout(TabSheet4);
    edImageIndex = make_edit(TabSheet4, "edImageIndex", "0");
    btnShowImage = make_button(TabSheet4, "btnShowImage", "Image");
    btnShowMenuImage = make_button(TabSheet4, "btnShowMenuImage", "Menu Image");
    imgShow = new QLabel(TabSheet4);
    vcl::tag(imgShow, "TImage", "imgShow");
    imgShow->setFixedSize(32, 32);
    pics->addWidget(edImageIndex, 0, 0);
    pics->addWidget(btnShowImage, 0, 1);
    pics->addWidget(btnShowMenuImage, 0, 2);
    pics->addWidget(imgShow, 1, 0);
    pics->setRowStretch(2, 1);
    connect(btnShowImage, &QPushButton::clicked, this, [this] { btnShowImageClick(); });
    connect(btnShowMenuImage, &QPushButton::clicked, this, [this] { btnShowMenuImageClick(); });

    // "SP pages" holds the shared mapping page while a mapping parameter is shown.
    auto* sp = new QVBoxLayout(tabSPPage);
    // UI_Show_SP_Page and Hand_Back_SP_Page use this sheet's layout without testing it for null,
    // so it has to exist before a parameter is shown.
    sp->setContentsMargins(0, 0, 0, 0);
}

int32_t TPara_Field_View_F::View_Counter() { return g_view_counter; }

// Sets the shared counter and nothing else: a window that is already open keeps its tabs until its
// own Apply_View runs again.
void TPara_Field_View_F::Reset_View_Counter() { g_view_counter = 0; }

std::string TPara_Field_View_F::Default_Xml_Path()
{
    return (platform::AppPaths::user_dir() / "Data" / "PFDD" / "PFDD_R12KP.xml").string();
}

// Returns false in every case, so that a catch block can report and leave with one "return
// Fail(...)". It opens no box; callers that want one show it themselves.
bool TPara_Field_View_F::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
    return false;
}

// ---------------- the device ----------------
bool TPara_Field_View_F::Show_Device_List(DEVICE_MODULE* device)
{
    try {
        // A device given by the caller replaces the remembered one. Without one the remembered
        // number stays, and only when there is none yet (0) is the program's selected device
        // taken.
        if (device) nDevice_Serial = device->Get_Serial_No();
        else if (nDevice_Serial == 0 && selectedDevice) nDevice_Serial = selectedDevice->Get_Serial_No();
        cbxDevList->clear();
        // Stays -1 when the remembered device is not in the project. The list then shows no
        // choice, but the number is kept, so Get_Selected_Device can tell a device that has gone
        // from none chosen.
        int selected = -1;
        if (currentProject) {
            for (Device* d : currentProject->DevVector) {
                if (!d) continue;
                // Each line carries its device's serial number: a line stays its device's
                // even when the project changes before the user picks it.
                cbxDevList->addItem(qs(d->Get_Dev_Title_Text()), QVariant::fromValue<qulonglong>(d->Get_Serial_No()));
                if (d->Get_Serial_No() == nDevice_Serial) selected = cbxDevList->count() - 1;
            }
        }
        cbxDevList->setCurrentIndex(selected);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

void TPara_Field_View_F::cbxDevListChange(int position)
{
    if (position < 0) return;
    // Changes the remembered device and nothing on the screen; the frames belong to the device
    // before until a parameter is shown again.
    nDevice_Serial = cbxDevList->itemData(position).toULongLong();
}

// Throws instead of returning null, so callers use the result without a test but need a handler
// around the call. Look the device up again after anything that runs an event loop, rather than
// keeping the pointer.
Device* TPara_Field_View_F::Get_Selected_Device()
{
    if (nDevice_Serial == 0 || !currentProject) throw platform::app_error(NO_DEVICE);
    Device* d = currentProject->Get_Device_By_Serial_No(nDevice_Serial);
    if (!d) throw platform::app_error(DEVICE_GONE);
    return d;
}

// Takes the parameter from the three edit boxes, not from Para_Field. The item returned is the
// data set's own, so the caller should hold the data set guard while using it, as Update_Value
// does.
CParaM_Item* TPara_Field_View_F::Get_Selected_Para()
{
    Device* d = Get_Selected_Device();
    const int32_t axis = str_to_int(edAXID->text().trimmed());
    const int32_t group = str_to_int(edGID->text().trimmed());
    const int32_t index = str_to_int(edPID->text().trimmed());
    CParaM_Item* item = d->PARA_Get_Para_ByGPID(axis, group, index);
    if (!item) throw platform::app_error(d->Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
    return item;
}

// ---------------- showing a parameter ----------------
bool TPara_Field_View_F::Show_Para_Field(DEVICE_MODULE* device, int32_t axis, int32_t group, int32_t index)
{
    try {
        if (!device) throw platform::app_error("The device is null!");
        CPARA_FIELD_WORKER* worker = device->Get_Para_Field_Worker();
        if (!worker) throw platform::app_error("failed to load para field config !");
        // Has to come before the frames are made: it remembers the device's serial number, and
        // Create_Para_Field_Frame finds its device through that number and not through this
        // argument.
        Show_Device_List(device);
        {
            CParaM_DS_Guard guard(device->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(TPara_Wizard_Base_F::Data_Set_Busy_Text());
            CParaM_Item* item = device->PARA_Get_Para_ByGPID(axis, group, index);
            if (!item) throw platform::app_error(device->Get_Para_Name_Text(group, index) + " the parameter doesn't exist!");
            // Get_Selected_Para and the buttons for the previous and next parameter read these
            // boxes later, so they must name the parameter that is shown.
            edAXID->setText(QString::number(axis));
            edGID->setText(QString::number(group));
            edPID->setText(QString::number(index));
            if (!worker->Parse_Field_Config(axis, group, index, Para_Field))
                throw platform::app_error("failed to load para field config !");
            // Comes before the frames are made, because a frame is set up from a copy of its field
            // and would miss a later change to Para_Field.
            device->Get_Physic_DI_Table(Para_Field);
            if (!Create_Para_Field_Frame(Para_Field)) throw platform::app_error("failed to Create_Para_Field_Frame()!");
            bool modified = false;
            // The text comes from the data set and not from the frames, so storing without a
            // change sends back the text as it was read here.
            edVal->setText(qs(device->PARA_Get_Val_Text(axis, group, index, modified)));
            stParaCap->setText(qs(device->Get_Para_ID_Text(axis, group, index) + " " +
                                  device->PARA_Get_Desc_Text(axis, group, index)));
            stUnit->setText(qs(device->PARA_Get_Unit(axis, group, index)));
            stDef->setText(qs(item->Get_Default_Text()));
            stRange->setText(qs(device->PARA_Get_Value_Range_Text(axis, group, index)));
            stFormat->setText(qs(para_view::Format_Text(*item)));
            Show_Badges(*item);
            // A new parameter starts unchanged: the mark of the one before goes.
            stMark->hide();
        }
        // The help viewer is another window: shown with the data set let go.
        Show_Help();
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

void TPara_Field_View_F::Show_Badges(const CParaM_Item& item)
{
    // Each badge is set either way, so those of the parameter shown before disappear.
    const para_view::Badges b = para_view::Badges_Of(item);
    palReadOnly->setVisible(b.read_only);
    palServoOn->setVisible(b.servo_off);
    palReboot->setVisible(b.reboot);
    palRam->setVisible(b.volatile_ram);
    palNotWriteAll->setVisible(b.not_write_all);
}

// The new frame is a child of parent, but Free_Para_Field_Frames normally deletes it earlier. A
// kind that names no frame gives null, which is why the caller leaves out None before it calls.
TPara_Field_Frame_Base_F* TPara_Field_View_F::Make_Frame(int kind, QWidget* parent)
{
    switch (para_view::Frame_Kind(kind)) {
    case para_view::Frame_Kind::Edit: return new TPara_Field_Frame_Edit_F(parent);
    case para_view::Frame_Kind::RadioGroup: return new TPara_Field_Frame_RadioGroup_F(parent);
    case para_view::Frame_Kind::CheckBoxGroup: return new TPara_Field_Frame_CheckBoxGroup_F(parent);
    case para_view::Frame_Kind::ComboBox: return new TPara_Field_Frame_ComboBox_F(parent);
    case para_view::Frame_Kind::Status: return new TPara_Field_UI_Frame_Stauts_F(parent);
    case para_view::Frame_Kind::None: break;
    }
    return nullptr;
}

bool TPara_Field_View_F::Create_Para_Field_Frame(const CPARA_FIELD& field)
{
    try {
        // The old frames go first: showing the same parameter again makes the same names, and
        // Check_Unique_Name below looks for them in the same host.
        Free_Para_Field_Frames();
        PARA_FIELD_OBJ record;
        Device* device = Get_Selected_Device();
        record.pDevice = device;
        record.pParaM_Worker = device->Get_ParaM_Worker();
        record.pView = this;
        record.pContainer = nullptr;
        // A field description that names a special page gets that page and no frames. Frame_List
        // stays empty, and Update_Value makes the same test to know where the value comes from.
        if (!field.strSP_VCL.empty()) {
            PageControl1->Set_Active_Page(tabSPPage);
            UI_Show_SP_Page(field, record);
            return true;
        }
        PageControl1->Set_Active_Page(tbsEditor);
        const std::string prefix = para_view::Frame_Name_Prefix(field.GID, field.PID);
        const int x = 5;
        int y = 5;
        const int width = Frame_Width();
        for (size_t i = 0; i < field.Field_List.size(); ++i) {
            const CPARA_FIELD_ITEM& item = field.Field_List[i];
            // One record serves the whole loop with its field replaced at each turn, so a frame
            // has to copy in Setup_Field what it wants to keep.
            record.Field_Item.Copy(item);
            const para_view::Frame_Kind kind = para_view::Frame_Kind_Of(item.vcl_type);
            if (kind == para_view::Frame_Kind::None) continue;
            const QString name = qs(prefix + item.name);
            TPara_Field_Frame_Base_F::Check_Unique_Name(pFrame_Host, name);
            TPara_Field_Frame_Base_F* frame = Make_Frame(int(kind), pFrame_Host);
            frame->setObjectName(name);
            // A status grid fills the scroll box, as an aligned frame fills its parent.
            if (kind == para_view::Frame_Kind::Status) frame->setProperty("fillsScrollBox", true);
            // Listed before its set-up, so that a frame whose Setup_Field throws is still found
            // and freed by Free_Para_Field_Frames.
            Frame_List.push_back(frame);
            frame->setGeometry(x, y, width, frame->height());
            frame->Setup_Field(record);
            frame->show();
            // Read after Setup_Field, which may change the height, as the status frame does. A
            // frame at y = 5 that ends up 60 high puts the next one at 66.
            y += frame->height() + 1;
            // Alternates by the field's place in the list: fields 0, 1 and 2 get 1, 2 and 1. A
            // field without a frame still counts, so the frames on both sides of it get the same
            // number.
            frame->Set_Highlight(i % 2 ? 2 : 1);
        }
        Fit_Frames();
        return true;
    } catch (const std::exception& e) {
        // The frames made before the failure stay in the list and visible, so the client widget is
        // sized for them here too.
        Fit_Frames();
        return Fail(e.what());
    }
}

void TPara_Field_View_F::Free_Para_Field_Frames()
{
    // The mapping page is shared and outlives this window, so it is taken out before anything is
    // deleted. The call does nothing while the page stands elsewhere.
    Hand_Back_SP_Page();
    for (TPara_Field_Frame_Base_F*& f : Frame_List) {
        if (!f) continue;
        // The frame lets go of what it holds outside itself before it is deleted. For a status
        // frame those are the lamp pictures shared by all status frames, so others draw none until
        // their next show.
        f->Release_UI();
        delete f;
        f = nullptr;
    }
    Frame_List.clear();
}

bool TPara_Field_View_F::UI_Show_SP_Page(const CPARA_FIELD& field, const PARA_FIELD_OBJ& record)
{
    try {
        // A special page of another kind is not an error: nothing is docked and the call succeeds.
        if (!para_view::Is_Map_Page(field.strSP_VCL)) return true;
        PageControl1->Set_Active_Page(tabSPPage);
        TPara_Field_UI_SP_Page_F* page = Para_Field_UI_SP_Page_F;
        if (!page) throw platform::app_error("The mapping parameter page is not there!");
        // Takes the page from whatever window holds it now. Qt::Widget drops the window flag so
        // that it is embedded, and since Qt hides a widget when its parent changes, it has to be
        // shown again below.
        page->setParent(tabSPPage, Qt::Widget);
        tabSPPage->layout()->addWidget(page);
        page->move(0, 0);
        page->show();
        Device* device = Get_Selected_Device();
        // Setup_SP_Page reports nothing itself, so its false is turned into a message here.
        if (!page->Setup_SP_Page(device, field.axid, field.GID, field.PID, record))
            throw platform::app_error("failed to show the mapping parameter page!");
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

void TPara_Field_View_F::Hand_Back_SP_Page()
{
    TPara_Field_UI_SP_Page_F* page = Para_Field_UI_SP_Page_F;
    if (!page || !tabSPPage) return;
    // Only while it stands here: another view may have taken it since.
    if (page->parentWidget() != tabSPPage) return;
    // Leaves the layout first; the page's own Hand_Back then hides it, drops its parent and
    // forgets this view, so later changes in it no longer come here.
    tabSPPage->layout()->removeWidget(page);
    page->Hand_Back();
}

bool TPara_Field_View_F::Show_Para_Value()
{
    // Goes through the frames only. For a mapping parameter the list is empty, so the call
    // succeeds and leaves the docked page as it is.
    try {
        Device* device = Get_Selected_Device();
        CParaM_DS_Guard guard(device->Get_ParaM_Worker());
        // A showing while the worker thread holds the set waits for the next one.
        if (!guard) return false;
        for (TPara_Field_Frame_Base_F* f : Frame_List)
            if (!f->Show_Field_Value()) throw platform::app_error("Show para values error!");
        return true;
    } catch (const std::exception& e) {
        // The guard ended with the try block, so the box opened here does not keep the data set
        // held while it waits for the user.
        Fail(e.what());
        MyShowMessage(e.what(), "");
        return false;
    }
}

bool TPara_Field_View_F::Update_Value()
{
    // Set before the value is composed, so that a change with unusable input is marked too. The
    // mark goes when Show_Para_Field shows a parameter.
    stMark->show();
    std::string detail;
    try {
        QString text;
        {
            // Let go before the box below: a box runs an event loop.
            Device* device = Get_Selected_Device();
            CParaM_DS_Guard guard(device->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(TPara_Wizard_Base_F::Data_Set_Busy_Text());
            CParaM_Item* item = Get_Selected_Para();
            uint32_t word = 0;
            if (!Para_Field.strSP_VCL.empty()) {
                int32_t value = 0;
                TPara_Field_UI_SP_Page_F* page = Para_Field_UI_SP_Page_F;
                // False here means that a list of the page holds no number from 0 to 255. The page
                // gives no detail text, so the box shows the main message alone.
                if (!page || !page->Get_SP_Value(value)) throw platform::app_error(INPUT_ERROR);
                word = uint32_t(value);
            } else {
                // Each field replaces its own bits of the value the data set holds.
                const uint32_t held = uint32_t(item->Get_Value_Int());
                // For example, with 0x1234 held, a field with the mask 0x00F0 and the part 0x0050
                // leads to 0x1254. A frame with the mask 0, such as the status frame, leaves its
                // bits as they are held.
                std::vector<para_field::Part> parts;
                for (TPara_Field_Frame_Base_F* f : Frame_List) {
                    int32_t part = 0;
                    if (!f->Get_Field_Value(part)) {
                        // Keeps the frame's own words about the bad input before throwing, since
                        // the exception carries just the general message.
                        detail = f->Get_Input_Error();
                        throw platform::app_error(INPUT_ERROR);
                    }
                    parts.push_back({f->Get_Field_Obj().Field_Item.name, f->Edit_Mask(), uint32_t(part)});
                }
                if (!para_field::Compose(held, parts, word, detail)) throw platform::app_error(INPUT_ERROR);
            }
            // The new value goes into a copy, so the data set's item stays as it is until a
            // storing button is pressed. The copy is needed to write the number in the parameter's
            // own format.
            CParaM_Item shown;
            shown.CopyFrom(*item);
            shown.Set_Value(int32_t(word));
            text = qs(shown.Get_Value_Text());
        }
        // Reached only on success; after an input error edVal keeps the last good text.
        edVal->setText(text);
        return true;
    } catch (const std::exception& e) {
        const std::string text = e.what();
        // The log gets both texts in one line, the box below gets them apart.
        Fail(detail.empty() ? text : text + " " + detail);
        MyShowMessage(text, detail);
        return false;
    }
}

bool TPara_Field_View_F::Notify_Focus()
{
    try {
        // The parent widget stands for this view in the wizard page, so that is what the page is
        // told about. In a window of its own the call succeeds without doing anything.
        if (nLayout_Mode == 2 && pOwner_Page) pOwner_Page->Change_Focused_GroupBox(parentWidget());
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool TPara_Field_View_F::Layout_Mode_Wizard()
{
    try {
        // Set before the rest, because Frame_Width and Place_Help_Button, used below, choose their
        // measures by it.
        nLayout_Mode = 2;
        ScrollBox1->setFrameShape(QFrame::NoFrame);
        for (QWidget* page : {tbsEditor, tabSetting, tabLangIni, tabXml, TabSheet4, tabSPPage, tabHomming})
            PageControl1->Set_Tab_Visible(page, false);
        // The sheet is made active although its tab has just been hidden; with no tab left the bar
        // hides too, and the caption line and the frames remain.
        PageControl1->Set_Active_Page(tbsEditor);
        stParaCap->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        palProperty->hide();
        palTool->hide();
        palHead->hide();
        Splitter1->hide();
        Splitter2->hide();
        // In a page the caption line and the frames take the window's whole width; the
        // browser, already sent to the first parameter's page, keeps it out of sight.
        palLeft->setFixedWidth(width());
        WebBrowser1->hide();
        // Reaches the frames that exist now. Call it after the parameter is shown, since frames
        // made later do not get this look from here.
        for (TPara_Field_Frame_Base_F* f : Frame_List) f->Set_Compact_Look();
        Fit_Frames();
        Place_Help_Button();
        shpWork->resize(width() - 5, shpWork->height());
        update();
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

void TPara_Field_View_F::Place_Help_Button()
{
    // The caption line spans the left panel; in a page it is as wide as the window.
    const int line = nLayout_Mode == 2 ? width() : stParaCap->width();
    // With a caption line of 630 the button stands at x = 600 and y = (24 - 22) / 2 = 1, and the
    // mark, 10 wide, at x = 585.
    bbtHelp->move(line - 30, (kCaptionHeight - kHelpSize) / 2);
    bbtHelp->show();
    stMark->move(bbtHelp->x() - stMark->width() - 5, bbtHelp->y());
}

// The margin leaves room for the frames' left offset of 5 and some space at the right: a window
// 800 wide gives 770 in a page, a scroll box 630 wide gives 610 otherwise.
int TPara_Field_View_F::Frame_Width() const { return nLayout_Mode == 2 ? width() - 30 : ScrollBox1->width() - 20; }

// Widens the frames and sizes the client widget around them, which sets the scroll range. Ordinary
// frames keep the positions they were created at; a status grid is stretched over the visible area
// instead.
void TPara_Field_View_F::Fit_Frames()
{
    const int width = Frame_Width();
    const QSize visible = ScrollBox1->viewport()->size();
    int right = 0, bottom = 0;
    for (TPara_Field_Frame_Base_F* f : Frame_List) {
        if (f->property("fillsScrollBox").toBool())
            f->setGeometry(0, 0, std::max(width, visible.width()), std::max(f->height(), visible.height()));
        else
            f->resize(width, f->height());
        // QRect's right and bottom name the last pixel inside. A frame at x = 5 and 610 wide has
        // right() = 614, so 615 is needed; the 2 added to the bottom leaves one free pixel below
        // the last frame.
        right = std::max(right, f->geometry().right() + 1);
        bottom = std::max(bottom, f->geometry().bottom() + 2);
    }
    // At least as large as the visible area, so that a few small frames do not leave the client
    // widget shorter than its scroll box.
    pFrame_Host->resize(std::max(right, visible.width()), std::max(bottom, visible.height()));
}

bool TPara_Field_View_F::eventFilter(QObject* watched, QEvent* e)
{
    // The event is only watched: the base class decides its result, so the scroll box still
    // handles the resizing itself.
    if (watched == ScrollBox1 && e->type() == QEvent::Resize) Fit_Frames();
    return Vcl_Dialog::eventFilter(watched, e);
}

void TPara_Field_View_F::resizeEvent(QResizeEvent* e)
{
    Vcl_Dialog::resizeEvent(e);
    // The left panel has a fixed width, so in a page it must be made to follow the window by hand.
    // In a window of its own the help browser takes the change and the panel stays.
    if (nLayout_Mode == 2) {
        palLeft->setFixedWidth(width());
        Place_Help_Button();
    }
}

// ---------------- help ----------------
void TPara_Field_View_F::Show_Help()
{
    // Throws when the device is gone, so both callers run it inside a try. A window of its own
    // shows the page in its browser; in a wizard page that browser is hidden, so the shared help
    // call is used.
    Device* device = Get_Selected_Device();
    if (nLayout_Mode == 1) {
        bool fallback_used = false;
        strHelp_Address =
            Help_Get_Para_URL(device->DevInf, Para_Field.axid, Para_Field.GID, Para_Field.PID, true, fallback_used);
        Help_Service::Show_In(WebBrowser1, strHelp_Address);
    } else if (nLayout_Mode == 2) {
        Help_Get_Para_Page(device->DevInf, Para_Field.GID, Para_Field.PID, true);
    }
}

void TPara_Field_View_F::bbtHelpClick()
{
    try {
        Show_Help();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- activation and closing ----------------
void TPara_Field_View_F::FormActivate()
{
    // The frames of a device that has left the project point at a freed device: they go
    // before anything (the caption walk among them) reaches them.
    if (nDevice_Serial != 0 && (!currentProject || !currentProject->Get_Device_By_Serial_No(nDevice_Serial)))
        Free_Para_Field_Frames();
    // The window's own device again (the list may have changed while it was away).
    Show_Device_List(nullptr);
    IniCfg_Caption::LoadCaption(this, SECTION);
    // The tab texts are copies of the pages' captions, so the tabs are rebuilt after the captions
    // are loaded.
    PageControl1->Refresh_Tabs();
    Place_Help_Button();
}

void TPara_Field_View_F::reject()
{
    // Escape in a Qt dialog ends in reject, which would hide the view inside its wizard page. As
    // long as it is embedded, the call is therefore ignored.
    if (isWindow()) Vcl_Dialog::reject();
}

void TPara_Field_View_F::done(int result)
{
    // The frames and the docked mapping page are let go while the window object may live on, so a
    // window opened again needs Show_Para_Field to have any frames. QDialog's accept and reject
    // end in this function too.
    Free_Para_Field_Frames();
    Vcl_Dialog::done(result);
}

// ---------------- storing the value ----------------
void TPara_Field_View_F::Store_Value(bool to_drive)
{
    // Works from the text in edVal, so a number typed there counts as much as one composed from
    // the frames. The parameter is the one in Para_Field, whatever the developer bar's boxes say
    // by now.
    try {
        std::string error;
        // The device is passed as a lookup and not as a pointer, so it can be asked for again
        // after the question box, during which the project may change.
        const auto result = para_view::Store_Value_Text(
            [this]() -> DEVICE_MODULE* { return Get_Selected_Device(); }, Para_Field.axid, Para_Field.GID,
            Para_Field.PID, edVal->text().toStdString(), to_drive,
            [](const std::string& main, const std::string& detail) { return Dlg_Msg_Detail_YesNo(main, detail); },
            error);
        switch (result) {
        case para_view::Store_Result::Stored:
            if (to_drive) Add_Msg_Time(para_view::Write_Ok_Text(objectName().toStdString(), edVal->text().toStdString()));
            // A modal showing ends with OK only once the data layer took the value.
            if (nLayout_Mode == 1 && isWindow()) done(mr::Ok);
            return;
        // The user said no to the question: nothing is reported, and the window stays open with
        // its text.
        case para_view::Store_Result::Declined: return;
        case para_view::Store_Result::Busy: error = TPara_Wizard_Base_F::Data_Set_Busy_Text(); break;
        case para_view::Store_Result::Failed: break;
        }
        // Reached for Busy and Failed alone, since the other two results return above. The window
        // stays open, so the text can be corrected and stored again.
        Dlg_Msg_Detail_Info(INPUT_ERROR, error);
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info(INPUT_ERROR, e.what());
    }
}

void TPara_Field_View_F::btnWriteParaClick() { Store_Value(true); }

void TPara_Field_View_F::btnUpdateClick() { Store_Value(false); }

void TPara_Field_View_F::btnCancelClick() { done(mr::Cancel); }

void TPara_Field_View_F::btnCheckValueClick() { Update_Value(); }

// ---------------- the developer bar and pages ----------------
void TPara_Field_View_F::btnPreParaClick()
{
    try {
        const int32_t axis = str_to_int(edAXID->text());
        const int32_t group = str_to_int(edGID->text());
        const int32_t index = para_view::Previous_Index(str_to_int(edPID->text()));
        // Written before the parameter is shown, so the box moves on even if that index does not
        // exist, and the next click steps past the gap.
        edPID->setText(QString::number(index));
        Show_Para_Field(Get_Selected_Device(), axis, group, index);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Field_View_F::btnNexParaClick()
{
    try {
        const int32_t axis = str_to_int(edAXID->text());
        const int32_t group = str_to_int(edGID->text());
        const int32_t index = para_view::Next_Index(str_to_int(edPID->text()));
        edPID->setText(QString::number(index));
        // Show_Para_Field reports its own failures and returns false. The box below is for what
        // throws before it starts: an unreadable number or a missing device.
        Show_Para_Field(Get_Selected_Device(), axis, group, index);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Field_View_F::Action1Execute()
{
    // Goes 0, 1, 2, 1, 2 and so on; 0 is the starting state and does not come back by this step.
    // The counter is shared, but only this window is redrawn.
    g_view_counter = g_view_counter % 2 + 1;
    Apply_View();
}

void TPara_Field_View_F::Apply_View()
{
    // The states 0 and 2 look alike: both hide the developer's tabs and bar.
    const bool developer = g_view_counter == 1;
    // Hides tabs, not pages: leaving the developer view with "Setting" open keeps that page in
    // sight until another one is activated.
    for (QWidget* page : {tabSetting, tabLangIni, tabXml, TabSheet4, tabSPPage}) PageControl1->Set_Tab_Visible(page, developer);
    // The editor's tab and the hidden page's never show.
    PageControl1->Set_Tab_Visible(tbsEditor, false);
    PageControl1->Set_Tab_Visible(tabHomming, false);
    palTool->setVisible(developer);
}

void TPara_Field_View_F::tabHommingShow()
{
    // The page is made once for each window. A later activation returns here, so it keeps the
    // device and axis it was first shown with.
    if (pHomePage || !Make_Homing_Page || !Show_Homing_Page) return;
    try {
        Device* d = Get_Selected_Device();
        int32_t axis = 0;
        try {
            axis = str_to_int(edAXID->text().trimmed());
        } catch (const platform::app_error&) {
            // An unreadable axis text does not stop the page; it is shown for axis 0.
            axis = 0;
        }
        // The layout is tested for, because an earlier try may have made it and then failed before
        // there was a page.
        if (!tabHomming->layout()) new QVBoxLayout(tabHomming);
        pHomePage = Make_Homing_Page(tabHomming);
        Show_Homing_Page(pHomePage, d, axis);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Field_View_F::btnFreshDevClick() { Show_Device_List(nullptr); }

void TPara_Field_View_F::btnOpenXmlClick()
{
    QFile f(edXmlFile->text());
    if (!f.open(QIODevice::ReadOnly)) {
        MyShowMessage("Failed to load the file!<br>" + edXmlFile->text().toStdString(), "");
        return;
    }
    // Read as UTF-8, the encoding in which btnSaveXmlClick hands the text back to the file.
    memXml->setPlainText(QString::fromUtf8(f.readAll()));
}

void TPara_Field_View_F::btnSaveXmlClick()
{
    const std::string path = edXmlFile->text().toStdString();
    std::string error;
    // Whole or not at all: a failed save leaves the file as it was.
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, the write below fails and
    // reports it. The form with the code is used because the other one throws, and there is no try
    // here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!platform::write_whole_file(path, memXml->toPlainText().toStdString(), &error))
        MyShowMessage("Failed to save the file!<br>" + path + "<br>" + error, "");
}

void TPara_Field_View_F::btnShowImageClick()
{
    // The window's own picture list holds no pictures: every number shows none.
    imgShow->clear();
}

void TPara_Field_View_F::btnShowMenuImageClick()
{
    try {
        const int n = str_to_int(edImageIndex->text().trimmed());
        const QIcon icon = Image_Lists::Picture(Image_Lists::Menu, n);
        // A number without a picture empties the label, so the picture of the number before does
        // not stay.
        if (icon.isNull()) imgShow->clear();
        else imgShow->setPixmap(icon.pixmap(16, 16));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPara_Field_View_F::btnTestClick()
{
    // The translator takes bytes and a length, so the text is first turned into the system's ANSI
    // code page with a limit of 200. What Translate returns goes to the message list; the
    // parameter and edVal are left alone.
    const std::string bytes =
        platform::from_utf8_cut(edVal->text().toStdString(), platform::ansi_code_page(), 200);
    CMotorBarcodeTranslator_V45 translator;
    std::string result;
    Add_Msg_Time(translator.Translate(bytes.c_str(), int(bytes.size()), result));
}
