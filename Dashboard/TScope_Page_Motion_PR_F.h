// The dashboard's PR trigger page: starts a position-register path of one axis by its
// number (a write of P5.007), stops the running path (P5.007 = 1000) and, while "Show
// current path" is ticked, shows P5.007 read back every 300 ms. The page works on the
// device the motion page made it for, never on the program's active device.
#pragma once
#include <QWidget>

#include <cstdint>
#include <source_location>
#include <string>

class DEVICE_APP;
class QCheckBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class Vcl_Timer;

class TScope_Page_Motion_PR_F : public QWidget {
public:
    // The page of `device` (not owned; none leaves every drive action a no-op).
    TScope_Page_Motion_PR_F(QWidget* owner, DEVICE_APP* device);

    void Lang_Update();
    void Set_Acive_AXID(int axis);
    // Re-captions the header with the axis.
    void FormActivate();
    void bbP507StartClick();
    void bbP507StopClick();
    void cbEnablePrMonClick();
    void TimerMonPrTimer();

    // Section 0 shows the axis.
    QHeaderView* HeaderControl1 = nullptr;
    QPushButton* bbP507Start = nullptr;
    QLineEdit* edP507 = nullptr;
    QPushButton* bbP507Stop = nullptr;
    QCheckBox* cbEnablePrMon = nullptr;
    QLabel* stNowPrId = nullptr;
    Vcl_Timer* TimerMonPr = nullptr;

    DEVICE_APP* pDevice = nullptr;   // not owned
    int32_t nAxis = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool Is_On_Line() const;
    // The page's log line, also put in the message pane.
    void Log_Line(const std::string& text, const std::source_location& where = std::source_location::current());
    void Set_Id_Colour(bool monitoring);

    // While a monitor failure has been reported: further failures stay quiet until a
    // read succeeds or the monitor is switched on again.
    bool bMonFailShown = false;
    // Shared by every PR page: the untick a refused tick makes returns at once.
    static bool bInPrMonClick;
};
