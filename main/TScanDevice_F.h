// The device scan window: looks for drives on every serial port, lists what it finds (and
// the project's connected devices) and adds the checked rows to the project as new
// devices, each connected and given its parameter window. Modal; at most one exists, held
// in ScanDevice_F while it is open; it frees itself when it closes.
#pragma once
#include "app/Vcl_Dialog.h"
#include "main/Scan_Devices.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class QWidget;
class SerialPortInfo;

class TScanDevice_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TScanDevice_F(QWidget* owner);
    ~TScanDevice_F() override;

    // ---- handlers ----
    void Button1Click();
    void Timer1Timer();
    void btnConnectClick();
    void btnCancelClick();
    void BitBtn1Click();
    void btnSearchDeviceClick();
    // A press on a check box flips it; a press on the grid itself does nothing.
    void strGridDeviceListMouseDown(QObject* sender);

    void Show_Device_List();
    void Create_CheckBoxes();
    void Free_CheckBoxes();
    void Load_Port_Numbers();
    void Search_Devices_By_Threads();

    // The colour a cell is painted with (header row 0, data rows from 1).
    QColor Cell_Colour(int col, int row) const;

    QWidget* Panel1 = nullptr;
    QPushButton* btnSearchDevice = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* lbInfo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    // Cell (column c, row r) is item (r, c); row 0 is the header, an ordinary row.
    QTableWidget* strGridDeviceList = nullptr;
    QWidget* Panel2 = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* Timer1 = nullptr;

    std::vector<SearchedDevice> SearchedDevices;
    std::vector<QCheckBox*> CheckBoxes;   // entry i belongs to data row i + 1
    int nCheckBoxCount = 0;
    std::vector<int> PortNumbers;
    std::unique_ptr<SerialPortInfo> pSerialPortInfo;

public slots:
    void done(int r) override;

private:
    void FormClose();
    bool bClosed = false;
};

// The open scan window, null when none is.
extern TScanDevice_F* ScanDevice_F;
