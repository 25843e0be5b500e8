// The step dialog of a system analysis run: it puts the drive into the analysis mode,
// shows the safety warning, switches the servo on and starts the sweep, shows the
// progress with an emergency stop, and returns the drive to its normal state on every
// way out. One per device, kept by the device's window registry; it outlives the
// analysis window that drives it.
#pragma once
#include <QDialog>

#include <cstdint>
#include <string>

class CSysDist_Worker;
class DEVICE_APP;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

class TSysDistDlg_F : public QDialog {
    Q_OBJECT
public:
    TSysDistDlg_F(QWidget* owner, DEVICE_APP* device);
    // The device's step dialog; made and kept by its registry when create is set.
    static TSysDistDlg_F* Of_Device(DEVICE_APP* device, bool create);

    void Set_Worker(CSysDist_Worker* worker) { pWorker = worker; }
    void StepAction(int step);
    void Show_Msg(const std::string& text);
    static void Show_Cancel_Info(TSysDistDlg_F* dlg);
    // A run that cannot go on: the error page with the text, and the run flag cleared.
    void Show_Run_Failure(const std::string& text);
    void FormActivate();
    void FormClose();
    void FormResize();
    void bbStep1_YesClick();
    void bbStep2_YesClick();
    void bbStep3_StopClick();
    void cbxAlreadyReadlClick();
    // The sweep's data watch: armed when a round starts and by every data notice (with its
    // sample count); when no sample follows in time, the progress page says that no data
    // arrives, beside the emergency stop. It only tells: the run goes on as it was.
    void Watch_Data(int64_t samples);
    void Stop_Data_Watch();
    void No_Data_Timeout();

    DEVICE_APP* pDev = nullptr;
    bool bIdle = true;
    CSysDist_Worker* pWorker = nullptr;
    bool bRunOK = true;

    QStackedWidget* pcAllStep = nullptr;
    QWidget *tsServoOn = nullptr, *tsStartDist = nullptr, *tsStatus = nullptr, *tsErr = nullptr,
            *tsEmergent = nullptr, *pcActionCancelInfo = nullptr;
    QCheckBox* cbxAlreadyReadl = nullptr;
    QPushButton *bbStep1_Yes = nullptr, *bbStep1_Cancel = nullptr, *bbStep2_Yes = nullptr, *bbStep2_Cancel = nullptr,
                *bbStep3_Stop = nullptr, *bbStep5_Cancel = nullptr, *bbActionCancel_Close = nullptr,
                *bbErr_Close = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* stNoData = nullptr;
    QTimer* tmrNoData = nullptr;
    QLabel *stErrSataus = nullptr, *stErr = nullptr, *stMark = nullptr, *stStep1_1 = nullptr;
    QPlainTextEdit* memoActionCancel = nullptr;

    // Every way out ends here: closeEvent and reject go through done.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Build();
    bool Device_Alive() const;
    bool Device_Online() const;
    std::string Axis_Caption() const;

    uint64_t nDevSerial = 0;
};
