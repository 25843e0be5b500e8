// The version-2 writers against an independent reader: peer_fv2_reader.py (Python's struct
// module, written from the published layout tables) parses the files our three variants
// write, checks every layout rule on the way, and prints the fields; they are compared here
// with the data set they were written from, field by field.
#include "tests/support/Hex_Text.h"
#include "app/Version_Info.h"
#include "fv2_test_sets.h"
#include "param/CParaM_File_FV2.h"
#include "platform/CodePage.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

using namespace fv2_test;

namespace {

using testsupport::hex;

template <class T> std::string join(const std::vector<T>& v, const char* sep)
{
    std::ostringstream o;
    for (size_t i = 0; i < v.size(); ++i) o << (i ? sep : "") << v[i];
    return o.str();
}

using Fields = std::map<std::string, std::string>;

Fields run_peer(const std::string& file)
{
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_fv2_reader.py", file});
    EXPECT_EQ(r.exit_code, 0) << r.describe << "\n" << r.err;
    Fields m;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) m[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return m;
}

// What the file must carry, taken from the data set alone.
Fields expected(CParaM_Worker& ds, CParaM_File_FV2::Save_Variant v)
{
    using V = CParaM_File_FV2::Save_Variant;
    Fields m;
    const DEV_INF& d = ds.DevInf;
    m["head.dev"] = std::to_string(d.nDev0) + "," + std::to_string(d.nDev1) + "," + std::to_string(d.nDev2);
    if (v == V::Core) {
        m["head.ver"] = "2001";
        m["head.flag"] = "0";
        m["head.note"] = hex(std::string(32, 'A'));
        m["sub.flag"] = "1";
        m["sub.cofgver"] = "0";
        m["sub.parver"] = std::to_string(d.nVer);
    } else {
        m["head.ver"] = "2002";
        m["head.words"] = "0,0,1";
        m["head.memo"] = hex((Get_App_Version() + "Vadoz_Soft").substr(0, 32));
        m["sub.words"] = join(std::vector<int>{d.nVer, d.nSubVer, d.nVer, d.nSubVer, d.nRL, 0, 0, 0}, ",");
    }
    const bool hwc = ds.mptr_HWC != nullptr;
    if (hwc || v != V::Full) {
        m["hwc.files"] = hwc ? std::to_string(ds.mptr_HWC->HWC_File_Table.size()) : "none";
        if (hwc)
            for (size_t i = 0; i < ds.mptr_HWC->HWC_File_Table.size(); ++i) {
                const auto& f = ds.mptr_HWC->HWC_File_Table[i];
                m["hwc." + std::to_string(i) + ".fid"] = std::to_string(f.FileID);
                std::vector<std::string> rows;
                for (const auto& r : f.Row_List)
                    rows.push_back(join(std::vector<int>(std::begin(r.Val_Row), std::end(r.Val_Row)), "."));
                m["hwc." + std::to_string(i) + ".rows"] = join(rows, ";");
            }
    }
    // Values of every unit; configurations of the first unit of every module and table id.
    m["val.units"] = std::to_string(ds.ModuleList.size());
    std::vector<std::pair<int, int>> pairs;
    int c = 0;
    for (size_t i = 0; i < ds.ModuleList.size(); ++i) {
        CParaM_MUnit& u = *ds.ModuleList[i];
        std::vector<int> caps;
        std::vector<std::string> recs, cfgs;
        for (int g = 0; g < u.Get_Total_Group_Num(); ++g) {
            caps.push_back(u.Get_Group_Capacity_by_Index(g));
            for (int p = 0; p < caps.back(); ++p) {
                const CParaM_Item* it = u.Get_Para_By_Index(g, p);
                recs.push_back(std::to_string(it->gid) + ":" + std::to_string(it->pid) + ":" +
                               std::to_string(int32_t(it->ValueRaw)));
                cfgs.push_back(std::to_string(it->gid) + ":" + std::to_string(it->pid) + ":" +
                               join(std::vector<int>(std::begin(it->sConfig), std::end(it->sConfig)), "."));
            }
        }
        const std::string k = "val." + std::to_string(i) + ".";
        m[k + "head"] = join(std::vector<int>{0, u.nLayoutID, u.nModuleID, u.nTableID, u.Get_Normal_Group_Num(),
                                              u.Get_Negative_Group_Num(), 1},
                             ",");
        m[k + "caps"] = join(caps, ",");
        m[k + "recs"] = join(recs, ";");
        if (std::find(pairs.begin(), pairs.end(), std::make_pair(u.nModuleID, u.nTableID)) == pairs.end()) {
            pairs.push_back({u.nModuleID, u.nTableID});
            const std::string kc = "cfg." + std::to_string(c++) + ".";
            m[kc + "head"] = join(std::vector<int>{u.nModuleID, u.nTableID, u.Get_Normal_Group_Num(),
                                                   u.Get_Negative_Group_Num()},
                                  ",");
            m[kc + "caps"] = m[k + "caps"];
            m[kc + "recs"] = join(cfgs, ";");
        }
    }
    m["cfg.units"] = std::to_string(pairs.size());
    if (v == V::Core) return m;

    const auto& items = ds.ModelInfo.ModelItemList;
    m["model.count"] = std::to_string(items.size());
    for (size_t i = 0; i < items.size(); ++i) m["model." + std::to_string(i)] = hex(items[i].Title) + ":" + hex(items[i].Content);
    if (v == V::Basic) return m;

    m["udg.name"] = hex(ds.UDG_Setup.strUDG_setup_name);
    m["udg.count"] = std::to_string(ds.UDG_Setup.paraGroupList.size());
    for (size_t g = 0; g < ds.UDG_Setup.paraGroupList.size(); ++g) {
        const auto& grp = ds.UDG_Setup.paraGroupList[g];
        m["udg." + std::to_string(g) + ".caption"] = hex(grp.strGroupCaption);
        std::vector<std::string> paras;
        for (const auto& e : grp.paraList) paras.push_back(std::to_string(e.gid) + ":" + std::to_string(e.pid));
        m["udg." + std::to_string(g) + ".paras"] = join(paras, ",");
    }
    auto table = [&](const char* key, const IFwTableManager* t) {
        if (!t) return;
        m[std::string(key) + ".range"] = std::to_string(t->Get_Table_Size()) + ":" + std::to_string(t->startIndex) +
                                         ":" + std::to_string(t->endIndex);
        std::vector<int> values;
        for (int32_t i = t->startIndex; i <= t->endIndex; ++i) values.push_back(t->Get_Value(i));
        m[std::string(key) + ".values"] = join(values, ",");
    };
    table("dead", ds.m_DeadTimeTable.get());
    table("cog", ds.m_CoggingTable.get());
    m["pr.units"] = std::to_string(ds.ModuleList.size());
    for (size_t i = 0; i < ds.ModuleList.size(); ++i) {
        std::vector<std::string> memos;
        for (int p = 0; p < 100; ++p) {
            const std::string t = platform::from_utf8(ds.ModuleList[i]->Get_PR_Memo(p), platform::ansi_code_page());
            if (!t.empty()) memos.push_back(std::to_string(p) + "=" + hex(t.substr(0, 142)));
        }
        m["pr." + std::to_string(i) + ".lid"] = std::to_string(ds.ModuleList[i]->nLayoutID);
        m["pr." + std::to_string(i) + ".memos"] = join(memos, ";");
    }
    if (const KvrStatements* st = ds.mptr_PrStatements.get()) {
        const int n = (*st->StatementBinary)[0];
        const int a = st->UserData->arrayLength;
        const int s = int(st->statementsList->size());
        m["st.info"] = join(std::vector<int>{st->StatementAddressHeader, st->capacity, a, n, s, st->type_b_ver,
                                             st->data_array_base_addr, st->user_array_base_addr},
                            ",");
        m["st.code"] = join(std::vector<int>(st->StatementBinary->begin(), st->StatementBinary->begin() + n), ",");
        std::vector<std::string> comments, memos;
        for (int i = 0; i < a; ++i)
            if (!st->UserData->Get_Comment(i).empty())
                comments.push_back(std::to_string(i) + "=" + hex(st->UserData->Get_Comment(i)));
        for (const auto& k : *st->statementsList) memos.push_back(hex(k->strDescription));
        m["st.comments"] = join(comments, ";");
        m["st.memos"] = join(memos, ";");
    }
    return m;
}

std::vector<int> table_sids(const std::string& table)
{
    std::vector<int> v;
    std::istringstream in(table);
    std::string e;
    while (std::getline(in, e, ',')) v.push_back(std::stoi(e.substr(0, e.find(':'))));
    return v;
}

} // namespace

