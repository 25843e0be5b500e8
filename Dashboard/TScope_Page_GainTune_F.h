// The gain-tune page: the user picks how the drive tunes one axis's gains (P2.032, with
// the two-dimensional control digit of P2.094), writes the inertia ratio, steps the
// response level, writes the command response gains and computes an off-line proposal.
// The gain window docks it beside its user and drive areas; the dashboard docks it
// without a host. The page owns the gain model the gain window and its monitor use.
#pragma once
#include "GainTuning/C_GAINJOG.h"

#include <QGroupBox>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class DEVICE_APP;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;

// What the page asks of the gain window that docks it (nothing when the dashboard does).
class Gain_Tune_Host {
public:
    virtual ~Gain_Tune_Host() = default;
    // The window the inertia-evaluation panel hands its estimate to.
    virtual QWidget* Host_Window() = 0;
    // Show the user-area fields of a gain-mode index.
    virtual void Show_User_Fields_Of_Mode(int index) = 0;
    // Take the drive panel's P2.047 for the notch-filter switches.
    virtual void Take_Drive_P2_047(int32_t value) = 0;
    // Show the user panel (after an off-line computation).
    virtual void Show_User_Panel() = 0;
    // Use this axis for the monitor item and read at once.
    virtual void Use_Monitor_Axis(int axis) = 0;
    // A gain mode was written to the drive.
    virtual void Take_Gain_Mode(int32_t mode) = 0;
    // The two-dimensional control choice changed: grey status shapes.
    virtual void Grey_Status_Shapes() = 0;
};

// A radio group with an item index (-1 for none): setting another item from code runs
// the click handler as a user's click does; clearing the selection runs nothing.
class Gain_Radio_Group : public QGroupBox {
public:
    Gain_Radio_Group(const QString& title, QWidget* parent);
    void Set_Items(const QStringList& captions);
    int Count() const;
    QRadioButton* Item(int i) const;
    int Item_Index() const;
    void Set_Item_Index(int i);
    // The design caption of an item (the default of its language text).
    QString Base_Caption(int i) const;
    std::function<void()> onClick;

private:
    QButtonGroup* group_ = nullptr;
    QStringList base_;
};

class TScope_Page_GainTune_F : public QWidget {
public:
    TScope_Page_GainTune_F(QWidget* owner, DEVICE_APP* device);
    ~TScope_Page_GainTune_F() override;

    // ---- what hosts call ----
    bool Setup_Link_Device(Gain_Tune_Host* host, DEVICE_APP* device, int width);
    bool Set_Acive_AXID(int axis);
    void Hide_Axis_Selector();
    bool Lang_Update();
    bool Refresh_Page();
    bool Do_Upload_Pars_To_Control_Panel();
    void UI_Update_Gain_Mode_Items(bool force);
    void UI_Show_Frequency_Response_Level(bool take_lock);
    bool Refresh_Cmd_Response();
    // The two-dimensional control digit can be changed only while the servo is off:
    // Check_P2_94_Editable asks the drive, Show_P2_94_Editable takes a servo state
    // already known (the gain window's monitor records one each cycle).
    void Check_P2_94_Editable();
    void Show_P2_94_Editable(bool servo_on);
    bool Show_JR_Value(int32_t raw);
    void Set_JR_Text(const QString& text);
    int Get_Selected_AXID();
    bool Show_UI_OffLine_Compute_Result(int axis);

    // ---- layout and display ----
    void UI_Fill_Axis_List();
    void UI_Tav_Mode_Layout();
    void UI_Normal_Mode_Layout();
    void UI_SameTavHux_Mode_Layout();
    void PageControl1Change();
    void UI_Select_Mode_Page();
    bool UI_Show_Drive_Panel();
    void UI_Enable_By_Gain_Mode(int index);
    void Update_2_Dim_Control_Flags();
    void UI_Show_2_Dim_Control_Hint();

