// The link settings frame: the user chooses how to reach a drive (its USB port, a serial
// Modbus port with station, baud rate and protocol, or an Ethernet address), offered only
// for the kinds of link the drive model supports. It turns the choice into a link
// settings record and shows an existing one. The add-device window and the link window
// embed it. Errors are shown to the user and never leave the frame.
#pragma once
#include "Communication/CCOMINF.h"
#include "device/Device_spec.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TComm_Setting_F : public QWidget {
    Q_OBJECT
public:
    explicit TComm_Setting_F(QWidget* parent = nullptr, const QString& name = "Comm_Setting_F1");
    ~TComm_Setting_F() override;

    void UI_Load_Captions();
    // Binds the frame to a drive identity (not owned) and sets the pages up.
    void UI_Set_Device(DEV_INF* inf);
    // The port kind the port list searches for on the active page.
    int UI_Get_Com_Type();
    // Fills a record from the frame; false after showing what is wrong.
    bool UI_Get_Com_Settings(CCOMINF& rec);
    bool UI_Show_Com_Settings(const CCOMINF& rec);
    // The link controls are editable only when enabled.
    void UI_Enable(bool on);
    void UI_Show_Auto_Panel(bool on);
    bool Is_Auto_Scan() const;
    // The Ethernet settings of a device kind in APP.ini (keys "IP" and "Port").
    void UI_Save_Settings_INI_HLLT(const std::string& section, const std::string& ip, const std::string& port);
    void UI_Load_Settings_INI_HLLT(const std::string& section);
    // Checks and normalises a dotted IP address; throws platform::app_error when it is
    // not one.
    bool Check_IP_Text(const std::string& text, std::string& out);

    void UI_Refresh_Com_Ports();
    void pgctlCommTypeChange();
    void ckStationAutoClick();
    void cmbComportDropDown();
    void cmbComportCloseUp();

    // The connector entry a page stands for (the page's Tag).
    static int Page_Tag(const QWidget* page);

    DEV_INF* pDevInf = nullptr;
    DEVICE_SPEC Spec;

    QTabWidget* pgctlCommType = nullptr;
    QWidget* tabUSB = nullptr;
    QWidget* tabModbus = nullptr;
    QWidget* tabManual = nullptr;
    QWidget* tabTCP = nullptr;
    QWidget* palUSB = nullptr;
    QWidget* palWikB_Auto = nullptr;
    QLabel* stHint = nullptr;
    QLabel* stHint2 = nullptr;
    QCheckBox* cbxbAutoScan = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* lbStation = nullptr;
    QComboBox* cmbStation = nullptr;
    QCheckBox* ckStationAuto = nullptr;
    QLabel* lbBaud = nullptr;
    QComboBox* cmbBaud = nullptr;
    QLabel* lbProtocol = nullptr;
    QComboBox* cmbProtocol = nullptr;
    QLabel* stHintMB = nullptr;
    QGroupBox* rdbxMB_type = nullptr;
    QRadioButton* rdbxMB_type_232 = nullptr;
    QRadioButton* rdbxMB_type_485 = nullptr;
    QWidget* panlComPort = nullptr;
    QComboBox* cmbComport = nullptr;
    QLabel* lbDeviceWarn = nullptr;
    QPushButton* bBtnRefresh = nullptr;
    QLabel* lbTcpIP = nullptr;
    QLineEdit* edTcpIP = nullptr;
    QLabel* lbTcpPort = nullptr;
    QLineEdit* edTcpPort = nullptr;
    QCheckBox* ckb_MB_HLLT = nullptr;

private:
    void UI_Setup_Pages();
    void UI_Show_User_Preferences();
    void Move_Port_Panel(QWidget* page);
    int Active_Page() const;
    void Activate_Page(QWidget* page);
    int MB_Type_Index() const;
    static void Show_Error(const std::exception& e);
};
