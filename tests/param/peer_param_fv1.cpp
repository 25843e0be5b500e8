// The version-1 parameter file against an independent Python struct reader and writer
// (peer_fv1.py, written from the published layout tables): the files we write parse field
// by field as the layout says, and the files the peer writes load as its manifest says.
#include "tests/support/Hex_Text.h"
#include "app/ErrMsg.h"
#include "param/CParaM_File_FV1.h"
#include "param_fv1_util.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

using namespace fv1_test;

namespace {

using testsupport::hex;

const std::string kPeer = std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_fv1.py";

std::map<std::string, std::string> parse_lines(const std::string& text)
{
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) m[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return m;
}

// Saves the set into a file of the folder and has the peer parse it.
std::map<std::string, std::string> peer_parse(CParaM_Worker& ds, const PARA_EXTRA_INFO& extra,
                                              const std::filesystem::path& file)
{
    CParaM_File_FV1 f;
    f.stExtraInfo = extra;
    EXPECT_TRUE(f.Save_Para_File(ds, file.string())) << ErrMsg::Last_Msg_Text.get();
    const auto r = testsupport::run_program({"/usr/bin/python3", kPeer, "parse", file.string()});
    EXPECT_EQ(r.exit_code, 0) << r.describe;
    return parse_lines(r.out);
}

std::string join(const std::vector<std::string>& v, const char* sep = ",")
{
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : sep) + x;
    return s;
}

// Program image words: the first `n`.
void set_image(CParaM_Worker& ds, int n)
{
    std::vector<uint16_t> w(size_t(n), 0x1111);
    w[0] = uint16_t(n);
    ds.mptr_PrStatements->CopyByteCodeFrom(w, n);
}

} // namespace

