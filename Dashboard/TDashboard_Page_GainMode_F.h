// The dashboard's gain-mode page: for one axis of one device, the response level P2.031
// with its up limit, the level-limit bit (bit 3 of P2.125) and the command response gain
// P2.089. The motion page docks it, gives it the device and the axis, and re-captions it
// on a language change. Unlike the gain-tune page it has no gain model: it reads and
// writes the drive through the device's command layer and keeps four values of its own.
// User-interface thread only; each drive command takes the device's command lock.
#pragma once
#include <QWidget>

#include <cstdint>
#include <source_location>
#include <string>

class DEVICE_APP;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

class TDashboard_Page_GainMode_F : public QWidget {
public:
    explicit TDashboard_Page_GainMode_F(QWidget* owner);
    ~TDashboard_Page_GainMode_F() override;

    // ---- what the motion page calls ----
    bool Set_Device(DEVICE_APP* device);
    // Captions, then the axis, then the drive's values; true even when the read failed.
    bool Set_Acive_AXID(int axis);
    void Lang_Update();

    // ---- drive values and their display ----
    bool Read_Para_Storage();
    bool Has_Gain_Up_Limit() const { return Mon_127_Frequency_Up_Limit > 0; }
    // Shows the values; reads P2.089 from the drive each time.
    void UI_Update();

    // ---- handlers ----
    void bbtnFreqResDecClick();
    void bbtnFreqResIncClick();
    void ckbP2125_B3Click();
    void btnWriteCmdRepsClick();
    void btnUpdateParaClick();
    void ProgressBar_GainFrqResMouseEnter() {}
    void ProgressBar_GainFrqResMouseLeave();
    void FormActivate() {}

    // ---- state ----
    DEVICE_APP* device = nullptr;   // not owned
    int nAxis = 0;
    int nP2_031 = 0;
    int nP2_089 = 0;
    int Mon_127_Frequency_Up_Limit = 50;   // 0: none
    // The level buttons' re-entry flags, shared by every page of this class.
    static bool bInFreqResDec;
    static bool bInFreqResInc;

    // ---- controls ----
    QWidget* pnlP2_31 = nullptr;
    QLabel* lbLevel = nullptr;
    QLabel* Label3 = nullptr;
    QWidget* palBar = nullptr;
    QProgressBar* ProgressBar_GainFrqRes = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* stGainUpLimit = nullptr;
    QWidget* parBar = nullptr;
    QLabel* lbFreqResUpLimit = nullptr;
    QPushButton* bbtnFreqResDec = nullptr;
    QPushButton* bbtnFreqResInc = nullptr;
    QLabel* stP231_Level_Val = nullptr;
    QCheckBox* ckbP2125_B3 = nullptr;
    QSpinBox* UpDownLevel = nullptr;
    QWidget* pnlP2_89 = nullptr;
    QLabel* lbCmdResponse = nullptr;
    QLabel* imgDnCmdRspOK = nullptr;
    QLineEdit* edCmdResponse = nullptr;
    QPushButton* btnWriteCmdReps = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnUpdatePara = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build_Form();
    bool On_Line() const;
    void Level_Failure(const std::string& text, const std::source_location& where = std::source_location::current());
};
