// The drive commands of a system analysis. Each write goes through the device's command
// layer (one command lock per write); the pauses of the mode switch run on the program
// clock, so tests pass them without waiting.
#include "analysis/CSysDist_Module_Function.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstring>

namespace {

// A trace record under the calling method's own name and the line of the call.
void Trace(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(200, text, ErrMsg::Name_At::First, where);
}
} // namespace

bool CSysDist_Module_Function::Fail(const std::string& text, const std::source_location& where)
{
    strErrMsg = text;
    ErrMsg::Log_Err(404, strErrMsg, ErrMsg::Name_At::First, where);
    return false;
}

void CSysDist_Module_Function::Write(int group, int index, int32_t value, const std::string& fail_text)
{
    if (!pDevice) throw platform::app_error("No device for the system analysis!");
    if (!pDevice->CMD_write_para(nAxis, group, index, value)) throw platform::app_error(fail_text);
}

bool CSysDist_Module_Function::Read_Barcode(char* buffer, int32_t axis)
{
    try {
        Trace("      Read Barcode");
        if (!buffer) throw platform::app_error("No barcode buffer!");
        buffer[0] = '\0';
        std::string text;
        if (pDevice && pDevice->Read_Motor_Barcode(axis, text)) {
            const size_t n = std::min<size_t>(text.size(), 23);
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
        Trace(std::string("      Read Barcode result=") + buffer);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool CSysDist_Module_Function::Switch_Resonance_Suppression_Off()
{
    try {
        Trace("      關閉自動抑振 : P2-47.X=0");
        if (!pDevice) throw platform::app_error("No device for the system analysis!");
        const int32_t v = pDevice->DevInf.Is_Gen2() ? 0 : int32_t(nSaved_P247 & ~0xFu);
        Write(2, 47, v, "Write P2.047.X=0 Failed!");
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Module_Function::Write_SysDist_Settings(int32_t h229, int32_t h230, int32_t h231, int32_t h232,
                                                      int32_t h233, int32_t h234)
{
    try {
        const int32_t v[6] = {h229, h230, h231, h232, h233, h234};
        for (int i = 0; i < 6; ++i)
            Trace("      CMD Write H2" + std::to_string(29 + i) + "=" + std::to_string(v[i]));
        if (!pDevice) throw platform::app_error("No device for the system analysis!");
        for (int i = 0; i < 6; ++i) {
            const int index = 29 + i;
            if (!pDevice->CMD_write_para(nAxis, -2, index, v[i]))
                throw platform::app_error("Write H2-" + std::to_string(index) + " failed! :" + pDevice->Get_Last_Error());
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Module_Function::Write_SysDist_Cmd_H228(int32_t value)
{
    try {
        Trace("      CMD Write H228=" + std::to_string(value));
        if (!pDevice) throw platform::app_error("No device for the system analysis!");
        if (!pDevice->CMD_write_para(nAxis, -2, 28, value))
            throw platform::app_error("Write H2-28 8=" + std::to_string(value) + " Exception! : " +
                                      pDevice->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CSysDist_Module_Function::Switch_Control_Mode_SW(uint8_t mode, int32_t p101)
{
    try {
        Trace("      CMD Write Control mode=" + std::to_string(p101));
        if ((p101 & 0xFF) == 11) {
            Trace("      Control mode 11 kept: nothing written");
            return true;
        }
        if (!pDevice) throw platform::app_error("No device for the system analysis!");
        const int32_t set = pDevice->nSpec_ID_SWCMW;
        // Pauses after each write (ms): P1-01, P2-08, P5-01 := 0, P5-01 := run.
        uint32_t pause[4];
        int32_t run = 1;
        if (set == 200101) {
            pause[0] = pause[1] = pause[2] = 5;
            pause[3] = 600;
            run = pDevice->DevInf.nVer >= 1038 ? 12 : 1;
        } else if (set == 200102) {
            pause[0] = pause[1] = 15;
            pause[2] = 25;
            pause[3] = 15;
        } else if (set == 200103) {
            Trace("   DDGGSS2 GA3 SysDist");
            pause[0] = pause[1] = 15;
            pause[2] = 25;
            pause[3] = 600;
        } else {
            // A switch that never happened must not pass for one.
            throw platform::app_error("Unknown control-mode switch set: " + std::to_string(set));
        }
        const int32_t value = int32_t((uint32_t(p101) & ~0xFFu) | mode);
        Write(1, 1, value, "Write P1.001 Failed!");
        platform::sleep_ms(pause[0]);
        Write(2, 8, DEVICE_CMD_Settings::Switch_Code(), "Write P2.008 Failed!");
        platform::sleep_ms(pause[1]);
        Write(5, 1, 0, "Write P5.001 Failed!");
        platform::sleep_ms(pause[2]);
        Write(5, 1, run, "Write P5.001 Failed!");
        platform::sleep_ms(pause[3]);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}
