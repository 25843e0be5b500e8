// The fieldbus setting page: the station number, the serial and CAN baud rates, the
// Modbus protocol, the reaction to a communication error and the communication time-out;
// on drives with the Ethernet communication card (FW_EIP) a second tab with the card's IP
// configuration, address, net mask, gateway and Ethernet time-outs, its error status, the
// reset to factory defaults and the push of the settings to the card.
//
// The lists and radio buttons store their digits in the data set only; the buttons write.
// Every command checks what it will write before its first write. The digit rules and
// texts are in param/Fieldbus_Page_Rules.
#pragma once
#include "param/TPara_Wizard_Base_F.h"

#include <array>
#include <cstdint>
#include <string>

class DEVICE_APP;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class Vcl_Radio_Group;

class TFieldBus_F : public TPara_Wizard_Base_F {
    Q_OBJECT
public:
    explicit TFieldBus_F(QWidget* owner);
    TFieldBus_F(QWidget* owner, DEVICE_APP* device);
    ~TFieldBus_F() override;

    Q_INVOKABLE void FormActivate() override;
    void ShowParaData() override;
    void UI_Enable_Controls(bool enable, QWidget* keep) override;

    void UI_Set_P3_001();
    void UI_Set_P3_002();
    void UI_Set_P3_003();
    void UI_Set_P5_003_B();
    bool Read_EIP_Para();
    void Show_EIP_Para();
    void Show_Card_Error_Status();
    void UI_Enable_IP_Edits(bool enable);
    void PageControl1Change();
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();
    void btnP364_ResetClick();
    void btnP365_SetClick();
    void btnSet_TimeoutsClick();

    // ---- components (named as the form names them) ----
    QWidget* Panel1 = nullptr;
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabEatherCAT = nullptr;
    QWidget* tabDMCNET = nullptr;
    QWidget* tabCANOpen = nullptr;
    QWidget* tabEtherNet = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* ScrollBox1 = nullptr;
    QGroupBox* gbxStation = nullptr;
    QGroupBox* gbxCommProtocol = nullptr;
    QGroupBox* gbxComTimeout = nullptr;
    QGroupBox* gbxTransmit = nullptr;
    QGroupBox* gbxComErrDisposal = nullptr;
    Highlight_Shape* shpStation = nullptr;
    QLineEdit* edP3_000 = nullptr;
    QLineEdit* edP3_004 = nullptr;
    QLabel* lbP3_000 = nullptr;
    QLabel* lbP3_001_Z = nullptr;
    QComboBox* cmbP3_001_X = nullptr;
    QComboBox* cmbP3_001_Z = nullptr;
    QComboBox* cmbP3_002 = nullptr;
    QComboBox* cmbP5_003_B = nullptr;
    QRadioButton* rbContinueOperate = nullptr;
    QRadioButton* rbStopOperate = nullptr;
    Vcl_Radio_Group* radgP349 = nullptr;
    Vcl_Radio_Group* radgP368 = nullptr;
    Vcl_Radio_Group* radgP369 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    // P3.050-P3.061: IP address, net mask, gateway, one octet each.
    std::array<QLineEdit*, 12> edOctet{};
    QLineEdit* edP367 = nullptr;
    QPushButton* btnSet_Timeouts = nullptr;
    QLabel* stP3_48_Status = nullptr;
    QPushButton* btnP364_Reset = nullptr;
    QPushButton* btnP365_Set = nullptr;
    // The test sheet (nothing shows it): docked views of P3.000-P3.002.
    std::array<QGroupBox*, 3> grpViewP3{};
    std::array<QLineEdit*, 3> EditView{};

protected:
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void Build_General();
    void Build_Ethernet();
    void Build_Test_Sheet();
    QGroupBox* Box(QWidget* parent, const QString& name, const QString& title, const QRect& r);
    void Select_Box(QWidget* box);
    // Composes one parameter into the data set, its mark shown; false (and a box) when the
    // set is busy or refuses it.
    bool Compose(int32_t group, int32_t index, uint32_t (*rule)(TFieldBus_F&, uint32_t));
    // Writes one parameter from the data set; a failure shows the device's last error and
    // the caller goes on. True when the drive took it.
    bool Write_DS(int32_t group, int32_t index);
    // The values a general-tab command writes whole: false (with the box) when one has no
    // choice.
    bool Check_Whole_Values(bool p3002, bool p3003);
    void Show_Restart_Notice();
    // Whether the drive took the parameter's last write (the data set no longer marks it).
    bool Taken(int32_t group, int32_t index);
    void Write_All_Para();
    bool bCanOpen() const;
    bool bEip() const;
    void Fill_P5_003_B_List();
};
