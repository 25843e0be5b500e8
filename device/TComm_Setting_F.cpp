/*
 * Builds the tabbed form for choosing a link, converts its controls to and from a CCOMINF record,
 * and leaves the decisions to the Comm_* functions. UI_Set_Device starts a device: it updates
 * Spec, which gives the page plan, and the plan decides which tabs appear, their captions and
 * their Tag values. Each page change goes through pgctlCommTypeChange, which places the shared
 * port panel and searches the ports again. Code that selects a page itself blocks the tab signal
 * and then calls that handler once, so the ports are not searched several times over.
 */
#include "device/TComm_Setting_F.h"

#include "Communication/SerialPortInfo.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/Comm_Setting_Rules.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shown where the exception carries no text to pass on: by UI_Setup_Pages for anything not derived
// from std::exception, and by UI_Get_Com_Settings for anything but platform::app_error.
const char* const GENERAL_FAILURE = "TComm_Setting_F::btnAddClick(TObject *Sender) Exception";

// The port list widens while it is dropped down, so that long port descriptions fit.
class Port_Combo : public QComboBox {
public:
    explicit Port_Combo(TComm_Setting_F* frame, QWidget* parent) : QComboBox(parent), frame_(frame) {}
    void showPopup() override
    {
        // Widened before the base class opens the list, because the popup takes its width from the
        // combo box at that moment.
        frame_->cmbComportDropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        frame_->cmbComportCloseUp();
    }

private:
    TComm_Setting_F* frame_;
};

// The page is created without a parent; addTab hands it to the tab widget, which then owns it. Tag
// starts at 0 and gets its real value when UI_Setup_Pages applies a plan.
QWidget* add_page(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* page = new QWidget;
    vcl::tag(page, "TTabSheet", name);
    page->setProperty("Tag", 0);
    tabs->addTab(page, caption);
    return page;
}

// Tags a new widget and returns it with its own type, so that creating, naming and storing it fit
// in one expression.
template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// Both conversions go through UTF-8, so port descriptions and captions outside ASCII survive the
// round trip.
std::string s(const QString& q) { return q.toStdString(); }
QString q(const std::string& t) { return QString::fromStdString(t); }

} // namespace

