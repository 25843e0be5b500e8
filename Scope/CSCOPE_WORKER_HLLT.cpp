// The streaming captures: the run and stop of a Kip drive's Ethernet stream (P3.008 of the
// control module), the gap filling of lost packets, and the channel configuration export
// that turns the window's channel choice into configuration rows (Kip) or switches a
// Vel-EP capture to its streaming type.
//
// The queues these operations empty may still be bound to a receive thread (the caller
// has handed the link this worker's decoder; a serial link goes on loading after a stop),
// so the pollers are parked and the link and the decoder let go of the queues first. The
// decoder's reset binds them again.
#include "Scope/CSCOPE_WORKER.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scopemonitems.h"
#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "device/Device.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// A failure found without a drive request: its text also becomes the shared text.
[[noreturn]] void Refuse(const std::string& text)
{
    ErrMsg::Last_Msg_Text = text;
    throw platform::app_error(text);
}

Device& Need_Device(Device* dev)
{
    if (!dev) Refuse("Device is NULL!");
    return *dev;
}

BASE_COMM& Need_Link(Device& dev)
{
    BASE_COMM* link = dev.Get_Comm();
    if (!link) Refuse("The device has no link!");
    return *link;
}

constexpr int32_t kScopeCmdGroup = 3;
constexpr int32_t kScopeCmdIndex = 8;
constexpr int32_t kStreamRun = 0xFFFF;
constexpr int32_t kExportFrameMs = 16;
constexpr int32_t kExportBlockCount = 128;

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The streaming type of a Vel-EP continuous type, and the channel slots it carries.
bool Streaming_Type_Of(int32_t type, int16_t& streaming, int32_t& slots)
{
    switch (type) {
    case 501: case 531: streaming = 531; slots = 8; return true;
    case 502: case 532: streaming = 532; slots = 4; return true;
    case 503: case 533: streaming = 533; slots = 8; return true;
    case 504: case 534: streaming = 534; slots = 4; return true;
    default: return false;
    }
}

} // namespace

std::string Get_MyScopeConfig_Path()
{
    // The HLLT page saves the file here, and the program folder may be read-only: the
    // user data folder (the program folder when that is writable) holds it.
    const std::filesystem::path p = platform::AppPaths::seeded_user_file("Data/ScopeMonItems/MyScopeConfig.csv");
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    return p.string();
}

void CSCOPE_WORKER::Release_Queues_For_Change()
{
    Unbind_Link_Queues();
    if (pDecoder) pDecoder->Unbind_CH_Que();
}

// ------------------------------------------------------------------ run and stop

bool CSCOPE_WORKER::Run_Scope_HLLT()
{
    BASE_COMM* armed = nullptr;   // the link taking stream frames before the drive was told to run
    int was_running = 0;          // the link's flag before: a refused start leaves it so
    try {
        Device& dev = Need_Device(pDevice);
        BASE_COMM& link = Need_Link(dev);
        // Without this worker's decoder on the link the drive would stream into nothing
        // while the start reported success.
        if (!pDecoder || link.Get_Scope_Decoder() != pDecoder) Refuse("The link does not hold this capture's decoder!");
        StopCond.bMet = false;
        StopCond.bReached = false;
        StopCond.nCount = 0;
        StopCond.nReadPos = 0;
        {
            auto parked = TLowScopeThread::Park_Pollers_Of(this);
            Release_Queues_For_Change();
            for (int32_t i = 0; i < TotChNo; ++i)
                if (CSCP_CHITEM_II* ch = Get_CH(i)) ch->DataQue->Reset();
        }
        if (!pDecoder->resetScpDecoder(this)) throw platform::app_error(pDecoder->Get_Err_Msg());
        const int station = dev.Get_Para_Station_No();
        // The drive streams as soon as it takes the run command, often before its answer
        // has been read: the link takes frames from before the write on, or the first
        // frames of the capture would be dropped and the queues would begin part-way in.
        was_running = link.Is_Scope_Run();
        link.Set_Scope_Run(1);
        armed = &link;
        if (!dev.CMD_write_para(station, kScopeCmdGroup, kScopeCmdIndex, kStreamRun))
            throw platform::app_error("Write P3.008 cmd failed! :" + dev.Get_Last_Error());
        dtPC_Start = platform::Now();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Run_Scope_HLLT", e.what());
    } catch (...) {
        Log_Failure("Run_Scope_HLLT", "UNKE");
    }
    // A refused start leaves the link as it found it: a stream that was being recorded
    // goes on being recorded.
    if (armed) armed->Set_Scope_Run(was_running);
    return false;
}

