// The dashboard's jog page: two press-and-hold buttons that turn one axis's motor at the
// speed of the speed box while a button is held. The jog runs with the drive's
// communication time-out armed (P3.003/P3.004), so the drive stops by itself when the link
// goes quiet; meanwhile the device's keep-alive thread keeps the link busy, but only while
// this page stamps its heartbeat, so a user interface that stops running lets the drive's
// own time-out stop the motor. A one-second watchdog reads the alarm code, and a
// one-second stop-retry timer repeats the stop and the restore until the drive is clear.
//
// The page works on the device the motion page made it for, never on the program's
// active device. A held jog ends (the release steps) on the button's release, when the
// button loses the focus or the mouse, when the page hides, and when the page is freed.
#pragma once
#include "device/C_JOG_FUNCT_DS.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>

class DEVICE_APP;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class Vcl_Timer;
namespace platform {
class Qt_Message_Target;
}

class TScope_Page_Motion_Jog_F : public QWidget {
public:
    // The page of `device` (not owned; none leaves every drive action a no-op).
    TScope_Page_Motion_Jog_F(QWidget* owner, DEVICE_APP* device);
    ~TScope_Page_Motion_Jog_F() override;

    void Lang_Update();
    void Set_Acive_AXID(int axis);
    // Re-captions the page for its device and axis.
    void FormActivate();
    // Takes the speed box's value as the jog speed; false (shown) when it is refused.
    bool edJogSpdExit();
    void ckJogINVClick();
    // direction 1: bbJogP, 2: bbJogN.
    void bbJogMouseDown(int direction);
    void bbJogMouseUp();
    void jogTimeoutTimerTimer();
    void correctedToStoptTimerTimer();

    bool Enter_Jog_Mode();
    bool Leave_Jog_Mode();
    bool Stop_Jog_Watch();
    // Claims the device's keep-alive with the heartbeat; false when it has ended.
    bool Start_Keep_Alive();
    void Pause_Keep_Alive();

    bool Is_Jogging() const { return bJogHeld; }
    platform::MsgHandle Handle() const;

    QGroupBox* grpbxJog = nullptr;
    QLabel* lbJogSpd = nullptr;
    QLabel* lbJogUnit = nullptr;
    QLineEdit* edJogSpd = nullptr;
    QCheckBox* ckJogINV = nullptr;
    QPushButton* bbJogP = nullptr;
    QPushButton* bbJogN = nullptr;
    QCheckBox *cbCH1 = nullptr, *cbCH2 = nullptr, *cbCH3 = nullptr, *cbCH4 = nullptr;
    Vcl_Timer* jogTimeoutTimer = nullptr;
    Vcl_Timer* correctedToStoptTimer = nullptr;
    // Stamps the keep-alive's heartbeat every 100 ms while a jog is held.
    QTimer* heartbeatTimer = nullptr;

    DEVICE_APP* pDevice = nullptr;   // not owned
    int32_t nAxis = 0;
    C_JOG_FUNCT_DS JogDS;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // Showing the page (its tab chosen) is its activation.
    void showEvent(QShowEvent* e) override;

private:
    bool Is_On_Line() const;
    // Ends a held jog with the release steps; a failure hands over to the stop-retry timer.
    void End_Jog(const char* handler);
    // Logs a handler's failure (code 400) and puts it in the message pane.
    void Report(const char* handler, const std::string& text, int line);
    // The same under the calling handler's own name and the line of the call.
    void Report(const std::string& text, const std::source_location& where = std::source_location::current());

    std::unique_ptr<platform::Qt_Message_Target> target_;
    bool bJogHeld = false;
    int nPressDirection = 1;
    bool bInSpeedExit = false;
};
