// Data sets for the version-2 parameter file tests (writers, readers, peers): a bare
// single-axis set, the same with everything the full variant can carry (user groups with a
// non-ASCII caption, both compensation tables, model information, PR memos and statements),
// a multi-axis set of the Kip family with a hardware configuration that the loaders convert
// back, and small helpers to read little-endian fields and the section table back out of
// written bytes.
#pragma once
#include "PrEncode/KvrStatements.h"
#include "param/CKvr_FILE_Block_Base.h"
#include "param/CParaM_Worker.h"
#include "param_worker_util.h"
#include "platform/AppPaths.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/support/Temp_Dir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fv2_test {

using param_test::Unit_Spec;

// A single-axis servo (kind 3, series 1, sub-type 7, firmware 1234.56, rotary) with one
// unit of the given capacities, and nothing else: no hardware configuration, no PR
// statements, no tables, no model items, an empty user-group setup.
inline void make_bare_set(CParaM_Worker& ds, std::vector<int> normal = {3, 4}, std::vector<int> negative = {2})
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 1;
    ds.DevInf.nDev2 = 7;
    ds.DevInf.nVer = 1234;
    ds.DevInf.nSubVer = 56;
    ds.DevInf.nRL = 0;
    ds.Free_HWC();
    ds.Free_Pr_Statements();
    Unit_Spec s;
    s.normal = std::move(normal);
    s.negative = std::move(negative);
    param_test::add_unit(ds, s);
}

// The four items the device reads from a drive, each with a 3-byte content.
inline void add_model_items(CParaM_Worker& ds)
{
    for (const char* t : {"ServoBarcode", "ServoModel", "MotorModel", "MotorBarcode"})
        ds.ModelInfo.ModelItemList.push_back({t, "abc"});
}

// A user-group setup: "Tuning Set" with a non-ASCII caption and an empty group.
inline void add_user_groups(CParaM_Worker& ds)
{
    ds.UDG_Setup.strUDG_setup_name = "Tuning Set";
    CUDG_GROUP a;
    a.strGroupCaption = "Gain \xE5\xA2\x9E\xE7\x9B\x8A \xC3\xBC";   // "Gain 增益 ü"
    a.paraList = {{0, 1, "P0.001"}, {1, 2, "P1.002"}, {-3, 0, "PM.000"}, {0, 0, "P0.000"}, {1, 3, "P1.003"}};
    CUDG_GROUP b;
    b.strGroupCaption = "";
    ds.UDG_Setup.paraGroupList = {a, b};
}

// A dead-time table of indexes first..last with values 10 * index - 7.
inline void add_dead_time(CParaM_Worker& ds, int32_t first, int32_t last)
{
    ds.Create_DeadTime_Table();
    ds.m_DeadTimeTable->Set_Index_Range(first, last);
    if (last >= first) {
        ds.m_DeadTimeTable->Alloc_Table();
        for (int32_t i = first; i <= last; ++i) ds.m_DeadTimeTable->Set_Value(i, 10 * i - 7);
    }
}

// A cogging table of indexes first..last with values -(index * index).
inline void add_cogging(CParaM_Worker& ds, int32_t first, int32_t last)
{
    ds.Create_Cogging_Table();
    ds.m_CoggingTable->Set_Index_Range(first, last);
    if (last >= first) {
        ds.m_CoggingTable->Alloc_Table();
        for (int32_t i = first; i <= last; ++i) ds.m_CoggingTable->Set_Value(i, -(i * i));
    }
}

// PR statements: an image of `words` used words (word 0 = words, then 0x100 + i), the given
// number of statements with memos "step <i>", and comments on user-array elements 0, 5 and
// the last.
inline void add_pr_statements(CParaM_Worker& ds, int words, int statements)
{
    ds.Create_Pr_Statements();
    KvrStatements& st = *ds.mptr_PrStatements;
    auto& img = *st.StatementBinary;
    img[0] = uint16_t(words);
    for (int i = 1; i < words && size_t(i) < img.size(); ++i) img[size_t(i)] = uint16_t(0x100 + i);
    for (int i = 0; i < statements; ++i) {
        auto k = std::make_unique<KvrStatement>(i + 1);
        k->strDescription = "step " + std::to_string(i);
        st.statementsList->push_back(std::move(k));
    }
    st.type_b_ver = 1;
    st.UserData->Set_Comment(0, "first element");
    st.UserData->Set_Comment(5, "sechs \xC3\xA4");   // "sechs ä"
    st.UserData->Set_Comment(st.UserData->arrayLength - 1, "last");
}

// Everything the full variant carries, on a bare set of two units of different layouts.
inline void make_full_set(CParaM_Worker& ds)
{
    make_bare_set(ds, {3, 4}, {2});
    Unit_Spec s2;
    s2.station = 1;
    s2.lid = 1;
    s2.tid = 1;
    s2.normal = {2, 2, 1, 1, 1};
    s2.negative = {1, 1, 1};   // 8 groups: capacities end on a 16-byte boundary
    param_test::add_unit(ds, s2);
    add_model_items(ds);
    add_user_groups(ds);
    add_dead_time(ds, 0, 4);
    add_cogging(ds, 2, 9);
    add_pr_statements(ds, 11, 3);
    ds.ModuleList[0]->Set_PR_Memo(0, "home");
    ds.ModuleList[0]->Set_PR_Memo(99, "last path \xC3\xB6");   // "last path ö"
    ds.ModuleList[1]->Set_PR_Memo(7, "seven");
    // A value that needs all 32 bits and one that is negative.
    ds.ModuleList[0]->Get_Para_By_GPID(1, 2)->Set_Value_Raw(-123456789, 0);
    ds.ModuleList[1]->Get_Para_By_GPID(2, 0)->Set_Value_Raw(int64_t(0x7FFFFFF0), 0);
}

