// Starting and stopping an ordinary capture on the drive: the channels' monitor
// selections, the run command on P3.008 and the stop.
//
// Failures follow the worker's pattern: an app_error raised inside is logged (code 404)
// and its text kept in asLastErr. A start's callers read the shared last-error text after
// a step returned false, so a step that fails without asking the drive anything puts its
// own text there too; a refused drive request leaves the link's text in it.
#include "Scope/CSCOPE_WORKER.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "Scope/Scope_spec.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "stream/SCOPE_SAMPLE_DS.h"

#include <cstdio>
#include <string>

namespace {

// A failure found without a drive request: its text also becomes the shared text.
[[noreturn]] void Refuse(const std::string& text)
{
    ErrMsg::Last_Msg_Text = text;
    throw platform::app_error(text);
}

// A failure of a drive request: the link has left its own text in the shared text.
[[noreturn]] void Fail(const std::string& text) { throw platform::app_error(text); }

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

// What a start needs before it writes anything to the drive: a base channel, a plot width
// and, for the low-rate types, a period that fits the run command's bits 4 to 7 (a value
// outside 0 to 15 would change the command itself). Gives the base channel.
CSCP_CHITEM_II& Check_Start(CSCOPE_WORKER& w, int32_t width)
{
    CSCP_CHITEM_II* base = w.Find_Base_CH();
    if (!base) Refuse("Base CH not found!");
    if (width <= 0) Refuse("Plot width must be above 0!");
    if (Is_Low_Rate_Scope_Type(w.ScpType) && (w.nLowRatePeriod < 0 || w.nLowRatePeriod > 15))
        Refuse("Low rate period out of range!");
    return *base;
}

std::string Text_Of(const char* format, int a, int b, int c, int d, int e)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b, c, d, e);
    return buf;
}

} // namespace

bool CSCOPE_WORKER::Set_Scope_Run(int32_t plot_width)
{
    BASE_COMM* armed = nullptr;   // the link taking stream frames before the run command went out
    int was_running = 0;          // its flag before
    try {
        Set_Scp_File_Name("");
        asCaptionNote.clear();
        if (!Process_CH_Merged()) Refuse(asLastErr);
        // Everything a start needs is checked before the drive hears of it.
        Device& dev = Need_Device(pDevice);
        BASE_COMM& link = Need_Link(dev);
        Check_Start(*this, plot_width);
        if (ScpUnitParaBin.Read_all_paras(dev, nullptr)) {
            ScpUnitParaBin.Set_All_Usage(1);
            Process_CH_Unit_Cvt_Opt();
        } else {
            // The capture runs on without unit conversion.
            ScpUnitParaBin.Set_All_Usage(0);
            const std::string msg =
                "Unable to convert UNIT for mm unit! <BR> Read Uint paras failed! :" + dev.Get_Last_Error();
            Log_Failure("Set_Scope_Run", msg);
            Add_Msg_Time(msg);
        }
        StopCond.bMet = false;
        StopCond.bReached = false;
        StopCond.nCount = 0;
        StopCond.nReadPos = 0;
        if (!Reset_Decoder()) Fail(ErrMsg::Last_Msg_Text.get_own());
        if (!pDecoder->resetScpDecoder(this)) Refuse(pDecoder->Get_Err_Msg());
        if (!Write_CH_Cmd()) Fail(ErrMsg::Last_Msg_Text.get_own());
        platform::sleep_ms(5);
        // A link that drops frames until its flag is up takes them from before the run
        // command on: the drive streams as soon as it takes the command.
        if (link.Drops_Frames_While_Stopped()) {
            was_running = link.Is_Scope_Run();
            link.Set_Scope_Run(1);
            armed = &link;
        }
        if (!Write_ScpCmd(plot_width)) Fail(ErrMsg::Last_Msg_Text.get_own());
        link.Set_Scope_Run(1);
        dtPC_Start = platform::Now();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Set_Scope_Run", e.what());
    }
    // A refused run command leaves the link's flag as it found it.
    if (armed) armed->Set_Scope_Run(was_running);
    return false;
}

