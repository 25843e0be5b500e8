// The older-file reader against files laid out by an independent Python writer
// (peer_fileobj_fixtures.py, struct module, from the published format tables): every
// parameter header branch and both scope codes load field by field as the writer's
// manifest says, and refused, truncated and hostile variants fail with their texts.
#include "tests/support/Hex_Text.h"
#include "app/ErrMsg.h"
#include "param/CFileObj.h"
#include "param_test_util.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using testsupport::hex;
// Checks CFileObj against sample files that a Python script writes, together with a tab-separated
// manifest of the values it put in them. The fixture runs the script once and keeps the folder for
// the suite. One test reads the manifest into a map, loads the files, turns the loaded members
// into text through fields() and compares them by name. The other opens files that must be refused
// and compares the shared last-error text. Neither test works without the folder made in the
// suite's set-up.
template <class T> std::string list(const T& v) { return testsupport::comma_list(v); }

// Every member the manifest may name, in the manifest's notation.
std::map<std::string, std::string> fields(const CFileObj& f)
{
    // Keys are the names the manifest uses, so a key renamed here must change in the Python writer
    // too.
    std::map<std::string, std::string> m;
    // Taking long long lets one lambda print integer members of different widths in decimal.
    auto n = [&](const char* k, long long v) { m[k] = std::to_string(v); };
    n("sMainFlag", f.sMainFlag);
    n("nDeviceID", f.nDeviceID);
    n("sDeviceID2", f.sDeviceID2);
    n("nSubFlag", f.nSubFlag);
    n("nSubLen", f.nSubLen);
    n("nConfigVer", f.nConfigVer);
    n("nParaVer", f.nParaVer);
    n("nConfigSubVer", f.nConfigSubVer);
    n("nParaSubVer", f.nParaSubVer);
    n("sAxisNo", f.sAxisNo);
    m["nSubExt"] = list(f.nSubExt);
    n("sVisibleGroupNum", f.sVisibleGroupNum);
    n("sHiddenGroupNum", f.sHiddenGroupNum);
    n("sSemiHiddenGroupNum", f.sSemiHiddenGroupNum);
    m["pGroupCap"] = list(f.pGroupCap);
    n("sSecNum", f.sSecNum);
    m["pSecID"] = list(f.pSecID);
    n("sMachineType", f.sMachineType);
    n("sFwVer", f.sFwVer);
    n("sFwSubVer", f.sFwSubVer);
    // The length is passed explicitly, so zero bytes stay in the text; building the string from
    // the pointer alone would stop at the first one.
    m["HeadMemo"] = hex(std::string(reinterpret_cast<const char*>(f.HeadMemo), sizeof f.HeadMemo));
    n("sSubFlag", f.sSubFlag);
    n("sSubLen", f.sSubLen);
    n("sChNo", f.sChNo);
    n("sTriggerType", f.sTriggerType);
    n("nTriggerLevel", f.nTriggerLevel);
    n("nDataNo", f.nDataNo);
    n("sCatchFreq", f.sCatchFreq);
    n("sCatchPoints", f.sCatchPoints);
    m["sScpSec"] = list(f.sScpSec);
    m["pTitle"] = hex(f.pTitle);
    // Channel keys carry the position in pChInfo, not CH_N: the second entry's name is stored as
    // ch1.ItemName.
    for (size_t i = 0; i < f.pChInfo.size(); ++i) {
        const auto& c = f.pChInfo[i];
        const std::string p = "ch" + std::to_string(i) + ".";
        m[p + "CH_N"] = std::to_string(c.CH_N);
        m[p + "idx"] = std::to_string(c.idx);
        m[p + "ChFlag"] = std::to_string(c.ChFlag);
        m[p + "CH_Flag"] = hex(std::string(reinterpret_cast<const char*>(c.CH_Flag), 8));
        m[p + "FormatText"] = hex(c.FormatText);
        m[p + "ItemName"] = hex(c.ItemName);
        m[p + "nFormatTextLen"] = std::to_string(c.nFormatTextLen);
        m[p + "nItemNameLen"] = std::to_string(c.nItemNameLen);
        m[p + "nIdx_32bit"] = std::to_string(c.nIdx_32bit);
        m[p + "nAxis"] = std::to_string(c.nAxis);
        m[p + "nIdx_Ex"] = std::to_string(c.nIdx_Ex);
        m[p + "isShowInFloat"] = std::to_string(int(c.isShowInFloat));
    }
    for (size_t c = 0; c < f.pData.size(); ++c) m["data" + std::to_string(c)] = list(f.pData[c]);
    for (size_t c = 0; c < f.pTimeStamp.size(); ++c) m["ts" + std::to_string(c)] = list(f.pTimeStamp[c]);
    for (size_t c = 0; c < f.pBoolMark.size(); ++c) {
        std::string s;
        // One character for a mark, in file order: true, false, true becomes 101.
        for (bool b : f.pBoolMark[c]) s += b ? '1' : '0';
        m["mark" + std::to_string(c)] = s;
    }
    return m;
}

// The files are shared by the suite, so a test must not change them.
class PeerFileObj : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by a pointer so that the folder lives exactly from suite set-up to tear-down and
        // not until static destruction.
        dir_ = new testsupport::Temp_Dir;
        const auto r = testsupport::run_program(
            {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_fileobj_fixtures.py",
             dir_->path().string()});
        // A fatal failure returns from this function only. The pointer is already set by then, so
        // tear-down still deletes the folder.
        ASSERT_EQ(r.exit_code, 0) << r.describe;
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        // Null again, so a repeated run of the suite starts from the same state and no stale
        // pointer stays behind.
        dir_ = nullptr;
    }
    // Dereferences dir_, so it can be called only between suite set-up and tear-down.
    static std::string path(const std::string& name) { return (dir_->path() / name).string(); }
    static testsupport::Temp_Dir* dir_;
};

