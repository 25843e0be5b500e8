// Shared helpers of the parameter-file operation tests: a multi-axis set of the Kip
// family that the loaders take back, with units at several axes, the power module
// (station 100) and the control module (station 200).
#pragma once
#include "fv2_test_sets.h"
#include "tests/support/Temp_Dir.h"

#include <filesystem>

#include <string>
#include <vector>

namespace files_test {

// CP0.000 and CP0.005 hold 200000 and 200005 (add_unit's values). The hardware
// configuration gives each layout its station: the control module 200, the power module
// 100 and axes 1 and 2.
// The modules of that set, in slot order, as its hardware configuration holds them.
inline std::vector<sim::HWC_Module> kip_axes_modules()
{
    return {{1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
            {2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
            {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}}};
}

inline void make_kip_axes_set(CParaM_Worker& ds, int16_t series = 26)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = series;
    ds.DevInf.nDev2 = 2;
    ds.DevInf.nVer = 2011;
    ds.DevInf.nSubVer = 3;
    ds.DevInf.nRL = 0;
    ds.Free_Pr_Statements();
    fv2_test::set_kip_hwc(ds, kip_axes_modules());
    const struct { int32_t station, mid, tid, lid; } units[] = {
        {200, 1, 0, 0x101}, {100, 2, 0, 0x201}, {1, 3, 0, 0x301}, {2, 3, 1, 0x302}};
    for (const auto& u : units) {
        param_test::Unit_Spec s;
        s.station = u.station;
        s.mid = u.mid;
        s.tid = u.tid;
        s.lid = u.lid;
        s.normal = u.station >= 100 ? std::vector<int>{u.station == 200 ? 6 : 4} : std::vector<int>{3, 2};
        s.negative = u.station >= 100 ? std::vector<int>{} : std::vector<int>{1, 1, 2};
        param_test::add_unit(ds, s);
    }
    fv2_test::add_model_items(ds);
}

// The bytes of a written parameter file with the save time blanked (the head's words 8
// to 15), so that two saves of one set compare equal.
inline std::string without_time(std::string bytes)
{
    for (size_t i = 16; i < 32 && i < bytes.size(); ++i) bytes[i] = 0;
    return bytes;
}

// A text listing's first line ends with the time it was written ("yyyy/mm/dd hh:mm:ss "); two
// listings written a second apart differ there and nowhere else.
inline std::string without_listing_time(std::string text)
{
    const size_t eol = text.find(" \r\n");
    if (eol != std::string::npos && eol >= 19) text.replace(eol - 19, 19, 19, '#');
    return text;
}

} // namespace files_test
