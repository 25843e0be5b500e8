#include "analysis/TSysDistDlg_F.h"

#include "analysis/CSysDist_Worker.h"
#include "analysis/TSysDist_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char* const kSection = "SysDistDlg_F";
QString qs(const std::string& s) { return QString::fromStdString(s); }

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}
} // namespace

TSysDistDlg_F::TSysDistDlg_F(QWidget* owner, DEVICE_APP* device) : QDialog(owner), pDev(device)
{
    setObjectName(kSection);
    setWindowTitle(kSection);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    if (pDev) nDevSerial = pDev->Get_Serial_No();
    Build();
}

TSysDistDlg_F* TSysDistDlg_F::Of_Device(DEVICE_APP* device, bool create)
{
    Qt_Form_Registry* reg = Qt_Form_Registry::Of(device);
    if (!reg) return nullptr;
    auto* dlg = qobject_cast<TSysDistDlg_F*>(reg->Step_Dialog());
    if (!dlg && create) {
        auto made = std::make_unique<TSysDistDlg_F>(nullptr, device);
        dlg = made.get();
        reg->Keep_Step_Dialog(std::move(made));
    }
    return dlg;
}

void TSysDistDlg_F::Build()
{
    auto* top = new QVBoxLayout(this);
    // The dialog switches its pages itself: no tabs, so the warning cannot be skipped.
    pcAllStep = named(new QStackedWidget(this), "pcAllStep");
    top->addWidget(pcAllStep);

    tsServoOn = named(new QWidget, "tsServoOn");
    {
        auto* l = new QVBoxLayout(tsServoOn);
        l->addWidget(vcl::captioned(new QLabel("Warning !"), "stStep2_1"));
        l->addWidget(vcl::captioned(new QLabel("操作此功能馬達會些微轉動，請確認是否會造成人員受傷與機台損害。"), "stStep2_2"));
        l->addWidget(vcl::captioned(new QLabel("操作完此功能，請進行原點復歸動作，否則會造成預期外的危險。"), "stStep2_3"));
        l->addWidget(vcl::captioned(new QLabel("按確定後,立即會將伺服設為Servo ON的狀態,若不繼續請按取消返回"), "stStep1_2"));
        l->addWidget(vcl::captioned(new QLabel("按確定後,立即會啟動此功能,若不繼續請按取消返回"), "stStep2_4"));
        cbxAlreadyReadl = named(new QCheckBox("I have read the warning above"), "cbxAlreadyReadl");
        l->addWidget(cbxAlreadyReadl);
        l->addWidget(vcl::captioned(new QLabel("(Please check \"I have read\" to continue)"), "lbCheckRead"));
        stStep1_1 = named(new QLabel("Servo is Off! Please Set Servo ON to go on the next step"), "stStep1_1");
        stStep1_1->hide();
        l->addWidget(stStep1_1);
        auto* b = new QHBoxLayout;
        bbStep1_Yes = named(new QPushButton("Yes"), "bbStep1_Yes");
        bbStep1_Yes->setEnabled(false);
        bbStep1_Cancel = named(new QPushButton("Cancel"), "bbStep1_Cancel");
        b->addWidget(bbStep1_Yes);
        b->addWidget(bbStep1_Cancel);
        l->addLayout(b);
    }
    tsStartDist = named(new QWidget, "tsStartDist");
    {
        auto* l = new QVBoxLayout(tsStartDist);
        l->addWidget(vcl::captioned(new QLabel("按確定後,立即會啟動此功能,若不繼續請按取消返回"), "stStep2_4_X"));
        bbStep2_Yes = named(new QPushButton("Yes"), "bbStep2_Yes");
        bbStep2_Cancel = named(new QPushButton("Cancel"), "bbStep2_Cancel");
        l->addWidget(bbStep2_Yes);
        l->addWidget(bbStep2_Cancel);
    }
    tsStatus = named(new QWidget, "tsStatus");
    {
        auto* l = new QVBoxLayout(tsStatus);
        ProgressBar1 = named(new QProgressBar, "ProgressBar1");
        ProgressBar1->setRange(0, 100);
        ProgressBar1->setValue(0);
        stErrSataus = named(new QLabel, "stErrSataus");
        bbStep3_Stop = named(new QPushButton("Emergent Stop"), "bbStep3_Stop");
        stNoData = named(new QLabel("No data arrives from the drive! Press \"Emergent Stop\" to stop the analysis."),
                         "stNoData");
        stNoData->setWordWrap(true);
        stNoData->setStyleSheet("color: red;");
        stNoData->hide();
        l->addWidget(ProgressBar1);
        l->addWidget(stNoData);
        l->addWidget(stErrSataus);
        l->addWidget(bbStep3_Stop);
    }
    tsErr = named(new QWidget, "tsErr");
    {
        auto* l = new QVBoxLayout(tsErr);
        stErr = named(new QLabel, "stErr");
        stErr->setWordWrap(true);
        l->addWidget(stErr);
        // A run that failed ends here as well: the page gives the person a button to
        // close it, as the cancelled run's page does.
        bbErr_Close = named(new QPushButton("Close"), "bbErr_Close");
        l->addStretch();
        l->addWidget(bbErr_Close, 0, Qt::AlignRight);
    }
    tsEmergent = named(new QWidget, "tsEmergent");
    {
        auto* l = new QVBoxLayout(tsEmergent);
        l->addWidget(vcl::captioned(new QLabel("Emergent Stop !!"), "stEmergentStop"));
        l->addWidget(vcl::captioned(new QLabel("當按下\"緊急停止\"後，系統將中斷目前的分析動作；請關閉此視窗，並重新動作。"), "stStep5"));
        bbStep5_Cancel = named(new QPushButton("Cancel"), "bbStep5_Cancel");
        l->addWidget(bbStep5_Cancel);
    }
    pcActionCancelInfo = named(new QWidget, "pcActionCancelInfo");
    {
        auto* l = new QVBoxLayout(pcActionCancelInfo);
        memoActionCancel = named(new QPlainTextEdit, "memoActionCancel");
        memoActionCancel->setReadOnly(true);
        memoActionCancel->setPlainText("注意!!\n動作取消 / 通訊異常停止! \n請重新上電，讓伺服正常運作!!");
        l->addWidget(memoActionCancel);
        // The page ends the run's dialog: a button the person sees, not only the close box.
        bbActionCancel_Close = named(new QPushButton("Close"), "bbActionCancel_Close");
        l->addWidget(bbActionCancel_Close, 0, Qt::AlignRight);
    }
    for (QWidget* p : {tsServoOn, tsStartDist, tsStatus, tsErr, tsEmergent, pcActionCancelInfo}) pcAllStep->addWidget(p);
    stMark = named(new QLabel(this), "stMark");
    top->addWidget(named(new QLabel, "stxMsg"));

    connect(cbxAlreadyReadl, &QCheckBox::toggled, this, [this] { cbxAlreadyReadlClick(); });
    connect(bbStep1_Yes, &QPushButton::clicked, this, [this] { bbStep1_YesClick(); });
    connect(bbStep2_Yes, &QPushButton::clicked, this, [this] { bbStep2_YesClick(); });
    connect(bbStep3_Stop, &QPushButton::clicked, this, [this] { bbStep3_StopClick(); });
    tmrNoData = new QTimer(this);
    tmrNoData->setSingleShot(true);
    tmrNoData->setTimerType(Qt::PreciseTimer);
    connect(tmrNoData, &QTimer::timeout, this, [this] { No_Data_Timeout(); });
    for (QPushButton* b : {bbStep1_Cancel, bbStep2_Cancel, bbStep5_Cancel, bbActionCancel_Close, bbErr_Close})
        connect(b, &QPushButton::clicked, this, [this] {
            bRunOK = false;
            reject();
        });
}