    // ---- handlers ----
    void bbtnFreqResDecClick();
    void bbtnFreqResIncClick();
    void ckbP2125_B3Click();
    void btnWriteCmdRepsClick();
    void btWrite_P2_126Click();
    void btnWriteJRClick();
    void btnOpenCtrlPanelClick();
    void rbtP294U_0Click(QObject* sender);
    void radGrpP232GainModeClick();
    void radgrpP232_Mode56Click();
    void Panel20Resize();
    void bbChangeModeClick();
    void bbChangeMode_Dock2Click();
    void bbComputeClick();
    bool CheckInput_OffLineCompute();
    void cmbAxisStaChange();

    // ---- state ----
    DEVICE_APP* pDevice = nullptr;   // not owned
    int nAxis = 0;
    C_GAINJOG GainJog;
    C_GAINJOG* pGainJog = &GainJog;
    Gain_Tune_Host* pGainModeUI = nullptr;
    bool bTwo_Dim_Control = false;
    bool bCmd_Response_Editable = false;
    // The level buttons' re-entry flags, shared by every page.
    static bool bInFreqResDec;
    static bool bInFreqResInc;

    // ---- controls ----
    QWidget* palAX = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    QLabel* lbAxisStation = nullptr;
    QLabel* stP101Type = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tbsNormal = nullptr;
    QWidget* tbsMode56 = nullptr;
    QWidget* palP2_94_Dock1 = nullptr;
    QWidget* palP2_94_Dock2 = nullptr;
    QWidget* palP2_94 = nullptr;
    QLabel* lbP294U = nullptr;
    QLabel* lbP294U_Info = nullptr;
    QRadioButton* rbtP294U_0 = nullptr;
    QRadioButton* rbtP294U_1 = nullptr;
    QWidget* Panel20 = nullptr;
    Gain_Radio_Group* radGrpP232GainMode = nullptr;
    QLabel* lbP232Unknown = nullptr;
    QPushButton* bbChangeMode = nullptr;
    QWidget* palP1_37_Dock1 = nullptr;
    QWidget* palP1_37_Dock2 = nullptr;
    QWidget* pnlP1_37 = nullptr;
    QLabel* lbJR2 = nullptr;
    QLineEdit* edJR = nullptr;
    QPushButton* btnWriteJR = nullptr;
    QLabel* imgDnJROk = nullptr;
    QPushButton* btnOpenCtrlPanel = nullptr;
    QWidget* PanelCalc = nullptr;
    QLabel* lbBW = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edBW = nullptr;
    QPushButton* bbCompute = nullptr;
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
    QLineEdit* edCmdResponse = nullptr;
    QPushButton* btnWriteCmdReps = nullptr;
    QLabel* imgDnCmdRspOK = nullptr;
    QWidget* palRigid = nullptr;
    QLabel* lbRigid = nullptr;
    QLabel* lbRigidRange = nullptr;
    QComboBox* cbxRigid = nullptr;
    Gain_Radio_Group* radgrpP232_Mode56 = nullptr;
    QPushButton* bbChangeMode_Dock2 = nullptr;
    QWidget* pnlP2_126 = nullptr;
    QLabel* lbP2_126 = nullptr;
    QLineEdit* edP2_126 = nullptr;
    QPushButton* btWrite_P2_126 = nullptr;
    QLabel* imgP2_126_OK = nullptr;
    QWidget* BalloonHint1 = nullptr;
    QLabel* BalloonHint1_Title = nullptr;
    QLabel* BalloonHint1_Text = nullptr;
    QTimer* BalloonHint1_Timer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build_Form();
    bool On_Line() const;
    // The page's axis is one of the model's 16; otherwise shows "Getting device station
    // failed!" and the drive action does nothing.
    bool Axis_Usable();
    int Drive(int slot) const;
    void Set_Two_Dim_Buttons(int digit);
    void Change_Mode(int index, bool band_group);
    void Place_Confirm(Gain_Radio_Group* group, QPushButton* button, bool horizontal);
    void Level_Failure(const std::string& text, const char* method);
};
