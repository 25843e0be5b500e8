// The parameter editor window: its layout, construction, activation, language refresh,
// closing and destruction, and the hand-over of an action to the worker thread.
#include "app/App_Closing.h"
#include "device/Qt_Form_Registry.h"
#include "param/TParaM_Editor_F.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/App_Form_Registry.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "app/Image_Lists.h"
#include "device/Selected_Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Thread.h"
#include "param/ParaM_Messages.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QApplication>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <exception>
#include <source_location>

// Builds the editor's widgets in code, wires their signals to handler methods and hands parameter
// work to a worker thread. Build_Layout runs first, because Bind_Events and InitialStep use the
// widgets it makes. Thrd_Resume gives the thread ParaMWorker, the data set this window owns, and
// raises bUI_Busy; messages sent to Handle() reach MsgHdlr_ParaRead through pMsgTarget. Closing
// only minimises or hides the window, while FormDestroy does the real teardown once: thread first,
// then pages, then the message target and the device's links to this window. pActiveParaEditor is
// set by activation and cleared by closing.
TParaM_Editor_F* TParaM_Editor_F::pActiveParaEditor = nullptr;

namespace {

// Section name for the caption and message lookups. kImages holds the same text but names the
// picture list, so a change to one of them must not be carried over to the other.
constexpr const char* kSection = "ParaList_F";
// The editor's picture list: "icons/ParaList_F/<index>.png" under the program folder.
constexpr const char* kImages = "ParaList_F";
// The grid icons are these pictures of the list, by element.
constexpr int kGridIconImages[Para_Grid_Host::Grid_Icon_Count] = {18, 19, 20, 21, 22, 23, 2, 3};
// A picture index in the same list as the grid icons. It is kept out of kGridIconImages because
// Write_All_Icon hands it out by itself, not by element number.
constexpr int kWriteAllImage = 27;

// Turns a picture index into a 16 by 16 pixmap, the same size as the tool bar icons. An index that
// yields an empty icon gives a null pixmap, which draws nothing.
QPixmap Image(int index)
{
    const QIcon icon = Image_Lists::Picture(kImages, index);
    return icon.pixmap(16, 16);
}

} // namespace

// ---------------- the base form ----------------

TForm_KVR::TForm_KVR(QWidget* owner, DEVICE_APP* device) : QWidget(owner), pDevice(device) {}

TForm_KVR::~TForm_KVR() = default;

// Makes this window's device the program-wide selected one, then lets the host refresh its tool
// bar. The order matters, since a refresh that reads selectedDevice must find the new value. The
// host's hook is optional and is skipped when it is not set.
void TForm_KVR::Activate_Device()
{
    // During shutdown the selection stays as it is and the host's tool bar is not touched.
    if (bAppClosing) return;
    selectedDevice = pDevice;
    if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
}

// ---------------- construction ----------------

TParaM_Editor_F::TParaM_Editor_F(QWidget* owner, DEVICE_APP* device) : TForm_KVR(owner, device)
{
    try {
        UDG_Search.strGroupCaption = "Group";
        Build_Layout();
        Bind_Events();
        // The message target must exist before the first Thrd_Resume, because that call passes
        // Handle() to the thread as its address for notices. Messages other than
        // WM_PARA_THREAD_NOTIFY are ignored; 0 is returned in both cases.
        pMsgTarget = std::make_unique<platform::Qt_Message_Target>(
            [this](const platform::Message& m) -> intptr_t {
                if (m.msg == WM_PARA_THREAD_NOTIFY) MsgHdlr_ParaRead(m);
                return 0;
            },
            this);
        pParaThread = std::make_unique<CParaM_Thread>(true);
        // Set before InitialStep, which reads pDev for the device information and the window
        // title. A null device is allowed: the steps that need one test for it.
        pDev = device;
        InitialStep();
        // The device gets a plain pointer to a member of this window, so FormDestroy has to take
        // it back before the window goes. It is handed over after InitialStep, when ParaMWorker
        // already carries the device's DevInf.
        if (pDev) pDev->Set_ParaM_Worker(&ParaMWorker);
        // The axis list opens 300 pixels high and gives way (its splitter) where the
        // window area is lower, so the editor fits a small screen.
        catbnAxList->setMinimumHeight(60);
        // Sizes go by the order in which the children were added: Panel3, the axis list,
        // Splitter3. When the column is not as high as their sum, the splitter shares the
        // difference out by these weights.
        Splitter2->setSizes({Panel3->sizeHint().height(), 300, 300});
        // Comes last in the try block, so it is set only when every step before it went through
        // without an exception.
        bBuilt = true;
    } catch (const std::exception& e) {
        // errno is copied before any string is built, because allocations and library calls made
        // on the way could overwrite it.
        const int err = errno;
        const std::string text = std::string("@4-1-0 \nParameter Form init fail!\nGetLastError()=") +
                                 std::to_string(err) + ":" + std::strerror(err);
        Report(text);
        MyShowMessage(text, "");
        (void)e;
    }
}

// The cleanup runs here, while the members and the child widgets still exist; the QWidget base
// deletes the remaining children only after this body. If the device's windows were closed
// earlier, FormDestroy has already run and returns at once.
TParaM_Editor_F::~TParaM_Editor_F()
{
    FormDestroy();
}

// Makes a button and appends it to the tool bar, so the order of the calls in Build_Layout is the
// order on screen. A negative image index leaves the button without a picture. The bar is the
// parent and deletes the button.
QToolButton* TParaM_Editor_F::Tool_Button(const char* name, int image, const QString& hint)
{
    auto* b = new QToolButton(ToolBarPara);
    vcl::tag(b, "TToolButton", name);
    if (image >= 0) Image_Lists::Set_Picture(b, kImages, image);
    b->setToolTip(hint);
    ToolBarPara->addWidget(b);
    return b;
}