bool TSysDistDlg_F::Device_Alive() const
{
    return pDev && (!currentProject || nDevSerial == 0 || currentProject->Get_Device_By_Serial_No(nDevSerial) != nullptr);
}

bool TSysDistDlg_F::Device_Online() const { return Device_Alive() && pDev->Is_Online(); }

std::string TSysDistDlg_F::Axis_Caption() const { return pWorker ? pWorker->Get_Axis_Error_Text() : std::string(); }

void TSysDistDlg_F::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TSysDistDlg_F::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FormResize();
}

void TSysDistDlg_F::FormResize() { stMark->setGeometry(2, stMark->y(), width() - 4, stMark->height()); }

void TSysDistDlg_F::FormActivate()
{
    try {
        pcAllStep->setCurrentWidget(tsErr);
        bIdle = false;
        IniCfg_Caption::LoadCaption(this, kSection);
        memoActionCancel->setPlainText(qs(IniCfg::Get_Msg("ALL", 56, "Attention!") + "\n" +
                                          IniCfg::Get_Msg("ALL", 57, "Action canceled! / Communication abnormal!") +
                                          "\n" +
                                          IniCfg::Get_Msg("ALL", 58, "Reboot the Servo to make Servo work normally!")));
        StepAction(0);
        FormResize();
    } catch (const std::exception& e) {
        pcAllStep->setCurrentWidget(tsErr);
        stErr->setText(qs(e.what()));
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    }
}

void TSysDistDlg_F::StepAction(int step)
{
    try {
        switch (step) {
        case 0:
            stErrSataus->clear();
            stErr->clear();
            {
                const QSignalBlocker quiet(cbxAlreadyReadl);
                cbxAlreadyReadl->setChecked(false);
            }
            bbStep1_Yes->setEnabled(false);
            bRunOK = true;
            if (!pWorker) throw platform::app_error("The analysis step dialog has no run controller!");
            if (pWorker->Do_Enter_SysDist_Mode()) return StepAction(1);
            pcAllStep->setCurrentWidget(tsErr);
            stErr->setText(qs(Axis_Caption()));
            bRunOK = false;
            return;
        case 1: pcAllStep->setCurrentWidget(tsServoOn); return;
        case 2:
        case 3: pcAllStep->setCurrentWidget(tsStatus); return;
        case 4:
            pcAllStep->setCurrentWidget(tsEmergent);
            bRunOK = false;
            return;
        default: return;
        }
    } catch (const std::exception& e) {
        pcAllStep->setCurrentWidget(tsErr);
        bRunOK = false;
        stErr->setText(qs(e.what()));
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    }
}