// Gives the set a hardware configuration as a whole read of a Kip drive leaves it: the
// drive's files of the modules (in the conversion's reading), converted into the module
// list by the module table in the program folder.
inline ::testing::AssertionResult add_kip_hwc_files(CParaM_Worker& ds, const std::vector<sim::HWC_Module>& modules)
{
    if (!ds.Create_HWC()) return ::testing::AssertionFailure() << "no hardware configuration made";
    const auto files = sim::build_hwc_files(modules);
    for (int n = 1; n <= 10; ++n) {
        ST_HWC_FILE_TABLE t;
        t.FileID = n;
        const auto& words = files.at(n);
        for (size_t i = 0; i + 8 <= words.size(); i += 8) {
            int16_t row[8];
            for (size_t k = 0; k < 8; ++k) row[k] = static_cast<int16_t>(words[i + k]);
            t.Add_Row(8, row);
        }
        ds.mptr_HWC->HWC_File_Table.push_back(t);
    }
    if (!ds.mptr_HWC->Convert_HWC_Table_To_DS()) return ::testing::AssertionFailure() << ds.mptr_HWC->ErrMsg;
    return ::testing::AssertionSuccess();
}

// The same with the fixtures' module table (HW Module Spec.csv) copied into the program
// folder first: it names the modules' units.
inline void set_kip_hwc(CParaM_Worker& ds, const std::vector<sim::HWC_Module>& modules)
{
    testsupport::write_bytes(platform::AppPaths::program_dir() / "Data/HW Module Spec.csv",
                             testsupport::read_bytes(std::filesystem::path(VADOZ_SOURCE_DIR) /
                                                     "tests/fixtures/HWconfig/HW Module Spec.csv"));
    ASSERT_TRUE(add_kip_hwc_files(ds, modules));
}

// A multi-axis drive of the Kip family (series 26) with a hardware configuration: a control
// module unit, two drive-module axes of one configuration, and the modules' HWC files as the
// drive gives them, which the loaders convert back.
inline void make_kip_set(CParaM_Worker& ds)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 26;
    ds.DevInf.nDev2 = 2;
    ds.DevInf.nVer = 2011;
    ds.DevInf.nSubVer = 3;
    ds.DevInf.nRL = 2;
    ds.Free_Pr_Statements();
    set_kip_hwc(ds, {{1, 10, "0x0001002000080000", {{0, 10, 0}}},
                     {3, 20, "0x0003004100000100", {{1, 20, 2}, {2, 21, 2}}}});
    Unit_Spec cm;
    cm.station = 0;
    cm.mid = 1;
    cm.tid = 0;
    cm.lid = 10;
    cm.normal = {2};
    param_test::add_unit(ds, cm);
    CParaM_MUnit* axes[2] = {};
    for (int a = 0; a < 2; ++a) {
        Unit_Spec dm;
        dm.station = a + 1;
        dm.mid = 3;
        dm.tid = 2;
        dm.lid = 20 + a;
        dm.normal = {3, 2};
        dm.negative = {1, 1, 2};
        axes[a] = param_test::add_unit(ds, dm);
    }
    // A file keeps one configuration per module and table id: the second axis takes the
    // records of the first and keeps its own values.
    for (int32_t g = 0; g < axes[1]->Get_Total_Group_Num(); ++g)
        for (int32_t p = 0; p < axes[1]->Get_Group_Capacity_by_Index(g); ++p) {
            CParaM_Item* to = axes[1]->Get_Para_By_Index(g, p);
            const CParaM_Item* from = axes[0]->Get_Para_By_Index(g, p);
            const int64_t value = to->Get_Value_Raw();
            EXPECT_TRUE(to->Set_Config(to->gid, to->pid, 3, from->Get_sConfig()));
            to->Set_Value_Raw(value, 0);
        }
    add_model_items(ds);
}

// ---- reading written bytes back -------------------------------------------------------------

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint16_t u16(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8);
}
inline uint32_t u32(const std::string& b, size_t at) { return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16; }

struct Entry {
    int16_t sid;
    uint32_t saddr, ssize;
};

// The stored section table at the given offset (128 or 224).
inline std::vector<Entry> table_at(const std::string& b, size_t offset)
{
    std::vector<Entry> v;
    const uint16_t n = u16(b, offset + 6);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = offset + 16 + 16 * i;
        v.push_back({int16_t(u16(b, at)), u32(b, at + 2), u32(b, at + 6)});
    }
    return v;
}

// A copy of the first entry with that SID (tables are often temporaries).
inline std::optional<Entry> find(const std::vector<Entry>& t, int sid)
{
    for (const auto& e : t)
        if (e.sid == sid) return e;
    return std::nullopt;
}

} // namespace fv2_test
