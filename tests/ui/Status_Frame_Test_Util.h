// What the status frame's tests share: temporary program folders for the test, a device
// of a single drive with 10 DI and 6 DO, and the reading of cell texts and drawn colours.
#pragma once
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "main/TDevice_Status_Frame_F.h"
#include "platform/AppPaths.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Test_Log_Folder.h"

#include <QApplication>
#include <QImage>
#include <QTableWidget>

#include <string>

namespace status_frame_test {

// The program's folders and its log point at a temporary folder for the life of the
// fixture (the device and the drive log as they go).
using Temp_Folders = ui_test::Temp_Program_Folders;

// A single drive (outside the modular family) whose DEVICE_SPEC lists 10 DI and 6 DO.
inline void make_single_drive(Device& dev)
{
    dev.Set_Station(1);
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    dev.Set_Dev_No(1);
    dev.DI_Para_List.assign(10, ST_PARA_ID{});
    dev.DO_Para_List.assign(6, ST_PARA_ID{});
}

inline std::string cell(const QTableWidget* g, int col, int row)
{
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text().toStdString() : std::string();
}

// The cell proper of (col, row): its section without the grid line at its right and
// bottom edge.
inline QRect cell_rect(const QTableWidget* g, int col, int row)
{
    const int L = TDevice_Status_Frame_F::Grid_Line_Width;
    return g->visualRect(g->model()->index(row, col)).adjusted(0, 0, -L, -L);
}

// The grid as it is drawn on the screen.
inline QImage shot(QTableWidget* g)
{
    QApplication::processEvents();
    return g->viewport()->grab().toImage();
}

// A cell's fill colour: its pixel one above the bottom right corner, where no text lies.
inline QRgb fill_of(const QImage& img, const QRect& c) { return img.pixel(c.right() - 1, c.bottom() - 1) & 0xFFFFFF; }

// An LED's colour: near the bottom of the lamp, below the number written on it.
inline QRgb led_of(const QImage& img, const QRect& c)
{
    return img.pixel(c.left() + c.width() / 2, c.bottom() - 2) & 0xFFFFFF;
}

constexpr QRgb Green = 0x008000;
constexpr QRgb Red = 0xFF0000;
constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Gray = 0x808080;
constexpr QRgb Silver = 0xC0C0C0;

} // namespace status_frame_test