// QToolBar wraps each added widget in an action, and that action decides whether the widget shows
// and takes up room. Hiding just the button would not last, as the bar's layout goes by the
// action. So the action belonging to this button is looked up and switched.
void TParaM_Editor_F::Show_Tool_Button(QToolButton* button, bool shown)
{
    for (QAction* a : ToolBarPara->actions())
        if (ToolBarPara->widgetForAction(a) == button) a->setVisible(shown);
    // The widget's own state follows too, so the window reads it before it is laid out.
    button->setVisible(shown);
}

void TParaM_Editor_F::Build_Layout()
{
    vcl::tag_form(this, "TParaM_Editor_F", "ParaList_F");
    resize(1000, 620);
    // A child widget does not paint its own background by default. Without this the palette colour
    // set below would not show when the editor sits inside another window.
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Worked through: 14739167 is 0x00E0E6DF, so the low byte DF is red, E6 is green and E0 is
    // blue, the reverse of the order QColor takes.
    pal.setColor(QPalette::Window, QColor(0xDF, 0xE6, 0xE0));   // 14739167 as 0x00BBGGRR
    setPalette(pal);
    QFont f("Tahoma");
    // The size is in pixels, not points, so the text keeps its height against the fixed pixel
    // sizes used in this layout whatever the screen's DPI setting.
    f.setPixelSize(11);
    setFont(f);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The tool bar.
    ToolBarPara = new QToolBar(this);
    vcl::tag(ToolBarPara, "TToolBar", "ToolBarPara");
    ToolBarPara->setIconSize(QSize(16, 16));
    tbOpen = Tool_Button("tbOpen", 1, "Open Para. File (*.par)");
    tbSave = Tool_Button("tbSave", 0, "Save Para. File (*.par)");
    ToolBarPara->addSeparator();
    tbReadPara = Tool_Button("tbReadPara", 2, "Read Parameters");
    tbWritePara = Tool_Button("tbWritePara", 3, "Write Parameters");
    ToolBarPara->addSeparator();
    tbCmpaPara = Tool_Button("tbCmpaPara", 4, "Compare Parameters");
    tbCverPara = Tool_Button("tbCverPara", 5, "Convert Parameters");
    tbConfig = Tool_Button("tbConfig", 6, "Open Configurations");
    tbCopyPara = Tool_Button("tbCopyPara", 24, "Parameter Copy");
    tbCopyPara->setText(QString::fromUtf8("參數複製"));
    tbReadGroup = Tool_Button("tbReadGroup", 25, "");
    tbReadGroup->setText(QString::fromUtf8("讀取目前顯示的參數群所有參數值 Read values of current group"));
    tbSpreadValues = Tool_Button("tbSpreadValues", 26, "");
    tbSpreadValues->setText(QString::fromUtf8("所有軸數值顯示方式"));
    popmuAxisLayout = new QMenu(this);
    vcl::tag(popmuAxisLayout, "TPopupMenu", "popmuAxisLayout");
    muNormalDisplay = popmuAxisLayout->addAction(QString::fromUtf8("一般顯示排版"));
    vcl::tag(muNormalDisplay, "TMenuItem", "muNormalDisplay");
    muNormalDisplay->setCheckable(true);
    muNormalDisplay->setChecked(true);
    muSpreadDisplay = popmuAxisLayout->addAction(QString::fromUtf8("展開所有軸顯示"));
    vcl::tag(muSpreadDisplay, "TMenuItem", "muSpreadDisplay");
    muSpreadDisplay->setCheckable(true);
    // An action group is exclusive by default: checking one of the two layouts unchecks the other,
    // so the menu always shows exactly one as current.
    auto* layout_group = new QActionGroup(this);
    layout_group->addAction(muNormalDisplay);
    layout_group->addAction(muSpreadDisplay);
    tbSpreadValues->setMenu(popmuAxisLayout);
    // With InstantPopup a press opens the menu straight away. The work is done by the two menu
    // items, which is why Bind_Events connects them and not this button.
    tbSpreadValues->setPopupMode(QToolButton::InstantPopup);
    ToolBarPara->addSeparator();
    tbParaPrint = Tool_Button("tbParaPrint", 7, "");
    tbParaDif = Tool_Button("tbParaDif", 9, "");
    tbPW = Tool_Button("tbPW", 12, "Password");
    tbModelInf = Tool_Button("tbModelInf", 8, "Show Model Information");
    ToolButton4 = Tool_Button("ToolButton4", 9, "");
    ToolButton5 = Tool_Button("ToolButton5", 10, "Parameter Copy");
    tbStop = Tool_Button("tbStop", 11, "");
    tbFUP = Tool_Button("tbFUP", 13, "");
    tbParaSearch = Tool_Button("tbParaSearch", 28, "");
    tbHelp = Tool_Button("tbHelp", 10, "Help");
    tbUDG = Tool_Button("tbUDG", 14, "");
    tbUDG->setText("Edit User Defined Group");
    tblIncreFontSize = Tool_Button("tblIncreFontSize", 16, "");
    tblIncreFontSize->setText("Increase Font Size");
    tblDecreFontSize = Tool_Button("tblDecreFontSize", 17, "");
    tblDecreFontSize->setText("Decrease Font Size");
    ToolBarPara->addSeparator();
    tbGenManualBkF = Tool_Button("tbGenManualBkF", 8, "Generate the manual backup para file.");
    tbGenManualBkF->setText("Generate the manual backup para file.");
    tbDownBkF = Tool_Button("tbDownBkF", 8, "Download manual backup para file.");
    tbDownBkF->setText("Download the manual backup para file.");
    tbDownCrisisBkF = Tool_Button("tbDownCrisisBkF", 8, "Download the crisis backup para file.");
    tbDownCrisisBkF->setText("Download the crisis backup para file.");
    // A separator: its caption names the search group to the caption files, it is not shown
    // beside the "Search: " panel.
    ToolBarPara->addSeparator();
    ToolButton6 = new QLabel("Search", ToolBarPara);
    vcl::tag(ToolButton6, "TToolButton", "ToolButton6");
    ToolButton6->hide();
    palSearch = new QLabel("Search: ", ToolBarPara);
    vcl::tag(palSearch, "TPanel", "palSearch");
    ToolBarPara->addWidget(palSearch);
    tbnSearch = Tool_Button("tbnSearch", 29, "");
    tbnSearch->setText("Search parameters");
    edSearch = new QLineEdit("Search", ToolBarPara);
    vcl::tag(edSearch, "TEdit", "edSearch");
    ToolBarPara->addWidget(edSearch);
    tbnSearchAdd = Tool_Button("tbnSearchAdd", 30, "");
    tbnSearchAdd->setText("Search  and append parameters ");
    tbnGoPara = Tool_Button("tbnGoPara", 31, "");
    tbnGoPara->setText("Go to the parameter");
    // Must stay below the creation of all the buttons named here, as the list copies the pointers
    // at this moment. It goes through Show_Tool_Button so that the hidden buttons leave no gaps in
    // the bar.
    for (QToolButton* b : {tbSpreadValues, tbParaPrint, tbParaDif, tbModelInf, ToolButton4, ToolButton5, tbStop, tbFUP,
                           tbParaSearch, tbnSearchAdd, tbnGoPara})
        Show_Tool_Button(b, false);
    // Starting state only. FormActivate sets tbPW again on each activation, from the device's
    // FW_ParaProtectdPW.
    for (QToolButton* b : {tbParaPrint, tbParaDif, tbPW, tbHelp}) b->setEnabled(false);
    root->addWidget(ToolBarPara);

    // The left column and the main area.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    vcl::tag(Splitter1, "TSplitter", "Splitter1");
    // The stretch of 1 gives all spare height to this splitter; the tool bar above it and the
    // picture strip and status bar below it have no stretch and keep their own heights.
    root->addWidget(Splitter1, 1);

    Panel2 = new QWidget(Splitter1);
    vcl::tag(Panel2, "TPanel", "Panel2");
    Panel2->resize(200, Panel2->height());
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    Splitter2 = new QSplitter(Qt::Vertical, Panel2);
    vcl::tag(Splitter2, "TSplitter", "Splitter2");
    left->addWidget(Splitter2);

    Panel3 = new QWidget(Splitter2);
    vcl::tag(Panel3, "TPanel", "Panel3");
    auto* p3 = new QHBoxLayout(Panel3);
    p3->setContentsMargins(2, 2, 2, 2);
    btnSpreadAllAx = new QPushButton("Spread all axes", Panel3);
    vcl::tag(btnSpreadAllAx, "TButton", "btnSpreadAllAx");
    btnSpreadAllAx->hide();
    cbxSpreadAllAx = new QCheckBox(QString::fromUtf8("所有DM軸展開"), Panel3);
    vcl::tag(cbxSpreadAllAx, "TCheckBox", "cbxSpreadAllAx");
    p3->addWidget(btnSpreadAllAx);
    p3->addWidget(cbxSpreadAllAx);

    catbnAxList = new QTreeWidget(Splitter2);
    vcl::tag(catbnAxList, "TCategoryButtons", "catbnAxList");
    catbnAxList->setHeaderHidden(true);
    catbnAxList->setRootIsDecorated(false);
    {
        QFont bf("Tahoma");
        bf.setPixelSize(13);
        bf.setBold(true);
        catbnAxList->setFont(bf);
        catbnAxList->setStyleSheet("QTreeWidget { background: #A6CAF0; }"
                                   "QTreeWidget::item:selected { background: #00FF00; color: black; }"
                                   "QTreeWidget::item:hover { background: #FFFF00; }");
        for (const char* cat : {"CM", "DM"}) catbnAxList->addTopLevelItem(new QTreeWidgetItem({QString(cat)}));
    }

    Splitter3 = new QSplitter(Qt::Vertical, Splitter2);
    vcl::tag(Splitter3, "TSplitter", "Splitter3");
    Panel4 = new QWidget(Splitter3);
    vcl::tag(Panel4, "TPanel", "Panel4");
    auto* p4 = new QVBoxLayout(Panel4);
    p4->setContentsMargins(0, 0, 0, 0);
    cbUDG_Setup = new QComboBox(Panel4);
    vcl::tag(cbUDG_Setup, "TComboBox", "cbUDG_Setup");
    p4->addWidget(cbUDG_Setup);
    PageControl2 = new QTabWidget(Panel4);
    vcl::tag(PageControl2, "TPageControl", "PageControl2");
    p4->addWidget(PageControl2, 1);

    // Made without a parent on purpose: addTab further down passes the page to the tab widget,
    // which then owns and deletes it. The other tab pages built here follow the same pattern.
    tabInfoTree = new QWidget;
    vcl::tag(tabInfoTree, "TTabSheet", "tabInfoTree");
    auto* ti = new QVBoxLayout(tabInfoTree);
    ti->setContentsMargins(0, 0, 0, 0);
    tvGroupList = new QTreeWidget(tabInfoTree);
    vcl::tag(tvGroupList, "TTreeView", "tvGroupList");
    tvGroupList->setHeaderHidden(true);
    // The fixed nodes; the program rebuilds only their children.
    for (const char* node : {"Normal Groups", "User Defined Groups", "Device Infomation", "HWC"})
        tvGroupList->addTopLevelItem(new QTreeWidgetItem({QString(node)}));
    ti->addWidget(tvGroupList);
    PageControl2->addTab(tabInfoTree, "Information");

    tabDebug = new QWidget;
    vcl::tag(tabDebug, "TTabSheet", "tabDebug");
    auto* td = new QVBoxLayout(tabDebug);
    palDebHead = new QWidget(tabDebug);
    vcl::tag(palDebHead, "TPanel", "palDebHead");
    auto* dh = new QHBoxLayout(palDebHead);
    Button29 = new QPushButton("Open Para Tool", palDebHead);
    vcl::tag(Button29, "TButton", "Button29");
    Button4 = new QPushButton("save cofig", palDebHead);
    vcl::tag(Button4, "TButton", "Button4");
    Button4->hide();
    dh->addWidget(Button29);
    dh->addWidget(Button4);
    td->addWidget(palDebHead);
    auto* debug_pages = new QTabWidget(tabDebug);
    vcl::tag(debug_pages, "TPageControl", "PageControl3");
    auto* info = new QWidget;
    vcl::tag(info, "TTabSheet", "TabSheet1");
    auto* il = new QVBoxLayout(info);
    Button1 = new QPushButton("Show Setup List", info);
    vcl::tag(Button1, "TButton", "Button1");
    Button1->hide();
    Button2 = new QPushButton("Show Model Info", info);
    vcl::tag(Button2, "TButton", "Button2");
    Button2->hide();
    Button16 = new QPushButton("Show Info", info);
    vcl::tag(Button16, "TButton", "Button16");
    il->addWidget(Button1);
    il->addWidget(Button2);
    il->addWidget(Button16);
    il->addStretch(1);
    debug_pages->addTab(info, "info");
    td->addWidget(debug_pages, 1);
    PageControl2->addTab(tabDebug, "Debug");

    tabAdvance = new QWidget;
    vcl::tag(tabAdvance, "TTabSheet", "tabAdvance");
    auto* ta = new QVBoxLayout(tabAdvance);
    Button3 = new QPushButton("save as V6 format", tabAdvance);
    vcl::tag(Button3, "TButton", "Button3");
    Button3->hide();
    ta->addWidget(Button3);
    ta->addStretch(1);
    PageControl2->addTab(tabAdvance, "Advance");

    // The main area.
    Panel6 = new QWidget(Splitter1);
    vcl::tag(Panel6, "TPanel", "Panel6");
    auto* main_area = new QVBoxLayout(Panel6);
    main_area->setContentsMargins(0, 0, 0, 0);
    main_area->setSpacing(0);
    Panel7 = new QWidget(Panel6);
    vcl::tag(Panel7, "TPanel", "Panel7");
    auto* p7 = new QHBoxLayout(Panel7);
    Image15 = new QLabel(Panel7);
    vcl::tag(Image15, "TImage", "Image15");
    Image15->setToolTip("Servo Module #2 : station 15");
    Shape6 = new QLabel(Panel7);
    vcl::tag(Shape6, "TShape", "Shape6");
    Shape6->hide();
    ComboBox1 = new QComboBox(Panel7);
    vcl::tag(ComboBox1, "TComboBox", "ComboBox1");
    p7->addWidget(Image15);
    p7->addWidget(Shape6);
    p7->addWidget(ComboBox1);
    // A layout gives no room to a hidden widget. Panel7, stNoteInfo and palProgress all start
    // hidden, so pgctlPara fills the whole main area, and showing one of them later takes its
    // height from the pages.
    Panel7->hide();
    main_area->addWidget(Panel7);

    stNoteInfo = new QLabel(Panel6);
    vcl::tag(stNoteInfo, "TStaticText", "stNoteInfo");
    stNoteInfo->setFixedHeight(20);
    {
        QFont nf("Tahoma");
        nf.setPixelSize(13);
        stNoteInfo->setFont(nf);
        stNoteInfo->setStyleSheet("QLabel { color: red; background: #808000; }");
    }
    stNoteInfo->hide();
    main_area->addWidget(stNoteInfo);

    pgctlPara = new QTabWidget(Panel6);
    vcl::tag(pgctlPara, "TPageControl", "pgctlPara");
    // This policy makes a right click emit customContextMenuRequested, which Bind_Events answers
    // by opening popmuPara. With the default policy the signal would not come and the menu would
    // stay closed.
    pgctlPara->setContextMenuPolicy(Qt::CustomContextMenu);
    main_area->addWidget(pgctlPara, 1);

    palProgress = new QWidget(Panel6);
    vcl::tag(palProgress, "TPanel", "palProgress");
    palProgress->setFixedSize(459, 60);
    // A style without a selector applies to the panel and to every widget inside it, so the labels
    // get the green background too. The style of stNoteInfo names QLabel and so is held to labels.
    palProgress->setStyleSheet("background: #00FF00;");
    auto* pp = new QVBoxLayout(palProgress);
    auto* pp_top = new QHBoxLayout;
    stStatusInfo = new QLabel("Processing......", palProgress);
    vcl::tag(stStatusInfo, "TStaticText", "stStatusInfo");
    {
        QFont sf = stStatusInfo->font();
        sf.setBold(true);
        stStatusInfo->setFont(sf);
    }
    stPercent = new QLabel("0%", palProgress);
    vcl::tag(stPercent, "TStaticText", "stPercent");
    stTime = new QLabel("____", palProgress);
    vcl::tag(stTime, "TStaticText", "stTime");
    pp_top->addWidget(stStatusInfo);
    pp_top->addWidget(stPercent);
    pp_top->addWidget(stTime);
    pp->addLayout(pp_top);
    ProgressBar1 = new QProgressBar(palProgress);
    vcl::tag(ProgressBar1, "TProgressBar", "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    pp->addWidget(ProgressBar1);
    palProgress->hide();
    main_area->addWidget(palProgress);

    popmuPara = new QMenu(this);
    vcl::tag(popmuPara, "TPopupMenu", "popmuPara");
    // Appends one entry to popmuPara, so the calls and the addSeparator lines between them fix the
    // menu's order. The last argument is the starting visibility. Four entries start visible;
    // QMenu by default folds separators that stand next to each other or at an end, so the hidden
    // groups leave no stray lines.
    auto item = [this](const char* name, const char* caption, bool visible) {
        QAction* a = popmuPara->addAction(caption);
        vcl::tag(a, "TMenuItem", name);
        a->setVisible(visible);
        return a;
    };
    muOpenParaFile = item("muOpenParaFile", "Open Para File ...", false);
    muSaveParaFile = item("muSaveParaFile", "Save Para File ...", false);
    popmuPara->addSeparator();
    muCompare = item("muCompare", "Compare", false);
    muInfo = item("muInfo", "Info ...", false);
    muPrint = item("muPrint", "Print ...", false);
    muMessageView = item("muMessageView", "Message View ", false);
    popmuPara->addSeparator();
    muReadfromDev = item("muReadfromDev", "Read from Dev.", false);
    muWritetoDev = item("muWritetoDev", "Write to Dev. ...", false);
    muConvertVersion = item("muConvertVersion", "Convert Version ...", false);
    muConfig = item("muConfig", "Config ...", false);
    popmuPara->addSeparator();
    OpenFUP1 = item("OpenFUP1", "OpenFUP", false);
    CloseFUP1 = item("CloseFUP1", "Close FUP", false);
    CloseCmpResultPage1 = item("CloseCmpResultPage1", "Close Cmp. Result Page", true);
    EditFUP1 = item("EditFUP1", "Edit FUP", true);
    popmuPara->addSeparator();
    N8 = item("N8", "Copy this cell", true);
    // A shortcut set on a menu item alone is tied to that menu. Bind_Events therefore also adds N8
    // and Copyall1 to pgctlPara and widens their shortcut context.
    N8->setShortcut(QKeySequence("Ctrl+C"));
    Copyall1 = item("Copyall1", "Copy this row", true);
    Copyall1->setShortcut(QKeySequence("Ctrl+Shift+C"));

    // The bottom: the picture strip and the status bar.
    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", "Panel1");
    Panel1->setFixedHeight(24);
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 5; ++i) {
        auto* img = new QLabel(Panel1);
        // Object names count from 1 while the array counts from 0: for i = 0 the pair is Image1
        // and StaticText1, for i = 4 it is Image5 and StaticText5. The picture labels have no
        // member here, so code that needs one has to look it up by name.
        vcl::tag(img, "TImage", QString("Image%1").arg(i + 1));
        img->setFixedSize(16, 16);
        StaticText[size_t(i)] = new QLabel("_______", Panel1);
        vcl::tag(StaticText[size_t(i)], "TStaticText", QString("StaticText%1").arg(i + 1));
        StaticText[size_t(i)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p1->addWidget(img);
        p1->addWidget(StaticText[size_t(i)]);
    }
    p1->addStretch(1);
    root->addWidget(Panel1);
    StatusBar_Para = new QStatusBar(this);
    vcl::tag(StatusBar_Para, "TStatusBar", "StatusBar_Para");
    StatusBar_Para->setSizeGripEnabled(false);
    const int widths[3] = {300, 200, 200};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[size_t(i)] = new QLabel(StatusBar_Para);
        StatusPanel[size_t(i)]->setObjectName(QString("StatusBar_Para_Panel%1").arg(i));
        // The last panel reaches to the bar's right end, as a status bar's last panel
        // does, and its note (longer than the panel's width) goes on to a second line
        // where the window is too narrow for it.
        if (i < 2) {
            StatusPanel[size_t(i)]->setFixedWidth(widths[i]);
        } else {
            StatusPanel[size_t(i)]->setMinimumWidth(widths[i]);
            StatusPanel[size_t(i)]->setWordWrap(true);
        }
        // Only the last panel has a stretch, so it alone grows. In a bar 1000 pixels wide the
        // first two keep 300 and 200, and the third gets the remainder, a little under 500 after
        // margins.
        StatusBar_Para->addWidget(StatusPanel[size_t(i)], i < 2 ? 0 : 1);
    }
    StatusPanel[1]->setText("V2");
    // The note panel is red whatever the language.
    StatusPanel[2]->setStyleSheet("QLabel { color: red; }");
    root->addWidget(StatusBar_Para);

    Memo2 = new QPlainTextEdit(this);
    vcl::tag(Memo2, "TMemo", "Memo2");
    Memo2->hide();

    Action1 = new QAction("Show Debug", this);
    vcl::tag(Action1, "TAction", "Action1");
    Action1->setShortcut(QKeySequence("Alt+D"));
    Action1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only for an action that belongs to a widget. Adding it to the editor, with
    // the context set above, makes the key valid while the focus is on the editor or one of its
    // children.
    addAction(Action1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);

    // Extra width goes to the main area alone. The sizes 200 and 800 add up to the 1000 pixels of
    // the resize at the top; widening the window to 1200 leaves the left column at 200 and gives
    // the rest to Panel6.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({200, 800});
}

