// The add-device window: the user chooses a drive series and model, the motor kind where
// the model has both, and the link settings; "Add" creates the device, connects it (or
// leaves it off line), puts it into the project and the project tree, and closes the
// window. One window at a time, kept in AddDevice_F; it frees itself when closed and the
// main window's "New" makes the next one through the program-wide window registry.
#pragma once
#include "app/Vcl_Dialog.h"
#include "device/Device_base.h"

#include <string>

class Device;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class TComm_Setting_F;
class Vcl_Timer;

class TAddDevice_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TAddDevice_F(QWidget* owner = nullptr);
    ~TAddDevice_F() override;

    void FormActivate() override;
    void FormClose();
    void btnCancelClick();
    void cmbDevSeriesChange();
    void cbxOffLineOpClick();
    void btDevMgrClick();
    void btCommHelpClick();
    void btnAddClick();

    void Fill_Series_List();
    QString UI_Get_Series_Text(const QComboBox* box) const;
    bool UI_Get_Devive(DEV_INF& inf);
    void UI_Fill_Motor_Types();
    void UI_Trace(const std::string& text);
    // The add sequence; true when a device was added (the window has then closed).
    bool UI_Do_Connection_Loop1();
    // The caption the next device carries: "[" + "Device" + "#NN" + "] ".
    static std::string Device_Caption();
    // The trouble-shooting document for the current choice.
    std::string Comm_Trouble_Doc();

    QWidget* palLeft = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lbDevName = nullptr;
    QLineEdit* edDevName = nullptr;
    QLabel* stDevAliasHint = nullptr;
    QLineEdit* edDeviceCap = nullptr;
    QLabel* lbDevSeries = nullptr;
    QComboBox* cmbDevSeries = nullptr;
    QComboBox* cmbDevServo = nullptr;
    QLabel* lbMotorType = nullptr;
    QComboBox* cbMotorType = nullptr;
    TComm_Setting_F* Comm_Setting_F1 = nullptr;
    QLabel* stProgress = nullptr;
    QWidget* palL3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QCheckBox* cbxOffLineOp = nullptr;
    QPushButton* btDevMgr = nullptr;
    QPushButton* btCommHelp = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnCancel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* palRight = nullptr;
    QLabel* StaticText1 = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QWidget* palRBtm = nullptr;
    Vcl_Timer* Timer1 = nullptr;

public slots:
    void done(int r) override;

private:
    void Build();
    void Place_Progress();

    bool bClosed = false;
    DEV_INF frameInf;   // the identity the link settings frame is bound to
};

extern TAddDevice_F* AddDevice_F;