TComm_Setting_F::TComm_Setting_F(QWidget* parent, const QString& name) : QWidget(parent)
{
    vcl::tag_frame(this, "TComm_Setting_F", name);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pgctlCommType = make(new QTabWidget(this), "TPageControl", "pgctlCommType");
    lay->addWidget(pgctlCommType);

    tabUSB = add_page(pgctlCommType, "tabUSB", "USB");
    tabModbus = add_page(pgctlCommType, "tabModbus", "Modbus");
    tabManual = add_page(pgctlCommType, "tabManual", "Manual");
    tabTCP = add_page(pgctlCommType, "tabTCP", "Modbus/TCP");

    // The port panel, moved between the USB and the Modbus page.
    panlComPort = make(new QWidget(tabUSB), "TPanel", "panlComPort");
    auto* pl = new QGridLayout(panlComPort);
    pl->setContentsMargins(0, 0, 0, 0);
    cmbComport = make(new Port_Combo(this, panlComPort), "TComboBox", "cmbComport");
    // The same width as in cmbComportCloseUp; if the two differ, the box changes size after its
    // first use.
    cmbComport->setFixedWidth(145);
    bBtnRefresh = make(new QPushButton("Search", panlComPort), "TBitBtn", "bBtnRefresh");
    bBtnRefresh->setProperty("ShowHint", true);
    bBtnRefresh->setToolTip("Auto detect COM ports");
    lbDeviceWarn = make(new QLabel("No USB com port found!", panlComPort), "TLabel", "lbDeviceWarn");
    lbDeviceWarn->setStyleSheet("color: red");
    lbDeviceWarn->hide();
    pl->addWidget(cmbComport, 0, 0);
    pl->addWidget(bBtnRefresh, 0, 1);
    pl->addWidget(lbDeviceWarn, 1, 0, 1, 2);
    pl->setColumnStretch(2, 1);

    // The port panel comes first in this layout, the same place (index 0) to which Move_Port_Panel
    // returns it.
    auto* ul = new QVBoxLayout(tabUSB);
    ul->addWidget(panlComPort);
    palUSB = make(new QWidget(tabUSB), "TPanel", "palUSB");
    ul->addWidget(palUSB, 1);
    auto* pu = new QVBoxLayout(palUSB);
    pu->setContentsMargins(0, 0, 0, 0);
    palWikB_Auto = make(new QWidget(palUSB), "TPanel", "palWikB_Auto");
    pu->addWidget(palWikB_Auto);
    pu->addStretch(1);
    auto* pa = new QVBoxLayout(palWikB_Auto);
    stHint =
        make(new QLabel("Hint1: If the APP can't connect to the device, please manually set P3.005=1  in the panel.",
                        palWikB_Auto),
             "TStaticText", "stHint");
    stHint->setWordWrap(true);
    stHint2 =
        make(new QLabel("Hint2: Check \"Auto Scan\" to scan settings. (It could cost a few minutes.)", palWikB_Auto),
             "TStaticText", "stHint2");
    stHint2->setWordWrap(true);
    cbxbAutoScan = make(new QCheckBox("Auto Scan", palWikB_Auto), "TCheckBox", "cbxbAutoScan");
    CheckBox1 = make(new QCheckBox("COMMGR", palWikB_Auto), "TCheckBox", "CheckBox1");
    auto* row = new QHBoxLayout;
    row->addWidget(cbxbAutoScan);
    row->addWidget(CheckBox1);
    row->addStretch(1);
    pa->addWidget(stHint);
    pa->addWidget(stHint2);
    pa->addLayout(row);
    palWikB_Auto->hide();

    auto* ml = new QVBoxLayout(tabModbus);
    auto* mg = new QGridLayout;
    lbStation = make(new QLabel("Station", tabModbus), "TLabel", "lbStation");
    cmbStation = make(new QComboBox(tabModbus), "TComboBox", "cmbStation");
    // Editable because the station is handled as text: UI_Get_Com_Settings reads the current text
    // and UI_Show_Com_Settings writes the number into the edit field.
    cmbStation->setEditable(true);
    ckStationAuto = make(new QCheckBox("Auto", tabModbus), "TCheckBox", "ckStationAuto");
    lbBaud = make(new QLabel("Baud rate", tabModbus), "TLabel", "lbBaud");
    cmbBaud = make(new QComboBox(tabModbus), "TComboBox", "cmbBaud");
    // The position in the list is the value exchanged with the record: index 3, "3 : 38400",
    // corresponds to nBaud 3. Reordering or inserting entries would change the meaning of existing
    // settings.
    cmbBaud->addItems({"0 : 4800", "1 : 9600", "2 : 19200", "3 : 38400", "4 : 57600", "5 : 115200", "6 : 115200 x 2",
                       "7 : 115200 x 4"});
    cmbBaud->setCurrentIndex(3);
    lbProtocol = make(new QLabel("Protocol", tabModbus), "TLabel", "lbProtocol");
    cmbProtocol = make(new QComboBox(tabModbus), "TComboBox", "cmbProtocol");
    // As with the baud rate, the index is the value of nPtrl, so the order is fixed; the default 6
    // is "6 : 8,N,2  ( RTU )".
    cmbProtocol->addItems({"0 : 7,N,2  ( ASCII )", "1 : 7,E,1  ( ASCII )", "2 : 7,O,1  ( ASCII )",
                           "3 : 8,N,2  ( ASCII )", "4 : 8,E,1  ( ASCII )", "5 : 8,O,1  ( ASCII )", "6 : 8,N,2  ( RTU )",
                           "7 : 8,E,1  ( RTU )", "8 : 8,O,1  ( RTU )"});
    cmbProtocol->setCurrentIndex(6);
    stHintMB =
        make(new QLabel(QString::fromUtf8("注意! 此通訊埠無法使用示波器通訊功能!"), tabModbus), "TStaticText", "stHintMB");
    stHintMB->setWordWrap(true);
    rdbxMB_type = make(new QGroupBox("Modbus type", tabModbus), "TRadioGroup", "rdbxMB_type");
    // Neither button is checked at first, which MB_Type_Index reports as -1.
    rdbxMB_type_232 = new QRadioButton("RS-232", rdbxMB_type);
    rdbxMB_type_485 = new QRadioButton("RS-485", rdbxMB_type);
    auto* rl = new QHBoxLayout(rdbxMB_type);
    rl->addWidget(rdbxMB_type_232);
    rl->addWidget(rdbxMB_type_485);
    mg->addWidget(lbStation, 0, 0);
    mg->addWidget(cmbStation, 0, 1);
    mg->addWidget(ckStationAuto, 0, 2);
    mg->addWidget(lbBaud, 1, 0);
    mg->addWidget(cmbBaud, 1, 1, 1, 2);
    mg->addWidget(lbProtocol, 2, 0);
    mg->addWidget(cmbProtocol, 2, 1, 1, 2);
    mg->setColumnStretch(3, 1);
    ml->addLayout(mg);
    ml->addWidget(stHintMB);
    ml->addWidget(rdbxMB_type);
    ml->addStretch(1);

    new QVBoxLayout(tabManual);

    auto* tl = new QGridLayout(tabTCP);
    lbTcpIP = make(new QLabel("IP", tabTCP), "TLabel", "lbTcpIP");
    // The address and port texts given here are the fallbacks: UI_Load_Settings_INI_HLLT replaces
    // them only where the ini file has the key.
    edTcpIP = make(new QLineEdit("192.168.1.10", tabTCP), "TEdit", "edTcpIP");
    lbTcpPort = make(new QLabel("Port", tabTCP), "TLabel", "lbTcpPort");
    edTcpPort = make(new QLineEdit("1502", tabTCP), "TEdit", "edTcpPort");
    ckb_MB_HLLT = make(new QCheckBox("SP MB/HLLT", tabTCP), "TCheckBox", "ckb_MB_HLLT");
    tl->addWidget(lbTcpIP, 0, 0);
    tl->addWidget(edTcpIP, 0, 1);
    tl->addWidget(lbTcpPort, 1, 0);
    tl->addWidget(edTcpPort, 1, 1);
    tl->addWidget(ckb_MB_HLLT, 2, 0, 1, 2);
    tl->setRowStretch(3, 1);
    tl->setColumnStretch(2, 1);

    // Connected only now, because addTab already emits currentChanged for the first page, and the
    // handler uses widgets from several pages.
    connect(pgctlCommType, &QTabWidget::currentChanged, this, [this] { pgctlCommTypeChange(); });
    connect(bBtnRefresh, &QPushButton::clicked, this, [this] { UI_Refresh_Com_Ports(); });
    // clicked, unlike toggled, is not emitted by setChecked, so code that sets this box must also
    // set the station field's enabled state, as UI_Setup_Pages does.
    connect(ckStationAuto, &QCheckBox::clicked, this, [this] { ckStationAutoClick(); });

    UI_Load_Settings_INI_HLLT("HLLT_COMM_Kip");
}

