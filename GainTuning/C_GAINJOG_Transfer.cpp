// The gain panels' transfers with the drive: the drive panel's full, status and
// response-level reads, the gain-mode support, the user panel's download, single
// parameters, the U digit of P2.094 and the same-drive check.
#include "GainTuning/C_GAINJOG.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {

using platform::app_error;
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int32_t kGainUpLimitItem = -127;

struct Notch_Write {
    int32_t bit;
    int freq_index, freq_slot, db_index, db_slot;
};
// The notch filters a download writes, each only when set by hand (its bit in P2.047).
constexpr Notch_Write kNotchWrites[] = {
    {0x10, 23, 7, 24, 8}, {0x20, 43, 12, 44, 13}, {0x40, 45, 14, 46, 15}, {0x80, 98, 21, 99, 22}, {0x100, 101, 23, 102, 24}};

} // namespace

DEVICE_MODULE& C_GAINJOG::Dev() const
{
    if (!pDevice) throw app_error("The device is null!");
    return *pDevice;
}

bool C_GAINJOG::Link_Open() const
{
    if (!pDevice) return false;
    BASE_COMM* link = pDevice->Get_Comm();
    return link && link->Is_Open();
}

void C_GAINJOG::Read_Slot(int axis, int group, int index, int slot)
{
    int32_t v = 0;
    if (!Dev().CMD_read_para_N(axis, group, index, 1, &v)) throw app_error(Dev().Get_Last_Error());
    nDrivePanel[axis][slot].store(v, kRelaxed);
}

void C_GAINJOG::Write_One(int axis, int group, int index, int32_t value)
{
    if (!Dev().CMD_write_para_N(axis, group, index, 1, &value)) throw app_error(Dev().Get_Last_Error());
}