bool CSCOPE_WORKER::Reset_Decoder()
{
    try {
        Device& dev = Need_Device(pDevice);
        BASE_COMM& link = Need_Link(dev);
        // The link lets go of the queues before they are emptied; once Unbind_CH_Que has
        // returned no receive thread is inside a packet that loads into them.
        link.Unbind_CH_Que();
        SCOPE_SAMPLE_DS& rec = dev.Scope_Sample_DS();
        link.With_Scope_Lock([&rec] { rec.Clear_Bytes(); });
        for (int32_t i = 0; i < TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i)) ch->DataQue->Reset();
        link.Reset_Scope_Stream();
        // Slots the worker does not have get no queue; the loaders skip a null one.
        CQueue_Short* q[8] = {};
        for (int32_t i = 0; i < 8; ++i)
            if (CSCP_CHITEM_II* ch = Get_CH(i)) q[i] = ch->DataQue.get();
        link.Set_CH_Que(q);
        link.ignorePktNum = 3;
        // Only the file's auxiliary value: the low-rate period stays for the run command.
        nScpAux = 0;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Reset_Decoder", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Write_CH_Cmd()
{
    try {
        Device& dev = Need_Device(pDevice);
        int32_t n = 0;
        if (!CSCOPE_MANAGER::Spec_Support_CH_Size(ScpType, n)) Refuse("Not found the scope spec of supporting CH size!");
        if (ScpType == 552 || ScpType == 562) n = 4;
        for (int32_t i = 0; i < n && i < TotChNo; ++i) {
            CSCP_CHITEM_II* ch = Get_CH(i);
            if (!ch) continue;
            const int32_t code = ch->Make_MonCmdRipe(ScpType);
            int32_t group = 0, index = 0;
            if (!pScpSpec || !pScpSpec->Get_CH_Para_Addr(i, group, index)) Refuse(dev.Get_Last_Error());
            ErrMsg::Log_Trace(Text_Of("CH[%d]: gid=%d, pid=%d, value=%d(0x%X)", i, group, index, code, code));
            if (!dev.CMD_write_para(0, group, index, code))
                Fail("CH" + std::to_string(i + 1) + " : Write CMD failed!: " + dev.Get_Last_Error());
            platform::sleep_ms(5);
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Write_CH_Cmd", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Write_ScpCmd(int32_t plot_width)
{
    try {
        Device& dev = Need_Device(pDevice);
        int32_t cmd = 0;
        if (!CSCOPE_MANAGER::Spec_P308_CMD(ScpType, cmd)) Refuse("Get scope rate HZ failed!");
        BASE_COMM& link = Need_Link(dev);
        const CSCP_CHITEM_II& base = Check_Start(*this, plot_width);
        if (DevInf_Scp.Is_Gen2_Scope_Type() && !dev.CMD_write_para(0, 2, 30, 7))
            Fail("Wrtie P2-30 failed! <br>" + ErrMsg::Last_Msg_Text.get_own());
        if (Is_Low_Rate_Scope_Type(ScpType)) cmd += nLowRatePeriod * 16;
        const int32_t size = 2 * (base.nQueSize / plot_width) + 10;
        nLowRateNotifySize = size;
        link.nNotifyCnt = size;
        if (pDecoder) pDecoder->Set_Data_Size(size);
        if (!dev.CMD_write_para(0, 3, 8, cmd)) Fail("Wrtie P3.008 failed! <br>" + dev.Get_Last_Error());
        ErrMsg::Log_Trace("   Write_ScpCmd() nScopeType=" + std::to_string(ScpType) + ", nP308Cmd=" +
                          std::to_string(cmd) + ", nScope_Data_Size_To_PM=" + std::to_string(size));
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Write_ScpCmd", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Close_ScpCmd()
{
    try {
        Device& dev = Need_Device(pDevice);
        const int32_t stop = 0;
        if (!dev.CMD_write_para_N(0, 3, 8, 1, &stop)) {
            // The device's text names the write and puts the link's reason after a line
            // break, which a message shows apart or not at all: the user is told first that
            // the drive did not take the stop, and why.
            ErrMsg::Log_Trace(dev.Get_Last_Error());
            BASE_COMM* link = dev.Get_Comm();
            std::string why = link ? link->Get_Err_Words() : std::string();
            const size_t text = why.find(' ');
            if (text == std::string::npos || why.find_first_not_of(' ', text) == std::string::npos)
                why += "the drive did not answer";
            Fail("The drive did not take the stop (P3.008 = 0): " + why);
        }
        dtPC_End = platform::Now();
        if (DevInf_Scp.Is_Gen2_Scope_Type() && !dev.CMD_write_para(0, 2, 30, -7)) Fail(dev.Get_Last_Error());
        Process_PC_Time_Axis_Base();
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Close_ScpCmd", e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Setup_CH_Setting(int32_t slot, int32_t axis, int32_t mon_type, int32_t raw_code, bool is_32bit,
                                     bool ext)
{
    try {
        CSCP_CHITEM_II* ch = Get_CH(slot);
        if (!ch) Refuse("The CH is not exist!");
        ch->Setup_Mon_Item_Short(int16_t(axis), mon_type, raw_code);
        ch->Set_CH_Flag((is_32bit ? SCP_CH_FLAG_32BIT : 0) + (ext ? SCP_CH_FLAG_EXT : 0));
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure("Setup_CH_Setting", e.what());
    }
    return false;
}
