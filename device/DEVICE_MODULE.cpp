#include "device/DEVICE_MODULE.h"
#include "device/Device.h"
#include "device/ECAM_DS.h"
#include "device/Project.h"

#include "Communication/BASE_COMM.h"
#include "Communication/COMM_FACTORY.h"
#include "Communication/SerialPortInfo.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/SerialPort.h"
#include "stream/CScope_Decoder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// Named apart from the other files' format helpers: built in one unity batch with them, an
// overload of theirs would take the calls and leave this one unused.
std::string fmt_int(const char* f, int v)
{
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Register of P3.000 (the drive's own station) and of P3.005 (the streaming-link switch).
constexpr uint16_t REG_P3_000 = 0x0300;
constexpr uint16_t REG_P3_005 = 0x030A;

// The device of the project, other than `self`, whose open serial link holds the port at
// `path`, as the person knows it ("Device#01 (Vel-E)"); empty when none does. The port
// refuses this program's second open as it refuses another program's: only the project
// knows which of its devices holds it.
std::string port_holder_text(const DEVICE_MODULE* self, const std::string& path)
{
    if (!currentProject || path.empty()) return {};
    for (Device* d : currentProject->DevVector) {
        const DEVICE_MODULE* other = d;
        BASE_COMM* link = d ? d->Get_Comm() : nullptr;
        if (other == self || !link || !link->hCom.is_open() || link->hCom.path() != path) continue;
        return IniCfg::Get_Msg("ALL", 52, "Device") + fmt_int("#%02d", d->Get_Dev_No()) + " (" +
               d->DevInf.Get_Model_Name() + ")";
    }
    return {};
}

} // namespace

bool (*DEVICE_MODULE::Fail_ECAM_Create)() = nullptr;

namespace {
// The last serial number given; 0 is never one.
std::atomic<uint64_t> lastSerialNo{0};
} // namespace

DEVICE_MODULE::DEVICE_MODULE() : nSerialNo(++lastSerialNo), ScopeConverter(std::make_unique<CScope_Decoder>())
{
    ErrMsg::Log_Err_Src(210, "Enter 1", ErrMsg::Name_At::Second);
    try {
        if (Fail_ECAM_Create && Fail_ECAM_Create()) throw platform::app_error("E-CAM store refused");
        pECAM_DS = new ECAM_DS();
    } catch (const platform::app_error&) {
        Mod_Fail("ECAM obj created failed!");
    } catch (...) {
        Mod_Fail("UNKE");
    }
}

DEVICE_MODULE::~DEVICE_MODULE()
{
    // The link outlives these members (the base class frees it): its receive thread
    // lets go of the device's decoder and sample record before they go.
    if (pCOMM) {
        if (pCOMM->Get_Sample_DS() == &ScopeSampleDS) pCOMM->Set_Sample_DS(nullptr);
        if (pCOMM->Get_Scope_Decoder() == ScopeConverter.get()) pCOMM->Set_Scope_Decoder(nullptr);
    }
    delete pECAM_DS;
    pECAM_DS = nullptr;
    // The parameter-field worker is the device's own (created on first request).
    delete pParaFieldWorker;
    pParaFieldWorker = nullptr;
}

bool DEVICE_MODULE::Mod_Fail(const std::string& text, const std::source_location& where)
{
    Set_Last_Error(text);
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    return false;
}

bool DEVICE_MODULE::Mod_Fail(const std::string& method, const std::string& text, int line)
{
    Set_Last_Error(text);
    ErrMsg::Log_Err(400, text, "", "DEVICE_MODULE::" + method, line);
    return false;
}

void DEVICE_MODULE::Set_Station(int station) { DEVICE_CMD::Set_Station(station); }

void DEVICE_MODULE::FormupCom()
{
    try {
        if (pCOMM) {
            pCOMM->Set_Scope_Decoder(ScopeConverter.get());
            pCOMM->Set_Sample_DS(&ScopeSampleDS);
        } else
            MyShowMessage("the communication give to device is NULL");
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
    }
}

// ---------------- stations and axes ----------------
int DEVICE_MODULE::Get_Para_Station_No() const { return DevInf.Is_Kip_Family() ? 200 : ComInf.nStat; }

int DEVICE_MODULE::HWC_Get_Axis_Count() { return HWC_Worker.Get_DM_Unit_Total_Count(); }

int DEVICE_MODULE::Get_Axis_Count() { return DevInf.Is_Kip_Family() ? HWC_Get_Axis_Count() : 1; }

bool DEVICE_MODULE::Get_All_Axis_List(std::vector<int32_t>& list)
{
    list.clear();
    try {
        if (DevInf.Is_Kip_Family()) {
            for (size_t m = HWC_Worker.moduleList.size(); m-- > 0;) {
                Module_Base* mod = HWC_Worker.GetModule(uint32_t(m));
                if (!mod) continue;
                for (size_t u = 0; u < mod->unitList.size(); ++u) {
                    Unit_Info* unit = mod->GetUnit(int(u));
                    if (unit && unit->tableID >= 0) list.push_back(unit->stationID);
                }
            }
        } else {
            list.push_back(0);
        }
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

// ---------------- identity, number, captions ----------------
void DEVICE_MODULE::SetDevInf(DEV_INF inf)
{
    try {
        PrevDevInf = ReadDevInf;
        ReadDevInf = inf;
        DevInf = inf;
        ErrMsg::Log_Trace("DEVICE_SPEC szie=" + std::to_string(sizeof(DEVICE_SPEC)));
        Spec_Setup_by_DevInf(ReadDevInf);
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::Set_Dev_No(int number)
{
    nDevNo = number;
    return true;
}

int DEVICE_MODULE::Get_Dev_No() const { return nDevNo; }

std::string DEVICE_MODULE::Get_Dev_Title_Text() const
{
    std::string t = "[" + IniCfg::Get_Msg("ALL", 52, "Device") + fmt_int("#%02d", nDevNo) + "] " + " : " +
                    DevInf.Get_Model_Name();
    if (DevInf.Is_AB_Axis()) t += " " + DevInf.Get_Axis_Text();
    return t;
}

std::string DEVICE_MODULE::Get_Dev_Title_Text_With_State() const
{
    if (pCOMM && pCOMM->Is_Open())
        return Get_Dev_Title_Text() + ":" + ComInf.Get_Com_Text() + fmt_int("-SN:0x%02X", nStation) + " (online)";
    return Get_Dev_Title_Text() + " (offline)";
}

std::string DEVICE_MODULE::GetControlModeString(int axis, int source)
{
    try {
        int32_t value = 0;
        if (source == 1) {
            if (!pCOMM || !pCOMM->Is_Open())
                Raise(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
            if (!CMD_read_para_N(axis, 1, 1, 1, &value)) Raise(Get_Last_Error());
        }
        // Otherwise the value comes from the parameter data set, which the parameter layer
        // supplies; without it the mode is 0.
        const int mode = value & 0xFF;
        return IniCfg::Get_SysMsg("Vel_P101_Control_Mode", mode, "[" + std::to_string(mode) + "]");
    } catch (const platform::app_error& e) {
        Mod_Fail(e.what());
        return "---";
    }
}

// ---------------- scope-stream state ----------------
bool DEVICE_MODULE::Is_Comm_Scope_Running() const { return pCOMM && pCOMM->Is_Scope_Run() == 1; }

bool DEVICE_MODULE::Is_Scope_Running() const { return Scp_Spec_COMM_Mute == 1 && Is_Comm_Scope_Running(); }

bool DEVICE_MODULE::Can_Run_Low_Scope() const
{
    return pCOMM && pCOMM->ComInf.nCOMM_Type == 1 && pCOMM->ComInf.nBaud == 5;
}

bool DEVICE_MODULE::Set_Link_Receiver(platform::MsgHandle wnd, uint32_t msg)
{
    if (!pCOMM) return false;
    pCOMM->hScopeWnd = wnd;
    pCOMM->nScopeMsg = msg;
    return true;
}

bool DEVICE_MODULE::Read_Scope_Sample_Rate_Type(int axis, int32_t& type)
{
    type = 0;
    if (CMD_read_monitor_data(axis, -143, type)) return true;
    return Mod_Fail("DEVICE_MODULE::Read_Scope_Sample_Rate_Type() read monitor -143 failed!");
}

// ---------------- connection ----------------
bool DEVICE_MODULE::Connect()
{
    // The whole connect runs under the command lock: it may free the link and put
    // another in its place, and no command may run on a link being set up.
    std::lock_guard hold(csCMD);
    try {
        ErrMsg::Log_Trace("MMCONN (T211) Connect strat...");
        if (ComInf.nCOMM_Type == 4) {
            SerialPortInfo info;
            if (!info.ReenumeratorDevice(ComInf.nPort))
                ErrMsg::Log_Trace("Warning! :SerialPortInfo::ReenumeratorDevice() failed!");
        }
        COMM_FACTORY factory;
        if (pCOMM) {
            if (pCOMM->Is_Open()) {
                ErrMsg::Log_Trace("MMCONN OK D1");
                return true;
            }
            Release_Link_Users();
            factory.Free_Comm(pCOMM);
            pCOMM = nullptr;
        }
        pCOMM = factory.Create_Comm(ComInf.nCOMM_Type);
        if (!pCOMM) Raise("Unable to create COM object!");
        pCOMM->CloseCom();

        if (DevInf.Is_DovL_Family()) {
            ComInf.nSP_ID = 100;
            Connect_Scan_DovL();
        } else {
            ComInf.nSP_ID = 0;
        }
        pCOMM->ComInf = ComInf;

        const bool tcp = Is_TCP_Type(ComInf.nCOMM_Type);
        if (tcp) {
            if (!pCOMM->InitCom_TCP(ComInf.tcp_ip, ComInf.nPort))
                Raise("Unable to connect to " + ComInf.tcp_ip + "! : " + ErrMsg::Last_Msg_Text.get_own());
        } else if (!pCOMM->ReOpen()) {
            // The port's own reason (missing, in use, not permitted) in words first; a
            // port that opened and then failed has none, and the link's text says why.
            std::string why = pCOMM->hCom.open_failure();
            if (pCOMM->hCom.open_refused_in_use()) {
                const std::string path = platform::port_path(ComInf.nPort);
                if (const std::string holder = port_holder_text(this, path); !holder.empty())
                    why = "The port " + path + " is in use by this program's " + holder + ".";
            }
            const std::string link_text = ErrMsg::Last_Err_Text.get_own();
            if (!why.empty() && !link_text.empty()) why += " ";
            Raise("Unable to Initilize COM! : " + why + link_text);
        }
        platform::sleep_ms(2);
        ErrMsg::Log_Trace("MMCONN read info...");

        uint16_t w[2] = {};
        if (tcp) {
            Set_Station(1);
            // One attempt for the station read, without touching the link's own setting.
            BASE_COMM* link = pCOMM;
            if (!link->Request_With_Retry(1, [&] { return link->Read_N(255, REG_P3_000, 2, w); }))
                Raise("reading station failed!");
            Set_Station(int16_t(w[0]));
            if (!CMD_Read_DEV_INF(0, ReadDevInf)) Raise("Reading device ID failed! :" + Get_Last_Error());
            DevInf = ReadDevInf;
            ErrMsg::Log_Trace("MMCONN OK AT1");
            return true;
        }

        Set_Station(ComInf.nStat);
        BASE_COMM* link = pCOMM;
        if (link->Request_With_Retry(1, [&] { return link->Read_N(255, REG_P3_000, 2, w); })) {
            Set_Station(int16_t(w[0]));
        } else {
            // The port opened; the drive behind it did not answer. What happened on the
            // link, with its code, follows the system's text (taken before the disconnect
            // clears them).
            const std::string why = Link_Err_Msg(*link);
            DisConnect(discon_caller::Connect_No_Station);
            Raise("Initinalize COM failed! The port opened. " + why);
        }
        if (pCOMM->Is_Open()) {
            const int32_t zero = 0;
            if (!CMD_write_para_N(0, 3, 4, 1, &zero)) ErrMsg::Log_Trace("Write P3-04=0 failed! :" + Get_Last_Error());
            platform::sleep_ms(2);
            int32_t p3_008 = 0;
            if (CMD_read_para(0, 3, 8, p3_008) && p3_008 != 0) {
                for (int i = 0; i < 3; ++i)
                    if (CMD_write_para(0, 3, 8, 0)) break;
            }
            if (!ReadDeviceInformation()) Raise(Get_Last_Error());
            if (!Read_Motor_Barcode(0, MotorBarcode)) MotorBarcode.clear();
        }
        ErrMsg::Log_Trace("MMCONN DEVICE_MODULE::Connect OK");
        return true;
    } catch (const platform::app_error& e) {
        const std::string text = std::string("MMCONN exp:") + e.what();
        Mod_Fail(text);
        if (pCOMM) pCOMM->CloseCom();
        return false;
    }
}

bool DEVICE_MODULE::DisConnect(int caller)
{
    try {
        ErrMsg::Log_Trace("MMCONN DEVICE_MODULE::DisConnect enter, caller=" + std::to_string(caller));
        if (!pCOMM) return true;
        if (Is_Comm_Scope_Running()) SCP_Stop_Scope();
        pCOMM->CloseCom();
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::Connect_Scan_DovL()
{
    try {
        ErrMsg::Log_Trace("Enter DEVICE_MODULE::Connect_Scan_DovL()");
        COMM_FACTORY factory;
        auto free_link = [&](BASE_COMM* l) {
            if (l) factory.Free_Comm(l);
        };
        bool ok = false;
        {
            std::unique_ptr<BASE_COMM, decltype(free_link)> l(factory.Create_Comm(ComInf.nCOMM_Type), free_link);
            if (l) {
                l->ComInf = ComInf;
                l->ComInf.nSP_ID = 100;
                BASE_COMM* p = l.get();
                if (p->ReOpen()) {
                    uint16_t w[2] = {};
                    if (p->Request_With_Retry(1, [&] { return p->Read_N(nStation, REG_P3_000, 2, w); })) {
                        ErrMsg::Log_Trace("Dov/C-L connect via HCTL. (P3-05 is originally 1)");
                        ok = true;
                    }
                    p->CloseCom();
                }
            }
        }
        if (ok) return true;

        std::unique_ptr<BASE_COMM, decltype(free_link)> l(factory.Create_Comm(1), free_link);
        if (!l) return false;
        l->ComInf.nPort = ComInf.nPort;
        l->ComInf.nStat = 255;
        l->ComInf.nPtrl = 6;
        l->ComInf.nBaud = 3;
        l->ComInf.nCOMM_Type = 1;
        l->ComInf.nHW_CN_Port = 3;
        BASE_COMM* p = l.get();
        if (p->ReOpen()) {
            uint16_t w[2] = {};
            if (p->Request_With_Retry(3, [&] { return p->Read_N(255, REG_P3_000, 2, w); })) {
                const uint8_t st = uint8_t(w[0]);
                p->ComInf.nStat = st;
                const uint16_t on[2] = {1, 0};
                if (p->Request_With_Retry(3, [&] { return p->Write_N(st, REG_P3_005, 2, on); })) {
                    ErrMsg::Log_Trace("Dov/C-L connect via switching P3-05 to 1.");
                    ok = true;
                } else {
                    ErrMsg::Log_Trace("Dov/C-L connect via switching P3-05 to 1. failed");
                }
            } else {
                ErrMsg::Log_Trace("Dov/C-L failed switching P3-05 to 1.  ");
            }
            p->CloseCom();
        }
        return ok;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    }
}

bool DEVICE_MODULE::Connect_Scan_Modbus_DovL(int port, int& baud_idx, int& ptrl_idx, bool switch_p3_005)
{
    const uint32_t t0 = platform::tick_count();
    COMM_FACTORY factory;
    BASE_COMM* l = nullptr;
    try {
        bool found = false;
        for (int b = 0; b <= 5 && !found; ++b) {
            for (int p = 0; p <= 8 && !found; ++p) {
                l = factory.Create_Comm(1);
                if (!l) Raise("Unable to create COM object!");
                const std::string label = "Port=" + std::to_string(port) + ", buad=" + std::to_string(b) +
                                          ", protocol=" + std::to_string(p);
                if (!l->InitCom(port, b, p)) {
                    l->CloseCom();
                    Raise("COM port error!");
                }
                uint16_t w[2] = {};
                if (!l->Read_N(255, REG_P3_000, 2, w)) {
                    factory.Free_Comm(l);
                    l = nullptr;
                    platform::sleep_ms(100);
                    continue;
                }
                ErrMsg::Log_Trace(label + " Read P3-00 OK! station=" + std::to_string(int16_t(w[0])));
                baud_idx = b;
                ptrl_idx = p;
                found = true;
                if (switch_p3_005) {
                    const uint8_t st = uint8_t(w[0] & 0xFF);
                    const uint16_t on[2] = {1, 0};
                    if (!l->Write_N(st, REG_P3_005, 2, on)) {
                        ErrMsg::Log_Trace("Write P3.005=1 failed! stat=" + std::to_string(st));
                        Raise("Write P3.005=1 failed!");
                    }
                }
            }
        }
        if (!found) Raise("unable to scan the settings of Modbus!");
        factory.Free_Comm(l);
        l = nullptr;
        ErrMsg::Log_Trace("Success! Cost time=" + std::to_string(platform::tick_count() - t0));
        return true;
    } catch (const platform::app_error& e) {
        if (l) factory.Free_Comm(l);
        Set_Last_Error(e.what());
        ErrMsg::Log_Trace("Filed! Cost time=" + std::to_string(platform::tick_count() - t0));
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        return false;
    }
}

// ---------------- information reads ----------------
bool DEVICE_MODULE::ReadDeviceInformation()
{
    try {
        // The gate looks at the drive generation the device held before this read.
        const int ga = Servo_GA_ID;
        // The identity read takes the motor kind (PM.000) only when the model features the
        // device holds now (`Spec_Setup_by_DevInf`'s flags) include linear motors and the PM group.
        const bool had_motor_kind = Support_LPM && PM_GROUP_SUPPORTED;
        if (!CMD_Read_DEV_INF(0, ReadDevInf))
            Raise("COM is unable to read Device ID! <BR><BR>" + ErrMsg::Last_Err_Text.get_own());
        DevInf = ReadDevInf;
        if (DevInf.Is_Kip_Family()) return true;
        if (ga < 3) return true;
        const int32_t code = DevInf.Get_Dev01_Code();
        if (code == 0x30014 || code == 0x30017) {
            int32_t ax = 0;
            DevInf.nAxis_ID = CMD_read_para(0, 0, 80, ax) ? ax : 0;
        }
        const DEV_INF keep = DevInf;
        Spec_Setup_by_DevInf(ReadDevInf);
        DevInf.nAxis_ID = keep.nAxis_ID;
        // A drive of another model than the one the device was set up as had its motor
        // kind taken by that model's feature flags: a linear motor read as rotary, or a
        // PM.000 kept where the drive's model has none. It is taken again as the drive's
        // own model has it, so that the identity reads the same as every later read.
        const bool has_motor_kind = Support_LPM && PM_GROUP_SUPPORTED;
        if (has_motor_kind != had_motor_kind) {
            int32_t kind = 0;
            if (has_motor_kind && !CMD_read_motor_type(0, kind))
                Raise("COM is unable to read Device ID! <BR><BR>" + ErrMsg::Last_Err_Text.get_own());
            ReadDevInf.nRL = kind;
            DevInf.nRL = kind;
        }
        if (!Read_Scope_Sample_Rate_Type(0, nSmpRateType))
            ErrMsg::Log_Trace("Warning! Read Scope Sample Rate failed!");
        if (!CMD_read_monitor_data(0, -164, nMotorEncoderType))
            ErrMsg::Log_Trace("Warning! Read Motor Encoder Type failed!");
        if (!CMD_read_monitor_data(0, -173, nMotorResolution))
            ErrMsg::Log_Trace("Warning! Read Motor Resolution failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    } catch (...) {
        return Mod_Fail("UNKE");
    }
}

bool DEVICE_MODULE::Read_Dev_ID_Ver_Motor(DEV_INF& out)
{
    try {
        if (!CMD_Read_DEV_INF(0, out)) Raise("Read Device ID failed!");
        if (DevInf.Is_Kip_Family() || Servo_GA_ID < 3) return true;
        if (!Read_Scope_Sample_Rate_Type(0, nSmpRateType)) Raise("Read Scope Sample Rate failed!");
        if (!CMD_read_monitor_data(0, -164, nMotorEncoderType)) Raise("Read Motor Encoder Type failed!");
        if (!CMD_read_monitor_data(0, -173, nMotorResolution)) Raise("Read Motor Resolution failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    } catch (...) {
        return Mod_Fail("UNKE");
    }
}

bool DEVICE_MODULE::Read_Detail_Device_Info()
{
    try {
        if (!ReadModelInf_STD(Get_ParaM_Worker_Group_Table())) {
            Add_Msg_Time("Read Model Inoformation unsuccessfully!");
            platform::sleep_ms(300);
        }
        if (!ReadDeviceInformation()) Add_Msg_Time("Read Device Inoformation unsuccessfully!");
        return true;
    } catch (const platform::app_error& e) {
        return Mod_Fail(e.what());
    } catch (...) {
        return Mod_Fail("UNKE");
    }
}