// ---------------- activation, language, closing ----------------

void TParaM_Editor_F::InitialStep()
{
    // The worker needs the device information before the constructor hands it to the device.
    // Without a device its DevInf stays as it was constructed.
    if (pDev) ParaMWorker.DevInf = pDev->DevInf;
    UDG_Load_Setup_List();
    pSelAxisItem = nullptr;
    nSelAxis = 1;
    nLastPageIndex = 0;
    // 0 stands in both when the key is missing and when there is no settings file object, so the
    // editor can start without either.
    nFontSizeFactor = IniCfg::pAppIni ? IniCfg::pAppIni->ReadInteger("PROPERTY", "FONT_SIZE_Factor", 0) : 0;
    bUI_Busy = false;
    // Records the language the window starts with. Update_Language compares against it to decide
    // whether the grids need new texts.
    nLangSW = IniCfg::Get_LangSW();
    // The position in kGridIconImages is the element number that Grid_Icon takes: element 0 gets
    // picture 18, while elements 6 and 7 get pictures 2 and 3, the ones on the Read and Write
    // buttons. The table has to follow the element order of Para_Grid_Host.
    for (int i = 0; i < Grid_Icon_Count; ++i) bmpGridIcon[size_t(i)] = Image(kGridIconImages[i]);
    bmpWriteAll = Image(kWriteAllImage);
    UI_Show_Debug_View(false);
    ParaGroupUIList.clear();
    pActiveMUnit = nullptr;
    if (pDev)
        setWindowTitle(QString::fromStdString(IniCfg::Get_Caption(kSection, "Cap", "Parameter Editor") +
                                              pDev->Get_Dev_Title_Text()));
    // The tab is hidden, not removed, so its page and Button3 still exist and Bind_Events'
    // connection stays valid. The index is looked up from the page, so the line does not depend on
    // the tab order.
    PageControl2->setTabVisible(PageControl2->indexOf(tabAdvance), false);
}

