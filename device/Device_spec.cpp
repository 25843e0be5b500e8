#include "device/Device_spec.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device_spec_factory.h"
#include "device/Spec_Fields.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <fstream>
#include <memory>
#include <mutex>

DEVICE_SPEC::DEVICE_SPEC()
{
    ErrMsg::Log_Err_Src(210, "Enter", "", "DEVICE_SPEC::DEVICE_SPEC", 120);
    Spec_Setup_Init();
}

bool DEVICE_SPEC::Spec_Setup_Init()
{
    nSpec_ID = 0;
    strPFDD_Name = "R12KP";
    cmd_Servo_On = 1;
    cmd_Servo_Off = -1;
    Para_Desc_From_Module = false;
    MultiStationMode = false;
    SW_HW_CFG_NODE = false;
    FW_IP_NEED_ACTIVE = false;
    return true;
}

bool DEVICE_SPEC::Spec_Setup_by_DevInf(const DEV_INF& inf)
{
    try {
        const uint32_t start = platform::tick_count();
        const int id = Get_Spec_ID_By_DevInf(inf);
        nSpec_ID = id;
        bool table_ok;
        switch (id) {
        case 0x70005: table_ok = Spec_Setup_Vel_EP(); break;
        case 0x140000: table_ok = Spec_Setup_Bry(); break;
        case 0x30017: table_ok = Spec_Setup_Mox(); break;
        case 0x30012: table_ok = Spec_Setup_Kip(); break;
        case 0x3001A: table_ok = Spec_Setup_Pyx(); break;
        case 0x3001C: table_ok = Spec_Setup_Lur2(); break;
        case 0xB000D: table_ok = Spec_Setup_Wik_LA(); break;
        case 0xB0000: table_ok = Spec_Setup_Wik(); break;
        case 0x100003: table_ok = Spec_Setup_Dov_L(); break;
        case 0x100000: table_ok = Spec_Setup_Dov(); break;
        case 0x3001B: table_ok = Spec_Setup_Yel(); break;
        case 0x180003: table_ok = Spec_Setup_Cav_L(); break;
        case 0x180000: table_ok = Spec_Setup_Cav(); break;
        case 0x30023: table_ok = Spec_Setup_Sul(); break;
        case 0xF0000: table_ok = Spec_Setup_Quarn(); break;
        case 0xE0000: table_ok = Spec_Setup_Bellis(); break;
        case 0x40000: table_ok = Spec_Setup_Tav(); break;
        case 0x50000: table_ok = Spec_Setup_Hux(); break;
        case 0x3001D: table_ok = Spec_Setup_Tovan(); break;
        case 0x30022: table_ok = Spec_Setup_Qin(); break;
        case 0x190000:
            // A linear-motor-only model on the Vel table.
            table_ok = Spec_Setup_Vel();
            Support_SPM = false;
            Support_LPM = true;
            Support_IPM = false;
            break;
        default: table_ok = Spec_Setup_Vel(); break;
        }
        // The tables reset nSpec_ID; the record keeps its SPEC ID from here on, which is
        // what the cache finds it by.
        nSpec_ID = id;
        const bool tune_ok = Spec_Tune.Tune_Setup_by_DevInf(inf);
        const uint32_t end = platform::tick_count();
        ErrMsg::Log_Err_Src(210, "    ini DEV_SPEC cost time=" + std::to_string(static_cast<int32_t>(end - start)), "",
                            "DEVICE_SPEC::Spec_Setup_by_DevInf", 349);
        return tune_ok ? table_ok : false;
    } catch (const platform::app_error& e) {
        ErrMsg::Last_Err_Text = e.what();
        ErrMsg::Log_Err(400, e.what(), "", "DEVICE_SPEC::Spec_Setup_by_DevInf", 353);
        return false;
    }
}

// ---- queries ----

namespace {

bool para_at(const std::vector<ST_PARA_ID>& list, int n, int& group, int& index)
{
    if (n < 0 || n >= static_cast<int>(list.size())) return false;
    group = list[static_cast<size_t>(n)].nGroup;
    index = list[static_cast<size_t>(n)].nIdx;
    return true;
}

bool para_block(const std::vector<ST_PARA_ID>& list, int n, int& group, int& first_index, int& count)
{
    if (n < 0 || n >= static_cast<int>(list.size())) return false;
    int block = -1;
    size_t start = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        bool joins = i > 0 && list[i].nGroup == list[start].nGroup && list[i].nIdx == list[i - 1].nIdx + 1;
        if (!joins) {
            ++block;
            start = i;
            if (block > n) break;
        }
        if (block == n) {
            group = list[start].nGroup;
            first_index = list[start].nIdx;
            count = static_cast<int>(i - start + 1);
        }
    }
    if (block < n) count = 0;
    return true;
}

