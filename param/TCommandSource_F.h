// The setting page "Command Source": in position modes the type of the external pulse
// input (P1.000, digit by digit: a radio grid for X and Z, the filter list for Y, the
// filter set for U), in speed and torque modes the three command registers of each and
// the digital inputs SPD0/SPD1 and TCM0/TCM1 that choose among them; in PR mode only a
// note. The controls change the data set; the buttons write the drive.
#pragma once
#include "param/TPara_Wizard_Base_F.h"
#include "param/TPara_Wizard_Base_F_DI_Rows.h"

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Vcl_Radio_Group;

class TCommandSource_F : public TPara_Wizard_Base_F {
public:
    TCommandSource_F(QWidget* owner, DEVICE_APP* device);
    explicit TCommandSource_F(QWidget* owner);

    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;
    void FormActivate() override;
    void Refresh_Para_Data() override;

    void UI_Show_Tabs_By_Control_Mode();
    void UpdateUnit();
    void Fill_P1_000_Y_List();
    // The X and Z digits from the checked radio (none checked keeps them).
    int32_t Compose_P1_000_ZX(int32_t value) const;
    bool Write_P1_000();
    void Fill_DI_Lists() { rows.Fill_DI_Lists(); }
    void ShowDIState() { rows.ShowDIState(); }
    bool Write_Spd_DI() { return rows.Write_Group(true); }
    bool Write_Trq_DI() { return rows.Write_Group(false); }

    void rbP1_000_Z_XClick(QRadioButton* sender);
    void cmbP1_000_YChange();
    void rgP1_000_UClick();
    void cmbEnter(QWidget* list);
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();

    // The grid radio of X (0-2) and Z (0-1).
    QRadioButton* Grid_Radio(int x, int z) const { return grid_[z][x]; }
    std::optional<command_source_page::Grid> Checked_Grid() const;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabPosition = nullptr;
    QWidget* tabSpeed = nullptr;
    QWidget* tabTorque = nullptr;
    QWidget* tabInfo = nullptr;
    QWidget* Panel1 = nullptr;
    QGroupBox* gbxP1_000 = nullptr;
    QGroupBox* gbxSpeedRegister = nullptr;
    QGroupBox* gbxSpdDI = nullptr;
    QGroupBox* gbxTorqueRegister = nullptr;
    QGroupBox* gbxTrqDI = nullptr;
    QComboBox* cmbP1_000_Y = nullptr;
    Vcl_Radio_Group* rgP1_000_U = nullptr;
    QLabel* imgSpeedCmd = nullptr;
    QLabel* imgSpeedZeroCmd = nullptr;
    QLabel* imgTrqCmd = nullptr;
    QLabel* imgTrqZeroCmd = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;

    Page_Messages messages{this};
    DI_Assignment_Rows rows{this, DI_Assignment_Rows::Kind::Command_Source, messages};

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    // Reads P1.000 from the data set; throws the device's last error.
    int32_t Get_P1_000();
    void Store_P1_000(int32_t value);
    void Clear_Grid();
    void Select_Box(QGroupBox* box);

    QRadioButton* grid_[2][3] = {};
    QButtonGroup* grid_group_ = nullptr;
};
