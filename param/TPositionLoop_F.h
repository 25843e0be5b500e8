// The position-loop setting page: P2.000, P2.002, P2.003, P2.053 and, with the
// full-closed loop on, P1.075 on a block diagram of the position loop (closed on the
// external encoder then); a press on a block focuses its parameter's edit.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

class DiagramImage;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class TPositionLoop_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TPositionLoop_F(QWidget* owner);
    TPositionLoop_F(QWidget* owner, DEVICE_APP* device);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override { Enable_Page_Controls(enable, keep); }
    void FormActivate() override;
    // The page's parameters, then P1.074, which decides the diagram and the P1.075 box.
    std::vector<std::pair<int32_t, int32_t>> Page_Parameters() const override;
    QList<QWidget*> Page_Group_Boxes() const override;

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tabHalf = nullptr;
    QWidget* tabFull = nullptr;
    DiagramImage* Image1 = nullptr;
    DiagramImage* Image2 = nullptr;
    QGroupBox* gbxP1_075 = nullptr;
    QLineEdit* edP2_000 = nullptr;
    QLineEdit* edP2_002 = nullptr;
    QLineEdit* edP2_003 = nullptr;
    QLineEdit* edP2_053 = nullptr;
    QLineEdit* edP1_075 = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;

private:
    void Build();
    void Image_Pressed(int spot);
};