void TSysDistDlg_F::cbxAlreadyReadlClick()
{
    // Yes is there exactly while the warning is confirmed as read.
    bbStep1_Yes->setEnabled(cbxAlreadyReadl->isChecked());
}

void TSysDistDlg_F::bbStep1_YesClick()
{
    try {
        if (!pWorker || !Device_Alive()) return;
        ErrMsg::Log_Trace("=======------.......------========");
        auto* d = static_cast<Device*>(pDev);
        const int axis = pWorker->Get_Axis();
        if (!d->CMD_set_servo_on(axis)) {
            const std::string t = "Set Servo-On failed! <br><br>" + d->Get_Last_Error();
            ErrMsg::Log_Err(404, t, ErrMsg::Name_At::First);
            MyShowMessage(t, "");
            return;
        }
        bool on = false;
        if (!d->CMD_Is_ServoON(axis, on)) {
            const std::string t = "Read P0-46 of Servo On failed! <br>" + d->Get_Last_Error();
            ErrMsg::Log_Err(404, t, ErrMsg::Name_At::First);
            MyShowMessage(t, "");
            return;
        }
        StepAction(3);
        ProgressBar1->setRange(0, std::max(0, pWorker->Get_Active_Bode()->nCatchPoints));
        ProgressBar1->setValue(0);
        Show_Msg("Start SysDist Action!:");
        if (!pWorker->Do_Start_SysDist_Scan(1)) {
            stErrSataus->setText(qs("Failed to enable System Analysis! : <br><br> " + Axis_Caption()));
            bRunOK = false;
        } else {
            Watch_Data(0);
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
        MyShowMessage(e.what(), "");
    }
}

void TSysDistDlg_F::bbStep2_YesClick()
{
    try {
        if (!pWorker) return;
        StepAction(3);
        ProgressBar1->setRange(0, std::max(0, pWorker->Get_Active_Bode()->nCatchPoints));
        ProgressBar1->setValue(0);
        if (!pWorker->Do_Start_SysDist_Scan(1)) {
            stErrSataus->setText(qs("Failed to enable System Analysis! : \n\n " + Axis_Caption()));
            bRunOK = false;
        } else {
            Watch_Data(0);
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    }
}

void TSysDistDlg_F::Watch_Data(int64_t samples)
{
    stNoData->hide();
    if (!pWorker) return;
    const int64_t us = pWorker->No_Data_Wait_Us(samples);
    tmrNoData->start(int(std::clamp<int64_t>((us + 999) / 1000, 1, 1 << 30)));
}

void TSysDistDlg_F::Stop_Data_Watch()
{
    tmrNoData->stop();
    stNoData->hide();
}

void TSysDistDlg_F::No_Data_Timeout()
{
    // Only while the sweep's progress shows: the notice sends nothing to the drive.
    if (pcAllStep->currentWidget() != tsStatus || !isVisible()) return;
    stNoData->show();
    ErrMsg::Log_Err(200, "No data arrives during the analysis", ErrMsg::Name_At::First);
}

void TSysDistDlg_F::bbStep3_StopClick()
{
    try {
        Stop_Data_Watch();
        bRunOK = false;
        if (pWorker && !pWorker->Emergecy_Stop()) MyShowMessage(Axis_Caption(), "");
        StepAction(4);
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
        MyShowMessage(e.what(), "");
    }
}

void TSysDistDlg_F::Show_Msg(const std::string& text)
{
    Add_Msg_Time(text);
    raise();
}

void TSysDistDlg_F::Show_Run_Failure(const std::string& text)
{
    Stop_Data_Watch();
    bRunOK = false;
    pcAllStep->setCurrentWidget(tsErr);
    stErr->setText(qs(text));
    ErrMsg::Log_Err(404, text, ErrMsg::Name_At::First);
}

void TSysDistDlg_F::Show_Cancel_Info(TSysDistDlg_F* dlg)
{
    if (dlg) dlg->pcAllStep->setCurrentWidget(dlg->pcActionCancelInfo);
}

void TSysDistDlg_F::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TSysDistDlg_F::FormClose()
{
    try {
        Stop_Data_Watch();
        if (Device_Online() && !bIdle && pWorker) {
            bIdle = true;   // a nested close while the recovery runs recovers nothing twice
            pWorker->Do_Recover_From_SysDist();
        }
        if (Device_Alive() && TSysDist_F::Of_Device(pDev)) bIdle = true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    }
}
