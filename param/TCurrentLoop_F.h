// The current-loop setting page: P2.025 on a block diagram of the current loop, drawn
// with the torque-limit block or, in the torque modes, without it. The diagram's notch
// and torque-limit blocks open those pages of the same device.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

class DiagramImage;
class QLabel;
class QLineEdit;
class QGroupBox;
class QPushButton;
class QStackedWidget;

class TCurrentLoop_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TCurrentLoop_F(QWidget* owner);
    TCurrentLoop_F(QWidget* owner, DEVICE_APP* device);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override { Enable_Page_Controls(enable, keep); }
    // The common activation, then the diagram for the control mode.
    void FormActivate() override;
    void UI_Select_Loop_Sheet();
    std::vector<std::pair<int32_t, int32_t>> Page_Parameters() const override { return {{2, 25}}; }

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tabCurrentLoop = nullptr;
    QWidget* tabCurrentLoopWithoutTorqueLimit = nullptr;
    DiagramImage* imgCurrentLoop = nullptr;
    DiagramImage* imgCurrentLoopWithoutTorqueLimit = nullptr;
    QGroupBox* gbxP2_025 = nullptr;
    QLineEdit* edP2_025 = nullptr;
    QLabel* lbP2_025_modify = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;

private:
    void Build();
};
