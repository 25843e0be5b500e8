// The analog I/O setting page: the scaling of the analog speed and torque commands, the
// analog position command (activation, initial position, revolutions, smoothing), the two
// monitor outputs MON1 and MON2 (item, polarity, proportion), the live readings of the
// analog inputs once a second while the page is active, and a calculator that proposes
// an output proportion for a wanted monitor scaling.
//
// The radio buttons and lists store only in the data set; the buttons write. The digit
// compositions and the calculator are in param/Analog_IO_Rules.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <cstdint>

class DEVICE_APP;
class DiagramImage;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Vcl_Timer;

class TAnalogIO_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TAnalogIO_F(QWidget* owner);
    TAnalogIO_F(QWidget* owner, DEVICE_APP* device);
    ~TAnalogIO_F() override;

    Q_INVOKABLE void FormActivate() override;
    Q_INVOKABLE void FormDeactivate() override;
    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void UI_Enable_By_Control_Mode();
    void UpdateUnit();
    void Show_Mon_Output_Image();
    void Show_Mon_Max_Value();

    void Timer1Timer();
    void cbMONChange();
    void rbMonPolarityClick(QRadioButton* sender);
    void rbP1_064Click();
    void rbOutputVoltageClick(QRadioButton* sender);
    void pageCtrlMonChange();
    void PageControl1Change();
    void btnCalcClick();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();

    // ---- components (named as the form names them) ----
    QWidget* Panel1 = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabAnalogInput = nullptr;
    QWidget* tabMonProportion = nullptr;
    QTabWidget* pageCtrlAnalogInput = nullptr;
    QWidget* tabSpeedInput = nullptr;
    QWidget* tabTorqueInput = nullptr;
    QWidget* tabPositionInput = nullptr;
    QTabWidget* pageCtrlMon = nullptr;
    QWidget* tabMon1 = nullptr;
    QWidget* tabMon2 = nullptr;
    QGroupBox* gbxMaxAnalogSpdCmd = nullptr;
    QGroupBox* gbxMaxAnalogTorqueCmd = nullptr;
    QGroupBox* gbxMaxAnalogPositionCmd = nullptr;
    QGroupBox* gbxP1_064 = nullptr;
    QGroupBox* gbxMonitor1 = nullptr;
    QGroupBox* gbxMonitor2 = nullptr;
    QGroupBox* gbxP2_112_bit0 = nullptr;
    QGroupBox* gbxMonCalculator = nullptr;
    QLineEdit* edP1_040 = nullptr;
    QLineEdit* edP1_081 = nullptr;
    QLineEdit* edP1_041 = nullptr;
    QLineEdit* edP1_066 = nullptr;
    QLineEdit* edP1_065 = nullptr;
    QLineEdit* edP1_004 = nullptr;
    QLineEdit* edP1_005 = nullptr;
    QRadioButton* rbDisableAnalogPosCmd = nullptr;
    QRadioButton* rbEnableAnalogPosCmd = nullptr;
    QRadioButton* rbInitialPos = nullptr;
    QRadioButton* rbSamePos = nullptr;
    QRadioButton* rbMon1Positive = nullptr;
    QRadioButton* rbMon1Inverse = nullptr;
    QRadioButton* rbMon2Positive = nullptr;
    QRadioButton* rbMon2Inverse = nullptr;
    QRadioButton* rbEightVoltage = nullptr;
    QRadioButton* rbTenVoltage = nullptr;
    QComboBox* cbMON1 = nullptr;
    QComboBox* cbMON2 = nullptr;
    QLineEdit* edVref = nullptr;
    QLineEdit* edVrpm = nullptr;
    QLineEdit* edTref = nullptr;
    QLineEdit* edTpercent = nullptr;
    QLabel* lbP1_040_unit = nullptr;
    QLabel* lbP1_081_unit = nullptr;
    QLabel* lbVrpmUnit = nullptr;
    QLineEdit* edRequireMonVal = nullptr;
    QLineEdit* edMappingVoltage = nullptr;
    QLineEdit* edMonMaxVal = nullptr;
    QLineEdit* edOutputMaxVoltage = nullptr;
    QLineEdit* edMonResultPercent = nullptr;
    QPushButton* btnCalc = nullptr;
    QLabel* lbMonPara = nullptr;
    QLabel* lbMonUnit = nullptr;
    QLabel* lbMaxMonUnit = nullptr;
    QLabel* lbWarning = nullptr;
    DiagramImage* imgP1_040 = nullptr;
    DiagramImage* imgP1_041 = nullptr;
    DiagramImage* imgPos1 = nullptr;
    DiagramImage* imgPos2 = nullptr;
    DiagramImage* imgPosFilter = nullptr;
    DiagramImage* imgMonOutput1 = nullptr;
    DiagramImage* imgMonOutput1Inverse = nullptr;
    DiagramImage* imgMonOutput2 = nullptr;
    DiagramImage* imgMonOutput2Inverse = nullptr;
    Vcl_Timer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void Build_Input_Tabs();
    void Build_Mon_Tabs();
    QGroupBox* Box(QWidget* parent, const QString& name, const QString& title, const QRect& r, bool bound = true);
    QLineEdit* Para_Edit(QGroupBox* box, const QString& p, const QString& label, const QString& unit, int y,
                         bool digits = true);
    // Highlights and selects a group box.
    void Select_Box(QWidget* box);
    // Reads a parameter's value from the data set; false raises the device's last error.
    int32_t DS_Value(int32_t group, int32_t index);
    // Stores a value with option 3 (marked when it changes).
    void DS_Store(int32_t group, int32_t index, int32_t value);
    // Writes one parameter from the data set to the drive; false raises the last error.
    void Write_DS(int32_t group, int32_t index);
    // The body of a button with the timer stopped (started again afterwards).
    template <class F> void With_Timer_Stopped(F f);
    bool bShowing = false;
};
