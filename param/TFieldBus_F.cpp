// The fieldbus page: its form, the general tab's compositions and buttons, and the
// Ethernet tab's card status, reset, push and time-outs.
#include "param/TFieldBus_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/Fieldbus_Page_Rules.h"
#include "param/Setting_Page_Build.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include <string>

namespace {

using page_build::Offline_Text;
using page_build::Make_Button;
using page_build::Make_Edit;
using page_build::Make_Label;
using page_build::Make_List;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The rules of the general tab's compositions, from the page's controls.
uint32_t Rule_P3001(TFieldBus_F& p, uint32_t v);
uint32_t Rule_P5003(TFieldBus_F& p, uint32_t v);

} // namespace

// Runs without a device: Build lays out the form, and members that need the device test pDevice
// first, as bCanOpen and ShowParaData do. The tabs keep the visibility Build gives them until
// FormActivate decides about the Ethernet tab.
TFieldBus_F::TFieldBus_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window)
{
    Build();
}

// Build must come first, because the tabs hidden here are created in it. Five tabs are hidden and
// General becomes the current one; FormActivate later brings the Ethernet tab back for a device
// with FW_EIP.
TFieldBus_F::TFieldBus_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    for (QWidget* tab : {tabEatherCAT, tabDMCNET, tabCANOpen, tabEtherNet, TabSheet1})
        PageControl1->setTabVisible(PageControl1->indexOf(tab), false);
    PageControl1->setCurrentWidget(tabGeneral);
}

TFieldBus_F::~TFieldBus_F() = default;

// Both feature tests give false without a device, so callers can use them before one is attached.
bool TFieldBus_F::bCanOpen() const { return pDevice && pDevice->FW_CANOPEN_SUPPORT; }
bool TFieldBus_F::bEip() const { return pDevice && pDevice->FW_EIP; }

// ---------------- the form ----------------
QGroupBox* TFieldBus_F::Box(QWidget* parent, const QString& name, const QString& title, const QRect& r)
{
    // The frame's name is the box's name with its three-letter prefix replaced: gbxStation gives
    // shpStation. Build_General finds the station's frame by that name, so a box name must keep a
    // prefix of exactly three letters.
    auto* shape = new Highlight_Shape(parent, "shp" + name.mid(3), QColor(0, 0, 255), 2);
    // The frame reaches 3 pixels past the box on each side. The station box at 8, 18 with size 205
    // x 90 gets a frame at 5, 15 with size 211 x 96. PageControl1Change repeats this offset when
    // it moves the pair.
    shape->setGeometry(r.adjusted(-3, -3, 3, 3));
    auto* box = new QGroupBox(title, parent);
    vcl::tag(box, "TGroupBox", name);
    box->setGeometry(r);
    Bind_GroupBox(box);
    return box;
}

// Builds the whole form once, from the constructors. The tabs come before the three functions that
// fill them, and the binding of the edits comes last, when the edits exist.
void TFieldBus_F::Build()
{
    vcl::tag_form(this, "TFieldBus_F", QStringLiteral("FieldBus_F"));
    strDefault_Title = QStringLiteral("Field Bus");
    nHelp_ID = 1057;
    resize(666, 586);

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 30, 666, 40);
    Make_Label(Panel1, "lbTitle", QStringLiteral("Field Bus"), 10, 10, 120);
    btnWriteSelectedItem = Make_Button(Panel1, "btnWriteSelectedItem", QStringLiteral("Write Selected Item"), 140, 8, 150);
    btnWriteAllItem = Make_Button(Panel1, "btnWriteAllItem", QStringLiteral("Write all item in this page"), 295, 8, 180);
    btnReadAll = Make_Button(Panel1, "btnReadAll", QStringLiteral("Read Parameter"), 480, 8, 110);
    bbHelp = Make_Button(Panel1, "bbHelp", QStringLiteral("Help"), 595, 8, 60);
    bbHelp->hide();
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });

    PageControl1 = new QTabWidget(this);
    vcl::tag(PageControl1, "TPageControl", QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 74, 658, 508);
    // The new page has no parent until addTab hands it to the tab widget, which owns it from then
    // on.
    auto tab = [this](const char* name, const QString& caption) {
        auto* t = new QWidget;
        vcl::tag(t, "TTabSheet", QString::fromLatin1(name));
        PageControl1->addTab(t, caption);
        return t;
    };
    tabGeneral = tab("tabGeneral", QStringLiteral("General"));
    tabEatherCAT = tab("tabEatherCAT", QStringLiteral("EatherCAT"));
    tabDMCNET = tab("tabDMCNET", QStringLiteral("DMCNET"));
    tabCANOpen = tab("tabCANOpen", QStringLiteral("CANOpen"));
    tabEtherNet = tab("tabEtherNet", QStringLiteral("MODTCP / EIP"));
    TabSheet1 = tab("TabSheet1", QStringLiteral("Test"));
    Build_General();
    Build_Ethernet();
    Build_Test_Sheet();
    // Connected only after the tabs are filled. QTabWidget already emits currentChanged when its
    // first page is added, and PageControl1Change uses the scroll box, the station box and its
    // frame, which do not exist at that moment.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    Bind_Para_Edits();
}

