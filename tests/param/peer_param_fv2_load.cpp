// The version-2 loaders against files laid out by an independent Python writer
// (peer_fv2_writer.py, struct module, from the published format tables): every file loads,
// or fails, as the writer's manifest says, field by field.
#include "tests/support/Hex_Text.h"
#include "app/ErrMsg.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using testsupport::hex;
template <class T> std::string list(const T& v) { return testsupport::comma_list(v); }

namespace fs = std::filesystem;

std::string table_text(const IFwTableManager* t)
{
    if (!t) return "none";
    if (t->Get_Table_Size() == 0 && !t->Has_Table() && t->startIndex == 0 && t->endIndex == -1) return "empty";
    std::vector<int64_t> v{t->startIndex, t->endIndex};
    for (int32_t i = t->startIndex; i <= t->endIndex; ++i) v.push_back(t->Get_Value(i));
    return list(v);
}

// Every field the manifest may name, in its notation.
std::map<std::string, std::string> fields(CParaM_Worker& ds)
{
    std::map<std::string, std::string> m;
    m["dev"] = list(std::vector<int>{ds.DevInf.nDev0, ds.DevInf.nDev1, ds.DevInf.nDev2});
    m["ver"] = list(std::vector<int>{ds.DevInf.nVer, ds.DevInf.nSubVer});
    m["units"] = std::to_string(ds.ModuleList.size());
    for (size_t i = 0; i < ds.ModuleList.size(); ++i) {
        CParaM_MUnit& u = *ds.ModuleList[i];
        const std::string p = "u" + std::to_string(i) + ".";
        m[p + "head"] = list(std::vector<int>{u.nLayoutID, u.nModuleID, u.nTableID, u.Get_Normal_Group_Num(),
                                              u.Get_Negative_Group_Num()});
        std::vector<int> caps;
        for (int k = 0; k < u.Get_Total_Group_Num(); ++k) {
            caps.push_back(u.Get_Group_Capacity_by_Index(k));
            int gid = 0;
            u.Cvt_GID_from_Group_Index(k, gid);
            for (int q = 0; q < caps.back(); ++q) {
                const CParaM_Item* item = u.Get_Para_By_GPID(gid, q);
                if (!item) continue;
                const std::string key = std::to_string(gid) + "." + std::to_string(q);
                m[p + "v" + key] = std::to_string(item->Get_Value());
                const uint16_t* w = item->Get_sConfig();
                m[p + "c" + key] = list(std::vector<int>(w, w + 16));
            }
        }
        m[p + "caps"] = list(caps);
        for (int path = 0; path < CParaM_MUnit::PR_MEMO_COUNT; ++path)
            if (!u.Get_PR_Memo(path).empty())
                m["memo.u" + std::to_string(i) + "." + std::to_string(path)] = hex(u.Get_PR_Memo(path));
    }
    std::string model;
    for (auto& it : ds.ModelInfo.ModelItemList) model += (model.empty() ? "" : ";") + hex(it.Title) + ":" + hex(it.Content);
    m["model"] = model;
    const CUDG_SETUP& s = ds.UDG_Setup;
    m["udg.name"] = hex(s.strUDG_setup_name);
    m["udg.groups"] = std::to_string(s.paraGroupList.size());
    m["udg.active"] = std::to_string(s.nActiveGroupIndex);
    for (size_t k = 0; k < s.paraGroupList.size(); ++k) {
        std::string e;
        for (auto& pd : s.paraGroupList[k].paraList)
            e += (e.empty() ? "" : ",") + std::to_string(pd.gid) + "/" + std::to_string(pd.pid);
        m["udg.g" + std::to_string(k)] = hex(s.paraGroupList[k].strGroupCaption) + ":" + e;
    }
    m["dead"] = table_text(ds.m_DeadTimeTable.get());
    m["cog"] = table_text(ds.m_CoggingTable.get());
    if (ds.mptr_PrStatements) {
        KvrStatements& pr = *ds.mptr_PrStatements;
        m["pr.typeb"] = std::to_string(pr.type_b_ver);
        m["pr.bases"] = list(std::vector<int>{pr.data_array_base_addr, pr.user_array_base_addr});
        if (pr.UserData)
            for (int k = 0; k < pr.UserData->arrayLength; ++k)
                m["pr.user." + std::to_string(k)] = hex(pr.UserData->Get_Comment(k));
    }
    return m;
}