TComm_Setting_F::~TComm_Setting_F() = default;

void TComm_Setting_F::Show_Error(const std::exception& e) { MyShowMessage(e.what()); }

// A null page gives 0, and so does a page without the property.
int TComm_Setting_F::Page_Tag(const QWidget* page) { return page ? page->property("Tag").toInt() : 0; }

// Compares page pointers and not tab positions, so the result does not depend on tab order. It is
// -1 when no page is current.
int TComm_Setting_F::Active_Page() const
{
    QWidget* w = pgctlCommType->currentWidget();
    if (w == tabUSB) return COMM_PAGE_USB;
    if (w == tabModbus) return COMM_PAGE_MODBUS;
    if (w == tabManual) return COMM_PAGE_MANUAL;
    if (w == tabTCP) return COMM_PAGE_TCP;
    return -1;
}

// Makes a page the active one even while its tab is hidden, without the change handler
// (the callers run it themselves, once).
void TComm_Setting_F::Activate_Page(QWidget* page)
{
    const QSignalBlocker block(pgctlCommType);
    pgctlCommType->setCurrentWidget(page);
}

void TComm_Setting_F::UI_Load_Captions() { IniCfg_Caption::LoadCaptions_Frame(this, "Comm_Setting_F"); }

void TComm_Setting_F::UI_Set_Device(DEV_INF* inf)
{
    try {
        pDevInf = inf;
        // Spec works on a copy, so later changes to the caller's record have no effect until this
        // method is called again. With null the previous identity stays and the pages are set up
        // from it.
        if (inf) Spec.DevInf = *inf;
        Spec.Spec_Setup_by_DevInf(Spec.DevInf);
        cbxbAutoScan->setChecked(false);
        UI_Setup_Pages();
        UI_Load_Captions();
    } catch (const std::exception& e) {
        Show_Error(e);
    }
}