bool contains_para(const std::vector<ST_PARA_ID>& list, int group, int index)
{
    for (const auto& e : list)
        if (e.nGroup == group && e.nIdx == index) return true;
    return false;
}

bool contains(const std::vector<int>& list, int v)
{
    for (int x : list)
        if (x == v) return true;
    return false;
}

} // namespace

int DEVICE_SPEC::Get_DI_Para_List_Size() const { return static_cast<int>(DI_Para_List.size()); }
int DEVICE_SPEC::Get_DO_Para_List_Size() const { return static_cast<int>(DO_Para_List.size()); }
bool DEVICE_SPEC::Get_DI_Para(int n, int& group, int& index) const { return para_at(DI_Para_List, n, group, index); }
bool DEVICE_SPEC::Get_DO_Para(int n, int& group, int& index) const { return para_at(DO_Para_List, n, group, index); }
bool DEVICE_SPEC::Get_DI_Para_Info(int n, int& group, int& first_index, int& count) const
{
    return para_block(DI_Para_List, n, group, first_index, count);
}
bool DEVICE_SPEC::Get_DO_Para_Info(int n, int& group, int& first_index, int& count) const
{
    return para_block(DO_Para_List, n, group, first_index, count);
}
bool DEVICE_SPEC::Is_DI_Para(int group, int index) const { return contains_para(DI_Para_List, group, index); }
bool DEVICE_SPEC::Is_DO_Para(int group, int index) const { return contains_para(DO_Para_List, group, index); }
bool DEVICE_SPEC::Is_Positive_Group_Hidden(int group) const
{
    return contains(Force_DM_Positive_Group_Hidden_List, group);
}
bool DEVICE_SPEC::Is_Negative_Group_Display(int group) const
{
    return contains(Force_DM_Negative_Group_Display_List, group);
}
bool DEVICE_SPEC::Is_PM_Group_Display() const { return Is_Negative_Group_Display(-3); }
bool DEVICE_SPEC::Get_Notch_HZ_Para(int n, int& group, int& index) const
{
    return Spec_Tune.Get_Notch_HZ_Para(n, group, index);
}
bool DEVICE_SPEC::Get_Notch_DB_Para(int n, int& group, int& index) const
{
    return Spec_Tune.Get_Notch_DB_Para(n, group, index);
}
bool DEVICE_SPEC::Get_Notch_Q_Para(int n, int& group, int& index) const
{
    return Spec_Tune.Get_Notch_Q_Para(n, group, index);
}
bool DEVICE_SPEC::Is_Support_CapCmp() const { return (SW_CAPCMP_NODE & 0x3) != 0; }
bool DEVICE_SPEC::Is_Support_Capture() const { return (SW_CAPCMP_NODE & 0x1) != 0; }
bool DEVICE_SPEC::Is_Support_Compare() const
{
    // The model of sub code 0xB0006 compares whatever its word says.
    if (DevInf.Get_Dev12_Code() == 0xB0006) return true;
    return (SW_CAPCMP_NODE & 0x2) != 0;
}
bool DEVICE_SPEC::Is_Support_Data_Array() const { return (SW_CAPCMP_NODE & 0x4) != 0; }

bool DEVICE_SPEC::Is_PR_Control_Mode(int control_mode)
{
    switch (control_mode & 0xFF) {
    case 1: case 8: case 9: case 11: case 12: case 13: case 14: case 15: return true;
    default: return false;
    }
}

int DEVICE_SPEC::Baud_To_Baud_Index(int baud)
{
    switch (baud) {
    case 4800: return 0;
    case 9600: return 1;
    case 19200: return 2;
    case 38400: return 3;
    case 57600: return 4;
    case 115200: return 5;
    case 230400: return 6;
    case 460800: return 7;
    case 921600: return 401;
    case 2000000: return 501;
    default: return 0;
    }
}

// ---- communication hardware table ----

const ST_COM_HW* Get_ST_COM_HW(int hw_id)
{
    // Built once, on first use, and never changed afterwards.
    static const std::vector<ST_COM_HW> table = {
        {4, 4, 4, 2000000, 6, 0, 3, false, "CN4"},
        {3, 3, 1, -1, -1, 0, 1, false, "CN3"},
        {14, 3, 4, 460800, 6, 0, 2, true, "CN3"},
        {15, 3, 4, 921600, 6, 0, 2, true, "CN3"},
        {13, 3, 1, -1, -1, 1, 1, false, "CN3"},
        {22, 4, 9, -2, -2, 0, 4, false, "CN3"},
        {21, 12, 8, -2, -2, 0, 4, false, "MODBUS/TCP"},
        {23, 12, 9, -2, -2, 0, 4, false, "CN12"},
        {26, 4, 9, -2, -2, 0, 4, false, "CN4"},
        {25, 1001, 12, -2, -2, 0, 6, false, "COMMGR"},
        {24, 4, 2, 921600, 6, 0, 2, false, "CN4"},
    };
    for (const auto& e : table)
        if (e.nHW_ID == hw_id) return &e;
    return nullptr;
}

