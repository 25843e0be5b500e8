#include "device/TCommunication_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/Form_Size.h"
#include "app/Help_Service.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Docs.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "device/TComm_Setting_F.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>


namespace {

const char* const SECTION = "Communication_F";

QString msg(int id, const char* def) { return QString::fromStdString(IniCfg::Get_Msg(SECTION, id, def)); }

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

void set_lamp(QFrame* lamp, const QColor& c)
{
    QPalette p = lamp->palette();
    p.setColor(QPalette::Window, c);
    lamp->setPalette(p);
}

} // namespace

TCommunication_F::TCommunication_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDevice(device)
{
    Build();
}

TCommunication_F::TCommunication_F(QWidget* owner) : TCommunication_F(owner, nullptr) {}

TCommunication_F::~TCommunication_F() = default;

TCommunication_F* TCommunication_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TCommunication_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::Communication));
}

void TCommunication_F::Build()
{
    vcl::tag_form(this, "TCommunication_F", "Communication_F");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Communication");
    auto* top = new QHBoxLayout(this);

    palSetting = make(new QWidget(this), "TPanel", "palSetting");
    palSetting->setFixedWidth(440);
    auto* sl = new QVBoxLayout(palSetting);
    auto* state = new QGridLayout;
    lbCommunicationStatus = make(new QLabel("Communication Status", palSetting), "TLabel", "lbCommunicationStatus");
    shpCommState = make(new QFrame(palSetting), "TShape", "shpCommState");
    shpCommState->setFixedSize(18, 18);
    shpCommState->setFrameShape(QFrame::Box);
    shpCommState->setAutoFillBackground(true);
    lbCommState = make(new QLabel(palSetting), "TLabel", "lbCommState");
    Label1 = make(new QLabel("Retry Count=", palSetting), "TLabel", "Label1");
    edComRetryCnt = make(new QLineEdit(palSetting), "TEdit", "edComRetryCnt");
    edComRetryCnt->setFixedWidth(60);
    Set = make(new QPushButton("Set Retry", palSetting), "TButton", "Set");
    btnConnect = make(new QPushButton("Connect", palSetting), "TButton", "btnConnect");
    Button1 = make(new QPushButton("WikB connect", palSetting), "TButton", "Button1");
    state->addWidget(lbCommunicationStatus, 0, 0);
    state->addWidget(shpCommState, 0, 1);
    state->addWidget(lbCommState, 0, 2);
    state->addWidget(btnConnect, 0, 4);
    state->addWidget(Label1, 1, 0);
    state->addWidget(edComRetryCnt, 1, 1, 1, 2);
    state->addWidget(Set, 1, 3);
    state->addWidget(Button1, 1, 4);
    state->setColumnStretch(3, 1);
    sl->addLayout(state);

    Panel1 = make(new QWidget(palSetting), "TPanel", "Panel1");
    auto* hl = new QHBoxLayout(Panel1);
    hl->setContentsMargins(0, 0, 0, 0);
    btDevMgr = make(new QPushButton("Device Manager", Panel1), "TButton", "btDevMgr");
    btInstalDriver = make(new QPushButton("Install USB Driver", Panel1), "TButton", "btInstalDriver");
    btHelp = make(new QPushButton("Show hints for COM troubleshooting ", Panel1), "TButton", "btHelp");
    // The system's device manager and driver installer have no counterpart here: the
    // kernel brings its own USB serial drivers.
    btDevMgr->hide();
    btInstalDriver->hide();
    hl->addWidget(btHelp);
    hl->addStretch(1);
    sl->addWidget(Panel1);

    Comm_Setting_F1 = new TComm_Setting_F(palSetting, "Comm_Setting_F1");
    sl->addWidget(Comm_Setting_F1, 1);

    // Shown over the frame while connecting; placed by hand, not by the layout.
    stProgress = make(new QLabel("Connectiing.................", palSetting), "TStaticText", "stProgress");
    stProgress->setAutoFillBackground(true);
    stProgress->hide();

    palHint = make(new QWidget(this), "TPanel", "palHint");
    auto* hv = new QVBoxLayout(palHint);
    hv->setContentsMargins(0, 0, 0, 0);
    Panel3 = make(new QWidget(palHint), "TPanel", "Panel3");
    auto* p3 = new QHBoxLayout(Panel3);
    btnCloseHint = make(new QPushButton("close hint", Panel3), "TButton", "btnCloseHint");
    ckbNotShowAgain = make(new QCheckBox("Don't show this again when connecting successfully !", Panel3), "TCheckBox",
                           "ckbNotShowAgain");
    p3->addWidget(btnCloseHint);
    p3->addWidget(ckbNotShowAgain);
    p3->addStretch(1);
    hv->addWidget(Panel3);
    WebBrowser1 = make(new QTextBrowser(palHint), "TWebBrowser", "WebBrowser1");
    WebBrowser1->setOpenExternalLinks(true);
    hv->addWidget(WebBrowser1, 1);
    palHint->hide();

    top->addWidget(palSetting);
    top->addWidget(palHint, 1);
    resize(palSetting->width() + 15, 455);

    connect(btnConnect, &QPushButton::clicked, this, [this] { btnConnectClick(); });
    connect(Set, &QPushButton::clicked, this, [this] { SetClick(); });
    connect(btHelp, &QPushButton::clicked, this, [this] { btHelpClick(); });
    connect(btnCloseHint, &QPushButton::clicked, this, [this] { btnCloseHintClick(); });
    connect(ckbNotShowAgain, &QCheckBox::clicked, this, [this] { ckbNotShowAgainClick(); });
}