void TComm_Setting_F::UI_Setup_Pages()
{
    try {
        {
            // Hiding the current tab makes the tab widget select another one; without the blocker
            // each such switch would run the change handler and search the ports.
            const QSignalBlocker block(pgctlCommType);
            for (int i = 0; i < pgctlCommType->count(); ++i) pgctlCommType->setTabVisible(i, false);
        }
        // Each device starts with automatic station, and the field is disabled by hand because
        // setChecked does not run ckStationAutoClick.
        ckStationAuto->setChecked(true);
        cmbStation->setEnabled(false);
        palWikB_Auto->hide();
        Spec.Spec_Setup_by_DevInf(Spec.DevInf);
        const Comm_Pages_Plan plan = Comm_Plan_Pages(Spec.COM_HW_ID_List);
        auto apply = [this](QWidget* page, const Comm_Pages_Plan::Page& p) {
            // All tabs were hidden above, so a page the plan leaves out stays hidden; its caption
            // and Tag are not touched.
            if (!p.shown) return;
            const QSignalBlocker block(pgctlCommType);
            const int i = pgctlCommType->indexOf(page);
            pgctlCommType->setTabVisible(i, true);
            pgctlCommType->setTabText(i, q(p.caption));
            // Read back through Page_Tag when the port kind is worked out and when a record is
            // filled.
            page->setProperty("Tag", p.tag);
        };
        apply(tabModbus, plan.modbus);
        apply(tabUSB, plan.usb);
        apply(tabTCP, plan.tcp);
        if (plan.mb_type_set) rdbxMB_type->setVisible(plan.mb_type_visible);
        if (plan.tcp_tab_wide) pgctlCommType->tabBar()->setStyleSheet("QTabBar::tab { min-width: 120px; }");
        // An empty text in the plan means no proposal: what the field holds, such as the address
        // loaded from the ini file, stays.
        if (!plan.tcp_ip.empty()) edTcpIP->setText(q(plan.tcp_ip));
        if (!plan.tcp_port.empty()) edTcpPort->setText(q(plan.tcp_port));
        // Any choice other than USB or TCP falls back to the Modbus page.
        QWidget* chosen = plan.chosen == COMM_PAGE_USB   ? tabUSB
                          : plan.chosen == COMM_PAGE_TCP ? tabTCP
                                                         : tabModbus;
        Activate_Page(chosen);
        // Activate_Page suppresses the signal, so the handler has to be called here; otherwise the
        // port panel and list would still belong to the former page.
        pgctlCommTypeChange();
        // The automatic-setting panel shows only when a connection failed (the link window).
        palWikB_Auto->hide();
    } catch (const std::exception& e) {
        Show_Error(e);
    } catch (...) {
        MyShowMessage(GENERAL_FAILURE);
    }
}

// Moves the one port panel to another page, so that both pages share a single list and search
// button. Does nothing when it is already there.
void TComm_Setting_F::Move_Port_Panel(QWidget* page)
{
    if (panlComPort->parentWidget() == page) return;
    if (auto* old = panlComPort->parentWidget(); old && old->layout()) old->layout()->removeWidget(panlComPort);
    // setParent hides the widget, which is why show() follows once it is in the new layout.
    panlComPort->setParent(page);
    if (auto* l = qobject_cast<QBoxLayout*>(page->layout())) l->insertWidget(0, panlComPort);
    panlComPort->show();
}