void TFieldBus_F::Build_General()
{
    ScrollBox1 = new QWidget(tabGeneral);
    vcl::tag(ScrollBox1, "TScrollBox", QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(0, 0, 650, 480);
    gbxStation = Box(ScrollBox1, "gbxStation", QStringLiteral("Station Setting"), {8, 18, 205, 90});
    // Kept as a member because the frame has to travel with the station box when
    // PageControl1Change moves it to another tab.
    shpStation = findChild<Highlight_Shape*>("shpStation");
    lbP3_000 = Make_Label(gbxStation, "lbP3_000", QStringLiteral("P3.000"), 8, 22, 190);
    Bind_GroupBox_Label(lbP3_000);
    edP3_000 = Make_Edit(gbxStation, "edP3_000", QString(), 8, 46, 120);
    // The asterisk labels start hidden. ShowParaData sets them from the modified flag of their
    // parameter, and Compose shows them after a change; both reach them through Find_Mark.
    Make_Label(gbxStation, "lbP3_000_modify", "*", 134, 48, 10)->hide();

    gbxCommProtocol = Box(ScrollBox1, "gbxCommProtocol", QStringLiteral("Communication Protocol"), {225, 18, 205, 90});
    Bind_GroupBox_Label(Make_Label(gbxCommProtocol, "lbP3_002", QStringLiteral("P3.002"), 8, 22, 180));
    // The full-width comma U+FF0C, given by its code so that the source text stays plain ASCII.
    const QString comma = QString(QChar(0xFF0C));
    QStringList protocols;
    const char* const p3002[9][2] = {{"7, N, 2", "ASCII"}, {"7, E, 1", "ASCII"}, {"7, O, 1", "ASCII"},
                                     {"8, N, 2", "ASCII"}, {"8, E, 1", "ASCII"}, {"8, O, 1", "ASCII"},
                                     {"8, N, 2", "RTU"},   {"8, E, 1", "RTU"},   {"8, O, 1", "RTU"}};
    // An entry's position is also the number in front of it and the index Rule_P3002 works from,
    // so the table's order must not change. For i = 6 the text is "6 : 8, N, 2(MODBUS", the wide
    // comma, "RTU)" and two trailing spaces, which entries 6 to 8 get.
    for (int i = 0; i < 9; ++i)
        protocols << QStringLiteral("%1 : %2(MODBUS%3%4)%5")
                         .arg(i)
                         .arg(p3002[i][0])
                         .arg(comma)
                         .arg(p3002[i][1])
                         .arg(i >= 6 ? QStringLiteral("  ") : QString());
    cmbP3_002 = Make_List(gbxCommProtocol, "cmbP3_002", protocols, 8, 46, 190);
    Make_Label(gbxCommProtocol, "lbP3_002_modify", "*", 190, 22, 10)->hide();

    gbxComTimeout = Box(ScrollBox1, "gbxComTimeout", QStringLiteral("Communication Timeout"), {441, 18, 200, 90});
    Bind_GroupBox_Label(Make_Label(gbxComTimeout, "lbP3_004", QStringLiteral("P3.004"), 8, 22, 180));
    edP3_004 = Make_Edit(gbxComTimeout, "edP3_004", QString(), 8, 46, 100);
    Make_Label(gbxComTimeout, "lbP3_004_unit", QStringLiteral("sec"), 114, 48, 30);
    Make_Label(gbxComTimeout, "lbP3_004_modify", "*", 150, 48, 10)->hide();

    gbxTransmit = Box(ScrollBox1, "gbxTransmit", QStringLiteral("Transmission Setting"), {8, 118, 320, 110});
    Bind_GroupBox_Label(Make_Label(gbxTransmit, "lbP3_001_X", QStringLiteral("X: RS232/RS485 Baud Rate"), 8, 22, 200));
    // The order of the entries carries meaning here too: the current index goes straight into
    // Compose_P3001, and Shown_Item turns the held value back into an index.
    cmbP3_001_X = Make_List(gbxTransmit, "cmbP3_001_X",
                            {"0 : 4800", "1 : 9600", "2 : 19200", "3 : 38400", "4 : 57600", "5 : 115200"}, 8, 42, 200);
    lbP3_001_Z = Make_Label(gbxTransmit, "lbP3_001_Z", QStringLiteral("Z: CAN Baud Rate"), 8, 66, 200);
    Bind_GroupBox_Label(lbP3_001_Z);
    cmbP3_001_Z = Make_List(gbxTransmit, "cmbP3_001_Z",
                            {"0 : 125 Kbit/s", "1 : 250 Kbit/s", "2 : 500 Kbit/s", "3 : 750 Kbit/s", "4 : 1.0 Mbit/s"}, 8,
                            84, 200);
    Make_Label(gbxTransmit, "lbP3_001_modify", "*", 214, 22, 10)->hide();

    gbxComErrDisposal = Box(ScrollBox1, "gbxComErrDisposal", QStringLiteral("Communication Error Disposal"), {340, 118, 300, 130});
    rbContinueOperate = new QRadioButton(QStringLiteral("Warning and Continue to Operate"), gbxComErrDisposal);
    vcl::tag(rbContinueOperate, "TRadioButton", QStringLiteral("rbContinueOperate"));
    rbContinueOperate->setGeometry(8, 20, 280, 20);
    rbStopOperate = new QRadioButton(QStringLiteral("Warning and decelerate to Stop"), gbxComErrDisposal);
    vcl::tag(rbStopOperate, "TRadioButton", QStringLiteral("rbStopOperate"));
    rbStopOperate->setGeometry(8, 42, 280, 20);
    Bind_GroupBox_Label(Make_Label(gbxComErrDisposal, "lbP5_003_B", QStringLiteral("P5.003.B : Decelerated time"), 8, 68, 280));
    // Stays empty here, since its entries quote parameter values of the device; Fill_P5_003_B_List
    // creates them each time the page shows its data.
    cmbP5_003_B = Make_List(gbxComErrDisposal, "cmbP5_003_B", {}, 8, 90, 280);
    Make_Label(gbxComErrDisposal, "lbP3_003_modify", "*", 290, 20, 10)->hide();
    Make_Label(gbxComErrDisposal, "lbP5_003_modify", "*", 290, 68, 10)->hide();

    // The filter lets eventFilter notice focus on these lists. The signal is activated, which Qt
    // sends only for a choice by the user, so the setCurrentIndex calls in ShowParaData do not
    // start a Compose and mark parameters as changed.
    for (QComboBox* c : {cmbP3_001_X, cmbP3_001_Z, cmbP3_002, cmbP5_003_B}) {
        c->installEventFilter(this);
        connect(c, &QComboBox::activated, this, [this, c] {
            if (c == cmbP3_002)
                UI_Set_P3_002();
            else if (c == cmbP5_003_B)
                UI_Set_P5_003_B();
            else
                UI_Set_P3_001();
        });
    }
    // The clicked signal is used for the same reason: setChecked in ShowParaData does not emit it.
    // The click also selects the surrounding box, because the event filter handles lists only and
    // would not do so for a radio button.
    for (QRadioButton* r : {rbContinueOperate, rbStopOperate})
        connect(r, &QRadioButton::clicked, this, [this, r] {
            UI_Set_P3_003();
            Select_Box(r->parentWidget());
        });
}

void TFieldBus_F::Build_Ethernet()
{
    radgP349 = new Vcl_Radio_Group(QStringLiteral("radgP349"), QStringLiteral("P3.049: IP configuration"),
                                   {QStringLiteral("0 : Static"), QStringLiteral("1 : DHCP")}, tabEtherNet);
    radgP349->setGeometry(18, 110, 300, 60);
    radgP349->Set_ItemIndex(0);
    // Only item 1, DHCP, locks the address edits. With item 0, or with no item chosen, they can be
    // edited.
    radgP349->OnClick = [this] { UI_Enable_IP_Edits(radgP349->ItemIndex() != 1); };
    const char* const titles[3] = {"IP Address (0~255)", "Net Mask (0~255)", "Gateway (0~255)"};
    const char* const names[3] = {"edP35%1_IP%2", "edP35%1_Mask%2", "edP3%1_Gate%2"};
    const char* const design[12] = {"192", "168", "1", "1", "255", "255", "255", "0", "0", "0", "0", "0"};
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(QString::fromLatin1(titles[g]), tabEtherNet);
        vcl::tag(box, "TGroupBox", QStringLiteral("GroupBox%1").arg(g + 1));
        box->setGeometry(18, 176 + g * 56, 320, 52);
        if (g == 0) {
            GroupBox1 = box;
            Bind_GroupBox(box);
        }
        for (int k = 0; k < 4; ++k) {
            // Ties an edit to its parameter: edOctet[i] belongs to P3.050 + i. With g = 2 and k =
            // 0, i is 8 and the edit stands for P3.058, the first number of the gateway.
            // Show_EIP_Para and btnP365_SetClick count on this layout.
            const int i = g * 4 + k, para = 50 + i;
            QString name = g == 2 ? QStringLiteral("edP3%1_Gate%2").arg(para).arg(k + 1)
                                  : QString::fromLatin1(names[g]).arg(para - 50).arg(k + 1);
            if (g == 1) name = QStringLiteral("edP3%1_Mask%2").arg(para).arg(k + 1);
            if (g == 0) name = QStringLiteral("edP3%1_IP%2").arg(para).arg(k + 1);
            edOctet[size_t(i)] = Make_Edit(box, name, QString::fromLatin1(design[i]), 8 + k * 60, 22, 44);
            if (k < 3) Make_Label(box, QStringLiteral("lbDot%1").arg(i), ".", 54 + k * 60, 24, 6);
        }
        // Names the first of the four parameters in the row: P3.050, P3.054 and P3.058.
        Make_Label(box, QStringLiteral("lbP3_0%1").arg(50 + g * 4), QStringLiteral("(P3.0%1)").arg(50 + g * 4), 250, 24, 64);
    }
    Make_Label(tabEtherNet, "stP367", QStringLiteral("P3.067: Ethernet timeout duration of communication card "), 350,
               18, 300);
    edP367 = Make_Edit(tabEtherNet, "edP367", QString(), 350, 40, 90);
    Make_Label(tabEtherNet, "lbP367Unit", QStringLiteral("ms"), 446, 42, 30);
    radgP368 = new Vcl_Radio_Group(QStringLiteral("radgP368"), QStringLiteral("P3.068 Ethernet timeout detection of servo drive"),
                                   {QStringLiteral("0 : Disable"), QStringLiteral("1 : Enable")}, tabEtherNet);
    radgP368->setGeometry(350, 66, 296, 64);
    radgP369 = new Vcl_Radio_Group(QStringLiteral("radgP369"), QStringLiteral("P3.069: Ethernet timeout reaction of servo drive"),
                                   {QStringLiteral("0: Warn & Continue Operation"),
                                    QStringLiteral("1: Warn & Ramp to Stop ( P5.003.C as deceleration slope )"),
                                    QStringLiteral("2: Warn & Coast to Stop"), QStringLiteral("3: No Warning & Continue Operation")},
                                   tabEtherNet);
    radgP369->setGeometry(350, 134, 296, 110);
    btnSet_Timeouts = Make_Button(tabEtherNet, "btnSet_Timeouts", QStringLiteral("Write Timeout settings"), 350, 250, 200);
    auto* status = new QGroupBox(QStringLiteral("P3.048 Communication Card Error Status"), tabEtherNet);
    vcl::tag(status, "TGroupBox", QStringLiteral("GroupBox4"));
    status->setGeometry(18, 350, 628, 90);
    stP3_48_Status = Make_Label(status, "stP3_48_Status", QString(), 8, 20, 612);
    stP3_48_Status->setFixedHeight(64);
    stP3_48_Status->setWordWrap(true);
    // A label does not paint its own background by default; without this the white set in the
    // palette below would not appear.
    stP3_48_Status->setAutoFillBackground(true);
    QPalette pal = stP3_48_Status->palette();
    pal.setColor(QPalette::Window, Qt::white);
    stP3_48_Status->setPalette(pal);
    btnP364_Reset = Make_Button(tabEtherNet, "btnP364_Reset", QStringLiteral("P3.064 reset to Factory defaults"), 18, 446, 250);
    btnP365_Set = Make_Button(tabEtherNet, "btnP365_Set",
                              QStringLiteral("Download parameters and push them to the card (P3.065 = 1)"), 280, 446, 366);
    connect(btnSet_Timeouts, &QPushButton::clicked, this, [this] { btnSet_TimeoutsClick(); });
    connect(btnP364_Reset, &QPushButton::clicked, this, [this] { btnP364_ResetClick(); });
    connect(btnP365_Set, &QPushButton::clicked, this, [this] { btnP365_SetClick(); });
}

