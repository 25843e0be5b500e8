// The device information window of one device: who the connected drive is (alias, series
// and model, servo and motor models and barcodes, firmware, motor type, link, computer),
// for the modular drives the modules and axes of its hardware configuration, and for a
// drive with a PROFINET option the page that reads and writes its PROFINET alias and IP
// address. The device's window registry keeps at most one per device; it frees itself
// when closed.
#pragma once
#include <QWidget>

#include <string>

class DEVICE_APP;
class HWconfig_Worker;
class QAction;
class QClipboard;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;

class TDeviceInfo_F : public QWidget {
    Q_OBJECT
public:
    TDeviceInfo_F(QWidget* owner, DEVICE_APP* device);
    // Without a device: nothing to show, nothing to copy to.
    explicit TDeviceInfo_F(QWidget* owner);
    ~TDeviceInfo_F() override;

    // The device's open information window (as its registry holds it), or null.
    static TDeviceInfo_F* Of_Device(const DEVICE_APP* device);
    DEVICE_APP* Get_Device() const { return pDevice; }

    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate();
    void FormResize();

    void Refresh_Device_Info();
    // Raises platform::app_error "It's offline!" when the device is off line.
    void Read_Device_Info();
    bool Show_Single_Drive_Info();
    bool Show_Multi_Axis_Info();
    bool Show_HWC_Modules(HWconfig_Worker* hwc);
    void Setup_NetSet_Grid();
    // Raises platform::app_error with the device's error when the IP, mask or gateway read fails.
    void Read_Profitnet_Settings();

    // ---- handlers ----
    void btnRefreshClick();
    void Timer1Timer();
    void edDevNameKeyUp(int key);
    void edDevNameExit();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void strdModelSelectCell(int col, int row);
    void strgDMInfoSelectCell(int col, int row);
    void N19Click();
    void Copy1Click();
    void btnOpenMotorParameterIdentificationWizardClick();
    void BitBtn1Click();
    void btnWriteDevAliasClick();
    void btnWriteIPClick();
    void strgNetSetSelectCell(int col, int row);
    void strgNetSetKeyUp();

    // Cell (column, row) of a grid, as the caption loader maps a string grid.
    static QString Cell(const QTableWidget* grid, int col, int row);
    static void Set_Cell(QTableWidget* grid, int col, int row, const QString& text);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button4 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QTableWidget* strdModel = nullptr;
    QLineEdit* edDevName = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* lbInfo = nullptr;
    QPushButton* btnRefresh = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button5 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* tabHWC = nullptr;
    QTableWidget* strgDMInfo = nullptr;
    QWidget* tabNetSet = nullptr;
    QTableWidget* strgNetSet = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QToolButton* btnWriteDevAlias = nullptr;
    QToolButton* btnWriteIP = nullptr;
    QLabel* lbDevNameSize = nullptr;
    QWidget* TabSheet3 = nullptr;
    QPushButton* Button6 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* N19 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;

    int nSelRow = 1;
    int nSelCol = -1;
    QTableWidget* pSelGrid = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void FormClose();
    bool Is_On_Line() const;
    std::string Offline_Text() const;
    void Rename_Device(bool tools_menu);
    void Place_NetSet_Buttons();
    // Column 1 of the information grid and the alias editor follow the window's width.
    void Set_Model_Column_1(int width);

    DEVICE_APP* pDevice = nullptr;
    QClipboard* pClipboard = nullptr;
};
