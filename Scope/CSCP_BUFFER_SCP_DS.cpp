/*
 * Packs a buffered capture's settings and its four channel selections into nine consecutive
 * parameter words, sends them in one call and reports the outcome as a bool. The words are
 * composed afresh on each write; the dumps only read the stored fields.
 */
#include "Scope/CSCP_BUFFER_SCP_DS.h"

#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_CMD.h"
#include "platform/Error.h"

bool Is_Low_Rate_Scope_Type(int32_t t) { return t == 211 || t == 411 || t == 505 || t == 506; }

bool CSCP_BUFFER_SCP_DS::Write_To_Device(DEVICE_CMD& cmd, int32_t scope_type)
{
    try {
        // P0.069 to P0.077. The sums wrap at 32 bits like the drive's words.
        int32_t v[9];
        // Fields are added, not masked: rate 2, type 1 and mode 1 give 1 + 32 + 256 + 65536 =
        // 0x10121, while a rate of 16 already carries into the type's bits.
        v[0] = int32_t(1u + uint32_t(SampleRate) * 16u + uint32_t(nOp_type) * 256u + uint32_t(Over_Mode) * 65536u);
        v[1] = CH_Src_Idx;
        v[2] = Compared_Val;
        v[3] = 0;
        // Fills P0.073 to P0.076. Unless scope_type is -1, which returns the stored word, this
        // also updates each channel's nMonCmdRipe and address flag.
        for (int i = 0; i < 4; ++i) v[4 + i] = aCH[i].Make_MonCmdRipe(scope_type);
        v[8] = Last_ms;
        // Traced before sending, so the words are on record even when the write fails.
        for (int i = 0; i < 9; ++i)
            ErrMsg::Log_Trace(Str_Printf("P0.%03d = 0x%08X(%d)", 69 + i, unsigned(v[i]), v[i]));
        if (cmd.CMD_write_para_N(0, 0, 69, 9, v)) return true;
        const std::string msg = "Write P.0.69~P0.077 failed! : " + cmd.Get_Last_Error();
        ErrMsg::Log_Trace(msg);
        throw platform::app_error(msg);
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        return false;
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::Second);
        return false;
    }
}

// The channel lines show nMonCmdRipe as last composed, so a dump taken before the write can show
// older words.
void CSCP_BUFFER_SCP_DS::Show_Debug_Info(const std::string& title) const
{
    ErrMsg::Log_Trace("======Buffered SCP Settings : " + title);
    ErrMsg::Log_Trace(Str_Printf("  SampleRate=%d, nOp_type=%d, Over_Mode=%d, CH_Src_Idx=%08X(%d), Compared_Val=%d, "
                                 "Last_ms=%d",
                                 SampleRate, nOp_type, Over_Mode, unsigned(CH_Src_Idx), CH_Src_Idx, Compared_Val,
                                 Last_ms));
    for (const auto& ch : aCH) ch.Show_Debug_Info();
}

// Clear() leaves asDefName and asDir alone, so they may still be shown after a reset.
void LONG_TERM_SCP_DS::Show_Debug_Info(const std::string& title) const
{
    ErrMsg::Log_Trace("=====> LT SCP : " + title);
    ErrMsg::Log_Trace(Str_Printf("bEnableLongTerm=%d, sec_period=%d, size_period=%d, nFileCnt=%d, ",
                                 int(bEnableLongTerm), sec_period, size_period, nFileCnt));
    ErrMsg::Log_Trace("Def name=" + asDefName + ", Dir=" + asDir);
}