void TFieldBus_F::Build_Test_Sheet()
{
    const char* const texts[3] = {"35", "3", "0"};
    for (int i = 0; i < 3; ++i) {
        EditView[size_t(i)] = Make_Edit(TabSheet1, QStringLiteral("Edit%1").arg(i + 1), QString::fromLatin1(texts[i]), 8 + i * 70, 8, 60);
        grpViewP3[size_t(i)] = new QGroupBox(TabSheet1);
        vcl::tag(grpViewP3[size_t(i)], "TGroupBox", QStringLiteral("grpViewP3_00%1").arg(i));
        grpViewP3[size_t(i)]->setGeometry(8, 40 + i * 140, 630, 130);
    }
    QPushButton* create = Make_Button(TabSheet1, "Button1", QStringLiteral("Create"), 230, 8, 80);
    QPushButton* free = Make_Button(TabSheet1, "Button2", QStringLiteral("Free"), 316, 8, 80);
    QPushButton* all = Make_Button(TabSheet1, "Button3", QStringLiteral("Create all"), 402, 8, 80);
    Make_Button(TabSheet1, "Button4", QStringLiteral("Button4"), 488, 8, 80);
    // Old views are freed before one new view is built in the middle box. The three edits supply
    // the numbers, and text that is no number counts as 0, as QString::toInt returns 0 on failure.
    connect(create, &QPushButton::clicked, this, [this] {
        Free_All_ParaFieldView();
        Create_Para_View(EditView[0]->text().toInt(), EditView[1]->text().toInt(), EditView[2]->text().toInt(), grpViewP3[1]);
    });
    connect(free, &QPushButton::clicked, this, [this] { Free_All_ParaFieldView(); });
    connect(all, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 3; ++i) Create_Para_View(0, 3, i, grpViewP3[size_t(i)]);
    });
}

