// An axis's cam between the store and the drive: its E-CAM parameters (P5-19, P5-81 ..
// P5-92) and its table, one value per request through the data array window (P5-11 the
// address register, P5-12 the data register that moves on with each access). Every check
// (support, password, sizes, ranges, the engaged cam, P5-19's conversion) is made before
// the first write; the window is used inside one data-window session of the device.
#include "device/ECAM_DS.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"

#include <cmath>

namespace {
const std::string kBr = "\n";

bool fail(ECAM_DS* s, const std::string& text)
{
    s->strLastErr = text;
    return false;
}

bool supported(DEVICE_MODULE& d)
{
    if (d.DevInf.Get_Series_Type() == 4 && d.DevInf.Get_Dev2() != 3) return false;
    return d.SW_ECAM_NODE;
}
std::string unsupported_text()
{
    return IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT a supported Servo!");
}

// The drive's parameters are password-protected when the word at 0x050A reads 0 (only
// models that have it).
bool password_test(ECAM_DS* s, DEVICE_MODULE& d, const DEV_INF& inf)
{
    const int32_t code = inf.Get_Dev01_Code();
    if (!((code == 0x30004 && inf.nVer >= 0x402) || code == 0x30007)) return true;
    uint16_t w = 0;
    if (!d.CMD_Read_By_Addr(0, 0x050A, 1, &w)) return fail(s, d.Get_Last_Error());
    if (w == 0)
        return fail(s, IniCfg::Get_Global_Value_Text(28, "Password protection has been enabled!") + kBr +
                           IniCfg::Get_Global_Value_Text(27, "It can't load parameter from Drive!"));
    return true;
}

CParaM_Item p519_item(const uint16_t* cfg, int fmt)
{
    CParaM_Item item;
    item.Set_Config(5, 19, fmt, cfg);
    return item;
}
double pow10i(int d)
{
    double v = 1;
    for (int i = 0; i < d; ++i) v *= 10;
    return v;
}
} // namespace

double ECAM_P519_From_Raw(int32_t raw, const uint16_t* cfg, int fmt, double current)
{
    if (!cfg) return raw;
    const CParaM_Item item = p519_item(cfg, fmt);
    if (item.Is_Read_Only()) return current;
    if (item.Is_32Bit()) return raw / 1e6;
    return raw / pow10i(item.Get_Decimal_Places());
}

bool ECAM_P519_To_Raw(double scale, const uint16_t* cfg, int fmt, int32_t& raw, bool& read_only)
{
    read_only = false;
    double factor = 1e6;
    if (cfg) {
        const CParaM_Item item = p519_item(cfg, fmt);
        if (item.Is_Read_Only()) {
            read_only = true;
            return false;
        }
        if (!item.Is_32Bit()) factor = pow10i(item.Get_Decimal_Places());
    }
    const double v = std::trunc(scale * factor);
    if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) return false;
    raw = int32_t(v);
    return true;
}

bool ECAM_Read_From_Drive(ECAM_DS* s, int axis)
{
    if (!s) return false;
    if (axis < -1 || axis >= ECAM_DS::kAxes) return fail(s, "The axis id is error!");
    if (!s->pDevice) return fail(s, "The device of the E-CAM store is not set!");
    DEVICE_MODULE& d = *s->pDevice;
    DEV_INF inf;
    if (!d.CMD_Read_DEV_INF(0, inf)) return fail(s, d.Get_Last_Error());
    s->DevInf = inf;
    s->nAxisCount = inf.Get_Axis_Count();
    if (!supported(d)) return fail(s, unsupported_text());
    if (!password_test(s, d, s->DevInf)) return false;

    std::vector<int> axes;
    if (axis >= 0) axes.push_back(axis);
    else
        for (int a = 0; a < s->nAxisCount && a < ECAM_DS::kAxes; ++a) axes.push_back(a);

    const std::string para_fail = "Read CAM Parameters failed! :" + kBr;
    for (int a : axes) {
        int32_t v[12];
        if (!d.CMD_read_para_N(a, 5, 81, 12, v)) return fail(s, para_fail + d.Get_Last_Error());
        for (int k = 0; k < 12; ++k) s->Para[a].P5_8x(k) = v[k];
        int32_t raw = 0;
        if (!d.CMD_read_para(a, 5, 19, raw)) return fail(s, para_fail + d.Get_Last_Error());
        uint16_t cfg[16] = {};
        if (d.CMD_read_para_config(a, 5, 19, 16, cfg))
            s->Para[a].dP5_19 = ECAM_P519_From_Raw(raw, cfg, d.Cfg_Fmt_Ver, s->Para[a].dP5_19);
        else
            s->Para[a].dP5_19 = raw;
    }
    for (int a : axes) {
        CECAMTABLE& t = s->Tables[a];
        const int32_t n = s->Para[a].nP5_82;
        if (n < 5 || n > 720 || !t.Check_Area_Size(n + 1)) {
            t.Check_Area_Size(0);
            return fail(s, t.strErr);
        }
        DEVICE_CMD::Data_Window_Session window(d);
        if (!d.CMD_write_para(a, 5, 11, s->Para[a].nP5_81))
            return fail(s, "Wrtie P5-11 CAM setting failed! " + kBr + d.Get_Last_Error());
        for (int32_t k = 0; k <= n; ++k) {
            int32_t v = 0;
            // Each read moves the drive's address on: never asked twice.
            if (!d.CMD_read_para_once(a, 5, 12, v))
                return fail(s, "Read CAM Table Data failed! " + kBr + d.Get_Last_Error());
            t.pPos[size_t(k)] = v;
        }
    }
    return true;
}

