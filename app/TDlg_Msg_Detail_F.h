// The shared message window: a main text, a foldable detail text and, by flavour, an OK
// button, YES and NO buttons or a warning strip. One window, made on first use and owned by
// the main window, keeps its texts and buttons between uses; a message that comes while it
// shows another waits for that one's end. Its status line names the active device and the
// time of the message: when it was given, which for a message that waited is earlier than
// its showing.
#pragma once
#include "app/Vcl_Dialog.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <string>

// When a message was given: the time and tick count its window's status line shows.
struct Message_Time {
    QDateTime at;
    uint32_t tick = 0;
    static Message_Time Now();
};

class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

class TDlg_Msg_Detail_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TDlg_Msg_Detail_F(QWidget* owner);
    ~TDlg_Msg_Detail_F() override;

    void FormActivate() override;

    // The time of the message the window shows next; each activation shows it.
    void Set_Message_Time(const Message_Time& when) { shown_time_ = when; }

    // Details shown or folded; lays the window out again.
    void Set_Detail_Shown(bool on);
    bool Detail_Shown() const { return bShowDetail; }

    // The window height for the given panel heights, as the layout rule sets it.
    static int Layout_Height(int main_h, int tool_h, int detail_h, bool detail_shown);
    // The status text: the device part (empty without an active device), "   @", the
    // time "yyyymmdd.hhmmss.zzz", "." and the tick count.
    static QString Status_Text(const std::string& device_text, const QString& time_text, uint32_t tick);

    // "model : version" of the active device, or empty without one. The device layer
    // installs it; until then there is never an active device.
    static std::function<std::string()> Active_Device_Text;

    QWidget* palMain = nullptr;
    QWidget* panWarning = nullptr;
    QLabel* stMsgMain = nullptr;
    QWidget* palTool = nullptr;
    QPushButton* btnDetail = nullptr;
    QPushButton* btnNO = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnYES = nullptr;
    QWidget* palDetail = nullptr;
    QLabel* stMsgDetail = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

private:
    void Do_Layout();
    bool bShowDetail = true;
    Message_Time shown_time_;
};

// The shared window, created on first use (null before).
extern TDlg_Msg_Detail_F* Dlg_Msg_Detail_F;

// Each message keeps the time it was given (by default the call's; a message passed on
// from another thread gives the time of the call there).
// Information: only OK; returns 1 after the window closes.
int Dlg_Msg_Detail_Info(const std::string& main_text, const std::string& detail,
                        const Message_Time& when = Message_Time::Now());
// Question: YES and NO; returns 6 (YES), 7 (NO) or 2 (closed with the close box).
int Dlg_Msg_Detail_YesNo(const std::string& main_text, const std::string& detail,
                         const Message_Time& when = Message_Time::Now());
// Warning: the warning strip and a single OK button.
void Dlg_Msg_Detail_Warning(const std::string& main_text, const std::string& detail,
                            const Message_Time& when = Message_Time::Now());
