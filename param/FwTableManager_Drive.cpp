// The compensation tables' traffic with the drive: all at axis 0, one parameter per
// transaction through the device's command layer.
#include "device/DEVICE_CMD.h"
#include "device/DEVICE_CMD_Settings.h"
#include "param/FwTableManager.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {
constexpr int kAxis = 0;
constexpr int kHiddenGroup = -1;
constexpr int kIndexReg = 45;   // the table index the next value access addresses
constexpr int kValueReg = 46;   // the value of the selected entry
constexpr int kKeepReg = 42;
constexpr int kCmdGroup = 2, kCmdIndex = 8;        // P2.008
constexpr int kDeadTimeGroup = 5, kDeadTimeIndex = 12;   // P5.012

// The drive's table access needs these pauses.
constexpr uint32_t kAfterIndexWriteMs = 2;
constexpr uint32_t kAfterValueReadMs = 10;
constexpr uint32_t kAfterFiveWrittenMs = 3;

DEVICE_CMD& need(DEVICE_CMD* device)
{
    if (!device) throw platform::app_error("The device is not set!");
    return *device;
}

// A failed transaction ends the operation with the device's own text.
void check(DEVICE_CMD& d, bool ok)
{
    if (!ok) throw platform::app_error(d.Get_Last_Error());
}
} // namespace

void IFwTableManager::Read_Table_Range(DEVICE_CMD* device, int32_t first, int32_t last)
{
    Set_Index_Range(first, last);
    Read_Table(device);
}

std::string IFwTableManager::To_String() const
{
    return "startIndex=" + std::to_string(startIndex) + ", endIndex=" + std::to_string(endIndex) +
           (Has_Table() ? ", Table is not null." : ", Table is null.");
}

void CoggingTableManager::Read_Table(DEVICE_CMD* device)
{
    DEVICE_CMD& d = need(device);
    Alloc_Table();
    check(d, d.CMD_enable_hidden_par(kAxis));
    for (int64_t i = startIndex; i <= endIndex; ++i) {
        check(d, d.CMD_write_para(kAxis, kHiddenGroup, kIndexReg, int32_t(i)));
        platform::sleep_ms(kAfterIndexWriteMs);
        int32_t v = 0;
        check(d, d.CMD_read_para(kAxis, kHiddenGroup, kValueReg, v));
        Set_Value(int32_t(i), v);
        platform::sleep_ms(kAfterValueReadMs);
    }
    check(d, d.CMD_disable_hidden_par(kAxis));
}

void CoggingTableManager::Write_Table(DEVICE_CMD* device)
{
    DEVICE_CMD& d = need(device);
    check(d, d.CMD_enable_hidden_par(kAxis));
    check(d, d.CMD_write_para(kAxis, kCmdGroup, kCmdIndex, DEVICE_CMD_Settings::Table_Codes().Table_Write_Mode));
    for (int64_t i = startIndex; i <= endIndex; ++i) {
        check(d, d.CMD_write_para(kAxis, kHiddenGroup, kIndexReg, int32_t(i)));
        check(d, d.CMD_write_para(kAxis, kHiddenGroup, kValueReg, Get_Value(int32_t(i))));
        if (i % 5 == 4) platform::sleep_ms(kAfterFiveWrittenMs);
    }
    check(d, d.CMD_disable_hidden_par(kAxis));
}

void CoggingTableManager::Keep_Table_In_Drive(DEVICE_CMD* device)
{
    DEVICE_CMD& d = need(device);
    check(d, d.CMD_enable_hidden_par(kAxis));
    check(d, d.CMD_write_para(kAxis, kHiddenGroup, kKeepReg, DEVICE_CMD_Settings::Table_Codes().Table_Keep));
    check(d, d.CMD_disable_hidden_par(kAxis));
}

void DeadTimeTableManager::Read_Table(DEVICE_CMD* device)
{
    DEVICE_CMD& d = need(device);
    Alloc_Table();
    check(d, d.CMD_write_para(kAxis, kCmdGroup, kCmdIndex, DEVICE_CMD_Settings::Table_Codes().DeadTime_Read_Mode));
    for (int64_t i = startIndex; i <= endIndex; ++i) {
        int32_t v = 0;
        // Each read moves the drive to its next entry: a repeated request would take a
        // neighbour's value, so the entry is asked for once and a missed answer ends the read.
        if (!d.CMD_read_para_once(kAxis, kDeadTimeGroup, kDeadTimeIndex, v)) {
            // Left in the read mode, P5.012 would no longer answer as the data-array window
            // for anyone: leave it once, whatever that gives, and report the first failure.
            const std::string first = d.Get_Last_Error();
            (void)d.CMD_write_para(kAxis, kCmdGroup, kCmdIndex, 0);
            throw platform::app_error(first);
        }
        Set_Value(int32_t(i), v);
    }
    check(d, d.CMD_write_para(kAxis, kCmdGroup, kCmdIndex, 0));
}
