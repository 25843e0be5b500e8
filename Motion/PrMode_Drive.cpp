#include "Motion/PrMode_Drive.h"

#include "Motion/PR_Path.h"
#include "Motion/PrMode_Unit.h"
#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Clock.h"

#include <array>

namespace pr_mode {

namespace {

bool is_three_axis_type(uint32_t def)
{
    const int t = int(def & 0xF);
    return t == PR_TYPE_LINEAR || t == PR_TYPE_HELICAL || t == PR_TYPE_CIRCULAR;
}

CParaM_MUnit* unit_of(DEVICE_MODULE& dev, int axis) { return dev.Get_ParaM_MUnit(axis < 0 ? 0 : axis); }

bool fail(std::string& failure, const std::string& text)
{
    failure = text;
    return false;
}

} // namespace

bool Is_Three_Axis_Drive(const DEVICE_MODULE& dev) { return uint32_t(dev.DevInf.Get_Dev01_Code()) == PR_THREE_AXIS_DEV01; }

bool Write_Path(DEVICE_MODULE& dev, int axis, int path, std::string& failure)
{
    if (axis == PR_NO_STATION) return fail(failure, PR_NO_STATION_TEXT);
    int g = 0, i = 0;
    CVT_PathNo_To_GPID(path, g, i);
    CParaM_MUnit* unit = unit_of(dev, axis);
    PathWords w;
    if (unit && Is_Three_Axis_Drive(dev) && Get_Path_Words(*unit, path, w) && is_three_axis_type(w.def)) {
        const std::array<int32_t, 3> data = Path_Axis_Words(*unit, path);
        for (int station = 0; station < 3; ++station) {
            const int32_t values[2] = {int32_t(w.def), data[size_t(station)]};
            if (!dev.CMD_write_para_N(station, g, i, 2, values)) return fail(failure, dev.Get_Last_Error());
        }
        for (int k = 0; k < 2; ++k) dev.PARA_Set_Modified_Sync_DS(0, g, i + k, false);
        return true;
    }
    if (!dev.PARA_Write_DS_To_Device(axis, g, i, 2)) return fail(failure, dev.Get_Last_Error());
    return true;
}

bool Write_All_Paths(DEVICE_MODULE& dev, const Write_All_Request& r, std::string& failure)
{
    if (r.axis == PR_NO_STATION) return fail(failure, PR_NO_STATION_TEXT);
    if (!dev.Is_Online())
        return fail(failure, IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
    int32_t version = 0, data_base = 0, user_base = 0;
    if (!dev.CMD_read_pr_statement_ver(version, data_base, user_base)) {
        Add_Msg_Time("Read PR-Mode B-Type Version=" + std::to_string(version));
        version = 0;
    }
    if (version == 1 && r.statements && !r.statements->CompileStatement())
        return fail(failure, "PrStatements->CompileStatement() failed!");
    if (r.supports_statements) {
        // Statement paths pointing into a program the drive does not hold would run the
        // wrong statements, so a failed conversion or statement write writes no path.
        CParaM_Worker* ds = dev.Get_ParaM_Worker();
        if (!ds || !ds->PR_Convert_Path_B_Type(version, r.path_count))
            return fail(failure, "PR-Statements convert B-Type unsuccessfully!");
        if (!dev.PR_Write_Statements(r.axis, r.statements)) {
            const std::string text = dev.Get_Last_Error();
            return fail(failure, text.empty() ? ErrMsg::Last_Msg_Text.get_own() : text);
        }
    }
    if (!dev.CMD_Enable_PR_Path_Writable(r.axis))
        return fail(failure, "Enable PR Path writable failed!" + dev.Get_Last_Error());
    for (int path = 1; path <= r.path_count; ++path) {
        if (!Write_Path(dev, r.axis, path, failure)) return false;
        if (r.written) r.written(path);
    }
    return true;
}

bool Read_Path(DEVICE_MODULE& dev, int axis, int path, std::string& failure)
{
    if (axis == PR_NO_STATION) return fail(failure, PR_NO_STATION_TEXT);
    int g = 0, i = 0;
    CVT_PathNo_To_GPID(path, g, i);
    int32_t words[2] = {0, 0};
    if (!dev.PARA_Read_Sync_DS(axis, g, i, words, 2)) return fail(failure, dev.Get_Last_Error());
    CParaM_MUnit* unit = unit_of(dev, axis);
    if (unit && Is_Three_Axis_Drive(dev) && is_three_axis_type(uint32_t(words[0]))) {
        for (int station = 1; station <= 2; ++station) {
            int32_t v = 0;
            if (!dev.CMD_read_para_N(station, g, i + 1, 1, &v)) return fail(failure, dev.Get_Last_Error());
            unit->Set_PR_Axis_Word(path, station, v);
        }
    }
    return true;
}

bool Read_Axis_Words(DEVICE_MODULE& dev, int path_count, std::string& failure)
{
    CParaM_MUnit* unit = unit_of(dev, 0);
    if (!unit || !Is_Three_Axis_Drive(dev)) return true;
    unit->Clear_PR_Axis_Words();
    for (int path = 1; path <= path_count; ++path) {
        PathWords w;
        if (!Get_Path_Words(*unit, path, w) || !is_three_axis_type(w.def)) continue;
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        for (int station = 1; station <= 2; ++station) {
            int32_t v = 0;
            if (!dev.CMD_read_para_N(station, g, i + 1, 1, &v)) return fail(failure, dev.Get_Last_Error());
            unit->Set_PR_Axis_Word(path, station, v);
        }
    }
    return true;
}

bool Run_Path(DEVICE_MODULE& dev, int axis, int path, bool& servo_off, std::string& failure)
{
    servo_off = false;
    if (axis == PR_NO_STATION) return fail(failure, PR_NO_STATION_TEXT);
    bool on = false;
    if (!dev.CMD_Is_ServoON(axis, on)) return fail(failure, dev.Get_Last_Error());
    if (!on) {
        servo_off = true;
        return fail(failure, IniCfg::Get_Msg("PrMode_F", 31,
                                             "To trigger Position Command, you have set Servo on firstly!"));
    }
    if (!dev.CMD_write_para(axis, 5, 7, path)) return fail(failure, dev.Get_Last_Error());
    return true;
}

bool Stop_Path(DEVICE_MODULE& dev, int axis, std::string& failure)
{
    if (axis == PR_NO_STATION) return fail(failure, PR_NO_STATION_TEXT);
    if (!dev.CMD_write_para(axis, 5, 7, 1000)) return fail(failure, dev.Get_Last_Error());
    return true;
}

Monitor_Poll Poll_Monitor(DEVICE_MODULE& dev, int axis)
{
    Monitor_Poll p;
    if (axis == PR_NO_STATION) {
        p.failure = PR_NO_STATION_TEXT;
        return p;
    }
    if (!dev.Is_Online()) {
        p.link_closed = true;
        return p;
    }
    int32_t v = 0;
    if (!dev.CMD_read_para_N(axis, 5, 7, 1, &v)) {
        p.failure = dev.Get_Last_Error();
        return p;
    }
    p.ok = true;
    p.value = v;
    return p;
}

Pr_Monitor::Pr_Monitor(std::function<uint32_t()> ticks) : ticks_(std::move(ticks))
{
    if (!ticks_) ticks_ = [] { return platform::tick_count(); };
}

bool Pr_Monitor::Set_Enabled(DEVICE_MODULE& dev, bool on)
{
    on_ = on && dev.Is_Online();
    polled_ = false;
    return on_ == on;
}

bool Pr_Monitor::Tick(DEVICE_MODULE& dev, int axis, Monitor_Poll& poll)
{
    if (!on_) return false;
    const uint32_t now = ticks_();
    if (polled_ && now - last_ < PERIOD_MS) return false;
    polled_ = true;
    last_ = now;
    poll = Poll_Monitor(dev, axis);
    if (poll.link_closed) on_ = false;
    return true;
}

bool Store_Page_Values(DEVICE_MODULE& dev, int axis, const std::vector<Page_Value>& values, std::string& failure)
{
    if (axis == PR_NO_STATION) return fail(failure, PR_NO_STATION_TEXT);
    for (const Page_Value& v : values)
        if (!dev.PARA_Check_Value_By_Text(axis, v.group, v.index, v.text)) return fail(failure, dev.Get_Last_Error());
    for (const Page_Value& v : values)
        if (!dev.PARA_Set_Value_By_Text(axis, v.group, v.index, v.text, false, 3)) return fail(failure, dev.Get_Last_Error());
    return true;
}

} // namespace pr_mode
