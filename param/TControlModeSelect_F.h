// The control-mode setting page: the user picks the drive's control mode (P1.001 bits
// 0-7) from the model's mode list and, on drives with the full-closed loop, the P1.074.X
// function; below it a block diagram of the chosen mode whose blocks open the
// neighbouring setting pages. Picking changes only the diagram (and P1.074 in the data
// set); "Set" writes, "Read" reads both from the drive.
#pragma once
#include <optional>
#include "param/TPara_Wizard_Base_F.h"

#include <cstdint>

class DiagramImage;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class TControlModeSelect_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TControlModeSelect_F(QWidget* owner);
    TControlModeSelect_F(QWidget* owner, DEVICE_APP* device);

    // Nothing to refresh: the lists are filled at activation and after a read.
    void Refresh_Para_Data() override {}
    // Showing the page's values reads them from the drive ("Read").
    void ShowParaData() override;
    // Current device, tool bar, captions and title, then the lists from the data set; no
    // drive access.
    void FormActivate() override;
    // After a change of the data set: the lists from the set (UI_Show_Ctrl_Mode).
    void Show_From_Set() override { UI_Show_Ctrl_Mode(); }

    void cmbModeSelectChange();
    void btnSetCtrlModeClick();
    void btnReadClick();
    void cmbP1_074_XChange();
    // The mode code of the chosen item (an unknown value shown keeps its code), and the
    // chosen P1.074.X item (-1 for none or an unknown value shown, which keeps the digit).
    std::optional<int32_t> Chosen_Mode_Code() const;
    int Chosen_P1_074_X() const;

    // Fills both lists from the data set and shows the diagram of the mode it holds. The
    // caller holds the data-set guard.
    void UI_Show_Ctrl_Mode();
    void UI_Show_Mode_Picture(int32_t code);
    void UI_Show_Position_Picture();
    void UI_Fill_P1_074_X_Items();

    // ---- components ----
    QWidget* Panel1 = nullptr;
    QLabel* lbOperationMode = nullptr;
    QComboBox* cmbModeSelect = nullptr;
    QLabel* lbP1_001_modify = nullptr;
    QPushButton* btnSetCtrlMode = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* bbHelp = nullptr;
    QWidget* pnlP1_074 = nullptr;
    QGroupBox* gbxP1_074 = nullptr;
    QLabel* lbP1_074 = nullptr;
    QLabel* lbP1_074_modify = nullptr;
    QComboBox* cmbP1_074_X = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QWidget* tabPositionControl = nullptr;
    QWidget* tabFullClosedPositionControl = nullptr;
    QWidget* tabSpeedControl = nullptr;
    QWidget* tabTorqueControl = nullptr;
    DiagramImage* imgPositionMode = nullptr;
    DiagramImage* imgFullPositionMode = nullptr;
    DiagramImage* imgVelocityMode = nullptr;
    DiagramImage* imgTorqueMode = nullptr;

private:
    void Build();
    void Build_Diagrams();
    bool Has_Full_Closed_Loop() const;
    void Show_Marks();
    // A press on a diagram's hot spot: opens the page its block stands for.
    void Open_Block(void (*opener)(DEVICE_APP*));
};
