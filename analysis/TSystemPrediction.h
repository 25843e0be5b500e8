// The one-touch tuning window of one device: the tuning conditions, the run through the
// device's analysis window in prediction mode, and the five proposed gain levels side by
// side with the drive's present values, with the download of the chosen one. It keeps
// its device by serial number and never keeps the analysis window's bridge: it asks the
// device's registry for the open analysis window each time, so a closed analysis window
// reads as "no result".
#pragma once
#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <string>

class CSysPrediction_Bridge;
class DEVICE_APP;
class TSysDist_F;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTableWidget;

class TSystemPrediction : public QDialog {
    Q_OBJECT
public:
    TSystemPrediction(QWidget* owner, DEVICE_APP* device);
    ~TSystemPrediction() override;
    static void Register_Form();
    // Every showing activates the window (its title and the tables' headings).
    void showEvent(QShowEvent* e) override;

    void FormActivate();
    void StepSwitch(int step);
    void StartTuning();
    void btnStartPredictionClick();
    void btnSetting1Click();
    void btnExitClick();
    void bbHelpClick();
    void actSaveExecute();
    void btnSaveDitClick();
    void btnShowDetailClick();
    void TrackBarLevelChange();
    void cmbAxisStaChange();
    void lbConditionSettingDblClick();
    void lbStartTuningDblClick();
    void lbGainLevelDblClick();
    bool Show_AxisStationList();
    int Get_AxisStation();
    std::string Get_Para_Desc(int group, int index);
    // Fills both result tables and the level summary for one level (0..4); nothing
    // without a result or without the device's analysis window.
    void ShowParameter(const CSysPrediction_Bridge* bridge, int level);
    void Update_Detail_Button();
    // The bridge of the open analysis window after a run of this window; null otherwise.
    CSysPrediction_Bridge* Result() const;
    void Load_Step_Bitmaps();
    void Free_Step_Bitmaps();

    DEVICE_APP* pDevice = nullptr;
    int nAxisStation = 0;
    bool bHelpClicked = false;
    QPixmap bmpBlueButton, bmpGrayButton, bmpBlueArrow, bmpGrayArrow;
    bool bDetailKey1 = false, bDetailKey2 = false, bDetailKey3 = false;

    QWidget *Panel1 = nullptr, *Panel2 = nullptr, *palAxisStation = nullptr;
    QPushButton *btnSetting = nullptr, *btnExit = nullptr, *bbHelp = nullptr, *btnSaveDit = nullptr,
                *btnShowDetail = nullptr, *btSave = nullptr, *btnStartPrediction = nullptr;
    QLabel *imgConditionSetting = nullptr, *lbConditionSetting = nullptr, *Image2 = nullptr, *imgStartTuning = nullptr,
           *lbStartTuning = nullptr, *Image3 = nullptr, *imgUpdateParameters = nullptr, *lbUpdateParameters = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QWidget *tabTuneCondictionSetup = nullptr, *tabResult = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    QGroupBox* gbxTunningCurrent = nullptr;
    QLineEdit* edRatedCurrent = nullptr;
    QGroupBox* rgMechSystem = nullptr;
    int nMechSystem = 1;   // rgMechSystem's item index: 0 rigid, 1 flexible
    QLabel *lbTuningCurrent = nullptr, *lbGainLevel = nullptr, *lbLow = nullptr, *lbHigh = nullptr,
           *lbBandwith = nullptr, *lbInertia = nullptr, *lbP206 = nullptr, *lbP1037 = nullptr,
           *labInertiaTable = nullptr, *labFilterTable = nullptr;
    QSlider* TrackBarLevel = nullptr;
    QTableWidget *gridGainParas = nullptr, *gridFilterParas = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public:
    void done(int r) override;

private:
    void Build();
    // "Action"'s checks, then step 1.
    void Start_Checked();
    bool Device_Alive() const;
    // The device's analysis window, when it is open.
    TSysDist_F* Analysis_Window() const;
    // Makes the device's analysis window when it has none (minimised, hidden).
    TSysDist_F* Prepare_Analysis_Window(bool minimise);
    // Closing: false while the help click refuses one close.
    bool FormClose();

    uint64_t nDevSerial = 0;
    bool bClosing = false;
    // The analysis window whose run made the result shown; the result stays with it.
    QPointer<QWidget> resultWindow_;
};
