// The device status frame of the project tree's status panel: one row per axis with its
// alarm code, servo state, motor type, motor connection and STO state, and a grid of
// round lamps for the drive's digital inputs and outputs. The host binds a device with
// Set_Device and either calls the two refreshes (which read on the calling thread) or
// has the rows and words read elsewhere and shows them (Show_Status_Grid, Show_DIO_Grid);
// the frame has no timer and no thread of its own, and it never owns the device.
#pragma once
#include <QWidget>

#include <cstdint>
#include <vector>

struct Device_Status_Row;
class DEVICE_APP;
class QLabel;
class QTableWidget;

class TDevice_Status_Frame_F : public QWidget {
public:
    explicit TDevice_Status_Frame_F(QWidget* owner, const QString& name = QStringLiteral("Device_Status_Frame_F1"));
    ~TDevice_Status_Frame_F() override;

    // Binds the device and lays the grids out for it; null only forgets the device (the
    // rows of the last binding stay).
    void Set_Device(DEVICE_APP* device);
    DEVICE_APP* Get_Device() const { return pDevice; }
    // Reads alarm, servo, STO and motor state of every axis into the status grid.
    void Refresh_Status_Grid();
    // Reads the DI and DO state words and redraws the lamps; false when it failed.
    bool Refresh_DIO_Grid();
    // The rows read for AxisList (a row of another axis is left alone) and the words
    // read from DIO_Axis (-1 unknown), shown as the refreshes show what they read.
    void Show_Status_Grid(const std::vector<Device_Status_Row>& rows);
    bool Show_DIO_Grid(int32_t di_word, int32_t do_word);
    // The axis whose DI and DO words the lamps show; -1 when the bound device has none
    // (a modular drive without its first axis) or no device is bound.
    int DIO_Axis() const;
    // The grids shown below the caption, or the frame folded to its caption alone.
    void Show_Grids(bool on);
    bool Grids_Shown() const { return bGridsShown; }
    // The height its host has room for (-1: all of it). The frame keeps its own height,
    // the grids' rows at theirs; a row the room does not hold whole is not shown, so that
    // no row shows cut at the room's bottom.
    void Set_Room(int height);
    // The height of the rows shown whole: the frame's whole height when the room holds it.
    int Shown_Height() const;

    // Cell selection (column, row as the grids count them).
    void strgStatusSelectCell(int col, int row);
    void strgDIOSelectCell(int col, int row);

    // Grid line width of both grids: every row and column is this much wider than its
    // cell, the line lying at its right and bottom edge.
    static constexpr int Grid_Line_Width = 2;
    static constexpr int Status_Row_Height = 20;
    // The frame's height when it shows its caption alone (the device's name).
    static int Caption_Only_Height();
    static constexpr int DIO_Row_Height = 18;

    QLabel* stDevCap = nullptr;
    QTableWidget* strgStatus = nullptr;
    QTableWidget* strgDIO = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;

    DEVICE_APP* pDevice = nullptr;
    std::vector<int32_t> AxisList;
    int32_t nDI_Count = 0;
    int32_t nDO_Count = 0;
    int32_t nDI_Rows = 0;
    int32_t nDO_Rows = 0;
    int32_t nDI_Word = -1;
    int32_t nDO_Word = -1;

    // Called by the grids' cell drawing (after the cell's own drawing) and by the layout.
    void Status_Cell_Drawn();
    void DIO_Cell_Drawn();
    // The state of lamp (row, col) of the DIO grid: 1 on, 0 off, -1 unknown.
    int LED_State(int row, int col) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool bGridsShown = true;
    bool bAxisColumn = true;
    int nRoom = -1;
    // The bottoms of the caption and of each row of the grids shown, from the top.
    std::vector<int> Row_Bottoms() const;
    void Show_Whole_Rows();
    void Setup_Frame();
    void Setup_Status_Grid();
    void Fit_Status_Columns();
    bool Setup_DIO_Grid();
    void Set_Cell(QTableWidget* grid, int col, int row, const QString& text);
    void Place_Controls();
};