// Runs on every activation, so each step must bear repeating. It makes this editor and its device
// the current ones, then brings texts, password button, group tabs and the model-dependent backup
// buttons into line with the device's present state.
void TParaM_Editor_F::FormActivate()
{
    Activate_Device();
    pActiveParaEditor = this;
    Update_Language(0);
    // Read again each time, since the flag belongs to the device and can differ from what it was
    // at the last activation. Without a device the button is off.
    tbPW->setEnabled(pDev && pDev->FW_ParaProtectdPW);
    // A missing key reads as 0, so the help topic comes up at the first activation and the 1
    // written below stops it afterwards. With no settings object there is nowhere to keep that
    // mark, and the topic is not shown at all.
    if (IniCfg::pAppIni && IniCfg::pAppIni->ReadInteger("WhatNew", "showed", 0) == 0) {
        Show_Help_Topic(1028);
        // The editor is activated once the project tree has settled, which may be while the
        // connect's load question stands: the help comes up in front, and the question the
        // person must answer first goes back in front of it.
        if (QWidget* question = QApplication::activeModalWidget(); question && question != window()) {
            question->raise();
            question->activateWindow();
        }
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
        IniCfg::pAppIni->UpdateFile();
    }
    // Without a unit shown there are no group tabs to hide; the editor is activated again
    // and again while it waits for its first data set, and each would be a failure line.
    // A unit of a set rebuilt since (its pages are drawn again then) is no longer there.
    if (Shown_Unit_Current()) UI_Show_Hidden_Group_Visible();
    // False without a device, so the three backup buttons are then hidden. The family is tested on
    // each activation and all three follow the one result.
    const bool kip = pDev && pDev->DevInf.Is_Kip_Family();
    Show_Tool_Button(tbGenManualBkF, kip);
    Show_Tool_Button(tbDownBkF, kip);
    Show_Tool_Button(tbDownCrisisBkF, kip);
    palSearch->update();
}