TEST(PeerParamFv2, ThePeerReadsEveryVariantFieldByField)
{
    using V = CParaM_File_FV2::Save_Variant;
    struct Case {
        const char* name;
        V variant;
        std::function<void(CParaM_Worker&)> make;
        std::vector<int> sids;
    } cases[] = {
        {"full with user groups, tables and PR statements", V::Full, make_full_set,
         {-1, 0, 21, 34, 16, 17, 1007, 1017, 1027, 1018, 1028}},
        {"multi-axis Kip set with hardware configuration", V::Basic, make_kip_set, {-1, 0, 21, 33, 34, 16, 17}},
        {"full Kip set with hardware configuration", V::Full, make_kip_set, {-1, 0, 21, 33, 34, 16, 17, 1007, 1018}},
        {"compact", V::Core, make_kip_set, {-1, 0, 1, 33, 34, 16, 17}},
        {"compact, bare", V::Core, [](CParaM_Worker& ds) { make_bare_set(ds); }, {-1, 0, 1, 33, 34, 16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Recording_Ui ui;
        testsupport::Temp_Dir dir;
        CParaM_Worker ds;
        c.make(ds);
        const std::string file = (dir / "peer.par").string();
        CParaM_File_FV2 f;
        const bool ok = c.variant == V::Full    ? f.Save_Para_File(ds, file)
                        : c.variant == V::Basic ? f.Save_Para_File_Basic(ds, file)
                                                : f.Save_Para_File_Core(ds, file);
        ASSERT_TRUE(ok) << f.strLastErr;
        Fields got = run_peer(file);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(table_sids(got["table"]), c.sids);
        got.erase("table");
        const Fields want = expected(ds, c.variant);
        for (const auto& [k, v] : want) EXPECT_EQ(got[k], v) << k;
        for (const auto& [k, v] : got) EXPECT_TRUE(want.count(k)) << "unexpected " << k << " = " << v;
    }
}