struct Expect_Line {
    std::string field, value;
};

class FV2Peer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new fs::path(param_test::temp_root() / "fv2_peer");
        fs::create_directories(*dir_);
        const fs::path script = fs::path(VADOZ_SOURCE_DIR) / "tests/param/peer_fv2_writer.py";
        run_ = new testsupport::Run_Result(testsupport::run_program({"/usr/bin/python3", script.string(), dir_->string()}));
        manifest_ = new std::map<std::string, std::vector<Expect_Line>>();
        std::ifstream in(*dir_ / "expect.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string file, field, value;
            std::getline(ls, file, '\t');
            std::getline(ls, field, '\t');
            std::getline(ls, value);
            (*manifest_)[file].push_back({field, value});
        }
    }
    static void TearDownTestSuite()
    {
        delete manifest_;
        delete run_;
        delete dir_;
    }

    static fs::path* dir_;
    static testsupport::Run_Result* run_;
    static std::map<std::string, std::vector<Expect_Line>>* manifest_;
    testsupport::Recording_Ui ui;
};

fs::path* FV2Peer::dir_ = nullptr;
testsupport::Run_Result* FV2Peer::run_ = nullptr;
std::map<std::string, std::vector<Expect_Line>>* FV2Peer::manifest_ = nullptr;

TEST_F(FV2Peer, EveryFileLoadsAsTheWriterSays)
{
    ASSERT_EQ(run_->exit_code, 0) << run_->describe;
    ASSERT_GE(manifest_->size(), 30u);
    for (const auto& [file, lines] : *manifest_) {
        SCOPED_TRACE(file);
        const std::string path = (*dir_ / file).string();
        std::ifstream in(path, std::ios::binary);
        char code[4] = {};
        in.read(code, 4);
        CParaM_Worker ds;
        // a dead-time table of a previous set, which a full save without one must not keep
        ds.Create_DeadTime_Table();
        ds.UDG_Setup.Add_Group(CUDG_GROUP{});
        CParaM_File_FV2 f;
        const bool v2002 = uint8_t(code[2]) == 0x02 && uint8_t(code[3]) == 0x20;
        const size_t pane_before = ui.pane_lines().size();
        const bool ok = v2002 ? f.Load_Para_File_2002(ds, path) : f.Load_Para_File_2001(ds, path);
        const auto m = fields(ds);
        const auto pane = param_test::pane_texts(ui);
        for (const auto& e : lines) {
            if (e.field == "result") {
                if (e.value == "ok") EXPECT_TRUE(ok) << f.strLastErr;
                else if (e.value == "fail") EXPECT_FALSE(ok);
                else {
                    EXPECT_FALSE(ok);
                    EXPECT_EQ(f.strLastErr, e.value);
                }
            } else if (e.field == "pane") {
                EXPECT_NE(std::find(pane.begin() + long(pane_before), pane.end(), e.value), pane.end()) << e.value;
            } else {
                auto it = m.find(e.field);
                ASSERT_NE(it, m.end()) << e.field;
                EXPECT_EQ(it->second, e.value) << e.field;
            }
        }
    }
}

// The dump of the peer's full save lists its table and every written section.
TEST_F(FV2Peer, DumpOfThePeersFullSave)
{
    ASSERT_EQ(run_->exit_code, 0) << run_->describe;
    const std::string par = (*dir_ / "full.par").string();
    CParaM_File_FV2 f;
    ASSERT_TRUE(f.Dump_Par_As_Text(par + ".parse.txt", par)) << f.strLastErr;
    std::ifstream in(par + ".parse.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("FileCode=26416\r\nFileVer=8194\r\nDev0=3\r\nDev1=1\r\nDev2=5\r\nFlag=0\r\nSaveForm=0\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("SID=0, SSIZE=192, SNUM=11\r\n"), std::string::npos) << text;
    for (int sid : {21, 34, 16, 17, 1007, 1017, 1027, 1018, 1028})
        EXPECT_NE(text.find("[SEC_" + std::to_string(sid) + "]\r\n"), std::string::npos) << sid;
    EXPECT_NE(text.find("[SEC_21]\r\nSID=21, SSIZE=144, ftell=416\r\n"), std::string::npos) << text;
}

} // namespace