// ---- specification export ----

namespace {

using Setup = bool (DEVICE_SPEC::*)();

struct Export_Row {
    const char* section;
    Setup table;
};

// Qin, Sul and Hux are not exported.
const Export_Row EXPORT_ROWS[] = {
    {"Vel", &DEVICE_SPEC::Spec_Setup_Vel},       {"Vel-EP", &DEVICE_SPEC::Spec_Setup_Vel_EP},
    {"Bry", &DEVICE_SPEC::Spec_Setup_Bry},       {"Mox", &DEVICE_SPEC::Spec_Setup_Mox},
    {"Kip", &DEVICE_SPEC::Spec_Setup_Kip},       {"Wik", &DEVICE_SPEC::Spec_Setup_Wik},
    {"Wik-LA", &DEVICE_SPEC::Spec_Setup_Wik_LA}, {"Dov-L", &DEVICE_SPEC::Spec_Setup_Dov_L},
    {"Dov", &DEVICE_SPEC::Spec_Setup_Dov},       {"Yel", &DEVICE_SPEC::Spec_Setup_Yel},
    {"Cav", &DEVICE_SPEC::Spec_Setup_Cav},       {"Cav-L", &DEVICE_SPEC::Spec_Setup_Cav_L},
    {"Pyx", &DEVICE_SPEC::Spec_Setup_Pyx},       {"Lur2", &DEVICE_SPEC::Spec_Setup_Lur2},
    {"GamCUT", &DEVICE_SPEC::Spec_Setup_GamCUT}, {"Quarn", &DEVICE_SPEC::Spec_Setup_Quarn},
    {"Bellis", &DEVICE_SPEC::Spec_Setup_Bellis}, {"Tovan", &DEVICE_SPEC::Spec_Setup_Tovan},
    {"Tav", &DEVICE_SPEC::Spec_Setup_Tav},
};

void flush(platform::IniFile& ini)
{
    if (!ini.UpdateFile()) throw platform::app_error("Failed to write the file " + ini.path().string() + "!");
}

} // namespace

bool DEVICE_SPEC::Generate_INI_file(const std::string& file_name)
{
    try {
        auto ini = std::make_unique<platform::IniFile>(file_name);
        for (const auto& row : EXPORT_ROWS) {
            (this->*row.table)();
            Write_Spec_Section(*ini, row.section);
        }
        flush(*ini);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = e.what();
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        return false;
    } catch (...) {
        ErrMsg::Last_Err_Text = "UNKE";
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::Second);
        return false;
    }
}

bool DEVICE_SPEC::Write_Spec_Section(platform::IniFile& ini, const std::string& section)
{
    try {
        for (const auto& f : Spec_Field_Registry())
            if (f.exported) ini.WriteString(section, f.key, Spec_Field_Text(*this, f));
        flush(ini);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = e.what();
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        return false;
    } catch (...) {
        ErrMsg::Last_Err_Text = "UNKE";
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::Second);
        return false;
    }
}

bool DEVICE_SPEC::Spec_INI_To_CSV(const std::string& ini_file_name, const std::string& csv_file_name)
{
    try {
        platform::IniFile ini(ini_file_name);
        platform::Whole_File csv(csv_file_name);
        if (csv.Create().empty()) return false;
        const std::string code_page = platform::ansi_code_page();
        const std::vector<std::string> sections = ini.ReadSections();
        std::string row = ",";
        for (const auto& s : sections) row += s + ",";
        std::string text = platform::from_utf8(row, code_page) + "\r\n";
        for (const auto& key : ini.ReadSection("Vel")) {
            row = key + ",";
            for (const auto& s : sections) row += ini.ReadString(s, key, "") + ",";
            text += platform::from_utf8(row, code_page) + "\r\n";
        }
        // A table that did not reach the disk is a failure, not a success.
        if (!csv.Write(text.data(), text.size()) || !csv.Commit())
            throw platform::app_error("Failed to write the file " + csv_file_name + "!");
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = e.what();
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        return false;
    } catch (...) {
        ErrMsg::Last_Err_Text = "UNKE";
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::Second);
        return false;
    }
}

std::string DEVICE_SPEC::Get_Default_Export_File()
{
    const std::string def = platform::AppPaths::user_path("Dev_Spec.ini").string();
    if (!IniCfg::pAppIni) return def;
    const std::string v = IniCfg::pAppIni->ReadString("DevSpec", "ExportFile", "");
    return v.empty() ? def : v;
}
