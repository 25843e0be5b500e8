#include "Dashboard/TScope_Page_Motion_Jog_F.h"

#include "Communication/BASE_COMM.h"
#include "Dashboard/GainTune_Rules.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const jog_kSec = "DIO_F";
const char* const jog_kCls = "TScope_Page_Motion_Jog_F";

std::string jog_msg(int id, const std::string& def) { return IniCfg::Get_Msg(jog_kSec, id, def); }
std::string jog_servo_off_text() { return jog_msg(56, "You have enable Servo On to run JOG!"); }

template <class W>
W* jog_named(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// A text that is no integer (the speed box) fails with this type, so that its own message
// can be told from a refused limit.
struct Jog_Not_Integer : platform::app_error {
    using platform::app_error::app_error;
};

} // namespace

TScope_Page_Motion_Jog_F::TScope_Page_Motion_Jog_F(QWidget* owner, DEVICE_APP* device)
    : QWidget(owner), pDevice(device)
{
    vcl::tag_form(this, "TScope_Page_Motion_Jog_F", "Scope_Page_Motion_Jog_F");
    setProperty("captionSection", jog_kSec);
    target_ = std::make_unique<platform::Qt_Message_Target>([](const platform::Message&) -> intptr_t {
        // WM_CLEAR_TIMEOUT_FAILED: the keep-alive failed repeatedly; the watchdog and the
        // stop-retry timer read the drive themselves, so nothing is done here.
        return 0;
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    grpbxJog = jog_named(new QGroupBox("Jog : ", this), "TGroupBox", "grpbxJog");
    outer->addWidget(grpbxJog);
    outer->addStretch();
    auto* g = new QGridLayout(grpbxJog);
    lbJogSpd = jog_named(new QLabel("Jog Speed : ", grpbxJog), "TLabel", "lbJogSpd");
    edJogSpd = jog_named(new QLineEdit("100", grpbxJog), "TEdit", "edJogSpd");
    lbJogUnit = jog_named(new QLabel("rpm", grpbxJog), "TLabel", "lbJogUnit");
    ckJogINV = jog_named(new QCheckBox("Reverse direction", grpbxJog), "TCheckBox", "ckJogINV");
    bbJogP = jog_named(new QPushButton(QString::fromUtf8("\u25B6"), grpbxJog), "TBitBtn", "bbJogP");
    bbJogN = jog_named(new QPushButton(QString::fromUtf8("\u25C0"), grpbxJog), "TBitBtn", "bbJogN");
    bbJogP->setLayoutDirection(Qt::RightToLeft);
    g->addWidget(lbJogSpd, 0, 0);
    g->addWidget(edJogSpd, 0, 1);
    g->addWidget(lbJogUnit, 0, 2);
    g->addWidget(ckJogINV, 1, 0, 1, 3);
    g->addWidget(bbJogN, 2, 0);
    g->addWidget(bbJogP, 2, 2);
    auto* axes = new QHBoxLayout;
    const char* names[] = {"cbCH1", "cbCH2", "cbCH3", "cbCH4"};
    const char* caps[] = {"X", "Y", "Z", "U"};
    QCheckBox** boxes[] = {&cbCH1, &cbCH2, &cbCH3, &cbCH4};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = jog_named(new QCheckBox(caps[i], grpbxJog), "TCheckBox", names[i]);
        (*boxes[i])->hide();
        axes->addWidget(*boxes[i]);
    }
    g->addLayout(axes, 3, 0, 1, 3);

    jogTimeoutTimer = new Vcl_Timer(this, 1000, false);
    jogTimeoutTimer->setObjectName("jogTimeoutTimer");
    correctedToStoptTimer = new Vcl_Timer(this, 1000, false);
    correctedToStoptTimer->setObjectName("correctedToStoptTimer");
    heartbeatTimer = new QTimer(this);
    heartbeatTimer->setInterval(100);
    connect(jogTimeoutTimer, &Vcl_Timer::Timer, this, [this] { jogTimeoutTimerTimer(); });
    connect(correctedToStoptTimer, &Vcl_Timer::Timer, this, [this] { correctedToStoptTimerTimer(); });
    connect(heartbeatTimer, &QTimer::timeout, this, [this] {
        if (bJogHeld && pDevice) pDevice->Stamp_Clear_Timeout_Heartbeat();
    });
    connect(ckJogINV, &QCheckBox::clicked, this, [this] { ckJogINVClick(); });
    // Any mouse button presses and releases the jog buttons, so they are watched as
    // events rather than as clicks; the speed is tested when the box loses the focus.
    for (QObject* o : {static_cast<QObject*>(bbJogP), static_cast<QObject*>(bbJogN), static_cast<QObject*>(edJogSpd)})
        o->installEventFilter(this);

    JogDS.Set_Device(dynamic_cast<Device*>(pDevice));
    JogDS.nJogSpeed = 100;
    Set_Acive_AXID(0);
    Lang_Update();
}

TScope_Page_Motion_Jog_F::~TScope_Page_Motion_Jog_F()
{
    // A page freed while the motor turns (the motion page or the scope window closing)
    // stops it and gives the drive its time-out settings back before the object goes.
    for (QObject* o : {static_cast<QObject*>(bbJogP), static_cast<QObject*>(bbJogN), static_cast<QObject*>(edJogSpd)})
        o->removeEventFilter(this);
    if (bJogHeld || correctedToStoptTimer->Enabled()) {
        bJogHeld = false;
        heartbeatTimer->stop();
        try {
            if (Is_On_Line() && !Leave_Jog_Mode())
                ErrMsg::Log_Err(400, ErrMsg::Last_Msg_Text.get_own(), ErrMsg::Name_At::Second);
        } catch (...) {
        }
        Pause_Keep_Alive();
    }
    jogTimeoutTimer->Set_Enabled(false);
    correctedToStoptTimer->Set_Enabled(false);
}

platform::MsgHandle TScope_Page_Motion_Jog_F::Handle() const
{
    return target_ ? target_->handle() : platform::NO_TARGET;
}

bool TScope_Page_Motion_Jog_F::Is_On_Line() const
{
    return pDevice && pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open();
}

void TScope_Page_Motion_Jog_F::Report(const char* handler, const std::string& text, int line)
{
    ErrMsg::Log_Err(400, text, "", std::string(jog_kCls) + "::" + handler, line);
    Add_Msg_Time(text);
}

void TScope_Page_Motion_Jog_F::Report(const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
}

void TScope_Page_Motion_Jog_F::Lang_Update()
{
    IniCfg_Caption::LoadCaption(this, jog_kSec);
    if (!pDevice) return;
    try {
        lbJogUnit->setText(pDevice->Is_Linear_Motor_Axis(nAxis) ? "0.01mm/s" : "rpm");
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TScope_Page_Motion_Jog_F::Set_Acive_AXID(int axis)
{
    nAxis = axis;
    JogDS.Set_AXID(axis);
    // The X/Y/Z/U boxes stay hidden: a drive that jogs its selected axes (Vadoz-Vez)
    // jogs the page's own axis.
    for (int i = 0; i < 4; ++i) JogDS.bAxis_Sel[i] = i == axis;
}

void TScope_Page_Motion_Jog_F::FormActivate()
{
    std::string cap = "Jog: ";
    if (pDevice && pDevice->DevInf.Is_Kip_Family()) cap += "AXID=" + std::to_string(nAxis);
    grpbxJog->setTitle(QString::fromStdString(cap));
    Lang_Update();
}

bool TScope_Page_Motion_Jog_F::edJogSpdExit()
{
    if (bInSpeedExit || !pDevice) return false;
    bInSpeedExit = true;
    bool ok = false;
    try {
        const std::string text = edJogSpd->text().trimmed().toStdString();
        const auto v = gaintune::Parse_Int32(text);
        if (!v) throw Jog_Not_Integer(text);
        int32_t lim = 0;
        if (!pDevice->CMD_read_para(nAxis, 1, 55, lim)) throw platform::app_error(pDevice->Get_Last_Error());
        const bool linear = pDevice->Support_LPM && pDevice->DEV_Get_Motor_Type_By_AXID(nAxis) == 2;
        const int64_t top = linear ? int64_t(lim) * 100 : int64_t(lim);
        if (*v < 1 || *v > top) throw platform::app_error(jog_msg(49, "The jog speed is out of range (1 ~ P1-55)!"));
        JogDS.nJogSpeed = *v;
        ok = true;
    } catch (const Jog_Not_Integer& e) {
        Report(e.what());
        MyShowMessage(edJogSpd->text().toStdString() + jog_msg(50, " is Not a Correct Speed !"), "");
        edJogSpd->setFocus();
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
        edJogSpd->setFocus();
    }
    bInSpeedExit = false;
    return ok;
}

void TScope_Page_Motion_Jog_F::ckJogINVClick() { JogDS.bJogINV = ckJogINV->isChecked(); }

bool TScope_Page_Motion_Jog_F::Start_Keep_Alive()
{
    // Without the keep-alive nothing would keep the drive fed while the button is held:
    // the drive's time-out would stop the motor at random, so the jog does not start.
    if (!JogDS.Claim_Keep_Alive(Handle())) return false;
    heartbeatTimer->start();
    return true;
}

void TScope_Page_Motion_Jog_F::Pause_Keep_Alive()
{
    heartbeatTimer->stop();
    if (pDevice) pDevice->Pause_Clear_Timeout_Thread(Handle());
}

bool TScope_Page_Motion_Jog_F::Enter_Jog_Mode()
{
    if (!Start_Keep_Alive()) return false;   // the reason is in the last-error text
    JogDS.nTMO_Fail_Count = 0;
    if (!JogDS.TMO_Read_Backup_Paras() || !JogDS.TMO_Write_Enable_Paras()) {
        ErrMsg::Last_Msg_Text = JogDS.Get_Err_Text();
        return false;
    }
    jogTimeoutTimer->Set_Enabled(true);
    return true;
}

bool TScope_Page_Motion_Jog_F::Leave_Jog_Mode()
{
    if (!JogDS.Jog_Write_Cmd_Stop() || !JogDS.TMO_Write_Restore_Paras()) {
        ErrMsg::Last_Msg_Text = JogDS.Get_Err_Text();
        return false;
    }
    return Stop_Jog_Watch();
}

bool TScope_Page_Motion_Jog_F::Stop_Jog_Watch()
{
    jogTimeoutTimer->Set_Enabled(false);
    Pause_Keep_Alive();
    return true;
}

void TScope_Page_Motion_Jog_F::bbJogMouseDown(int direction)
{
    if (bJogHeld || !pDevice) return;
    const char* handler = direction == 1 ? "bbJogPMouseDown" : "bbJogNMouseDown";
    bJogHeld = true;
    nPressDirection = direction;
    try {
        if (!Enter_Jog_Mode()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        bool on = false;
        if (!JogDS.Check_Is_Servo_On(on)) throw platform::app_error(JogDS.Get_Err_Text());
        if (!on) throw platform::app_error(jog_servo_off_text());
        if (!JogDS.Jog_Write_Cmd_Start(direction, JogDS.bJogINV, JogDS.nJogSpeed))
            throw platform::app_error(JogDS.Get_Err_Text());
    } catch (const std::exception& e) {
        const std::string text = e.what();
        Report(handler, text, __LINE__);
        // The motor may already turn: the keep-alive stops, so the drive's own time-out
        // backs up the stop-retry timer.
        Pause_Keep_Alive();
        correctedToStoptTimer->Set_Enabled(true);
        MyShowMessage(pDevice->Get_MB_Funt_Err() == 40 ? jog_servo_off_text() : text, "");
    }
}

void TScope_Page_Motion_Jog_F::bbJogMouseUp() { End_Jog(nPressDirection == 1 ? "bbJogPMouseUp" : "bbJogNMouseUp"); }

void TScope_Page_Motion_Jog_F::End_Jog(const char* handler)
{
    if (!bJogHeld) return;
    bJogHeld = false;
    heartbeatTimer->stop();
    try {
        if (!Leave_Jog_Mode()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
    } catch (const std::exception& e) {
        const std::string text = e.what();
        Report(handler, text, __LINE__);
        Pause_Keep_Alive();
        correctedToStoptTimer->Set_Enabled(true);
        if (pDevice->Get_MB_Funt_Err() != 40) MyShowMessage(text, "");
    }
}

void TScope_Page_Motion_Jog_F::jogTimeoutTimerTimer()
{
    if (!pDevice) return;
    std::string failure;
    int32_t code = 0;
    if (!pDevice->CMD_read_alarm_code(nAxis, code)) {
        ++JogDS.nTMO_Fail_Count;
        failure = pDevice->Get_Last_Error();
    } else if (code == 0x20) {
        failure = "Alarm 20";
    }
    if (failure.empty()) return;
    // One failed read is forgiven; a second one, or the drive's communication time-out
    // alarm, hands the jog over to the stop-retry timer.
    if (JogDS.nTMO_Fail_Count > 1 || failure == "Alarm 20") {
        correctedToStoptTimer->Set_Enabled(true);
        jogTimeoutTimer->Set_Enabled(false);
    }
}

void TScope_Page_Motion_Jog_F::correctedToStoptTimerTimer()
{
    if (!Is_On_Line()) return;
    try {
        if (!Leave_Jog_Mode()) {
            Add_Msg_Time("correctedToStoptTimerTimer() unable to stop jog ! :" + ErrMsg::Last_Msg_Text.get_own());
            return;
        }
        bool no_alarm = false;
        if (!JogDS.Check_Alarm_Status(no_alarm)) {
            Add_Msg_Time(JogDS.Get_Err_Text());
            return;
        }
        if (no_alarm) correctedToStoptTimer->Set_Enabled(false);
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}

bool TScope_Page_Motion_Jog_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == bbJogP || o == bbJogN) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            bbJogMouseDown(o == bbJogP ? 1 : 2);
            break;
        case QEvent::MouseButtonRelease:
            bbJogMouseUp();
            break;
        case QEvent::FocusOut:
        case QEvent::UngrabMouse:
        case QEvent::Hide:
            End_Jog(nPressDirection == 1 ? "bbJogPMouseUp" : "bbJogNMouseUp");
            break;
        default:
            break;
        }
    } else if (o == edJogSpd && e->type() == QEvent::FocusOut) {
        edJogSpdExit();
    }
    return QWidget::eventFilter(o, e);
}

void TScope_Page_Motion_Jog_F::hideEvent(QHideEvent* e)
{
    End_Jog(nPressDirection == 1 ? "bbJogPMouseUp" : "bbJogNMouseUp");
    QWidget::hideEvent(e);
}

void TScope_Page_Motion_Jog_F::showEvent(QShowEvent* e)
{
    FormActivate();
    QWidget::showEvent(e);
}
