// The EtherCAT diagnosis of one connected drive: eight collapsible panels of small grids on
// the left (servo mode, ports, time synchronisation, PDO mapping, sync managers, FMMUs,
// servo status, motion mode), the detail of the chosen row on the right (bit or mode list,
// PDO entries, sync managers, FMMUs, the AL error list or a help page). After every run the
// window opens the panels of the first problem it finds and shows its detail. Runs start
// from the Diagnosis button or from the auto-diagnosis timer, on the user-interface thread.
#pragma once
#include "tools/ecat/ECAT_DIAGNOSIS_DS.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class DEVICE_APP;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextBrowser;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QScrollArea;
class QSplitter;

// One collapsible panel: a header button and the grid below it.
class ECAT_Panel : public QWidget {
    Q_OBJECT
public:
    ECAT_Panel(QWidget* parent, const char* name, const QString& caption, QTableWidget* grid);
    void Set_Collapsed(bool collapsed);
    bool Is_Expanded() const;
    QToolButton* header = nullptr;
    QTableWidget* grid = nullptr;

protected:
    bool event(QEvent* e) override;
};

class TEtherCAT_Diagnosis_F : public QWidget {
    Q_OBJECT
public:
    TEtherCAT_Diagnosis_F(QWidget* owner, DEVICE_APP* device);
    ~TEtherCAT_Diagnosis_F() override;
    static TEtherCAT_Diagnosis_F* Of_Device(const DEVICE_APP* device);

    // ---- the form's components ----
    QPushButton* btDiagnosis = nullptr;
    QToolButton* btnStatusBar = nullptr;
    QCheckBox* ckEnableAutoRun = nullptr;
    QLineEdit* edTimer = nullptr;
    QPushButton* btnSetInterval = nullptr;
    QStackedWidget* pglMainItem = nullptr;
    QWidget* TabSheet5 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QStackedWidget* pglDetail = nullptr;
    ECAT_Panel* CategoryPanel_ServerMode = nullptr;
    ECAT_Panel* CategoryPanel_Port = nullptr;
    ECAT_Panel* CategoryPanel_Time = nullptr;
    ECAT_Panel* CategoryPanel_PDO = nullptr;
    ECAT_Panel* CategoryPanel_SyncMgr = nullptr;
    ECAT_Panel* CategoryPanel_FMMU = nullptr;
    ECAT_Panel* CategoryPanel_Status = nullptr;
    ECAT_Panel* CategoryPanel_Motion = nullptr;
    QTableWidget* strgServoMode = nullptr;
    QTableWidget* strgPortHW = nullptr;
    QTableWidget* strgTimingStatus = nullptr;
    QTableWidget* strgPDO = nullptr;
    QTableWidget* strgSyncMgr = nullptr;
    QTableWidget* strgFMMU = nullptr;
    QTableWidget* strgServoStatus = nullptr;
    QTableWidget* strgMotionStatus = nullptr;
    QWidget* tsbDetail = nullptr;
    QTableWidget* strgDetail = nullptr;
    QWidget* palDetail = nullptr;
    QLabel* stDetailInfo = nullptr;
    QWidget* tbsErrList = nullptr;
    QTableWidget* strgECAT_ErrorList = nullptr;
    QLabel* stErrInfo = nullptr;
    QWidget* tbsPDO = nullptr;
    QTableWidget* strgPDO_Detail = nullptr;
    QWidget* palPDO_Help = nullptr;
    QTextBrowser* WebBrowser2 = nullptr;
    QWidget* tbsHelp = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;
    QLabel* stPDORX_Hint = nullptr;
    QLabel* stPDOTX_Hint = nullptr;
    QTimer* TimerAutoDiagnosis = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button3 = nullptr;

    // ---- members ----
    DEVICE_APP* pDevice = nullptr;
    ECAT_DIAGNOSIS_DS Diagnosis_DS;
    QPixmap Bmp_OK, Bmp_Fault, Bmp_Warning, Bmp_Detail, Bmp_Help, Bmp_Bit_On;
    int32_t Bit_Mark_Value = -1;
    int32_t Mode_Mark_Value = -1;
    int32_t Error_Row = -1;
    bool Layout_Done = false;
    // The help page shown last (0 none), as the summary and the rows choose it.
    int Help_Page = 0;

    // ---- handlers ----
    void FormActivate();
    void FormClose();
    void btDiagnosisClick();
    void ckEnableAutoRunClick();
    void btnSetIntervalClick();
    void TimerAutoDiagnosisTimer();
    void pglMainItemResize();
    void Button1Click();
    void Button3Click();
    // A row of one of the eight panel grids chosen.
    void Select_Row(QTableWidget* grid, int row);

    // ---- internal ----
    void Show_Diagnosis();
    void Setup_Grids();
    void Arrange_Grids();
    void Collapse_All_Panels(bool collapsed);
    void Load_Error_List();
    void Find_Error_Row();
    void Show_Error_List();
    void Show_Detail_Of(uint16_t addr);
    void Show_Word_Bits(uint16_t addr, const QString& label);
    void Show_Mode_List();
    void Show_Mode_Display_List();
    void Show_RxPDO_Detail();
    void Show_TxPDO_Detail();
    void Clear_PDO_Detail();
    void Show_SyncMgr_Detail();
    void Show_FMMU_Detail();
    void Show_Help_Page(int page);
    void Show_State_Machine_Help() { Show_Help_Page(8); }
    // The picture a delegate draws in a cell (null when none).
    const QPixmap* Cell_Picture(const QTableWidget* grid, int row, int col) const;
    bool Is_On_Line() const;

protected:
    void closeEvent(class QCloseEvent* e) override;
    bool eventFilter(QObject* o, class QEvent* e) override;

private:
    void Show_Mode_Of(uint16_t addr, int label_row);
    void Show_PDO_Detail(bool rx);
    int Read_Interval(bool reset_unreadable);
    void Set_Status_Image(int index);
    bool bClosed = false;
};