// The base class sees the event first and its answer is passed on unchanged, so selecting a box
// never swallows an event.
bool TFieldBus_F::eventFilter(QObject* watched, QEvent* e)
{
    const bool r = TPara_Wizard_Base_F::eventFilter(watched, e);
    // Moving the focus to a list, by mouse or by Tab, selects its group box as the target of the
    // selected-item write. Focus that comes back when a drop-down closes has the popup reason and
    // is ignored. The type test must stand first, since the cast to QFocusEvent is valid only for
    // a focus event.
    if (e->type() == QEvent::FocusIn && qobject_cast<QComboBox*>(watched) &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        Select_Box(static_cast<QWidget*>(watched)->parentWidget());
    return r;
}

// Remembers the box that btnWriteSelectedItemClick will write and highlights it. A widget that is
// not a group box, or a null pointer, leaves the earlier selection as it was.
void TFieldBus_F::Select_Box(QWidget* box)
{
    if (!qobject_cast<QGroupBox*>(box)) return;
    pSelected_GroupBox = box;
    UI_Highlight_GroupBox(box);
}

// ---------------- activation and closing ----------------
void TFieldBus_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    bRange_Lock = false;
    // Set again at each activation, from the flags of the current device. Rule_P3001 hands the
    // same FW_CANOPEN_SUPPORT flag to the composition, so the hidden Z list and the composed value
    // follow one condition.
    lbP3_001_Z->setVisible(bCanOpen());
    cmbP3_001_Z->setVisible(bCanOpen());
    PageControl1->setTabVisible(PageControl1->indexOf(tabEtherNet), bEip());
}

// The parameter views go before the base class closes the form.
void TFieldBus_F::FormClose()
{
    Free_All_ParaFieldView();
    TPara_Wizard_Base_F::FormClose();
}

// ---------------- showing ----------------
void TFieldBus_F::Fill_P5_003_B_List()
{
    cmbP5_003_B->clear();
    for (int i = 0; i < 16; ++i) {
        bool modified = false;
        const std::string value = pDevice->PARA_Get_Val_Text(nStation, 5, 20 + i, modified);
        cmbP5_003_B->addItem(qs(fieldbus_page::P5003_Item_Text(i, value, pDevice->Get_Para_Name_Text(5, 20 + i))));
    }
}