void TParaM_Editor_F::FormClose()
{
    pActiveParaEditor = nullptr;
}

// One press arrives here in two steps. Accepting ShortcutOverride tells Qt not to treat the keys
// as a shortcut, so they come again as a plain KeyPress, and that one triggers Action1. Triggering
// in both steps would run the action twice for one press.
bool TParaM_Editor_F::event(QEvent* e)
{
    // Inside the main window its own Alt+D (the detail-debug switch) has the same keys as
    // "Show Debug", and two equal shortcuts fire neither: while the keyboard is in the
    // editor, the editor's key wins.
    if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) && Action1 && Action1->isEnabled()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (QKeySequence(k->keyCombination()) == Action1->shortcut()) {
            e->accept();
            // A held key sends repeats. They are swallowed by the return below but do not trigger,
            // so holding Alt+D runs the action once.
            if (e->type() == QEvent::KeyPress && !k->isAutoRepeat()) Action1->trigger();
            return true;
        }
    }
    return TForm_KVR::event(e);
}

void TParaM_Editor_F::closeEvent(QCloseEvent* e)
{
    // The editor stays with its device: closing only minimises its frame.
    FormClose();
    // An ignored close event keeps the widget alive, so its pages, data set and thread are all
    // still there when the window is shown again. Without an MDI frame as parent the editor is
    // hidden instead of minimised.
    e->ignore();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMinimized();
    else hide();
}

