// The command-filter setting page: the position, speed and torque command low-pass
// filters (P1.008, P1.006, P1.007), the position and speed moving filters (P1.068,
// P1.059) and the S-curve constants (P1.034, P1.035, P1.036) in three group boxes with
// explanatory pictures. Only the filters that act in the drive's present control mode
// are enabled. Opened from the device tree as a tool window, or docked into another
// window (the gain window's setting sheet) with its own device and station.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <array>

class DiagramImage;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFilter_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TFilter_F(QWidget* owner);
    TFilter_F(QWidget* owner, DEVICE_APP* device);
    // Docked into a host window: a plain child without the station selector, known to no
    // registry; the host activates it.
    TFilter_F(QWidget* host, DEVICE_APP* device, int32_t station);

    void ShowParaData() override;
    // The usual enabling, then the control-mode rule, which wins.
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void UI_Enable_By_Control_Mode();
    void FormActivate() override;
    // A label's or picture's click: its box, and the box's first enabled edit.
    void CtrlOfGroupBoxClick(QObject* sender) override;
    void UI_Show_Filter_Picture(QLineEdit* edit);

    std::vector<std::pair<int32_t, int32_t>> Page_Parameters() const override;
    QList<QWidget*> Page_Group_Boxes() const override;

    QGroupBox* gbxLowPassFilter = nullptr;
    QGroupBox* gbxMovingFilter = nullptr;
    QGroupBox* gbxScurveFilter = nullptr;
    // The edits in the order of the page's table: P1.008, P1.068, P1.006, P1.059, P1.007,
    // P1.034, P1.035, P1.036.
    std::array<QLineEdit*, 8> Edits{};
    QLineEdit* edP1_008 = nullptr;
    QLineEdit* edP1_068 = nullptr;
    QLineEdit* edP1_006 = nullptr;
    QLineEdit* edP1_059 = nullptr;
    QLineEdit* edP1_007 = nullptr;
    QLineEdit* edP1_034 = nullptr;
    QLineEdit* edP1_035 = nullptr;
    QLineEdit* edP1_036 = nullptr;
    QLabel* lbP1_059 = nullptr;
    QLabel* lbP1_059_unit = nullptr;
    QLabel* lbP1_059_modify = nullptr;
    DiagramImage* imgPositionLowPassFilter = nullptr;
    DiagramImage* imgSpeedLowPassFilter = nullptr;
    DiagramImage* imgTorqueLowPassFilter = nullptr;
    DiagramImage* imgPositionMovingFilter = nullptr;
    DiagramImage* imgSpeedMovingFilter = nullptr;
    DiagramImage* imgSCurve = nullptr;
    QLabel* lbSpeedImg = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;

private:
    void Build();
    void Set_Up();
    // The Japanese pictures, when that language has its folder.
    void Load_Language_Pictures();
};
