// The velocity-loop setting page: P2.004, P2.006, P2.007, P2.049 and P1.037 on a block
// diagram of the velocity loop; a press on a block focuses its parameter's edit.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

class DiagramImage;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TVelocityLoop_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TVelocityLoop_F(QWidget* owner);
    TVelocityLoop_F(QWidget* owner, DEVICE_APP* device);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override { Enable_Page_Controls(enable, keep); }
    void FormActivate() override;
    std::vector<std::pair<int32_t, int32_t>> Page_Parameters() const override;
    QList<QWidget*> Page_Group_Boxes() const override;

    DiagramImage* Image1 = nullptr;
    QLineEdit* edP2_004 = nullptr;
    QLineEdit* edP2_006 = nullptr;
    QLineEdit* edP2_007 = nullptr;
    QLineEdit* edP2_049 = nullptr;
    QLineEdit* edP1_037 = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;

private:
    void Build();
};