// The caption load, the note, the title and the repaints happen on every call. The grids and the
// compare tab are redone only when the language differs from nLangSW or force is non-zero, and
// only with a current unit shown.
void TParaM_Editor_F::Update_Language(int force)
{
    IniCfg_Caption::LoadCaption(this, kSection);
    StatusPanel[2]->setText(QString::fromStdString(IniCfg::Get_Msg(
        kSection, 229, "Note: Double-click the Value can be call out the Parameter Setting Helper")));
    if ((IniCfg::Get_LangSW() != nLangSW || force) && Shown_Unit_Current()) {
        // Updated inside the condition: if the language changes while no current unit is shown,
        // nLangSW keeps the old value and a later call still sees the difference and updates the
        // grids.
        nLangSW = IniCfg::Get_LangSW();
        for (ST_GROUP_UI* page : ParaGroupUIList)
            if (page && page->pGridFrame) page->pGridFrame->Lang_Update();
        // The compare page may be absent, which gives a negative index. Its tab is found through
        // the page's own tab sheet, because a position in ParaGroupUIList need not equal a
        // position in pgctlPara.
        const int cmp = CMP_UI_Page_Index();
        if (cmp >= 0 && ParaGroupUIList[size_t(cmp)]->pTabSheet)
            pgctlPara->setTabText(pgctlPara->indexOf(ParaGroupUIList[size_t(cmp)]->pTabSheet),
                                  QString::fromStdString(IniCfg::Get_Msg(kSection, 63, "Compare Result")));
    }
    if (pDev)
        setWindowTitle(QString::fromStdString(IniCfg::Get_Caption(kSection, "Cap", "Parameter Editor") +
                                              pDev->Get_Dev_Title_Text()));
    palSearch->update();
    ToolBarPara->update();
}