testsupport::Temp_Dir* PeerFileObj::dir_ = nullptr;

} // namespace

TEST_F(PeerFileObj, EveryBranchLoadsFieldByFieldAsThePeerWroteIt)
{
    ASSERT_NE(dir_, nullptr);
    // A vector of pairs keeps the manifest's order, so failures are reported in the order the
    // writer listed the fields.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected;
    std::ifstream in(dir_->path() / "expect.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string file, field, value;
        // Cuts at the first two tabs and takes the rest of the line as the value, so an empty
        // value or one with tabs in it survives. A line of x.par, nSubLen and 12 adds the pair
        // nSubLen, 12 under x.par.
        std::getline(ls, file, '\t');
        std::getline(ls, field, '\t');
        std::getline(ls, value);
        expected[file].emplace_back(field, value);
    }
    // Spellings such as .par, .Par and .PAR, and also .pwf, must give the same type text. A
    // loadable file added to the manifest needs a row here, because the lookup below throws for an
    // unknown name.
    const std::map<std::string, std::string> kinds = {
        {"a_1002.par", "Parameter File of PAR Format"},   {"b_1003.par", "Parameter File of PAR Format"},
        {"b_1004.pwf", "Parameter File of PAR Format"},   {"c_1005.Par", "Parameter File of PAR Format"},
        {"c_1008.PAR", "Parameter File of PAR Format"},   {"d_231a.par", "Parameter File of PAR Format"},
        {"d_6730_other.par", "Parameter File of PAR Format"}, {"scope_6528.SCP", "Scope File of SCP Format"},
        {"scope_6630_n4.scp", "Scope File of SCP Format"}, {"scope_6529_n3.SCP", "Scope File of SCP Format"},
        {"scope_6630_n10.scp", "Scope File of SCP Format"}, {"scope_no_trailer.scp", "Scope File of SCP Format"},
    };
    // Without this check a manifest that is empty or lacks files would let the loop below pass
    // with little or nothing compared.
    for (const auto& [file, kind] : kinds) ASSERT_TRUE(expected.count(file)) << file;

    for (const auto& [file, list] : expected) {
        if (file == "scope_sid5.scp") continue; // refused, below
        SCOPED_TRACE(file);
        // A new recorder for each file, so the box count at the end belongs to this file alone.
        testsupport::Recording_Ui ui;
        CFileObj f(path(file));
        ASSERT_TRUE(f.bOpened) << ErrMsg::Last_Msg_Text.get();
        EXPECT_EQ(f.strFileType, kinds.at(file));
        const auto got = fields(f);
        // Uses at() and not [] so that a manifest field missing from fields() throws and fails the
        // test, where [] would quietly add an empty text.
        for (const auto& [field, value] : list) EXPECT_EQ(got.at(field), value) << field;
        // Only the file without the 16 bytes behind its last channel shows a box, and goes on.
        EXPECT_EQ(ui.messages.size(), file == "scope_no_trailer.scp" ? 1u : 0u);
    }
}

TEST_F(PeerFileObj, RefusedTruncatedAndHostileFilesFailWithTheirTexts)
{
    const std::string par = "Parameter File of PAR Format", scp = "Scope File of SCP Format";
    // The parameter branches put this line before their reason; its blank before the line break is
    // part of the compared text.
    const std::string para_err = "Open Parameter File Error! \n";
    struct Row {
        const char* file;
        std::string kind, reason;
    };
    const Row rows[] = {
        {"refused_2319.par", par, "Unknown Parameter File Type!"},
        {"pwf_6731.pwf", par, "Don't support PWF files!"},
        {"unknown_code.par", par, "Unknown File Code"},
        {"scope_6527.scp", scp, "Unsupported scope file code!"},
        {"scope_6630_v1001.scp", scp, "Unsupported scope file version!"},
        {"scope_sid5.scp", scp, "Scope file format error!"},
        {"hostile_a_backwards.par", par, para_err + "Skip Group Cap[]'s reserved blank error !"},
        {"hostile_a_groups.par", par, para_err + "Group Cap[] Read error !"},
        {"hostile_c_truncated.par", par, para_err + "Skip Sub-Header reserved blank error !"},
        {"hostile_d_config_cut.par", par, para_err + "Read Config. Ver of error !"},
        {"hostile_scope_datano.scp", scp, "Read Channel 1 Data Error !"},
        {"hostile_scope_cut.scp", scp, "Read Channel 2 Data Error !"},
        {"hostile_scope_head_sid.scp", scp, "Section ID is not the same!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        // A refusal that set no text of its own would leave this one standing and fail the
        // comparison, rather than pass on what the previous row left.
        ErrMsg::Last_Msg_Text = "stale text";
        CFileObj f(path(r.file));
        EXPECT_FALSE(f.bOpened);
        // The whole text is compared, path included. For unknown_code.par it is three lines: Open
        // Parameter File of PAR Format Failed!, then Unknown File Code, then Form: with the full
        // path.
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Open " + r.kind + " Failed!\n" + r.reason + "\nForm:" + path(r.file));
    }
}
