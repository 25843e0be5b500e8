// The generation upgrade: fixed rule sets, one per pair of models, that run on a target
// unit after the normal conversion and turn values whose unit, resolution or bit layout
// changed between generations into the target's form.
//
// Rules that multiply are computed in 64 bits. A result that a 32-bit value of either
// signedness cannot hold is not stored: the parameter keeps what the normal conversion
// made, is marked for the user to set, and the message pane names it. The same holds for
// a ratio whose source maximum is 0.
#include "param/CParaM_Function.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "device/Device_spec_factory.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param/ParaM_Convert_Tables.h"
#include "platform/Error.h"
#include "platform/UiService.h"

#include <numeric>

using namespace param_convert;

namespace {

// A parameter a rule needs is missing: the rule set stops.
struct Rule_Stop : platform::app_error {
    using platform::app_error::app_error;
};

// The group id under which the motor parameters of steps 17 and 18 are found.
constexpr int32_t PM = -3;

// The source and target units of one rule set and the ways a rule reads and stores.
class Rules {
public:
    // Both units are checked once here, so the lookups below need no null test of their own. The
    // device may be null, since it only serves to make parameter names.
    Rules(DEVICE_MODULE* device, const CParaM_MUnit* source, CParaM_MUnit* target)
        : device_(device), source_(source), target_(target)
    {
        if (!source_ || !target_) throw Rule_Stop("The unit of the upgrade is null!");
    }

    std::string name(int32_t gid, int32_t pid) const
    {
        return device_ ? device_->Get_Para_Name_Text(gid, pid) : DEVICE_MODULE::Para_Name_Text(true, gid, pid);
    }
    // find_s and find_t return null for a missing parameter, for rules that can do without it. s
    // and t throw Rule_Stop instead, which ends the rule set; values stored by earlier steps stay
    // in the target.
    const CParaM_Item* find_s(int32_t gid, int32_t pid) const { return source_->Get_Para_By_GPID(gid, pid); }
    CParaM_Item* find_t(int32_t gid, int32_t pid) const { return target_->Get_Para_By_GPID(gid, pid); }
    const CParaM_Item& s(int32_t gid, int32_t pid) const
    {
        const CParaM_Item* it = find_s(gid, pid);
        if (!it) throw Rule_Stop("The source parameter " + name(gid, pid) + " is NULL!");
        return *it;
    }
    CParaM_Item& t(int32_t gid, int32_t pid) const
    {
        CParaM_Item* it = find_t(gid, pid);
        if (!it) throw Rule_Stop("The target parameter " + name(gid, pid) + " is NULL!");
        return *it;
    }
    // The stored value's low 32 bits as a signed number.
    static int32_t low32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
    // Works on the bit pattern, so an unsigned 4294967295 comes out as -1. Masks and shifts in the
    // rules are unaffected by that, but comparisons see the signed number.
    static int32_t v32(const CParaM_Item& it) { return low32(it.Get_Value_Raw()); }

    // Stores and marks in one step, so that a value the upgrade wrote can be told from one the
    // normal conversion left.
    static void set(CParaM_Item& it, int32_t value) { it.Set_Value_With_UI_OP(value, UI_OP_UPG_AUTO); }
    static void set_default(CParaM_Item& it) { set(it, low32(it.Get_Default())); }
    // Adds only the mark; the value from the normal conversion stays.
    static void by_user(CParaM_Item& it) { it.Add_UI_OP(UI_OP_UPG_BY_USER); }
    // A computed result: its low 32 bits when it lies in the span, else left to the user.
    void set_result(CParaM_Item& it, const std::optional<int64_t>& value) const
    {
        // The span covers signed and unsigned 32-bit values, so 3000000000 is accepted and handed
        // on as the same bits, -1294967296. An empty result stores nothing.
        if (value) {
            set(it, low32(*value));
            return;
        }
        by_user(it);
        Add_Msg_Time(name(it.Get_GID(), it.Get_PID()) +
                     ": the converted value does not fit in 32 bits; it is left for the user to set.");
    }
    // Keeps the value's share of its maximum: 500 of 1000 becomes 1500 where the target's maximum
    // is 3000. Fractions are cut toward zero, and a source maximum of 0 gives no result, so the
    // user is asked.
    void max_ratio(int32_t gid, int32_t pid) const
    {
        const CParaM_Item& src = s(gid, pid);
        CParaM_Item& tgt = t(gid, pid);
        set_result(tgt, Max_Ratio(src.Get_Value_Raw(), src.Get_Max(), tgt.Get_Max()));
    }
    void copy(int32_t gid, int32_t pid) const
    {
        const CParaM_Item& src = s(gid, pid);
        set(t(gid, pid), v32(src));
    }
    // The electronic gear in the target's position resolution.
    void gear(int64_t res_t, int64_t res_s) const
    {
        // With both resolutions positive the divisor below is at least 1, so the divisions are
        // defined.
        if (res_t <= 0 || res_s <= 0) throw Rule_Stop("The position resolution is unknown!");
        // Dividing by the common divisor keeps the factors small. With a target resolution of
        // 100000 and a source of 40000 the divisor is 20000: numerators are multiplied by 5 and
        // the denominator by 2, so a gear of 3/4 becomes 15/8, which is 2.5 times as large.
        const int64_t g = std::gcd(res_t, res_s);
        const std::pair<int32_t, int32_t> numerators[] = {{1, 44}, {2, 60}, {2, 61}, {2, 62}};
        for (auto [gid, pid] : numerators) {
            const CParaM_Item& src = s(gid, pid);
            set_result(t(gid, pid), Scaled(v32(src), res_t / g));
        }
        set_result(t(1, 45), Scaled(v32(s(1, 45)), res_s / g));
    }

