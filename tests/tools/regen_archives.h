// Recorded archives for the regenerative-resistor calculator's tests: a scope part of
// the given channels written by our scope-file writer, a parameter part (the power module's
// VP0.052, each axis's motor type and constant, the modular drive's configuration) written
// by our parameter-file writer, packed into a .parscp by the archive step (the 7z program).
#pragma once
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_File_FV1.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Worker.h"
#include "tests/Scope/scpfile_v1_rig.h"
#include "tests/param/fv2_test_sets.h"
#include "tests/param/param_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace regen_test {

namespace fs = std::filesystem;

// n samples: the segments (length, value) one after another, then `rest`.
inline std::vector<double> run(int n, std::initializer_list<std::pair<int, double>> segments, double rest = 0)
{
    std::vector<double> v(size_t(n), rest);
    int at = 0;
    for (auto [len, val] : segments)
        for (int i = 0; i < len && at < n; ++i) v[size_t(at++)] = val;
    return v;
}

struct Chan {
    int code, axis;
    std::vector<double> samples;
};
struct Axis_Para {
    int axis;
    int pm000 = 0;
    int kt_raw = 100;   // PM.033 (PM.049 for a linear motor), two decimal places
};
struct Archive {
    std::vector<Chan> chans;
    std::vector<Axis_Para> axes;
    int vp_val = 60, vp_min = 40, vp_max = 1000;
    // The modular drive's configuration (the parameter file gives its units their stations
    // through it): a DMK41A-2 module (EC 6.08) for two axes, else DMK42A-3 modules (EC
    // 12.17) of three axes each.
    bool hwc = true;
    int16_t scope_type = 503;
};

// A decimal format-3 record with its own limits and decimal places.
inline void set_item(CParaM_MUnit* u, int gid, int pid, int64_t value, int32_t min, int32_t max, int decimals = 0)
{
    auto r = param_test::record23(uint32_t(max), uint32_t(min), uint32_t(value), uint16_t(0x0001 | decimals << 4));
    ASSERT_TRUE(u->Import_Config(gid, pid, 3, 16, r.data(), false));
    u->Get_Para_By_GPID(gid, pid)->Set_Value_Raw(value, 0);
}

// Writes the archive's two parts with our writers and packs them as "<name>.parscp".
inline std::string write_archive(const fs::path& dir, const std::string& name, const Archive& a)
{
    const fs::path src = dir / ("src_" + name);
    fs::create_directories(src);
    auto w = scpfile_v1::capture(a.scope_type);
    EXPECT_GE(w->Get_CH_Count(), int(a.chans.size()));
    for (size_t i = 0; i < a.chans.size(); ++i) {
        CSCP_CHITEM_II& ch = scpfile_v1::fill(*w, int(i), a.chans[i].samples);
        ch.Setup_Mon_Item_Short(int16_t(a.chans[i].axis), 0, a.chans[i].code);
    }
    Scope_File_FV1 scp;
    EXPECT_TRUE(scp.Save_Scope_Data_V1002(w.get(), (src / "scpTemp.scp").string())) << scp.strLastErr;

    CParaM_Worker ds;
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 26;
    ds.DevInf.nDev2 = 2;
    ds.DevInf.nVer = 2011;
    ds.DevInf.nSubVer = 3;
    ds.Free_Pr_Statements();
    if (a.hwc) {
        std::vector<sim::HWC_Module> modules = {{1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                                                {2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}}};
        const bool two = a.axes.size() <= 2;
        for (size_t i = 0; i < a.axes.size(); ++i) {
            if (i % (two ? 2 : 3) == 0)
                modules.push_back({3, int(0x1000 + i), two ? "0x0003004100000100" : "0x0003004200000200", {}});
            const int axis = a.axes[i].axis;
            modules.back().units.push_back({axis, 0x300 + axis, axis - 1});
        }
        fv2_test::set_kip_hwc(ds, modules);
    }
    param_test::Unit_Spec pm;
    pm.station = 100;
    pm.mid = 2;
    pm.lid = 0x201;
    pm.normal = {53};
    CParaM_MUnit* power = param_test::add_unit(ds, pm);
    set_item(power, 0, 52, a.vp_val, a.vp_min, a.vp_max);
    for (const auto& ax : a.axes) {
        param_test::Unit_Spec s;
        s.station = ax.axis;
        s.mid = 3;
        s.tid = ax.axis - 1;
        s.lid = 0x300 + ax.axis;
        s.normal = {1};
        s.negative = {1, 1, 50};
        CParaM_MUnit* u = param_test::add_unit(ds, s);
        set_item(u, -3, 0, ax.pm000, 0, 10);
        set_item(u, -3, 33, ax.pm000 == 2 ? 1 : ax.kt_raw, 0, 100000, 2);
        set_item(u, -3, 49, ax.pm000 == 2 ? ax.kt_raw : 1, 0, 100000, 2);
    }
    CParaM_File_FV2 par;
    EXPECT_TRUE(par.Save_Para_File(ds, (src / "parTemp.par").string())) << par.strLastErr;
    CParaM_Function fn;
    const fs::path out = dir / (name + ".parscp");
    EXPECT_TRUE(fn.Save_As_ParScp_Files((src / "parTemp.par").string(), (src / "scpTemp.scp").string(),
                                        out.string()))
        << fn.Get_Last_Error();
    return out.string();
}

// One axis's three channels: a command that starts moving at `start`, a current and a
// speed that brake (negative power) from there.
inline std::vector<Chan> axis_chans(int axis, int n, int start, int cmd_code = 1, double cur = 50, double spd = -2000)
{
    return {{cmd_code, axis, run(n, {{start, 0}}, 7)},
            {55, axis, run(n, {{start, 0}}, cur)},
            {51, axis, run(n, {{start, 0}}, spd)}};
}

} // namespace regen_test
