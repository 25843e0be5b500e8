// The alarm window of one device: the drive's current alarm shown as its alarm page, the
// reset, the drive's five most recent alarms with their names, and the page of any alarm
// code the user types. A modular drive of the Kip family adds the list of the axes and
// modules of its hardware configuration with the alarm code of each; the other pages then
// act on the axis chosen there. The device's window registry keeps at most one per device
// (kind Alarm); it frees itself when closed.
//
// Qt carries no exception out of a handler: every handler catches what it raises, logs it
// and shows its text.
#pragma once
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DEVICE_APP;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTextBrowser;

// One axis or module the window shows.
struct ST_AXIS_ALARM {
    int32_t nStation = 0;      // the unit's station (100 power module, 200 control module); 0 for a single drive
    int32_t nAlarmCode = 0;    // last read; 0 no alarm, -1 not read or the read failed
    int32_t nHistory[5] = {};  // the history codes last read
    bool bReadOK = false;      // the read made when the record was built succeeded
};

// Shared by every alarm window of the program's run (user-interface thread only).
extern bool bAlarmFirstActivate;   // true until the first activation of any alarm window
extern int nStatusMsgNo;           // number of the next numbered status text

class TAlarm_f : public QWidget {
    Q_OBJECT
public:
    TAlarm_f(QWidget* owner, DEVICE_APP* device);
    ~TAlarm_f() override;

    // The device's open alarm window (as its registry holds it), or null.
    static TAlarm_f* Of_Device(const DEVICE_APP* device);

    // ---- handlers ----
    Q_INVOKABLE void FormActivate();
    void bbShowClick();
    void btAlarmResetClick();
    void btnRefreshAllAxisAlarmClick();
    void strgDevListSelectCell(int col, int row);
    void PageControl1Change();
    void PageControl1Resize();
    void BitBtn1Click();
    // the history and search pages
    void btnShowHistoryAlarmClick();
    void Edit1Change();
    void bbtSearchClick() { Edit1Change(); }
    void sgALMhistorySelectCell(int col, int row);
    void sgALMhistoryClick();
    void BitBtn2Click();
    void cbTypeChange();

    // ---- operations ----
    void GetCurrentAlarm();
    int Show_Alarm_From_HTML(int code);
    void Show_Status_Msg(int kind, const std::string& text);
    void Select_Axis_Row(int row);
    void Show_Axis_Alarm(ST_AXIS_ALARM& rec);
    void Init_Grids();
    void Clear_Alarm_Grid();
    void Clear_History_Grid();
    void Clear_Alarm_Info();
    void GetHistoryAlarm();
    void Set_Search_Label();

    // ---- controls ----
    QWidget* Panel2 = nullptr;
    QLabel* lbAxisSta = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QWidget* palLeft = nullptr;
    QPushButton* btnRefreshAllAxisAlarm = nullptr;
    QTableWidget* strgDevList = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tbAlarm = nullptr;
    QWidget* tbHistory = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* tbsSearchAlarm = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* bbShow = nullptr;
    QPushButton* btAlarmReset = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* tabHtml = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QWidget* tabINI = nullptr;
    QLineEdit* edCode = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edContent = nullptr;
    QTableWidget* sgAlarm = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel[3] = {};
    QTableWidget* sgALMhistory = nullptr;
    QPushButton* btnShowHistoryAlarm = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lb0x = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* bbtSearch = nullptr;
    QWidget* palDock3 = nullptr;

    // ---- state ----
    DEVICE_APP* pDevice = nullptr;
    std::vector<std::unique_ptr<ST_AXIS_ALARM>> vAxisAlarm;
    ST_AXIS_ALARM* pActiveAlarm = nullptr;
    int nActiveRow = 1;
    int nHisCol = 0, nHisRow = 0;
    std::string sLastAlarmPage;

    static constexpr const char* No_Active_Axis_Text = "No active axis is slected!";

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Build();
    void Init_Form();
    bool Is_On_Line() const;
    bool Is_Kip() const;
    // The viewer goes onto the page (tbAlarm or palDock3).
    void Dock_Viewer(QWidget* page);
    std::string Alarm_Name(const std::string& key) const;
    // Shows the page while the change handler stays quiet.
    void Set_Page(int index);

    bool bSettingPage = false;
    bool bFillingList = false;
};