    // None of the three is owned; they must outlive the rule run. The methods can be const and
    // still write, because constness covers the pointer and not the target unit.
    DEVICE_MODULE* device_;
    const CParaM_MUnit* source_;
    CParaM_MUnit* target_;
};

// An unknown model stops the rule set here; a spec whose resolution is not positive is stopped
// later by gear.
int64_t resolution_of(const DEV_INF& inf)
{
    const DEVICE_SPEC* spec = Get_Device_Spec_By_DevInf(inf);
    if (!spec) throw Rule_Stop("The device spec is not found!");
    return spec->FW_POS_RESOLUTION;
}

// Tav to Vel and Tav to Wik share their steps; `to_vel` chooses the differences.
void tav_rules(const Rules& r, const DEV_INF& target_inf, const DEV_INF& source_inf, bool to_vel)
{
    // 1: the control mode word.
    {
        // Both parameters are fetched before the mode is converted, so a missing one stops the
        // rules even when nothing would be stored.
        const CParaM_Item& src = r.s(1, 0);
        CParaM_Item& tgt = r.t(1, 0);
        // Source 0x0121 splits into 0x0020 and 0x0101; the first selects 0x0030, giving 0x0131. A
        // pattern such as 0x0050 has no counterpart: Vel then gets its default.
        if (auto v = Tav_P1000(Rules::v32(src))) Rules::set(tgt, *v);
        else if (to_vel) Rules::set_default(tgt);
        // Tav to Wik leaves a mode the older layout lacks as the target holds it.
    }
    // 2
    r.gear(resolution_of(target_inf), resolution_of(source_inf));
    // 3
    r.max_ratio(1, 54);
    // 4 - 7
    for (int32_t pid = 89; pid <= 94; ++pid) Rules::set_default(r.t(1, pid));
    // Set to an explicit 0, as are P2.032 and P2.033 below, whatever the target's default is.
    Rules::set(r.t(1, 97), 0);
    Rules::set_default(r.t(2, 31));
    Rules::set(r.t(2, 32), 0);
    Rules::set(r.t(2, 33), 0);
    // 8
    {
        // Only the lowest hex digit selects the mode, so 0x12 counts as mode 2.
        const int32_t mode = Rules::v32(r.s(2, 27)) & 0xF;
        (void)r.s(2, 29);
        (void)r.t(2, 29);
        // In modes 2 and 6 the value is carried as a share of its maximum; in the others the
        // number itself is kept.
        if (mode == 2 || mode == 6) r.max_ratio(2, 29);
        else r.copy(2, 29);
    }
    // 9, 10
    r.max_ratio(2, 35);
    Rules::set_default(r.t(2, 41));
    // 11: the low-pass filter from its frequency table.
    {
        const CParaM_Item& src = r.s(2, 49);
        CParaM_Item& tgt = r.t(2, 49);
        const int32_t v = Rules::v32(src);
        // The source holds an index into the table, not a frequency. An entry of 500 with one
        // decimal place would give 1000 / 500 * 10 = 20. An index outside 0 to 31 is marked
        // directly, because set_result would report it as a value too large for 32 bits.
        if (v >= 0 && v <= 31) r.set_result(tgt, Tav_P249_To_Target(v, tgt.Get_Decimal_Places()));
        else Rules::by_user(tgt);
    }
    // 12
    Rules::set(r.t(2, 68), Rules::v32(r.s(2, 68)) & 0xFFF);
    // 13: where both sides have them.
    for (int32_t pid = 81; pid <= 88; ++pid) {
        // These may be absent on either side, so the lookups that return null are used and a gap
        // is passed over instead of stopping the rules.
        const CParaM_Item* src = r.find_s(2, pid);
        CParaM_Item* tgt = r.find_t(2, pid);
        if (src && tgt) Rules::set(*tgt, Rules::v32(*src));
    }
    // 14, 15
    Rules::set(r.t(2, 47), 0);
    {
        // A missing source counts as 0, which is still written to the target. Otherwise bit 12 is
        // cleared and the rest kept: 0x1234 becomes 0x0234.
        const CParaM_Item* src = r.find_s(2, 94);
        const int32_t v = src ? (Rules::v32(*src) & ~0x1000) : 0;
        if (CParaM_Item* tgt = r.find_t(2, 94)) Rules::set(*tgt, v);
    }
    // 16
    Rules::by_user(r.t(1, 52));
    // P1.053 is left to the user only on the way to Vel; for Wik it keeps the normal conversion's
    // value and mark.
    if (to_vel) Rules::by_user(r.t(1, 53));
    // 17, 18: a Jor source's motor parameters.
    if (to_vel && source_inf.Get_Dev01_Code() == MODEL_Jor) {
        {
            const int64_t motor = r.s(PM, 0).Get_Value_Raw();
            const int32_t pm3 = Rules::v32(r.s(PM, 3));
            const CParaM_Item& src = r.s(PM, 4);
            CParaM_Item& tgt = r.t(PM, 4);
            // The division applies only to motor value 2 with bits 12 to 15 of the parameter at
            // index 3 all zero: 80000 becomes 200, with any remainder dropped. Other cases copy
            // the number.
            if (motor == 2 && ((uint32_t(pm3) >> 12) & 0xF) == 0)
                Rules::set(tgt, Rules::low32(src.Get_Value_Raw() / 400));
            else
                Rules::set(tgt, Rules::v32(src));
        }
        // Optional in the target. If the target has it and the motor value is 2, the source must
        // have it too, or the rules stop; 25 then becomes 2500.
        if (CParaM_Item* tgt = r.find_t(PM, 45)) {
            if (r.s(PM, 0).Get_Value_Raw() == 2)
                Rules::set(*tgt, Rules::low32(int64_t(Rules::v32(r.s(PM, 45))) * 100));
            else
                Rules::set_default(*tgt);
        }
    }
}

// Step 1 writes defaults over whole ranges and so has to come first: a later step that touches one
// of those parameters must win.
void hux_rules(const Rules& r, const DEV_INF& target_inf)
{
    // 1: the parameters Wik sets up afresh.
    for (const stGPID& run : HUX_TO_WIK_DEFAULT_RANGES)
        for (int32_t pid = run.nPID; pid < run.nPID + run.nCount; ++pid) {
            if (CParaM_Item* tgt = r.find_t(run.nGID, pid)) {
                Rules::set_default(*tgt);
            } else {
                // A gap in a range is only reported in the message window, and the run goes on;
                // the fixed parameters of the later steps are required.
                platform::ui().show_msg_window();
                platform::ui().add_msg_line(r.name(run.nGID, pid) + " is NULL!");
            }
        }
    // 2
    Rules::set(r.t(1, 0), Hux_P1000(Rules::v32(r.s(1, 0))));
    // 3
    {
        // The lowest digit of P1.032 decides: 0 stores 0 and 1, 1 stores 0 and the source's
        // P1.035, and other values leave both targets as they are. All parameters involved are
        // fetched first, so each must exist whichever case applies.
        const int32_t sel = Rules::v32(r.s(1, 32)) & 0xF;
        const CParaM_Item& p135 = r.s(1, 35);
        CParaM_Item& p503 = r.t(5, 3);
        CParaM_Item& p520 = r.t(5, 20);
        if (sel == 0) {
            Rules::set(p503, 0);
            Rules::set(p520, 1);
        } else if (sel == 1) {
            Rules::set(p503, 0);
            Rules::set(p520, Rules::v32(p135));
        }
    }
    // 4, 5
    r.gear(resolution_of(target_inf), HUX_GEAR_RESOLUTION);
    Rules::by_user(r.t(1, 52));
    // 6, 7, 8, 9
    r.set_result(r.t(1, 54), Hux_Factor(Rules::v32(r.s(1, 54)), false));
    r.copy(1, 55);
    // Integer division cuts toward zero: 7 becomes 3 and -7 becomes -3.
    Rules::set(r.t(2, 9), Rules::v32(r.s(2, 9)) / 2);
    r.set_result(r.t(2, 28), Scaled(Rules::v32(r.s(2, 28)), 10));
    // 10
    {
        const int64_t mode = r.s(2, 27).Get_Value_Raw();
        const CParaM_Item& src = r.s(2, 29);
        CParaM_Item& tgt = r.t(2, 29);
        // The factor is applied with half a unit added before the cut, as for P2.035 below,
        // whereas P1.054 above is cut without it.
        if (mode == 2 || mode == 6) r.set_result(tgt, Hux_Factor(Rules::v32(src), true));
        else Rules::set(tgt, Rules::v32(src));
    }
    // 11, 12
    Rules::set(r.t(2, 32), 0);
    r.set_result(r.t(2, 35), Hux_Factor(Rules::v32(r.s(2, 35)), true));
    // 13
    {
        const int32_t v = Rules::v32(r.s(2, 47));
        CParaM_Item& tgt = r.t(2, 47);
        // The high byte comes from the target's default and only the low byte depends on the
        // source. With a default of 0x1122, source 0 gives 0x1170 and source 0x0023 gives 0x1103.
        const int32_t d = Rules::low32(tgt.Get_Default()) & 0xFF00;
        Rules::set(tgt, v == 0 ? (d | 0x70) : ((v & 0xF) | d));
    }
    // 14 - 21
    Rules::set(r.t(2, 49), Hux_P249_To_Wik(Rules::v32(r.s(2, 49))));
    {
        CParaM_Item& tgt = r.t(2, 65);
        // The two masks are complements within 16 bits, so each bit has exactly one origin; change
        // them together. Source 0x0140 with default 0x8001 gives 0x8141.
        Rules::set(tgt, (Rules::v32(r.s(2, 65)) & 0x3F40) | (Rules::low32(tgt.Get_Default()) & 0xC0BF));
    }
    {
        CParaM_Item& tgt = r.t(2, 66);
        // The same kind of merge: bits 2 and 9 come from the source and the other 14 from the
        // default.
        Rules::set(tgt, (Rules::v32(r.s(2, 66)) & 0x0204) | (Rules::low32(tgt.Get_Default()) & 0xFDFB));
    }
    {
        CParaM_Item& tgt = r.t(3, 1);
        // The source's second hex digit moves down to the first, under the default's upper digits:
        // source 0x0031 with default 0x0105 gives 0x0103.
        Rules::set(tgt, ((Rules::v32(r.s(3, 1)) & 0xF0) >> 4) | (Rules::low32(tgt.Get_Default()) & 0xFFF0));
    }
    // The same digit moves down, but here nothing is taken from the default: 0x0052 becomes 5.
    Rules::set(r.t(3, 2), (Rules::v32(r.s(3, 2)) & 0xF0) >> 4);
    {
        CParaM_Item& tgt = r.t(3, 3);
        // Only zero carries over; any other source value is replaced by the target's default.
        if (Rules::v32(r.s(3, 3)) == 0) Rules::set(tgt, 0);
        else Rules::set_default(tgt);
    }
    // Bits above the ninth are dropped: 0x3FF becomes 0x1FF.
    Rules::set(r.t(3, 6), Rules::v32(r.s(3, 6)) & 0x1FF);
    r.set_result(r.t(3, 7), Scaled(Rules::v32(r.s(3, 7)), 2));
}

} // namespace