// Modbus and USB take the port panel and refresh it, Manual refreshes the list without moving the
// panel, and TCP does neither. The last branch also covers the case of no current page, which is
// treated as USB.
void TComm_Setting_F::pgctlCommTypeChange()
{
    QWidget* page = pgctlCommType->currentWidget();
    if (page == tabModbus) {
        Move_Port_Panel(tabModbus);
        UI_Refresh_Com_Ports();
    } else if (page == tabManual) {
        UI_Refresh_Com_Ports();
    } else if (page != tabTCP) {
        Move_Port_Panel(tabUSB);
        UI_Refresh_Com_Ports();
    }
    UI_Show_User_Preferences();
}

void TComm_Setting_F::UI_Show_User_Preferences()
{
    try {
        if (pgctlCommType->currentWidget() != tabModbus) return;
        // The user's preferred baud rate and protocol, when a store keeps them.
        CCOMINF pref;
        // When nothing could be loaded the two boxes keep their present selection.
        if (pref.Load_From_Properties()) {
            cmbBaud->setCurrentIndex(pref.nBaud);
            cmbProtocol->setCurrentIndex(pref.nPtrl);
        }
    } catch (...) {
        Add_Msg_Time("Showing user's preferences failed!");
    }
}

void TComm_Setting_F::UI_Refresh_Com_Ports()
{
    try {
        SerialPortInfo info;
        bool none = false;
        // The search finishes before the list is cleared, so an exception during it leaves the old
        // entries in place.
        const std::vector<std::string> items = Comm_Port_Items(info, UI_Get_Com_Type(), none);
        cmbComport->clear();
        for (const auto& t : items) cmbComport->addItem(q(t));
        lbDeviceWarn->setVisible(none);
        // Each refresh drops the user's earlier choice and selects the first port; on an empty
        // list the selection stays at -1.
        cmbComport->setCurrentIndex(0);
    } catch (const std::exception& e) {
        Show_Error(e);
    }
}

int TComm_Setting_F::UI_Get_Com_Type()
{
    try {
        return Comm_Port_Kind_Of_Page(Active_Page(), Page_Tag(tabUSB));
    } catch (const std::exception& e) {
        Show_Error(e);
        return 0;
    }
}

// 0 is RS-232, 1 is RS-485, and -1 means that neither is chosen.
int TComm_Setting_F::MB_Type_Index() const
{
    if (rdbxMB_type_232->isChecked()) return 0;
    if (rdbxMB_type_485->isChecked()) return 1;
    return -1;
}

// Copies the state of the controls into a plain input structure and lets Comm_Fill_Settings check
// it and fill the record. A platform::app_error is shown with its own text, any other exception
// with the general one; both give false.
bool TComm_Setting_F::UI_Get_Com_Settings(CCOMINF& rec)
{
    try {
        ErrMsg::Log_Trace("cmbComport ItemIndex=" + std::to_string(cmbComport->currentIndex()) +
                          ", Text=" + s(cmbComport->currentText()));
        Comm_Setting_Input in;
        in.page = Active_Page();
        in.port_text = s(cmbComport->currentText());
        in.usb_tag = Page_Tag(tabUSB);
        in.tcp_tag = Page_Tag(tabTCP);
        in.station_auto = ckStationAuto->isChecked();
        in.station_text = s(cmbStation->currentText());
        in.protocol_index = cmbProtocol->currentIndex();
        in.baud_index = cmbBaud->currentIndex();
        // isHidden looks at the group box itself; isVisible would also be false whenever its page
        // or window is not on screen.
        in.mb_type_visible = !rdbxMB_type->isHidden();
        in.mb_type_index = MB_Type_Index();
        in.tcp_ip = s(edTcpIP->text());
        in.tcp_port_text = s(edTcpPort->text());
        in.mb_hllt = ckb_MB_HLLT->isChecked();
        Comm_Fill_Settings(in, rec);
        return true;
    } catch (const platform::app_error& e) {
        Show_Error(e);
        return false;
    } catch (...) {
        MyShowMessage(GENERAL_FAILURE);
        return false;
    }
}

bool TComm_Setting_F::Check_IP_Text(const std::string& text, std::string& out) { return Comm_Check_IP_Text(text, out); }