// Frees the parameter pages with bUI_Busy raised, then puts back the earlier value instead of
// false, so a call made during a busy stretch does not end that stretch. Returns whether the
// freeing succeeded.
bool TParaM_Editor_F::FreeResource()
{
    const bool busy = bUI_Busy;
    bUI_Busy = true;
    const bool ok = UI_Free_All_ParaGrid();
    bUI_Busy = busy;
    return ok;
}

void TParaM_Editor_F::FormDestroy()
{
    // Runs once: from the close of the device's windows or from the destructor.
    if (bDestroyed) return;
    // Set before any work is done, so that a second call made from within the cleanup also returns
    // at once.
    bDestroyed = true;
    try {
        Add_Msg_Time("MMETN EE 001");
        // Cleared only when it points here; if another editor is the active one, its pointer is
        // left alone.
        if (pActiveParaEditor == this) pActiveParaEditor = nullptr;
        if (pParaThread) {
            // The end request is never refused; the destructor waits for the thread's body.
            pParaThread->Resume_Action(CParaM_Thread::ACT_END, nullptr);
            pParaThread.reset();
        }
        // Comes after the thread has gone, so no action is running on it while the pages are taken
        // down. The message target goes later still, because the thread was given its handle.
        FreeResource();
        for (QPixmap& p : bmpGridIcon) p = QPixmap();
        pMsgTarget.reset();
        if (pDev) {
            // The device keeps no pointer into the data set that goes with this window.
            if (pDev->Get_ParaM_Worker() == &ParaMWorker) pDev->Set_ParaM_Worker(nullptr);
            pDev->Remove_Form(Device_Form_Kind::ParaEditor);
        }
    } catch (const platform::app_error& e) {
        // Errors are shown or logged here and not passed on, because the destructor calls this
        // method and an exception that leaves a destructor ends the program.
        MyShowMessage(std::string("ParaList Form Close Error!") + e.what(), "");
    } catch (const std::exception&) {
        Report("UNKE");
    }
    // Needed for the path where an exception left the try block early. After a normal run both
    // pointers are already null and the resets do nothing.
    pMsgTarget.reset();
    pParaThread.reset();
}

// Asks whether the data set holds parameters, with the guard held until the answer has been read.
// If the guard cannot be had, it throws: false would wrongly tell the caller that nothing is
// loaded, so callers must be ready for the exception.
bool TParaM_Editor_F::Work_Area_Loaded()
{
    CParaM_DS_Guard guard(&ParaMWorker);
    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    return ParaMWorker.Is_Para_Loaded();
}

// ---------------- the worker thread ----------------

platform::MsgHandle TParaM_Editor_F::Handle() const
{
    // Gives NO_TARGET before the constructor has made the target and after FormDestroy has dropped
    // it.
    return pMsgTarget ? pMsgTarget->handle() : platform::NO_TARGET;
}

// Hands one action on ParaMWorker to the thread. False means nothing was started, with the reason
// in ErrMsg::Last_Err_Text. True means only that the request was accepted; the action may still be
// running when this returns.
bool TParaM_Editor_F::Thrd_Resume(int32_t action)
{
    if (!pParaThread) {
        ErrMsg::Last_Err_Text = ("The parameter thread is not ready!");
        return false;
    }
    if (nStuckSerial) {
        // The action before it still holds the set: a next one would only queue behind it.
        ErrMsg::Last_Err_Text = (CParaM_DS_Guard::Busy_Text);
        return false;
    }
    pParaThread->hNotifyWnd = Handle();
    pParaThread->pDevice = pDev;
    // Raised before the request, so the window already counts as busy when the thread starts. A
    // refusal takes it back just below; after an accepted request it is still set on return.
    bUI_Busy = true;
    if (!pParaThread->Resume_Action(action, &ParaMWorker)) {
        bUI_Busy = false;
        ErrMsg::Last_Err_Text = (pParaThread->Get_Request_Error());
        return false;
    }
    return true;
}

// ---------------- Para_Grid_Host ----------------

QPixmap TParaM_Editor_F::Grid_Icon(int element) const
{
    // Valid elements run from 0 to Grid_Icon_Count - 1. Any other number gives an empty pixmap and
    // so never indexes outside the array.
    if (element < 0 || element >= Grid_Icon_Count) return {};
    return bmpGridIcon[size_t(element)];
}

// Loaded once with the grid icons: every page's set-up asks for it.
QPixmap TParaM_Editor_F::Write_All_Icon() const { return bmpWriteAll; }

// Puts the text in three places: the last-error text, the error log and the timed message list.
// The place reported comes from the source location, so a caller need not name itself.
void TParaM_Editor_F::Report(const std::string& text, const std::source_location& where)
{
    ErrMsg::Last_Err_Text = (text);
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text + std::string(ErrMsg::Function_Name(where.function_name())) + "():#L" +
                 std::to_string(where.line()));
}

// For callers that pass the method name and line themselves. Report("InitialStep", "Load fail ",
// 610) adds the message "Load fail TParaM_Editor_F::InitialStep():#L610"; nothing is put between
// the text and the name.
void TParaM_Editor_F::Report(const char* method, const std::string& text, int line)
{
    ErrMsg::Last_Err_Text = (text);
    ErrMsg::Log_Err(400, text, "", std::string("TParaM_Editor_F::") + method, line);
    Add_Msg_Time(text + "TParaM_Editor_F::" + method + "():#L" + std::to_string(line));
}

// ---------------- event bindings ----------------

