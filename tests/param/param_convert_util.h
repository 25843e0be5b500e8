// Builders of the conversion tests: a data set of one unit shaped like a drive of the
// generations that convert (P0 ... P5, two hidden groups and the motor group), every item a
// plain format-2 signed 32-bit parameter of value and default 0, with an identity of a
// chosen model.
#pragma once
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"

#include <memory>

namespace param_test {

// Format-2 first attribute words.
constexpr uint16_t AW_S32 = 0x2000;        // signed 32-bit
constexpr uint16_t AW_U32 = 0x2080;        // unsigned 32-bit
constexpr uint16_t AW_HEX32 = 0x6000;      // hexadecimal (and so unsigned) 32-bit
constexpr uint16_t AW_MAPPING = 0x0040;
constexpr uint16_t AW_READ_ONLY = 0x0400;
constexpr uint16_t AW_ONE_DECIMAL = 0x0002;

// Series codes of the models (kind 3).
constexpr int16_t SERIES_Tav = 4, SERIES_Hux = 5, SERIES_Vel = 7, SERIES_Jor = 8, SERIES_Wik = 11;

inline void set_model(CParaM_Worker& ds, int16_t series, int16_t sub = 0)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = series;
    ds.DevInf.nDev2 = sub;
}

// A data set of one unit; capacities of P0 ... P5, then H1, H2 and PM.
inline std::unique_ptr<CParaM_Worker> make_convert_set(int16_t series, std::vector<int> normal = {43, 98, 95, 12, 1, 21},
                                                       std::vector<int> negative = {1, 1, 46})
{
    auto ds = std::make_unique<CParaM_Worker>();
    set_model(*ds, series);
    auto* u = new CParaM_MUnit(ds.get());
    ds->ModuleList.push_back(u);
    EXPECT_TRUE(u->Setup_Group_Size(int32_t(normal.size()), int32_t(negative.size())));
    for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
        int32_t gid = 0;
        u->Cvt_GID_from_Group_Index(g, gid);
        const int cap = g < int32_t(normal.size()) ? normal[size_t(g)] : negative[size_t(g) - normal.size()];
        EXPECT_TRUE(u->Setup_Group_Capacity(gid, cap));
        for (int p = 0; p < cap; ++p) {
            Record r = record23(0x7FFFFFFF, 0x80000000u, 0, AW_S32);
            u->Get_Para_By_GPID(gid, p)->Set_Config(gid, p, 2, r.data());
        }
    }
    return ds;
}

inline CParaM_Item& item(CParaM_Worker& ds, int32_t gid, int32_t pid)
{
    CParaM_Item* it = ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(gid, pid);
    if (!it) throw std::runtime_error("no such test parameter");
    return *it;
}

// A new record for the item; its value becomes the default.
inline CParaM_Item& reconfig(CParaM_Worker& ds, int32_t gid, int32_t pid, int64_t max, int64_t min, int64_t def,
                             uint16_t aw1 = AW_S32, int32_t format = 2)
{
    CParaM_Item& it = item(ds, gid, pid);
    Record r = format == 1 ? record1(uint16_t(max), uint16_t(min), uint16_t(def), aw1, 0)
                           : record23(uint32_t(max), uint32_t(min), uint32_t(def), aw1);
    it.Set_Config(gid, pid, format, r.data());
    return it;
}

inline void put(CParaM_Worker& ds, int32_t gid, int32_t pid, int32_t value) { item(ds, gid, pid).Set_Value_Raw(value, 0); }
inline int64_t value_of(CParaM_Worker& ds, int32_t gid, int32_t pid) { return item(ds, gid, pid).Get_Value_Raw(); }
inline int32_t op_of(CParaM_Worker& ds, int32_t gid, int32_t pid) { return item(ds, gid, pid).Get_UI_OP(); }

} // namespace param_test
