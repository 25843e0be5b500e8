// The analysis' own scope capture: the scope type for the drive, the channel set-up of
// each drive family (the Kip family's configuration file uploaded by FTP and its streaming
// capture, Vel-EP's four channels paired to 32 bits in the streaming twin of the type,
// everyone else's N channels with their own queues), the
// start and stop of the capture and the scope file of a finished capture.
//
// Between Scope_To_Run and Scope_To_Stop the link's receive thread writes the channel
// queues; the worker reads them only after the stop, and the stop takes the decoder away
// from the link under its scope lock, so a packet that arrives later loads nothing.
#include "analysis/CSysDist_Worker.h"

#include "Communication/BASE_COMM.h"
#include "stream/CScope_Decoder.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "stream/CQueue_Short.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "platform/WholeFile.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <cstdio>
#include <fstream>

namespace {
[[noreturn]] void Raise(const std::string& text) { throw platform::app_error(text); }

constexpr uint32_t kMainNotifyMsg = 0x819A;   // WM_APP + 410

BASE_COMM& Link_Of(Device* dev)
{
    if (!dev) Raise("No device for the system analysis!");
    BASE_COMM* link = dev->Get_Comm();
    if (!link) Raise("COM object is not set!");
    return *link;
}
} // namespace

std::filesystem::path CSysDist_Worker::Kip_CSV_File(int round)
{
    return platform::AppPaths::user_path("Data/ScopeMonItems/MyScopeConfigSysDist_" + std::to_string(round) + ".csv");
}