bool CSCOPE_WORKER::Stop_Scope_HLLT()
{
    try {
        dtPC_End = platform::Now();
        Device& dev = Need_Device(pDevice);
        BASE_COMM& link = Need_Link(dev);
        const int station = dev.Get_Para_Station_No();
        link.Set_Scope_Run(0);
        bool written = false;
        {
            // While the stop value goes out, the receive path stamps the reply's arrival;
            // the stamping ends with the write however the write ends.
            struct Debug_Print {
                BASE_COMM& l;
                explicit Debug_Print(BASE_COMM& link_) : l(link_) { l.bEnableDebugPrint = true; }
                ~Debug_Print() { l.bEnableDebugPrint = false; }
                Debug_Print(const Debug_Print&) = delete;
                Debug_Print& operator=(const Debug_Print&) = delete;
            } stamping(link);
            written = dev.CMD_write_para(station, kScopeCmdGroup, kScopeCmdIndex, 0);
        }
        if (!written) {
            const std::string why = dev.Get_Last_Error();
            ErrMsg::Debug_Show_TT(1, 3, "DEGA1 failed:");
            throw platform::app_error("Write P3.008 cmd failed! :" + why + ", nAxis=" + std::to_string(station));
        }
        ErrMsg::Debug_Show_TT(1, 4, "DEGA1 OK : ");
        link.Set_Scope_Run(0);
        Process_PC_Time_Axis_Base();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Stop_Scope_HLLT", e.what());
    } catch (const std::exception& e) {
        Log_Failure("Stop_Scope_HLLT", e.what());
    } catch (...) {
        Log_Failure("Stop_Scope_HLLT", "UNKE");
    }
    return false;
}

void CSCOPE_WORKER::Setup_Interpolation(bool enable, int32_t fill_kind, double value)
{
    try {
        const int mode = fill_kind == 1 ? 2 : 1;
        if (pDecoder) pDecoder->Setup_Interpolation(enable, mode, Trunc_To_Int32(value, 0));
        if (pDevice) pDevice->Set_Scope_Interpolation(enable, mode, value);
    } catch (...) {
        Log_Failure("Setup_Interpolation", "UNKE");
    }
}

// ------------------------------------------------------------------ configuration export