// The answer depends on direction: Vel to Wik and Wik to Vel are separate types. A Jor source is
// matched only with a Vel target. The type starts at 0, so if the lookup fails the caller sees no
// upgrade.
int32_t CParaM_Function::Check_Convert_Upgrade_Type(const DEV_INF& source, const DEV_INF& target)
{
    int32_t type = 0;
    CParaM_Function boundary;
    boundary.Run_Operation(nullptr, [&] {
        const int32_t s = source.Get_Dev01_Code();
        const int32_t t = target.Get_Dev01_Code();
        if ((s == MODEL_Tav || s == MODEL_Jor) && t == MODEL_Vel)
            type = CVT_SP_Tav_TO_Vel;
        else if (s == MODEL_Hux && t == MODEL_Wik)
            type = source.Get_Dev12_Code() == HUX_SUB_WITHOUT_UPGRADE ? 0 : CVT_SP_Hux_TO_Wik;
        else if (s == MODEL_Vel && t == MODEL_Wik)
            type = CVT_SP_Vel_TO_Wik;
        else if (s == MODEL_Wik && t == MODEL_Vel)
            type = CVT_SP_Wik_TO_Vel;
        else if (s == MODEL_Tav && t == MODEL_Wik)
            type = CVT_SP_Tav_TO_Wik;
        else
            type = CVT_SP_NONE;
    });
    return type;
}