// Selects the page by link type, fills the address fields, then lets the page handler rebuild the
// port list before choosing the port in it.
bool TComm_Setting_F::UI_Show_Com_Settings(const CCOMINF& rec)
{
    try {
        switch (rec.nCOMM_Type) {
        case 1:
            Activate_Page(tabModbus);
            cmbStation->setEditText(QString::number(rec.nStat));
            cmbBaud->setCurrentIndex(rec.nBaud);
            cmbProtocol->setCurrentIndex(rec.nPtrl);
            break;
        case 5:
        case 9:
        case 10:
        case 11:
        case 12:
            // Every TCP link shows on the TCP page, Modbus over the TCP stream with its box.
            Activate_Page(tabTCP);
            // Set in both directions: type 11 checks the box, while type 9, for example, clears a
            // check left by an earlier record.
            ckb_MB_HLLT->setChecked(rec.nCOMM_Type == 11);
            break;
        default: Activate_Page(tabUSB); break;
        }
        edTcpIP->setText(q(rec.tcp_ip));
        edTcpPort->setText(QString::number(rec.nPort));
        // Must come after Activate_Page, since the handler acts on the current page, and before
        // the items are read, since it refreshes the port list and selects the first entry.
        pgctlCommTypeChange();
        std::vector<std::string> items;
        for (int i = 0; i < cmbComport->count(); ++i) items.push_back(s(cmbComport->itemText(i)));
        const int at = Comm_Find_Port_Item(items, rec.nPort);
        // A negative result means the port is not in the list, and the current selection stays.
        if (at >= 0) cmbComport->setCurrentIndex(at);
        return true;
    } catch (const std::exception& e) {
        Show_Error(e);
        return false;
    }
}

void TComm_Setting_F::UI_Enable(bool on)
{
    // The station field is not in this list because its own state follows the Auto box. Disabling
    // the tab widget still greys it out with everything else on the pages, and enabling brings it
    // back only if Auto is off.
    for (QWidget* w : std::initializer_list<QWidget*>{pgctlCommType, cmbComport, bBtnRefresh, ckStationAuto, cmbBaud,
                                                      cmbProtocol})
        w->setEnabled(on);
}

void TComm_Setting_F::UI_Show_Auto_Panel(bool on) { palWikB_Auto->setVisible(on); }

bool TComm_Setting_F::Is_Auto_Scan() const { return cbxbAutoScan->isChecked(); }

// Does nothing without an open APP.ini, and an exception while writing ends it silently, so the
// caller cannot tell whether the values were stored.
void TComm_Setting_F::UI_Save_Settings_INI_HLLT(const std::string& section, const std::string& ip,
                                               const std::string& port)
{
    try {
        if (!IniCfg::pAppIni) return;
        IniCfg::pAppIni->WriteString(section, "IP", ip);
        IniCfg::pAppIni->WriteString(section, "Port", port);
        IniCfg::pAppIni->UpdateFile();
    } catch (...) {
    }
}

void TComm_Setting_F::UI_Load_Settings_INI_HLLT(const std::string& section)
{
    try {
        if (!IniCfg::pAppIni) return;
        // The field's present text is passed as the default, so a missing key changes nothing:
        // with "IP" stored but no "Port", only the address is replaced.
        edTcpIP->setText(q(IniCfg::pAppIni->ReadString(section, "IP", s(edTcpIP->text()))));
        edTcpPort->setText(q(IniCfg::pAppIni->ReadString(section, "Port", s(edTcpPort->text()))));
    } catch (...) {
    }
}

void TComm_Setting_F::ckStationAutoClick() { cmbStation->setEnabled(!ckStationAuto->isChecked()); }

// Wide enough for long descriptions while the list is open; cmbComportCloseUp restores the normal
// width.
void TComm_Setting_F::cmbComportDropDown() { cmbComport->setFixedWidth(300); }

void TComm_Setting_F::cmbComportCloseUp()
{
    cmbComport->setFixedWidth(145);
    ErrMsg::Log_Trace("ItemIndex=" + std::to_string(cmbComport->currentIndex()) + ", " +
                      s(cmbComport->currentText()));
}
