// The link window of one device: whether the device is on line, its link settings in the
// embedded link settings frame, connect and disconnect, the link's retry count, and the
// trouble-shooting document for a connection that fails. The device's window registry
// keeps at most one per device; it frees itself when closed.
#pragma once
#include <QWidget>

#include <functional>

class DEVICE_APP;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class TComm_Setting_F;

class TCommunication_F : public QWidget {
    Q_OBJECT
public:
    TCommunication_F(QWidget* owner, DEVICE_APP* device);
    // Without a device the window does nothing on Connect.
    explicit TCommunication_F(QWidget* owner);
    ~TCommunication_F() override;

    // The device's open link window (as its registry holds it), or null.
    static TCommunication_F* Of_Device(const DEVICE_APP* device);

    DEVICE_APP* Get_Device() const { return pDevice; }

    void FormActivate();
    void UI_Update_Com_State();
    void Connect_Or_Disconnect();
    void Show_Comm_Trouble_Hint();

    void btnConnectClick() { Connect_Or_Disconnect(); }
    void SetClick();
    void btHelpClick() { Show_Comm_Trouble_Hint(); }
    void btnCloseHintClick();
    void ckbNotShowAgainClick();

    QWidget* palSetting = nullptr;
    QLabel* lbCommunicationStatus = nullptr;
    QFrame* shpCommState = nullptr;
    QLabel* lbCommState = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edComRetryCnt = nullptr;
    QPushButton* Set = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* Button1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btDevMgr = nullptr;
    QPushButton* btInstalDriver = nullptr;
    QPushButton* btHelp = nullptr;
    TComm_Setting_F* Comm_Setting_F1 = nullptr;
    QLabel* stProgress = nullptr;
    QWidget* palHint = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* btnCloseHint = nullptr;
    QCheckBox* ckbNotShowAgain = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Build();
    void FormClose();
    bool Is_On_Line() const;
    void Place_Progress(int extra);

    DEVICE_APP* pDevice = nullptr;
};