void TParaM_Editor_F::Bind_Events()
{
    // The Qt signal carries a checked flag that these handlers do not take, so a small lambda
    // drops it. With this window as the context object, Qt removes the connection when the window
    // is destroyed.
    auto click = [this](QToolButton* b, void (TParaM_Editor_F::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto trigger = [this](QAction* a, void (TParaM_Editor_F::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    click(tbOpen, &TParaM_Editor_F::tbOpenClick);
    click(tbSave, &TParaM_Editor_F::tbSaveClick);
    click(tbReadPara, &TParaM_Editor_F::tbReadParaClick);
    click(tbWritePara, &TParaM_Editor_F::tbWriteParaClick);
    click(tbCmpaPara, &TParaM_Editor_F::tbCmpaParaClick);
    click(tbCverPara, &TParaM_Editor_F::tbCverParaClick);
    click(tbConfig, &TParaM_Editor_F::tbConfigClick);
    click(tbCopyPara, &TParaM_Editor_F::tbCopyParaClick);
    click(tbReadGroup, &TParaM_Editor_F::tbReadGroupClick);
    click(tbPW, &TParaM_Editor_F::tbPWClick);
    click(tbStop, &TParaM_Editor_F::tbStopClick);
    click(tbHelp, &TParaM_Editor_F::tbHelpClick);
    click(tbUDG, &TParaM_Editor_F::tbUDGClick);
    click(tblIncreFontSize, &TParaM_Editor_F::tblIncreFontSizeClick);
    click(tblDecreFontSize, &TParaM_Editor_F::tblDecreFontSizeClick);
    click(tbGenManualBkF, &TParaM_Editor_F::tbGenManualBkFClick);
    click(tbDownBkF, &TParaM_Editor_F::tbDownBkFClick);
    click(tbDownCrisisBkF, &TParaM_Editor_F::tbDownCrisisBkFClick);
    // Menu items share the handlers of the matching tool buttons, so a change to such a handler
    // affects both ways in.
    trigger(muOpenParaFile, &TParaM_Editor_F::tbOpenClick);
    trigger(muSaveParaFile, &TParaM_Editor_F::tbSaveClick);
    trigger(muCompare, &TParaM_Editor_F::tbCmpaParaClick);
    trigger(muMessageView, &TParaM_Editor_F::muMessageViewClick);
    trigger(muReadfromDev, &TParaM_Editor_F::tbReadParaClick);
    trigger(muWritetoDev, &TParaM_Editor_F::tbWriteParaClick);
    trigger(muConvertVersion, &TParaM_Editor_F::tbCverParaClick);
    trigger(muConfig, &TParaM_Editor_F::tbConfigClick);
    trigger(CloseFUP1, &TParaM_Editor_F::CloseFUP1Click);
    trigger(CloseCmpResultPage1, &TParaM_Editor_F::CloseCmpResultPage1Click);
    trigger(EditFUP1, &TParaM_Editor_F::EditFUP1Click);
    trigger(muNormalDisplay, &TParaM_Editor_F::muNormalDisplayClick);
    trigger(muSpreadDisplay, &TParaM_Editor_F::btnSpreadAllAxClick);
    trigger(Action1, &TParaM_Editor_F::Action1Execute);
    connect(btnSpreadAllAx, &QPushButton::clicked, this, [this] { btnSpreadAllAxClick(); });
    // The clicked signal comes from the person's click and not from setChecked in code, so the
    // program can set the box without running the handler.
    connect(cbxSpreadAllAx, &QCheckBox::clicked, this, [this] { cbxSpreadAllAxClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button16, &QPushButton::clicked, this, [this] { Button16Click(); });
    // The activated signal is sent only when the person picks an entry. Filling the list or
    // choosing an entry from code does not run the handler; with currentIndexChanged it would.
    connect(cbUDG_Setup, &QComboBox::activated, this, [this] { cbUDG_SetupChange(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    // Unlike the combo boxes above, this signal also comes when code adds, removes or selects
    // pages, so the handler has to cope with running while the pages are being rebuilt.
    connect(pgctlPara, &QTabWidget::currentChanged, this, [this] { pgctlParaChange(); });
    // popmuParaPopup runs first, so it can still adjust the entries before they show. The point
    // comes in the tab widget's coordinates and popup() wants screen coordinates, hence
    // mapToGlobal.
    connect(pgctlPara, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        popmuParaPopup();
        popmuPara->popup(pgctlPara->mapToGlobal(p));
    });
    connect(tvGroupList, &QTreeWidget::itemDoubleClicked, this, [this] { tvGroupListDblClick(); });
    // Search, go-to and developer commands. The engineering parameter tool's button stays
    // off while no window of that kind is registered, as the main window's items do.
    click(tbnSearch, &TParaM_Editor_F::tbnSearchClick);
    click(tbnSearchAdd, &TParaM_Editor_F::tbnSearchAddClick);
    click(tbnGoPara, &TParaM_Editor_F::tbnGoParaClick);
    click(tbModelInf, &TParaM_Editor_F::tbModelInfClick);
    // Passes 13, the key code of Enter, so the search field's key handler is reached only for that
    // key.
    connect(edSearch, &QLineEdit::returnPressed, this, [this] { edSearchKeyUp(13); });
    trigger(N8, &TParaM_Editor_F::N8Click);
    trigger(Copyall1, &TParaM_Editor_F::Copyall1Click);
    connect(Button29, &QPushButton::clicked, this, [this] { Button29Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    // The copy short cuts work wherever the pages have the focus, not only in the menu.
    for (QAction* a : {N8, Copyall1}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        pgctlPara->addAction(a);
    }
    // Tested once, during construction: a tool window registered after this editor was built does
    // not switch the button on. A missing registry counts as not registered.
    Button29->setEnabled(App_Forms() && App_Forms()->Is_Registered(App_Form_Kind::Para_Tool));
    // A button of the axis list is a child item; a category is a top-level item.
    connect(catbnAxList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        if (item->parent()) catbnAxListButtonClicked(item);
        else catbnAxListCategoryClicked(item);
    });
}
