// The setting page "Limit": the software position limits (PR mode), the maximum speed,
// the speed and torque limit registers with the switches of P1.002, the inputs that turn
// limiting on (SPDLM, TRQLM) or choose a register (SPD0/SPD1, TCM0/TCM1), the motor's
// maximum speed and torque, and once a second while the page is active the drive's live
// speed or torque.
#pragma once
#include "param/TPara_Wizard_Base_F.h"
#include "param/TPara_Wizard_Base_F_DI_Rows.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Vcl_Timer;

class TLimit_F : public TPara_Wizard_Base_F {
public:
    TLimit_F(QWidget* owner, DEVICE_APP* device);
    explicit TLimit_F(QWidget* owner);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void FormActivate() override;
    void FormDeactivate() override;
    void Refresh_Para_Data() override;

    void UI_Enable_By_Control_Mode();
    void UpdateUnit();
    bool Write_P1_002();
    void Fill_DI_Lists() { rows.Fill_DI_Lists(); }
    void ShowDIState() { rows.ShowDIState(); }
    bool Write_Spd_DI() { return rows.Write_Group(true); }
    bool Write_Trq_DI() { return rows.Write_Group(false); }

    void rbLimitSwitchClick(QRadioButton* sender);
    void PageControl1Change();
    void Timer1Timer();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();

    bool Tab_Shown(QWidget* tab) const;

    bool bActivated = false;
    Vcl_Timer* Timer1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabLimit = nullptr;
    QWidget* tabSpeedLimit = nullptr;
    QWidget* tabTorqueLimit = nullptr;
    QGroupBox* gbxSoftwareLimit = nullptr;
    QGroupBox* gbxMaxSpeedLimit = nullptr;
    QGroupBox* gbxSpeedLimit = nullptr;
    QGroupBox* gbxP1_002_X = nullptr;
    QGroupBox* gbxSpdDI = nullptr;
    QGroupBox* gbxTorqueLimit = nullptr;
    QGroupBox* gbxP1_002_Y = nullptr;
    QGroupBox* gbxTrqDI = nullptr;
    QRadioButton* rbDisableSpdLimit = nullptr;
    QRadioButton* rbEnableSpdLimit = nullptr;
    QRadioButton* rbDisableTorqueLimit = nullptr;
    QRadioButton* rbEnableTorqueLimit = nullptr;
    QLabel* lbVrpm = nullptr;
    QLabel* lbTref = nullptr;
    QLineEdit* edMaxMotorSpeed = nullptr;
    QLineEdit* edMaxMotorTorque = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;

    Page_Messages messages{this};
    DI_Assignment_Rows rows{this, DI_Assignment_Rows::Kind::Limit, messages};

private:
    void Build();
    void Show_Text(QLineEdit* edit, int group, int index);
};