bool C_GAINJOG::Read_Paras_For_Drive_Panel(int axis)
{
    if (!Link_Open()) return false;
    try {
        Check_Axis(axis);
        DEVICE_MODULE& d = Dev();
        auto& p = nDrivePanel[axis];
        auto block = [&](int group, int index, int count, int32_t* out) {
            if (!d.CMD_read_para_N(axis, group, index, count, out)) throw app_error(d.Get_Last_Error());
        };
        Read_Slot(axis, 1, 37, 11);
        int32_t b[7];
        block(2, 0, 7, b);
        p[0].store(b[0], kRelaxed);
        p[2].store(b[2], kRelaxed);
        p[4].store(b[4], kRelaxed);
        p[6].store(b[6], kRelaxed);
        block(2, 23, 4, b);
        for (int i = 0; i < 4; ++i) p[7 + i].store(b[i], kRelaxed);
        block(2, 43, 4, b);
        for (int i = 0; i < 4; ++i) p[12 + i].store(b[i], kRelaxed);
        platform::sleep_ms(1);
        if ((d.Spec_Tune.Notch_Size & 0xF) > 3) {
            block(2, 98, 5, b);
            p[21].store(b[0], kRelaxed);
            p[22].store(b[1], kRelaxed);
            p[23].store(b[3], kRelaxed);
            p[24].store(b[4], kRelaxed);
        }
        Read_Slot(axis, 2, 31, 17);
        Read_Slot(axis, 2, 94, 25);
        block(2, 47, 3, b);
        p[18].store(b[0], kRelaxed);
        p[16].store(b[2], kRelaxed);
        Read_Slot(axis, 2, 89, 19);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool C_GAINJOG::Read_Paras_For_Status(int axis)
{
    if (!Link_Open()) return false;
    try {
        Check_Axis(axis);
        Read_Slot(axis, 2, 32, 27);
        Read_Slot(axis, 2, 94, 25);
        Read_Slot(axis, 1, 1, 26);
        Read_Slot(axis, 2, 47, 18);
        Read_Slot(axis, 2, 31, 17);
        Read_Slot(axis, 2, 89, 19);
        Read_Slot(axis, 1, 37, 11);
        if (!CMD_read_support_mode_5_6(axis)) bSupportMode56.store(false, kRelaxed);
        if (bSupportMode56.load(kRelaxed)) {
            for (auto [index, slot] : {std::pair{126, 28}, std::pair{125, 29}}) {
                try {
                    Read_Slot(axis, 2, index, slot);
                } catch (...) {
                    nDrivePanel[axis][slot].store(0, kRelaxed);
                    throw;
                }
            }
        }
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE!");
    }
}

bool C_GAINJOG::Read_Frequency_Response_Status(int axis)
{
    if (!Link_Open()) return false;
    try {
        Check_Axis(axis);
        DEVICE_MODULE& d = Dev();
        std::lock_guard hold(csLock);
        nGainUpLimit.store(0, kRelaxed);
        int32_t level = 0;
        if (!d.CMD_read_para(axis, 2, 31, level)) throw app_error(d.Get_Last_Error());
        nDrivePanel[axis][17].store(level, kRelaxed);
        int32_t limit = 0;
        if (d.CMD_read_monitor_data(axis, kGainUpLimitItem, limit)) {
            nGainUpLimit.store(limit, kRelaxed);
        } else {
            nGainUpLimit.store(0, kRelaxed);
            ErrMsg::Log_Err(404, "Read Gain Up Limit failed! defaul value=0", ErrMsg::Name_At::Second);
        }
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool C_GAINJOG::CMD_read_support_mode_5_6(int axis)
{
    try {
        Check_Axis(axis);
        DEVICE_MODULE& d = Dev();
        uint16_t words[16] = {};
        if (!d.CMD_read_para_config(axis, 2, 32, 16, words)) throw app_error("Reading P2-32 Configuration failed!");
        CParaM_Item item;
        item.Set_Config(2, 32, d.Cfg_Fmt_Ver, words);
        bSupportMode56.store(item.Get_Max() >= 5, kRelaxed);
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool C_GAINJOG::Write_User_Panel_Paras_To_Servo(int axis)
{
    try {
        Check_Axis(axis);
        const auto& u = nUserPanel[axis];
        const auto& on = bUserParaEnable[axis];
        auto put = [&](int group, int index, int slot) { Write_One(axis, group, index, u[slot].load(kRelaxed)); };
        put(1, 37, 11);
        put(2, 0, 0);
        if (on[2].load(kRelaxed)) put(2, 2, 2);
        put(2, 4, 4);
        put(2, 6, 6);
        put(2, 25, 9);
        if (on[10].load(kRelaxed)) put(2, 26, 10);
        put(2, 49, 16);
        if (!Is_Tav_Generation() && on[19].load(kRelaxed)) put(2, 89, 19);
        const int32_t manual = u[18].load(kRelaxed);
        put(2, 47, 18);
        for (const Notch_Write& n : kNotchWrites)
            if (manual & n.bit) {
                put(2, n.freq_index, n.freq_slot);
                put(2, n.db_index, n.db_slot);
            }
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}

bool C_GAINJOG::Read_Para_Of_User_Panel_From_Servo(int axis, int group, int index, int32_t& out)
{
    try {
        Check_Axis(axis);
        DEVICE_MODULE& d = Dev();
        int32_t v = 0;
        if (!d.CMD_read_para_N(axis, group, index, 1, &v))
            throw app_error("Read Parameter Error! " + d.Get_Last_Error());
        out = v;
        return true;
    }
    catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool C_GAINJOG::Write_Para_Of_User_Panel_To_Servo(int axis, int group, int index, int32_t value)
{
    try {
        Check_Axis(axis);
        DEVICE_MODULE& d = Dev();
        if (!d.CMD_write_para_N(axis, group, index, 1, &value))
            throw app_error("Write Parameter Error! " + d.Get_Last_Error());
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool C_GAINJOG::Write_P294_U_Value(int axis, int digit)
{
    try {
        Check_Axis(axis);
        DEVICE_MODULE& d = Dev();
        int32_t v = 0;
        if (!d.CMD_read_para_N(axis, 2, 94, 1, &v)) throw app_error("Read P2.094 Error" + d.Get_Last_Error());
        v = int32_t((uint32_t(v) & 0x0FFFu) | ((uint32_t(digit) & 0xFu) << 12));
        if (!d.CMD_write_para_N(axis, 2, 94, 1, &v)) throw app_error("Write P2.094 Error" + d.Get_Last_Error());
        return true;
    } catch (const app_error& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("UNKE");
    }
}

bool C_GAINJOG::Check_Connected_Servo_Same(const DEV_INF& expected)
{
    try {
        DEVICE_MODULE& d = Dev();
        DEV_INF now;
        if (!d.CMD_Read_DEV_INF(nActiveAxis.load(kRelaxed), now)) throw app_error(d.Get_Last_Error());
        return now.Get_Dev12_Code() == expected.Get_Dev12_Code();
    } catch (const app_error& e) {
        return Fail(e.what());
    }
}