std::filesystem::path CSysDist_Worker::Scp_Save_Folder()
{
    std::string name = "SysDist";
    if (IniCfg::pAppIni) name = IniCfg::pAppIni->ReadString("SysDist", "Scp_Folder", name);
    if (name.empty()) name = "SysDist";
    std::filesystem::path folder(name);
    if (folder.is_relative()) folder = platform::AppPaths::user_path(name);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string CSysDist_Worker::Get_Bode_Status_Text() const
{
    return "bode_a now size=" + std::to_string(BodeA.nNowTotData) +
           ", bode_2nd now size=" + std::to_string(bode_2nd.nNowTotData) +
           ", Active Bode ID=" + std::to_string(pBodeWork ? pBodeWork->nLineID : 0);
}

int CSysDist_Worker::Get_Scope_Type_For_SysDist()
{
    try {
        if (DevInf.Get_Dev12_Code() == 0x100003) return 551;
        return nScpRateType == 0 ? 504 : 502;
    } catch (...) {
        return -1;
    }
}

bool CSysDist_Worker::Scope_Create_CSV_File(int rate_hz, int axis, const std::filesystem::path& file)
{
    try {
        int code = 0;
        switch (rate_hz) {
        case 8000: code = 0x24; break;
        case 16000: code = 0x25; break;
        case 10000: code = 0x26; break;
        case 20000: code = 0x27; break;
        default: Raise("Don't support the scope sample rate!");
        }
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // Written whole: a failed write leaves the previous configuration file in place.
        std::string text;
        char line[64];
        std::snprintf(line, sizeof line, "16, 2, 0x%X, 16\r\n", code);
        text += line;
        std::snprintf(line, sizeof line, "1,nor,%d,0x7A,int32\r\n", axis);
        text += line;
        std::snprintf(line, sizeof line, "2,nor,%d,0x79,int32\r\n", axis);
        text += line;
        std::string why;
        if (!platform::write_whole_file(file.string(), text, &why)) Raise("Open TXT file Failed ! " + why);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Worker::Scope_Setup_CH_Kip(int round)
{
    try {
        if (!dev) Raise("No device for the system analysis!");
        const std::filesystem::path file = Kip_CSV_File(round);
        const int rate = round == 2 ? 8000 : 16000;
        if (!Scope_Create_CSV_File(rate, nAxis, file)) Raise("Failed to create CSV files! :" + strErrMsg);
        if (!std::filesystem::exists(file)) Raise("The CSV file doesn't exist!");
        if (!ScpWorker_SysDist.Load_From_MyScopeConfig(&DevInf, file.string()))
            Raise("Failed to load the Scope CSV file!");
        BASE_COMM& link = Link_Of(dev);
        Trace("Set the scope decoder of the link");
        link.Set_Scope_Decoder(ScpWorker_SysDist.pDecoder);
        Trace("Set the scope decoder of the link OK");
        ScpWorker_SysDist.Set_Notify_Window(DEVICE_APP::Main_Window_Handle, kMainNotifyMsg);
        // The drive reads its scope configuration from the folder of its own files.
        if (!dev->FTP_Upload_File(file, "/lua/MyScopeConfig.csv"))
            Raise("Upload CSV via FTP failed! :" + dev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Worker::Scope_Setup_CH_Vel_EP(int)
{
    try {
        if (!dev) Raise("No device for the system analysis!");
        CSCOPE_WORKER& w = ScpWorker_SysDist;
        if (!w.InitScp(DevInf, int16_t(Get_Scope_Type_For_SysDist()), -1)) Raise(w.asLastErr);
        for (int i = 0; i < 4; ++i) {
            CSCP_CHITEM_II* ch = w.Get_CH(i);
            if (!ch) Raise("Setup CH failed!:" + std::to_string(i));
            const int code = (i % 2 == 0) ? dev->FW_SYSDIST_CH1_CMD : dev->FW_SYSDIST_CH2_CMD;
            if (!ch->Setup_Mon_Item_Short(0, 0, code)) Raise("Setup CH failed!:" + std::to_string(i));
        }
        w.Decide_All_CH_32bit_By_flag();
        w.Decide_All_CH_32bit_By_MonItem_Set();
        if (!w.Reset_Decoder()) Raise("Reset Scope Decoder Error!");
        Link_Of(dev).Set_Scope_Decoder(w.pDecoder);
        // The Vel-EP drive streams these channels in the streaming twin of the type; the
        // scope worker switches the capture to it and sizes the decoder's frames.
        if (!w.Convert_Setting_To_CSV()) Raise("Reset Scope Decoder of Vel-EP Error!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Worker::Scope_Setup_CH(int n, int m)
{
    try {
        if (!dev) Raise("No device for the system analysis!");
        CSCOPE_WORKER& w = ScpWorker_SysDist;
        if (n < 2 || n > 8) Raise("Setup CH failed!: channel count " + std::to_string(n));
        if (w.TotChNo != n && !w.InitCH(int16_t(n))) Raise("Setup CH failed!:" + w.asLastErr);
        w.SetScpType(int16_t(Get_Scope_Type_For_SysDist()));
        w.Get_CH(0)->Set_MonCmd(dev->FW_SYSDIST_CH1_CMD);
        w.Get_CH(1)->Set_MonCmd(dev->FW_SYSDIST_CH2_CMD);
        // The link must not load a queue while it is made anew.
        Link_Of(dev).Unbind_CH_Que();
        for (int i = 0; i < n; ++i) {
            CSCP_CHITEM_II* ch = w.Get_CH(i);
            if (!ch->DataQue->Create_Buffer(m)) Raise("CH QUE init failed!");
            ch->DataQue->Reset();
            ch->start = 0;
            ch->end = m;
            ch->Set_CH_Flag(0);
            ch->Set_32bit(true);
            ch->Set_EXT(false);
            ch->Show = true;
            ch->Max = double(INT32_MAX);
            ch->min = -2147483648.0;
        }
        w.Decide_All_CH_32bit_By_flag();
        w.Decide_All_CH_32bit_By_MonItem_Set();
        w.Decide_Decoder_Parser(dev->Scope_Sample_DS());
        Link_Of(dev).Set_Scope_Decoder(w.pDecoder);
        if (!w.Reset_Decoder()) Raise("Reset Scope Decoder Error!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Worker::Scope_To_Run()
{
    try {
        BASE_COMM& link = Link_Of(dev);
        CSCOPE_WORKER& w = ScpWorker_SysDist;
        dev->Set_Scope_Interpolation(true, 1, 0.0);
        link.nNotifyCnt = 256;
        link.Reset_Scope_Stream();
        dev->Set_Scope_Ignore_Packet_Num(0);
        if (DevInf.Is_Kip_Family()) {
            // The drive streams what the uploaded configuration names.
            if (!w.Run_Scope_HLLT()) Raise(w.asLastErr);
            return Scope_Started();
        }
        if (!w.Reset_Decoder()) Raise("Reset Scope Decoder Error!");
        // The decoder's reset arms the scope window's skip of the first packets; a round
        // needs every sample from the sweep's start, so the skip is taken back.
        dev->Set_Scope_Ignore_Packet_Num(0);
        if (!w.Write_CH_Cmd()) Raise("Write CH CMD failed!");
        Trace("Write P3-08 scope run:" + Get_Bode_Status_Text());
        const int32_t p308 = pBodeWork->Get_Scope_Run_Type();
        link.Set_Scope_Decoder(w.pDecoder);
        if (!w.pDecoder->resetScpDecoder(&w)) Raise(w.pDecoder->Get_Err_Msg());
        if (!dev->CMD_write_scope_run_cmd(0, p308))
            Raise("Write P3-08 CMD failed!: " + Module_Function.Get_Last_Error());
        Trace("  nP308=" + std::to_string(p308) + ", Scope Type=" + std::to_string(w.ScpType));
        return Scope_Started();
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Worker::Scope_Started()
{
    CSCOPE_WORKER& w = ScpWorker_SysDist;
    if (!pBodeWork || !w.Get_CH(0) || !w.Get_CH(1)) Raise("Setup CH failed!: no channels");
    bScopeRunning = true;
    pBodeWork->nCH1_idx = w.Get_CH(0)->Get_MonCmd();
    pBodeWork->nCH2_idx = w.Get_CH(1)->Get_MonCmd();
    return true;
}

bool CSysDist_Worker::Scope_To_Stop()
{
    Trace("call dev->CMD_write_scope_run_cmd(nAxis, 0) in Do_Stop_SysDist_Scan()  ==>stop Scope");
    bool ok = true;
    try {
        if (!dev) Raise("No device for the system analysis!");
        if (DevInf.Is_Kip_Family()) {
            if (!ScpWorker_SysDist.Stop_Scope_HLLT()) Raise(ScpWorker_SysDist.asLastErr);
        } else if (!dev->CMD_write_scope_run_cmd(0, 0))
            Raise("[Error]:Stop scope running failed! :" + dev->Get_Last_Error());
    } catch (const platform::app_error& e) {
        ok = Fail(e.what());
    }
    // Under the link's scope lock: once this returns no packet loads the worker's queues,
    // and the scope window binds its own decoder on its next run.
    // The serial links load the queues without the decoder: they let go of them too, so
    // late packets after the stop never write what the completion reads.
    if (dev && dev->Get_Comm()) {
        dev->Get_Comm()->Set_Scope_Decoder(nullptr);
        dev->Get_Comm()->Unbind_CH_Que();
    }
    if (ok)
        Trace("call dev->CMD_write_scope_run_cmd(nAxis, 0) in Do_Stop_SysDist_Scan() OK");
    return ok;
}

bool CSysDist_Worker::Assign_Scp_HWND_MSG(platform::MsgHandle wnd, uint32_t msg)
{
    if (dev) dev->Set_Link_Receiver(wnd, msg);
    ScpWorker_SysDist.Set_Data_Notify_Window(wnd, msg);
    ScpWorker_SysDist.Set_Notify_Window(DEVICE_APP::Main_Window_Handle, kMainNotifyMsg);
    return true;
}

bool CSysDist_Worker::Save_Scp_As_Files()
{
    try {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
        platform::Decode_DateTime(platform::Now(), y, mo, d, h, mi, s, ms);
        char when[40];
        std::snprintf(when, sizeof when, "%04d%02d%02d-%02d-%02d-%02d-%03d", y, mo, d, h, mi, s, ms);
        const std::string name = DevInf.Get_Model_Name() + "[" + std::to_string(nType) + "][" +
                                 std::to_string(nRatedCurrent) + "]" + (bRound2 ? "_Run2" : "_Run1") +
                                 (bLowFreq ? "_HaveLowFreq" : "_NoneLowFreq") + "_" + when + ".scp";
        std::filesystem::path file;
        // The model name comes from the drive: it must not lead the file out of the folder.
        if (!platform::safe_join(Scp_Save_Folder(), name, file)) Raise("Failed to save as Scp files!");
        Add_Msg_Time("SysDist to save as Scp files!:" + file.string());
        CScope_File_FV2001 writer;
        if (!writer.Save_As_Scp_File_FV2001(&ScpWorker_SysDist, file.string())) Raise("Failed to save as Scp files!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}