// Fills the general tab from the values the device object holds. The first value that cannot be
// had ends the run with a message, and the controls further down keep what they showed before.
void TFieldBus_F::ShowParaData()
{
    if (!pDevice) return;
    try {
        Check_Station();
        bool modified = false;
        // Fetches one parameter and sets its asterisk in the same step. It throws on failure, so
        // it can be used inside an expression without a test. The result is unsigned because the
        // helpers pick digits out of it.
        auto value = [this, &modified](int32_t g, int32_t i) {
            int32_t v = 0;
            if (!pDevice->PARA_Get_Value_Sync_DS(nStation, g, i, v, modified))
                throw platform::app_error(pDevice->Get_Last_Error());
            if (QLabel* mark = Find_Mark(g, i)) mark->setVisible(modified);
            return uint32_t(v);
        };
        edP3_000->setText(qs(pDevice->PARA_Get_Val_Text(nStation, 3, 0, modified)));
        // The flag is the one the call just above stored; it is shared by the reads in this
        // function, so it has to be used before the next one overwrites it.
        Find_Mark(3, 0)->setVisible(modified);
        // One value feeds two lists, X from position 0 and Z from position 8, so it is fetched
        // once and both lists show the same state.
        const uint32_t p3001 = value(3, 1);
        cmbP3_001_X->setCurrentIndex(fieldbus_page::Shown_Item(p3001, 0, cmbP3_001_X->count()));
        cmbP3_001_Z->setCurrentIndex(fieldbus_page::Shown_Item(p3001, 8, cmbP3_001_Z->count()));
        cmbP3_002->setCurrentIndex(fieldbus_page::Shown_Item(value(3, 2), 0, cmbP3_002->count()));
        // Must run before the index is set, because clearing the list would lose the selection.
        Fill_P5_003_B_List();
        cmbP5_003_B->setCurrentIndex(fieldbus_page::Shown_Item(value(5, 3), 20, 16));
        const bool stop = fieldbus_page::Shows_Stop(value(3, 3));
        (stop ? rbStopOperate : rbContinueOperate)->setChecked(true);
        // The deceleration time matters only when the drive stops on a communication error, so its
        // list is locked for the other reaction. UI_Set_P3_003 and UI_Enable_Controls keep the
        // same rule.
        cmbP5_003_B->setEnabled(stop);
        edP3_004->setText(qs(pDevice->PARA_Get_Val_Text(nStation, 3, 4, modified)));
        Find_Mark(3, 4)->setVisible(modified);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Locks or unlocks the controls of the general tab. The keep argument counts for the two edits:
// the one it names stays enabled even while the rest is locked, so it does not lose the focus.
void TFieldBus_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    for (QLineEdit* e : {edP3_000, edP3_004}) e->setEnabled(enable || e == keep);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbP3_002, cmbP3_001_X, cmbP3_001_Z, rbContinueOperate, rbStopOperate,
                                                      btnWriteAllItem, btnWriteSelectedItem, btnReadAll})
        w->setEnabled(enable);
    // Unlocking does not simply enable this list; it comes back only while the stop reaction is
    // chosen.
    cmbP5_003_B->setEnabled(enable && rbStopOperate->isChecked());
}

// ---------------- the compositions ----------------
namespace {
// The rules share one shape so that Compose can take any of them: the held value goes in, the
// value with the page's choices merged in comes out. They read the controls directly and need a
// device to be present.
uint32_t Rule_P3001(TFieldBus_F& p, uint32_t v)
{
    return fieldbus_page::Compose_P3001(v, p.cmbP3_001_X->currentIndex(), p.cmbP3_001_Z->currentIndex(),
                                        p.pDevice->FW_CANOPEN_SUPPORT);
}
uint32_t Rule_P5003(TFieldBus_F& p, uint32_t v) { return fieldbus_page::Compose_P5003_B(v, p.cmbP5_003_B->currentIndex()); }
// P3.002 is replaced as a whole rather than digit by digit. If Whole_Value yields nothing for the
// index, the held value goes back unchanged.
uint32_t Rule_P3002(TFieldBus_F& p, uint32_t v)
{
    return uint32_t(fieldbus_page::Whole_Value(p.cmbP3_002->currentIndex()).value_or(int32_t(v)));
}
uint32_t Rule_P3003(TFieldBus_F& p, uint32_t v)
{
    // Stop gives 1 and continue gives 0. With neither button checked the index is -1, for which
    // there is no setting to write; Check_Whole_Values catches this case before the write buttons
    // get here.
    const int index = p.rbStopOperate->isChecked() ? 1 : p.rbContinueOperate->isChecked() ? 0 : -1;
    return uint32_t(fieldbus_page::Whole_Value(index).value_or(int32_t(v)));
}
} // namespace

// Changes one held parameter by reading it, passing it through the rule and storing the result.
// False means that a message has been shown and nothing should be written; callers then skip
// Write_DS. Sending the value is a separate step.
bool TFieldBus_F::Compose(int32_t group, int32_t index, uint32_t (*rule)(TFieldBus_F&, uint32_t))
{
    if (!pDevice) return false;
    try {
        Check_Station();
        // Held from the read to the store, so that no other holder of the guard can change the
        // value in between and have its change overwritten. It ends with the try block, so the
        // message in the handler appears after it is released.
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(Data_Set_Busy_Text());
        int32_t v = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, group, index, v, modified))
            throw platform::app_error(pDevice->Get_Last_Error());
        // The rule works on unsigned bits; the casts on the way in and out keep the bit pattern.
        if (!pDevice->PARA_Set_Value_Sync_DS(nStation, group, index, int32_t(rule(*this, uint32_t(v))), true))
            throw platform::app_error(pDevice->Get_Last_Error());
        if (QLabel* mark = Find_Mark(group, index)) mark->show();
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