// The sign of nUpgradeType carries the outcome: positive when the rule set ran through, negative
// when it stopped. A stopped rule set raises nothing here, so the caller has to look at the sign,
// and the target keeps what was stored before the stop.
bool CParaM_Function::Convert_Upgrade_MWorker(ST_PARA_CVT_OPT& opt)
{
    return Run_Operation(nullptr, [&] {
        if (!opt.pSourceWorker || !opt.pTargetWorker) Raise("The target of convertion is null!");
        const DEV_INF& source_inf = opt.pSourceWorker->DevInf;
        const DEV_INF& target_inf = opt.pTargetWorker->DevInf;
        const int32_t type = Check_Convert_Upgrade_Type(source_inf, target_inf);
        opt.nUpgradeType = type;
        // Leaves only the lambda, after the type has been recorded, so a pair without an upgrade
        // is no failure.
        if (type <= 0) return;
        CParaM_MUnit* source = opt.pSourceWorker->Get_MUnit_By_Index(0);
        CParaM_MUnit* target = opt.pTargetWorker->Get_MUnit_By_Index(0);
        switch (type) {
        case CVT_SP_Tav_TO_Vel:
            if (!Convert_Upgrade_Para_MUnit_Tav_To_Vel(opt.pDevice, source, target, target_inf, source_inf))
                opt.nUpgradeType = -type;
            break;
        case CVT_SP_Hux_TO_Wik:
            if (!Convert_Upgrade_Para_MUnit_Hux_To_Wik(opt.pDevice, source, target, target_inf, source_inf))
                opt.nUpgradeType = -type;
            break;
        // Known pairs without rules: the type stays positive and the values of the normal
        // conversion stand.
        case CVT_SP_Vel_TO_Wik: ErrMsg::Log_Trace("CVT_SP_Vel_TO_Wik do nothing."); break;
        case CVT_SP_Wik_TO_Vel: ErrMsg::Log_Trace("CVT_SP_Wik_TO_Vel do nothing."); break;
        case CVT_SP_Tav_TO_Wik:
            if (!Convert_Upgrade_Para_MUnit_Tav_To_Wik(opt.pDevice, source, target, target_inf, source_inf))
                opt.nUpgradeType = -type;
            break;
        default: break;
        }
    });
}