void TCommunication_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TCommunication_F::closeEvent(QCloseEvent* e)
{
    FormClose();
    QWidget::closeEvent(e);
}

void TCommunication_F::FormClose()
{
    if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::Communication);
}

bool TCommunication_F::Is_On_Line() const
{
    return pDevice && pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open();
}

void TCommunication_F::Place_Progress(int extra)
{
    const int top = Comm_Setting_F1->y() + Comm_Setting_F1->pgctlCommType->tabBar()->height() + extra;
    stProgress->adjustSize();
    stProgress->move(Comm_Setting_F1->x() + 20, top);
    stProgress->raise();
}

void TCommunication_F::FormActivate()
{
    try {
        selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, SECTION);
        QString title = QString::fromStdString(IniCfg::Get_Caption(SECTION, "Cap", "Communication"));
        if (pDevice) title += QString::fromStdString(pDevice->Get_Dev_Title_Text());
        setWindowTitle(title);
        UI_Update_Com_State();
        if (pDevice && pDevice->Get_Comm())
            edComRetryCnt->setText(QString::number(pDevice->Get_Comm()->Get_Max_Retry()));
        ckbNotShowAgain->setChecked(IniCfg::pAppIni &&
                                    IniCfg::pAppIni->ReadInteger("Reminder", "NotShowMiniUSBAttention", 0) != 0);
        Place_Progress(200);
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TCommunication_F::UI_Update_Com_State()
{
    const bool on_line = Is_On_Line();
    if (on_line) {
        set_lamp(shpCommState, QColor(0, 128, 0));
        lbCommState->setText("On line");
        btnConnect->setText(msg(2, "Disconnect"));
        pDevice->ComInf.nStat = pDevice->Get_Comm()->ComInf.nStat;
    } else {
        set_lamp(shpCommState, QColor(255, 0, 0));
        lbCommState->setText("Off line");
        btnConnect->setText(msg(1, "Connect"));
    }
    Comm_Setting_F1->UI_Enable(!on_line);
    if (!pDevice) return;
    Comm_Setting_F1->UI_Set_Device(&pDevice->DevInf);
    if (!Comm_Setting_F1->UI_Show_Com_Settings(pDevice->ComInf))
        ErrMsg::Log_Trace("Comm_Setting_Frame UI_Show_Com_Settings() failed!");
}

void TCommunication_F::Connect_Or_Disconnect()
{
    if (!pDevice) return;
    try {
        if (Is_On_Line()) {
            pDevice->DisConnect(discon_caller::Link_Window);
            btnConnect->setText(msg(1, "Connect"));
        } else {
            Place_Progress(0);
            stProgress->show();
            repaint();
            // The companion program lets go of the port before it is opened here.
            if (const auto& f = Qt_Form_Registry::Host().notify_companion) f();
            CCOMINF& rec = pDevice->ComInf;
            if (!Comm_Setting_F1->UI_Get_Com_Settings(rec))
                throw platform::app_error("Please check the communication setting!");
            if (rec.nCOMM_Type == 10)
                Comm_Setting_F1->UI_Save_Settings_INI_HLLT("HLLT_COMM_" + pDevice->DevInf.Get_Model_Text(), rec.tcp_ip,
                                                           std::to_string(rec.nPort));
            if (Comm_Setting_F1->Is_Auto_Scan()) {
                int baud = 0, ptrl = 0;
                if (!pDevice->Connect_Scan_Modbus_DovL(rec.nPort, baud, ptrl, true))
                    throw platform::app_error(pDevice->Get_Last_Error());
                if (IniCfg::pAppIni) {
                    IniCfg::pAppIni->WriteInteger("WikB_COMM", "baud_idx", baud);
                    IniCfg::pAppIni->WriteInteger("WikB_COMM", "protocol_idx", ptrl);
                    IniCfg::pAppIni->UpdateFile();
                }
            }
            if (!pDevice->Connect_Via_App()) {
                Comm_Setting_F1->UI_Show_Auto_Panel(pDevice->DevInf.Get_Dev12_Code() == 0x100003);
                Show_Comm_Trouble_Hint();
                throw platform::app_error(
                    IniCfg::Get_Msg(SECTION, 5, "Unable to connect to the device! Check the settings again!"));
            }
            platform::sleep_ms(1);
            if (pDevice->Get_Comm()) rec.nStat = pDevice->Get_Comm()->ComInf.nStat;
            btnConnect->setText(msg(2, "Disconnect"));
            if (!pDevice->Create_Para_System(0))
                throw platform::app_error("Create Parameter System failed! :" + pDevice->Get_Last_Error());
        }
        UI_Update_Com_State();
        const Form_Host& main = Qt_Form_Registry::Host();
        if (main.update_tool_bar) main.update_tool_bar();
        if (main.reconstruct_tree) main.reconstruct_tree();
        if (main.hide_sp_tool_panel) main.hide_sp_tool_panel(selectedDevice);
        stProgress->hide();
    } catch (const std::exception& e) {
        stProgress->hide();
        Dlg_Msg_Detail_Info(e.what(), pDevice->Get_Last_Error());
    } catch (...) {
        stProgress->hide();
        Dlg_Msg_Detail_Info("UNKE", pDevice->Get_Last_Error());
    }
}

void TCommunication_F::SetClick()
{
    int n = 0;
    const std::string text = edComRetryCnt->text().trimmed().toStdString();
    if (!pDevice || !pDevice->Get_Comm() || !platform::parse_int_text(text, n)) {
        MyShowMessage("Input error!");
        return;
    }
    pDevice->Get_Comm()->Set_Max_Retry(n);
}

void TCommunication_F::Show_Comm_Trouble_Hint()
{
    if (!pDevice) return;
    const std::string doc = Help_Get_Comm_Trouble_Doc(*pDevice);
    Set_Form_Size(this, 1200, 700);
    palHint->show();
    Help_Service::Show_In(WebBrowser1, doc);
}

void TCommunication_F::btnCloseHintClick()
{
    Set_Form_Size(this, palSetting->width() + 15, 455);
    palHint->hide();
}

void TCommunication_F::ckbNotShowAgainClick()
{
    if (!IniCfg::pAppIni) return;
    try {
        IniCfg::pAppIni->WriteInteger("Reminder", "NotShowMiniUSBAttention", ckbNotShowAgain->isChecked() ? 1 : 0);
        IniCfg::pAppIni->UpdateFile();
    } catch (...) {
    }
}