void TFieldBus_F::UI_Set_P3_001() { Compose(3, 1, Rule_P3001); }
void TFieldBus_F::UI_Set_P3_002() { Compose(3, 2, Rule_P3002); }
void TFieldBus_F::UI_Set_P3_003()
{
    // The list follows the buttons at once, whether or not the composition below succeeds.
    cmbP5_003_B->setEnabled(!rbContinueOperate->isChecked());
    Compose(3, 3, Rule_P3003);
}
void TFieldBus_F::UI_Set_P5_003_B() { Compose(5, 3, Rule_P5003); }

// ---------------- writing ----------------
bool TFieldBus_F::Write_DS(int32_t group, int32_t index)
{
    std::string error;
    {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(Data_Set_Busy_Text());
        if (Write_Held_Para(group, index, 1)) return true;
        // The text is copied while the guard is held and shown after the inner block has ended, so
        // an open message box does not keep the data set locked.
        error = pDevice->Get_Last_Error();
    }
    MyShowMessage(error, "");
    return false;
}

// Refuses a write when a required choice is missing. Without this test Rule_P3002 and Rule_P3003
// could fall back to the held value, and the old setting would be written as if the user had
// chosen it. The flags say which parameters matter; if both are missing, P3.002 is reported.
bool TFieldBus_F::Check_Whole_Values(bool p3002, bool p3003)
{
    std::string error;
    if (p3002 && cmbP3_002->currentIndex() < 0) error = fieldbus_page::No_Choice_Text("P3.002");
    if (error.empty() && p3003 && !rbContinueOperate->isChecked() && !rbStopOperate->isChecked())
        error = fieldbus_page::No_Choice_Text("P3.003");
    if (error.empty()) return true;
    Dlg_Msg_Detail_Info(IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!"), error);
    return false;
}

// Tells whether a parameter is no longer marked as modified after a write. If the guard cannot be
// had the answer is false, so a busy data set counts as not taken.
bool TFieldBus_F::Taken(int32_t group, int32_t index)
{
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    return guard && !pDevice->PARA_Is_Modify_Sync_DS(nStation, group, index);
}

void TFieldBus_F::Show_Restart_Notice()
{
    MyShowMessage(page_build::Restart_Text() + "\n" +
                      pDevice->Get_Para_Name_Text(3, 0),
                  "");
}

// Writes the one box the user selected. The tests run from cheap to costly, and a failed one
// returns before anything is written. Afterwards the page is shown again from the held values, so
// it reflects what was really stored.
void TFieldBus_F::btnWriteSelectedItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        if (!pSelected_GroupBox)
            return MyShowMessage(page_build::Select_Item_Text(), "");
        Check_Station();
        QWidget* box = pSelected_GroupBox;
        {
            // The guard covers the check of the edits only. Compose, Write_DS and Taken each take
            // their own, so this one has to be gone before the writing starts.
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            if (!page_build::Precheck_Edits(*this, {box}, guard)) return;
        }
        if (!Check_Whole_Values(box == gbxCommProtocol, box == gbxComErrDisposal)) return;
        if (box == gbxStation) {
            // The station goes once; a restart makes it count.
            if (UI_Write_GroupBox_With_Edit(gbxStation, true) && Taken(3, 0)) Show_Restart_Notice();
            Show_Para_Data_Guarded();
            return;
        }
        if (box == gbxTransmit) {
            if (Compose(3, 1, Rule_P3001)) Write_DS(3, 1);
        } else if (box == gbxCommProtocol) {
            if (Compose(3, 2, Rule_P3002)) Write_DS(3, 2);
        } else if (box == gbxComErrDisposal) {
            // This box holds two parameters: P3.003 for the reaction and P5.003 for the time. The
            // second is tried even if the drive refuses the first.
            if (Compose(3, 3, Rule_P3003)) Write_DS(3, 3);
            if (Compose(5, 3, Rule_P5003)) Write_DS(5, 3);
        }
        // Writes the edits inside the box. For the timeout box, which matches none of the branches
        // above, this is the whole write: P3.004.
        UI_Write_GroupBox_With_Edit(box, true);
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Writes the general tab parameter by parameter, with the station last. A refused write does not
// stop the ones after it, and one notice at the end covers however many were accepted. Needs the
// checks of btnWriteAllItemClick beforehand; a busy data set throws to that caller.
void TFieldBus_F::Write_All_Para()
{
    bool accepted = false;
    if (Compose(3, 1, Rule_P3001)) accepted |= Write_DS(3, 1);
    if (Compose(3, 2, Rule_P3002)) accepted |= Write_DS(3, 2);
    if (Compose(3, 3, Rule_P3003)) accepted |= Write_DS(3, 3);
    if (Compose(5, 3, Rule_P5003)) accepted |= Write_DS(5, 3);
    // For edits the result of the box write is not enough: Taken also asks whether the parameter
    // lost its modified state before it counts towards the notice.
    if (UI_Write_GroupBox_With_Edit(gbxComTimeout, true)) accepted |= Taken(3, 4);
    if (UI_Write_GroupBox_With_Edit(gbxStation, true)) accepted |= Taken(3, 0);
    if (accepted) Show_Restart_Notice();
}

void TFieldBus_F::btnWriteAllItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            // Both boxes with edits are checked before the first write, and the choices right
            // after, so a bad entry in the last box cannot leave the page half written.
            if (!page_build::Precheck_Edits(*this, {gbxComTimeout, gbxStation}, guard)) return;
        }
        if (!Check_Whole_Values(true, true)) return;
        Write_All_Para();
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- reading ----------------
void TFieldBus_F::btnReadAllClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    try {
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            // P3.000 to P3.005 are read under one guard. The value in scratch is not used: the
            // display below takes its values from the data set, so the first failed read throws
            // before the page is refreshed.
            for (int index = 0; index <= 5; ++index) {
                int32_t scratch = 0;
                if (!Read_Para(3, index, &scratch, 1))
                    throw platform::app_error(pDevice->Get_Last_Error());
            }
        }
        // The reading guard ended with the block above, before the display steps, and
        // Read_EIP_Para takes a guard of its own.
        Show_Para_Data_Guarded();
        Show_All_ParaFieldView_Value();
        if (bEip()) {
            if (!Read_EIP_Para()) throw platform::app_error("Reading EIP parameters failed! : " + strLast_Error);
        }
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Read Para Fail : ") + e.what(), "");
    }
}