TEST(PeerParamFV1, OurFilesParseFieldByField)
{
    testsupport::Temp_Dir dir;
    struct Row {
        const char* name;
        std::vector<int> normal, negative;
        bool semi;
        std::string counts;   // V,H,S written
        int sec2_size, sec2_pad, sec24_size, sec24_pad;
        int code_words, code_pad;
        bool tables;
    };
    const Row rows[] = {
        {"g13", std::vector<int>(10, 1), {1, 1, 1}, true, "10,2,1", 96, 12, 128, 8, 9, 14, false},
        {"g12", std::vector<int>(9, 1), {1, 1, 1}, false, "9,3,0", 96, 16, 128, 16, 8, 16, false},
        {"t3", {1, 1}, {1}, true, "2,1,0", 48, 4, 48, 8, 9, 14, true},
        {"t4", {2, 1}, {1, 0}, true, "2,2,0", 64, 16, 64, 16, 8, 16, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CParaM_Worker ds;
        ds.DevInf.Set_Dev_ID(3, 7, 4);
        ds.DevInf.nVer = 0x0321;
        ds.DevInf.nSubVer = 12;
        CParaM_MUnit* u = add_unit(ds, r.normal, r.negative);
        u->Set_PR_Memo(4, "path four");
        ds.ModelInfo.ModelItemList = {{"ServoModel", "VZ-750"}};
        set_image(ds, r.code_words);
        ds.mptr_PrStatements->Disassemble();
        ds.mptr_PrStatements->UserData->Set_Comment(2, "two");
        if (r.tables) {
            ds.Create_DeadTime_Table();
            ds.m_DeadTimeTable->Set_Index_Range(3, 7);
            ds.m_DeadTimeTable->Alloc_Table();
            for (int i = 3; i <= 7; ++i) ds.m_DeadTimeTable->Set_Value(i, -i);
            ds.Create_Cogging_Table();
            ds.m_CoggingTable->Set_Index_Range(0, 3);
            ds.m_CoggingTable->Alloc_Table();
        }
        PARA_EXTRA_INFO extra;
        extra.bPM_SemiHidden = r.semi;
        extra.strMemoHead = std::string(40, 'M');
        auto m = peer_parse(ds, extra, dir.path() / (std::string(r.name) + ".par"));
        ASSERT_EQ(m.count("broken"), 0u) << m["broken"];
        EXPECT_EQ(m["blank_faults"], "");
        EXPECT_EQ(m["end"], m["size"]);
        EXPECT_EQ(m["FCODE"], "0x6730");
        EXPECT_EQ(m["FVER"], "0x1008");
        EXPECT_EQ(m["dev0"] + "," + m["dev1"] + "," + m["dev2"], "3,7,4");
        EXPECT_EQ(m["memo"], hex(std::string(31, 'M') + '\0'));

        const int G = int(r.normal.size() + r.negative.size());
        int T = 0;
        for (int c : r.normal) T += c;
        for (int c : r.negative) T += c;
        const int sec_num = r.tables ? 9 : 7;
        EXPECT_EQ(m["SecNum"], std::to_string(sec_num));
        EXPECT_EQ(m["sec0.SSIZE"], std::to_string(16 + 16 * sec_num));
        // Each section starts where the one before it ends by its planned size.
        const int a1 = 128 + 16 + 16 * sec_num, a2 = a1 + 144;
        const int a24 = a2 + r.sec2_size, a6 = a24 + r.sec24_size, a17 = a6 + 32 + 48 * T;
        const int a17_size = 32 + 48;   // one item, title and content under 16 bytes
        int a8 = a17 + a17_size;
        if (!r.tables) {
            EXPECT_EQ(a2, 400);   // the table at 128, section 1 at 256, section 2 at 400
        }
        std::string table = "0:128,1:" + std::to_string(a1) + ",2:" + std::to_string(a2) + ",24:" + std::to_string(a24) + ",6:" + std::to_string(a6) +
                            ",17:" + std::to_string(a17);
        if (r.tables) {
            table += ",1017:" + std::to_string(a8) + ",1027:" + std::to_string(a8 + 64);
            a8 += 64 + 48 + 16;
        }
        table += ",8:" + std::to_string(a8);
        EXPECT_EQ(m["table"], table);
        EXPECT_EQ(m["sec1.SSIZE"], "144");
        EXPECT_EQ(m["sec1.fields"], "1," + std::to_string(a24 + 20) + ",801,801,1,12,12,0,0,0,0");
        EXPECT_EQ(m["sec2.SSIZE"], std::to_string(r.sec2_size));
        EXPECT_EQ(m["sec2.SSIZE"], std::to_string(48 + 16 * (4 * G / 16)));
        EXPECT_EQ(m["sec2.pad"], std::to_string(r.sec2_pad));
        EXPECT_EQ(m["sec2.counts"], r.counts);
        EXPECT_EQ(m["sec24.SSIZE"], std::to_string(r.sec24_size));
        EXPECT_EQ(m["sec24.pad"], std::to_string(r.sec24_pad));
        EXPECT_EQ(m["sec6.SSIZE"], std::to_string(32 + 48 * T));
        std::vector<std::string> recs;
        for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
            int32_t gid = 0;
            u->Cvt_GID_from_Group_Index(g, gid);
            recs.push_back(std::to_string(gid) + ":" + std::to_string(u->Get_Group_Capacity_by_Index(g)));
            for (int32_t i = 0; i < u->Get_Group_Capacity_by_Index(g); ++i) {
                CParaM_Item* it = u->Get_Para_By_Index(g, i);
                const std::string key = std::to_string(gid) + "." + std::to_string(i);
                EXPECT_EQ(m["value:" + key], std::to_string(uint32_t(it->Get_Value()))) << key;
                std::vector<std::string> w;
                for (int k = 0; k < 16; ++k) w.push_back(std::to_string(it->Get_sConfig()[k]));
                EXPECT_EQ(m["config:" + key], join(w)) << key;
            }
        }
        EXPECT_EQ(m["sec2.records"], join(recs));
        EXPECT_EQ(m["sec17.SSIZE"], std::to_string(a17_size));
        EXPECT_EQ(m["sec17.item0"], "48,16,16," + hex("ServoModel") + "," + hex("VZ-750"));
        EXPECT_EQ(m["sec8.SSIZE"], "14432");
        EXPECT_EQ(m["sec8.paths"], "100");
        EXPECT_EQ(m["sec8.memo4"], hex("path four"));
        EXPECT_EQ(m["sec8.head"].rfind("60160,1152,64," + std::to_string(r.code_words) + ",", 0), 0u) << m["sec8.head"];
        std::vector<std::string> code{std::to_string(r.code_words)};
        for (int k = 1; k < r.code_words; ++k) code.push_back(std::to_string(0x1111));
        EXPECT_EQ(m["sec8.code"], join(code));
        EXPECT_EQ(m["sec8.codepad"], std::to_string(r.code_pad));
        EXPECT_EQ(m["sec8.user2"], "2," + hex("two"));
        if (r.tables) {
            EXPECT_EQ(m["sec1017.SSIZE"], "64");
            EXPECT_EQ(m["sec1017.fields"], "5,3,7");
            EXPECT_EQ(m["sec1017.values"], "-3,-4,-5,-6,-7");
            EXPECT_EQ(m["sec1027.SSIZE"], "64");
            EXPECT_EQ(m["sec1027.fields"], "4,0,3");
        }
    }
}