bool CParaM_Function::Convert_Upgrade_Para_MUnit_Tav_To_Vel(DEVICE_MODULE* device, const CParaM_MUnit* source,
                                                            CParaM_MUnit* target, const DEV_INF& target_inf,
                                                            const DEV_INF& source_inf)
{
    // Marks the entry in the log; nothing has failed at this point.
    ErrMsg::Log_Err(200, "Enter CParaM_Function::ConvertTavLikeParaToVelPara()", ErrMsg::Name_At::First);
    try {
        // Rules is built inside the try, so a null unit also ends as false. The temporary lives
        // until tav_rules returns.
        tav_rules(Rules(device, source, target), target_inf, source_inf, true);
        return true;
    } catch (...) {
        return false;
    }
}

bool CParaM_Function::Convert_Upgrade_Para_MUnit_Tav_To_Wik(DEVICE_MODULE* device, const CParaM_MUnit* source,
                                                            CParaM_MUnit* target, const DEV_INF& target_inf,
                                                            const DEV_INF& source_inf)
{
    ErrMsg::Log_Trace("Enter ConvertTavLikeParaToWikPara()");
    // Unlike the Vel variant, exceptions are left to Run_Operation instead of being caught here.
    return Run_Operation(nullptr, [&] { tav_rules(Rules(device, source, target), target_inf, source_inf, false); });
}

// The source identity goes unused because the Hux gear rule works from a fixed source resolution;
// the parameter keeps the signature in line with the Tav variants.
bool CParaM_Function::Convert_Upgrade_Para_MUnit_Hux_To_Wik(DEVICE_MODULE* device, const CParaM_MUnit* source,
                                                            CParaM_MUnit* target, const DEV_INF& target_inf,
                                                            const DEV_INF&)
{
    try {
        hux_rules(Rules(device, source, target), target_inf);
        return true;
    } catch (...) {
        return false;
    }
}