// Reads the Ethernet parameters and shows them. On false the reason is in strLast_Error, which
// btnReadAllClick adds to its message, so a new failure path has to set it as well.
bool TFieldBus_F::Read_EIP_Para()
{
    if (!Is_On_Line()) {
        strLast_Error = Offline_Text();
        MyShowMessage(strLast_Error, "");
        return false;
    }
    {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) {
            strLast_Error = Data_Set_Busy_Text();
            return false;
        }
        int32_t block[21] = {};
        if (!Read_Para(3, 48, block, 21)) {
            strLast_Error = pDevice->Get_Last_Error();
            return false;
        }
    }
    // Called outside the guarded block, because Show_EIP_Para and the status read inside it each
    // ask for the guard themselves.
    Show_EIP_Para();
    return true;
}

void TFieldBus_F::Show_EIP_Para()
{
    if (!pDevice) return;
    // Comes before the guard below, since it takes its own. It handles its failures itself, so a
    // status that cannot be read does not keep the other fields from being shown.
    Show_Card_Error_Status();
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        // A busy data set leaves the fields as they were, without a message.
        if (!guard) return;
        Check_Station();
        bool modified = false;
        auto value = [this, &modified](int32_t i) {
            int32_t v = 0;
            if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 3, i, v, modified))
                throw platform::app_error(pDevice->Get_Last_Error());
            return int(v);
        };
        radgP349->Set_ItemIndex(value(49));
        for (int i = 0; i < 12; ++i) edOctet[size_t(i)]->setText(qs(pDevice->PARA_Get_Val_Text(nStation, 3, 50 + i, modified)));
        edP367->setText(qs(pDevice->PARA_Get_Val_Text(nStation, 3, 67, modified)));
        radgP368->Set_ItemIndex(value(68));
        radgP369->Set_ItemIndex(value(69));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Reads P3.048 afresh and shows it as text. Failures go to the message list instead of a dialog
// and no exception gets out, so callers can use it in the middle of a sequence, as
// btnP365_SetClick does between its writes.
void TFieldBus_F::Show_Card_Error_Status()
{
    try {
        int32_t code = 0;
        bool ok = false;
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            // A busy data set is treated like a failed read.
            ok = guard && Read_Para(3, 48, &code, 1);
        }
        // After a failed read the box keeps what it showed.
        if (!ok) return Add_Msg_Time("Reading P3.048 failed!");
        QPalette pal = stP3_48_Status->palette();
        // The colour is set each time, in both directions; otherwise the text would stay red after
        // the error had gone.
        pal.setColor(QPalette::WindowText, fieldbus_page::Card_Status_Is_Error(code) ? Qt::red : Qt::black);
        stP3_48_Status->setPalette(pal);
        stP3_48_Status->setText(qs(fieldbus_page::Card_Status_Text(code)));
    } catch (...) {
        Add_Msg_Time("Reading P3.048 unknown exception!");
    }
}

void TFieldBus_F::UI_Enable_IP_Edits(bool enable)
{
    for (QLineEdit* e : edOctet) e->setEnabled(enable);
}

// The General and Ethernet tabs share one station box, which moves to the tab being shown. That
// way there is a single edit for P3.000, and btnP365_SetClick reads the same one. The general
// write buttons are hidden on the Ethernet tab, which has its own.
void TFieldBus_F::PageControl1Change()
{
    const bool eth = PageControl1->currentWidget() == tabEtherNet;
    btnWriteSelectedItem->setVisible(!eth);
    btnWriteAllItem->setVisible(!eth);
    QWidget* host = eth ? tabEtherNet : ScrollBox1;
    const QPoint at = eth ? QPoint(18, 18) : QPoint(8, 18);
    // The frame moves first and the box second, since a widget given a new parent lands on top of
    // its siblings; in the other order the frame would cover the box.
    shpStation->setParent(host);
    shpStation->move(at - QPoint(3, 3));
    gbxStation->setParent(host);
    gbxStation->move(at);
    // Needed because setParent hides a widget, even one that was visible before.
    gbxStation->show();
    lbP3_000->setText(eth ? QStringLiteral("P3.000 (required for ModTCP)") : QStringLiteral("P3.000"));
}