bool CSCOPE_WORKER::Convert_Setting_To_CSV_Standard()
{
    try {
        // Checked before the rows go: the import needs the device's identity, the rows
        // the model's catalogue.
        Device& dev = Need_Device(pDevice);
        if (!pScpSpec) Refuse("Not found the scope spec!");
        const CSOPCE_SPEC& spec = *pScpSpec;

        HLT_Config.clear();
        int32_t code = 0;
        if (!CSOPCE_SPEC::Convert_SCP_Type_To_CSV_Type_ID(ScpType, code)) throw platform::app_error("Not matched Scope type!");
        char line[256];
        std::snprintf(line, sizeof line, "%d,%d,0x%X,%d", int(TotChNo), int(TotChNo), unsigned(code), kExportFrameMs);
        HLT_Config.load_one_line_string(line);

        std::vector<bool> shown;
        for (int32_t i = 0; i < TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = Get_CH(i);
            shown.push_back(ch && ch->Show);
        }
        for (int32_t i = 0; i < TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) throw platform::app_error("The CH is NULL!");
            const uint16_t axis_bits = uint16_t(ch->nAxis);
            std::string kind;
            int axis = ch->nAxis;
            if ((axis_bits & 0xFF00u) == 0xA300u) {
                kind = "cpu";
                axis = axis_bits & 0xFFu;
            } else {
                const SCOPE_CH_MON_TYPE_ITEM* item = spec.Get_Scope_CH_Mon_Type_Item(ch->Get_MonType());
                if (!item || item->strShortName.empty()) throw platform::app_error("CH item's MonType is error!");
                kind = item->strShortName;
            }
            std::string ds;
            if (!CSOPCE_SPEC::Convert_DS_From_ID_To_String(ch->nDataType, ds)) throw platform::app_error("CH item's DS is error!");
            // The texts come from catalogue files: bounded by the buffer, never a format.
            std::vector<char> row(kind.size() + ds.size() + 64);
            std::snprintf(row.data(), row.size(), "%d,%s,%d,0x%X,%s", int(ch->nCH_Idx + 1), kind.c_str(), axis,
                          unsigned(ch->Get_MonCmd()), ds.c_str());
            HLT_Config.load_one_line_string(Lower(row.data()));
        }

        const DEV_INF identity = dev.DevInf;
        if (!Init_From_MyScopeConfig(&identity, &HLT_Config)) throw platform::app_error("create for HLLT scope failed!!");

        for (int32_t i = 0; i < TotChNo && size_t(i) < shown.size(); ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i)) ch->Show = shown[size_t(i)];
        if (pMonItems_Type0) {
            for (int32_t i = 0; i < TotChNo; ++i) {
                CSCP_CHITEM_II* ch = Get_CH(i);
                if (!ch || ch->Get_MonType() != 2) continue;
                for (const auto& m : pMonItems_Type0->Items) {
                    if (m.MonIndex != ch->Get_MonCmd()) continue;
                    ch->Scaler = m.Scaler;
                    ch->asFormat = m.Format;
                    break;
                }
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Convert_Setting_To_CSV_Standard", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Convert_Setting_To_CSV()
{
    try {
        int16_t streaming = 0;
        int32_t slots = 0;
        if (!Streaming_Type_Of(ScpType, streaming, slots)) throw platform::app_error("Can not find the mathced scope type!");
        for (int32_t i = slots; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i)) ch->Used = false;
        if (!Decide_All_CH_32bit_By_MonItem_Set()) throw platform::app_error(asLastErr);

        int32_t sample_bytes = 0;
        {
            auto parked = TLowScopeThread::Park_Pollers_Of(this);
            Release_Queues_For_Change();
            for (int32_t i = 0; i < TotChNo; ++i) {
                CSCP_CHITEM_II* ch = Get_CH(i);
                if (!ch) continue;
                if (ch->Used && ch->Is_32bit()) {
                    ch->nDataType = 3;
                    ch->m_strDataType = "int32";
                    sample_bytes += 4;
                } else if (ch->Used) {
                    ch->nDataType = 2;
                    ch->m_strDataType = "int16";
                    sample_bytes += 2;
                } else {
                    ch->nDataType = 0;
                    ch->m_strDataType = "int0";
                }
                ch->m_strMonType.clear();
                ch->m_strMonItem.clear();
                ch->ScpType = streaming;
                ch->DataQue->Reset();
            }
        }
        int32_t rate = 0;
        if (!CSCOPE_MANAGER::Spec_Rate_HZ(streaming, rate)) throw platform::app_error("Get scope rate HZ failed!");
        const double khz = rate / 1000.0;
        HLLT_Info.nBlockCount = kExportBlockCount;
        HLLT_Info.nFrameSpan = kExportFrameMs;
        HLLT_Info.nRateHz = rate;
        HLLT_Info.nRowBytes = sample_bytes;
        HLLT_Info.nFrameDataSize = Trunc_To_Int32(double(kExportFrameMs * sample_bytes) * khz, 0);
        HLLT_Info.nRowsPerFrame = Trunc_To_Int32(kExportFrameMs * khz, 0);
        ScpType = streaming;
        if (!pDecoder || !pDecoder->resetScpDecoder(this))
            throw platform::app_error(pDecoder ? pDecoder->Get_Err_Msg() : std::string("The decoder is NULL!"));
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Convert_Setting_To_CSV", e.what());
    }
    return false;
}