bool ECAM_Write_To_Drive(ECAM_DS* s, int axis, bool w83)
{
    if (!s) return false;
    if (axis < 0 || axis >= ECAM_DS::kAxes) return fail(s, "The axis id is error!");
    if (!s->pDevice) return fail(s, "The device of the E-CAM store is not set!");
    DEVICE_MODULE& d = *s->pDevice;
    const ECAM_PARA& p = s->Para[axis];
    const CECAMTABLE& t = s->Tables[axis];
    DEV_INF inf;
    if (!d.CMD_Read_DEV_INF(axis, inf)) return fail(s, d.Get_Last_Error());
    if (!supported(d)) return fail(s, unsupported_text());
    if (!password_test(s, d, inf)) return false;

    int32_t size = 0;
    if (!d.CMD_read_para(axis, 5, 10, size))
        return fail(s, "Wrtie CAM : Read CAM Parameter P5-10 failed! " + kBr + d.Get_Last_Error());
    // The block holds P5-82 + 1 values from P5-81 on.
    if (p.nP5_81 < 0 || int64_t(p.nP5_81) + p.nP5_82 + 1 > size)
        return fail(s, IniCfg::Get_Msg("E_CAM_F", 37,
                                       "The sum of the data arrary start position and E-CAM points exceeds the total "
                                       "data array size") +
                           " (" + std::to_string(size) + ")!");
    if (p.nP5_82 < 5 || p.nP5_82 > 720)
        return fail(s, IniCfg::Get_Msg("E_CAM_F", 12, "Area size out of range! Must in 5~720."));
    if (w83 && (p.nP5_83 < 1 || p.nP5_83 > 32767))
        return fail(s, IniCfg::Get_Msg("E_CAM_F", 12, "Area size out of range! Must in 1~32767."));
    if (w83 && (p.nP5_84 < 10 || p.nP5_84 > 1073741824))
        return fail(s, IniCfg::Get_Msg("E_CAM_F", 12, "Area size out of range! Must in 10~1073741824."));
    if (!t.bArray || t.nPoints != p.nP5_82 + 1 || t.pPos.size() < size_t(t.nPoints))
        return fail(s, "The E-CAM table does not hold P5-82 + 1 points!");

    int32_t p588 = 0;
    if (!d.CMD_read_para(axis, 5, 88, p588))
        return fail(s, IniCfg::Get_Msg("E_CAM_F", 22, "Read CAM Parameter P5-88 failed!") + ": " + kBr +
                           d.Get_Last_Error());
    if ((p588 & 0x0F) != 0) return fail(s, IniCfg::Get_Msg("E_CAM_F", 23, "E-CAM command now is ON!"));

    // P5-19 goes out in the unit its configuration gives; without a configuration in
    // millionths, as the drive's 32-bit scale.
    uint16_t cfg[16] = {};
    const bool have_cfg = d.CMD_read_para_config(axis, 5, 19, 16, cfg);
    int32_t raw19 = 0;
    bool read_only = false;
    if (!ECAM_P519_To_Raw(p.dP5_19, have_cfg ? cfg : nullptr, d.Cfg_Fmt_Ver, raw19, read_only) && !read_only)
        return fail(s, "Wrtie P5-19 CAM setting failed! " + kBr + "P5-19 = " + std::to_string(p.dP5_19) +
                           " does not fit the parameter!");

    if (!read_only && !d.CMD_write_para(axis, 5, 19, raw19))
        return fail(s, "Wrtie P5-19 CAM setting failed! " + kBr + d.Get_Last_Error());
    if (!d.CMD_write_para(axis, 5, 81, p.nP5_81))
        return fail(s, "Wrtie P5-81 CAM setting failed! " + kBr + d.Get_Last_Error());
    {
        DEVICE_CMD::Data_Window_Session window(d);
        if (!d.CMD_write_para(axis, 5, 11, p.nP5_81))
            return fail(s, "Wrtie P5-11 CAM setting failed! " + kBr + d.Get_Last_Error());
        if (!d.CMD_write_para(axis, 5, 82, p.nP5_82))
            return fail(s, "Wrtie P5-82 failed! " + kBr + d.Get_Last_Error());
        if (w83) {
            const int32_t v[2] = {p.nP5_83, p.nP5_84};
            if (!d.CMD_write_para_N(axis, 5, 83, 2, v))
                return fail(s, "Wrtie P5-83~P5-84 failed! " + kBr + d.Get_Last_Error());
        }
        for (int32_t i = 0; i < t.nPoints; ++i)
            if (!d.CMD_write_para(axis, 5, 12, t.pPos[size_t(i)]))
                return fail(s, "Wrtie CAM table data failed! " + kBr + d.Get_Last_Error());
    }
    std::string ok = IniCfg::Get_Msg("E_CAM_F", 19, "Download OK!");
    if (read_only) ok += kBr + "P5-19 is read-only in the drive and was not written.";
    MyShowMessage(ok, "");
    return true;
}
