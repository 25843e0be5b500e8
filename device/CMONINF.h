// The status monitor's model of one device: the 34-entry table of monitor items (plain
// drive monitor variables, the eight mapping parameters and the five status monitor
// registers), the device's identity and axis count, the per-axis mapping targets and
// status selections read from the drive, and the drive's parameter group capacities.
// The monitor thread reads the table's `bUsed` flags while the window ticks them, so
// they are atomics.
#pragma once
#include "device/Device_base.h"
#include "platform/MessageTarget.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class DEVICE_APP;

// Posted by the monitor thread to the status monitor window; the high word of WPARAM is
// the kind (MON_WH_*), the rest as each kind says.
constexpr uint32_t WM_MON_THREAD = platform::WM_APP + 412;   // 0x819C
constexpr int MON_WH_STOP = 2;      // WPARAM 0x20000: the thread went idle
constexpr int MON_WH_ITEM = 3;      // WPARAM 0x30000 + axis * 256 + position, LPARAM the value
constexpr int MON_WH_ITEM_ER = 4;   // WPARAM 0x40000 + position, LPARAM error type << 16
constexpr int MON_ERR_MAPPING = 212;
constexpr int MON_ERR_STATUS = 222;

constexpr int MON_MAP_COUNT = 8;      // P0-25..P0-32, targets in P0-35..P0-42
constexpr int MON_STATUS_COUNT = 5;   // P0-09..P0-13, selections in P0-17..P0-21

class CMonItemSel {
public:
    CMonItemSel(bool used, int16_t disp_no, int32_t code);
    CMonItemSel(bool used, int16_t disp_no, const char* format, float scale, int32_t code);
    CMonItemSel(const CMonItemSel& o);

    std::atomic<bool> bUsed{false};
    int16_t nDispNo = 0;
    int32_t nIdx = 0;
    int32_t Row = 0;
    float fScale = 1.0f;
    std::string strFormat = "%0.0f";
};

// The program's one item table (34 entries), built on first use.
std::vector<CMonItemSel>& Mon_Item_Table();
constexpr int MON_ITEM_COUNT = 34;
constexpr int MON_DEFAULT_ITEMS = 21;

class CMONINF {
public:
    CMONINF() { Alloc_Axis_Values(1); }
    CMONINF(const CMONINF&) = delete;
    CMONINF& operator=(const CMONINF&) = delete;

    // Reads the identity of axis 0 (unless the stored one is to be used, or the read
    // fails), then sets up the table and the axis arrays. False with "Unknown Device!" in
    // the shared last-error text for a first-generation drive.
    bool Setup_By_Device(DEVICE_APP* device, bool use_stored_identity);
    bool Reset_Selection();
    std::string Get_Item_Text(int position, int axis) const;
    // The drive's values into the model; on failure the arrays are zero (the group count
    // 0) and the shared last-error text says why. Never raise.
    bool Read_MapPara_Values();
    bool Read_MonPara_Values();
    // The hidden groups are opened for the reads and closed again on every way out.
    bool Read_Group_Capacity();
    void Alloc_Axis_Values(int axes);
    void Free_Axis_Values();

    // The position in the table of a selection-page row number (0..20 plain, 200 + j
    // mapping, 300 + k status); -1 for a number that names no row.
    int Row_Position(int item_id) const;
    // The selection-page row number of a table position (the reverse).
    int Position_Row_Id(int position) const;

    DEVICE_APP* pDev = nullptr;
    DEV_INF DevInf;
    std::vector<CMonItemSel>* pItems = nullptr;
    int nItemCount = 0;
    int nDefaultItems = 0;
    int16_t nAxis = 1;
    std::string strSection;
    int nGroupCount = 0;
    std::vector<int32_t> pGroupCapacity;
    bool bReady = false;
    std::vector<std::array<int32_t, MON_MAP_COUNT>> pMapTarget;
    std::vector<std::array<int32_t, MON_STATUS_COUNT>> pMonSelect;

    // The caption of a monitor code in the language file ("< Empty Item >" when absent).
    std::string Caption(int code) const;
};