// ---------------- the Ethernet card ----------------
void TFieldBus_F::btnP364_ResetClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        // The card loses its settings: the user confirms first.
        if (prompt().message_box(this, QMessageBox::Question, windowTitle(),
                                 QStringLiteral("Reset the communication card to its factory defaults (P3.064 = 1)?"),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (!pDevice->CMD_write_para(0, 3, 64, 1)) throw platform::app_error("failed to reset to the Factory Setting!");
        // The card needs a second to take its defaults.
        platform::clock().sleep_ms(1000);
        if (!Read_EIP_Para()) throw platform::app_error("failed to read the parameters from Servo!");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Sends the network settings to the card in a fixed order: address mode, addresses, station, and
// last P3.065 = 1, which pushes them. All input is checked first, so a typing error stops the run
// while the drive is still untouched.
void TFieldBus_F::btnP365_SetClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        Check_Station();
        const std::optional<int32_t> ip_cfg = fieldbus_page::Whole_Value(radgP349->ItemIndex());
        // Everything the push writes passes its check before the first write.
        if (!ip_cfg) throw platform::app_error(fieldbus_page::No_Choice_Text("P3.049"));
        std::array<int32_t, 12> octets{};
        // Addresses count only in static mode. Under DHCP the twelve edits are neither checked nor
        // written, so leftovers in them do not block the push.
        if (*ip_cfg == 0) {
            std::array<std::string, 12> texts;
            for (size_t i = 0; i < 12; ++i) texts[i] = edOctet[i]->text().toStdString();
            const fieldbus_page::Octet_Check c = fieldbus_page::Check_Octets(texts);
            if (!c.values) throw platform::app_error(c.error);
            octets = *c.values;
        }
        // The fallback range, used if the device has no entry for P3.000; otherwise the limits of
        // the entry replace it.
        int64_t min = 0, max = 255;
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            if (CParaM_Item* it = pDevice->PARA_Get_Para_ByGPID(nStation, 3, 0)) min = it->Get_Min(), max = it->Get_Max();
        }
        const fieldbus_page::Int_Check station = fieldbus_page::Check_Int(edP3_000->text().toStdString(), min, max, "P3.000");
        if (!station.value) throw platform::app_error(station.error);

        // Writes a run of group 3 parameters under a guard of its own. A busy data set or a lost
        // connection throws and ends the push; a refused write is shown once the guard is
        // released.
        auto write = [this](int32_t index, const int32_t* values, int count) {
            std::string error;
            {
                CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
                if (!guard) throw platform::app_error(Data_Set_Busy_Text());
                if (!Is_On_Line()) throw platform::app_error(Offline_Text());
                if (Write_Para(3, index, values, count)) return true;
                error = pDevice->Get_Last_Error();
            }
            MyShowMessage(error, "");
            return false;
        };
        write(49, &*ip_cfg, 1);
        // Three runs of four consecutive parameters. With g = 1, octets 4 to 7, the net mask, go
        // to P3.054 to P3.057.
        if (*ip_cfg == 0)
            for (int g = 0; g < 3; ++g) write(50 + 4 * g, octets.data() + 4 * g, 4);
        Show_Card_Error_Status();
        int32_t held = 0;
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            if (!Read_Para(3, 0, &held, 1)) throw platform::app_error(pDevice->Get_Last_Error());
            // The station is written only when it differs from what the drive holds, so an
            // unchanged one causes no write and no restart notice. Reading and writing share one
            // guard, so the comparison still holds when the write starts.
            if (held != *station.value) {
                if (!Write_Para(3, 0, &*station.value, 1))
                    throw platform::app_error(pDevice->Get_Last_Error());
            }
        }
        // The variable held still has the value from before the write, so this test is true
        // exactly when a new station was written. The notice waits until here because the guard is
        // free again.
        if (held != *station.value) {
            Find_Mark(3, 0)->hide();
            Show_Restart_Notice();
        }
        // The push must stay last, after the values it is to carry. The variable exists because
        // the lambda takes a pointer.
        const int32_t one = 1;
        write(65, &one, 1);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Checks the three timeout settings and writes them in one call. The array follows the parameter
// numbers, values[0] for P3.067 up to values[2] for P3.069, which that single write depends on.
void TFieldBus_F::btnSet_TimeoutsClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        Check_Station();
        std::array<int32_t, 3> values{};
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            // P3.067 from its edit, P3.068 and P3.069 from their groups: each within its
            // parameter's range before anything is written.
            const int typed[3] = {0, radgP368->ItemIndex(), radgP369->ItemIndex()};
            for (int k = 0; k < 3; ++k) {
                // The full 32-bit range applies if the device has no entry for the parameter, so
                // the result always fits the array.
                int64_t min = INT32_MIN, max = INT32_MAX;
                if (CParaM_Item* it = pDevice->PARA_Get_Para_ByGPID(nStation, 3, 67 + k)) min = it->Get_Min(), max = it->Get_Max();
                const std::string name = "P3.0" + std::to_string(67 + k);
                // An index of -1 means no item is chosen. It has to be caught here, since as the
                // text "-1" it would pass the fallback range.
                if (k > 0 && typed[k] < 0) throw platform::app_error(fieldbus_page::No_Choice_Text(name.c_str()));
                // The chosen item becomes text so that the same check serves all three. Item 1 of
                // the last group becomes "1" and, if in range, is stored as 1 for P3.069, a ramp
                // to stop.
                const std::string text = k == 0 ? edP367->text().toStdString() : std::to_string(typed[k]);
                const fieldbus_page::Int_Check c = fieldbus_page::Check_Int(text, min, max, name.c_str());
                if (!c.value) throw platform::app_error(c.error);
                values[size_t(k)] = *c.value;
            }
            if (!Is_On_Line()) throw platform::app_error(Offline_Text());
            if (!Write_Para(3, 67, values.data(), 3)) {
                const std::string error = pDevice->Get_Last_Error();
                // Here the message is shown inside the guard's scope, so the guard is released by
                // hand first, after the error text has been copied.
                guard.Release();
                MyShowMessage("Failed to write timeout settings for P3.067~P3.069 : " + error, "");
            }
        }
        // Runs after a refused write too, so the status box shows the card's state in either case.
        Show_Card_Error_Status();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