TEST(PeerParamFV1, ThePeersFilesLoadAsItsManifestSays)
{
    testsupport::Temp_Dir dir;
    const auto w = testsupport::run_program({"/usr/bin/python3", kPeer, "write", dir.path().string()});
    ASSERT_EQ(w.exit_code, 0) << w.describe;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected;
    std::ifstream in(dir.path() / "expect.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string file, key, value;
        std::getline(ls, file, '\t');
        std::getline(ls, key, '\t');
        std::getline(ls, value);
        expected[file].emplace_back(key, value);
    }
    ASSERT_EQ(expected.size(), 12u);
    for (const auto& [file, list] : expected) {
        SCOPED_TRACE(file);
        CParaM_Worker ds;
        ds.Free_Pr_Statements();
        CParaM_File_FV1 f;
        const bool ok = f.Load_Para_File(ds, (dir.path() / file).string());
        std::map<std::string, std::string> got;
        got["error"] = ok ? "" : f.strLastErr;
        got["dev"] = std::to_string(ds.DevInf.Get_Dev0()) + "," + std::to_string(ds.DevInf.Get_Series_Type()) + "," +
                     std::to_string(ds.DevInf.Get_Dev2());
        got["ver"] = std::to_string(ds.DevInf.nVer) + "," + std::to_string(ds.DevInf.nSubVer);
        got["has_program"] = ds.mptr_PrStatements ? "1" : "0";
        if (CParaM_MUnit* u = ds.Get_MUnit_By_LID(0)) {
            got["groups"] = std::to_string(u->Get_Normal_Group_Num()) + "," + std::to_string(u->Get_Negative_Group_Num());
            std::vector<std::string> caps;
            for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
                int32_t gid = 0;
                u->Cvt_GID_from_Group_Index(g, gid);
                caps.push_back(std::to_string(gid) + ":" + std::to_string(u->Get_Group_Capacity_by_Index(g)));
                for (int32_t i = 0; i < u->Get_Group_Capacity_by_Index(g); ++i) {
                    CParaM_Item* it = u->Get_Para_By_Index(g, i);
                    const std::string key = std::to_string(gid) + "." + std::to_string(i);
                    got["value:" + key] = std::to_string(it->Get_Value());
                    std::vector<std::string> w;
                    for (int k = 0; k < 16; ++k) w.push_back(std::to_string(it->Get_sConfig()[k]));
                    got["config:" + key] = join(w);
                    got["limits:" + key] = std::to_string(it->Get_Max()) + "," + std::to_string(it->Get_Default());
                }
            }
            got["caps"] = join(caps);
        }
        std::vector<std::string> model;
        for (const auto& mi : ds.ModelInfo.ModelItemList) model.push_back(mi.Title + "|" + mi.Content);
        got["model"] = join(model, ";");
        std::string udg = ds.UDG_Setup.strUDG_setup_name;
        for (const auto& g : ds.UDG_Setup.paraGroupList) {
            std::vector<std::string> e;
            for (const auto& p : g.paraList) e.push_back(std::to_string(p.gid) + "." + std::to_string(p.pid));
            udg += "|" + g.strGroupCaption + ":" + join(e);
        }
        got["udg"] = udg;
        if (ds.mptr_PrStatements && ds.mptr_PrStatements->StatementBinary) {
            const KvrStatements& p = *ds.mptr_PrStatements;
            int ver = 0, db = 0, ds_ = 0, ub = 0, us = 0;
            p.Get_Type_B_Ver(ver);
            p.Get_Data_Array(db, ds_);
            p.Get_User_Array(ub, us);
            got["pr"] = std::to_string(p.StatementAddressHeader) + "," + std::to_string(p.capacity) + "," +
                        std::to_string(ver) + "," + std::to_string(db) + "," + std::to_string(ub);
            const auto& img = *p.StatementBinary;
            std::vector<std::string> code;
            for (size_t k = 0; k < img.size() && k < img[0]; ++k) code.push_back(std::to_string(img[k]));
            got["pr_code"] = join(code);
            got["pr_zero_words"] = std::to_string(std::count(img.begin(), img.end(), uint16_t(0)));
            got["pr_user3"] = p.UserData ? p.UserData->Get_Comment(3) : "";
        }
        for (const auto& [key, value] : list) EXPECT_EQ(got[key], value) << key;
    }
}
