// The configuration compare report of two parameter files, checked in the report's raw
// lines (the INI reader would drop the leading blanks of the attribute lists): identical
// files, files whose records, groups and parameters differ, and a file that does not load.
#include "fv2_test_sets.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace param_test;
using testsupport::read_bytes;

namespace {

// Tests build parameter sets in memory, save them as files in a temporary folder, let fn compare
// two of them, and match the raw report line for line. The expected list is put together at run
// time because it holds the temporary paths and the unit texts loaded back from the saved files.
// ui and dir are declared before fn, so both outlive it.
class CfgReport : public ::testing::Test {
protected:
    void SetUp() override { temp_root(); }
    std::string at(const std::string& name) const { return (dir.path() / name).string(); }
    std::string save(CParaM_Worker& ds, const std::string& name)
    {
        CParaM_File_FV2 w;
        // A failed save is recorded with the writer's last error, yet the path is still returned
        // and the test goes on; an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(w.Save_Para_File_Core(ds, at(name))) << w.strLastErr;
        return at(name);
    }
    // The report's lines, split at CR LF.
    std::vector<std::string> report_lines(const std::string& path)
    {
        const std::string bytes = read_bytes(path);
        std::vector<std::string> out;
        size_t start = 0;
        // Traced on "a", CR LF, CR LF, "b": start goes 0, 3, 5 and gives "a", "" and "b". Blank
        // lines are kept, while a CR LF at the very end adds no further empty line.
        while (start < bytes.size()) {
            size_t end = bytes.find("\r\n", start);
            // A last line without CR LF runs to the end of the bytes; start then lands beyond the
            // size and ends the loop.
            if (end == std::string::npos) end = bytes.size();
            out.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }
    std::string unit_text(const std::string& file)
    {
        CParaM_Worker ds;
        EXPECT_TRUE(fn.API_Load_Para_From_File(&ds, file)) << fn.Get_Last_Error();
        // After a failed load there may be no unit, so an empty text is returned and the later
        // compare fails, instead of ModuleList[0] being read out of range.
        return ds.ModuleList.empty() ? std::string() : ds.ModuleList[0]->Get_Unit_Text();
    }

    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    CParaM_Function fn;
};

TEST_F(CfgReport, IdenticalFilesReportTheSame)
{
    CParaM_Worker a;
    // The lists are group capacities: groups 0 and 1 hold 3 and 4 parameters, and hidden group -1
    // holds 2.
    fv2_test::make_bare_set(a, {3, 4}, {2});
    const std::string fa = save(a, "a.par");
    const std::string fb = save(a, "b.par");
    const std::string report = at("report.ini");
    // The report path already holds a file. Its [Old] section is not in the expected list, so the
    // compare has to replace the content, not add to it.
    testsupport::write_bytes(report, "[Old]\r\nkey=value\r\n");
    ASSERT_TRUE(fn.Compare_Config_Files(fa, fb, report));
    const std::string unit = unit_text(fa);
    const std::vector<std::string> want{
        "[Main]",
        "FileA=" + fa,
        "FileB=" + fb,
        "L1=star comparing configuration : Open files..........",
        "L2=star comparing configuration..........",
        "Final=OK",
        "",
        "[Cfg]",
        "TBL_SIZE=MTID table size: File A=1, File B=1 : The same!",
        "A_MU0=[0] MTID=0x30000, MID=3, TID=0 File_A= V, File_B= V",
        "",
        "[CFG_TAB0]",
        "File A=" + unit,
        "File B=" + unit,
        "NOR_GRP=THe normal group size is the same!  A=2, B=2",
        "HID_GRP=The hidden group size is the same!  A=1, B=1",
        "GROUP0=same :Group([0) capacity: A=3, B=3 ______________________________",
        "GROUP1=same :Group([1) capacity: A=4, B=4 ______________________________",
        "GROUP2=same :Group([-1) capacity: A=2, B=2 ______________________________",
    };
    // Blank lines at the end are dropped, so their number does not matter; those between sections
    // still count.
    auto got = report_lines(report);
    while (!got.empty() && got.back().empty()) got.pop_back();
    EXPECT_EQ(got, want);
}

TEST_F(CfgReport, DifferingRecordsGroupsAndParameters)
{
    CParaM_Worker a, b;
    fv2_test::make_bare_set(a, {3, 4}, {2});
    // B has the two capacities swapped, which gives both directions: group 0 has an additional
    // parameter in B (3 against 4), and group 1 lacks slot 3 there (4 against 3), reported as NULL
    // with B=1.
    fv2_test::make_bare_set(b, {4, 3}, {2});
    CParaM_Item* a_p1000 = a.Get_Para_By_GPID(0, 1, 0);
    // Word 6 is printed sign-extended to 32 bits, so 0x8000 appears as 0xFFFF8000. Max and Min are
    // marked along with Hex although W6 is the one word that differs.
    a_p1000->sConfig[6] = 0x8000;                 // shown in hexadecimal in A
    // P0.001 therefore gets an ERR line naming W10 but no DER line.
    b.Get_Para_By_GPID(0, 0, 1)->sConfig[10] = 7;   // a word no attribute decodes
    b.Get_Para_By_GPID(0, 0, 2)->sConfig[0] = 0x0001;   // a lower maximum
    // Read-only and taking effect after a restart in B (as the file stores the records),
    // and a second attribute word that decodes to nothing listed.
    b.Get_Para_By_GPID(0, -1, 1)->sConfig[6] = 0x0601;
    // Words 6 and 7 are the report's 708 and 709. Nothing in 0x0014 has a name there, so only the
    // raw values 0x0000 and 0x0014 show this difference.
    b.Get_Para_By_GPID(0, -1, 1)->sConfig[7] = 0x0014;
    const std::string fa = save(a, "a.par");
    const std::string fb = save(b, "b.par");
    const std::string report = at("report.ini");
    ASSERT_TRUE(fn.Compare_Config_Files(fa, fb, report));
    const std::string unit_a = unit_text(fa), unit_b = unit_text(fb);
    const std::vector<std::string> want{
        "[Main]",
        "FileA=" + fa,
        "FileB=" + fb,
        "L1=star comparing configuration : Open files..........",
        "L2=star comparing configuration..........",
        "Final=OK",
        "",
        "[Cfg]",
        "TBL_SIZE=MTID table size: File A=1, File B=1 : The same!",
        "A_MU0=[0] MTID=0x30000, MID=3, TID=0 File_A= V, File_B= V",
        "",
        "[CFG_TAB0]",
        "File A=" + unit_a,
        "File B=" + unit_b,
        "NOR_GRP=THe normal group size is the same!  A=2, B=2",
        "HID_GRP=The hidden group size is the same!  A=1, B=1",
        "GROUP0=has new para :Group([0) capacity: A=3, B=4 ______________________________",
        "ERR_P0.001=Para(0, 001) config is not the same. : W10, ",
        "ERR_P0.002=Para(0, 002) config is not the same. : W0, ",
        "DER_P0.002=     Max X, ",
        "GROUP1=Not same :Group([1) capacity: A=4, B=3 ______________________________",
        "ERR_P1.000=Para(1, 000) config is not the same. : W6, ",
        "DER_P1.000=     Max X, Min X, Hex X, 708 X : A=0xFFFF8000, B=0x0001, ",
        "ERR_nll:=Para(1, 3) is NULL: A=0, B=1",
        "GROUP2=same :Group([-1) capacity: A=2, B=2 ______________________________",
        "ERR_H1.001=Para(-1, 001) config is not the same. : W6, W7, ",
        "DER_H1.001=     READONLY X, REBOOT X, 708 X : A=0x0001, B=0x0601, 709 X, : A=0x0000, B=0x0014, ",
    };
    auto got = report_lines(report);
    while (!got.empty() && got.back().empty()) got.pop_back();
    EXPECT_EQ(got, want);
}

TEST_F(CfgReport, AFileThatDoesNotLoadEndsTheReport)
{
    CParaM_Worker a;
    fv2_test::make_bare_set(a);
    const std::string fa = save(a, "a.par");
    // Nothing is ever written to this path, so file A opens and file B is the one that fails.
    const std::string fb = at("missing.par");
    const std::string report = at("report.ini");
    // The report is still written up to the failure: L1 is there, L2 and Final=OK are not, and the
    // EXCEPTION line comes last.
    EXPECT_FALSE(fn.Compare_Config_Files(fa, fb, report));
    const std::vector<std::string> want{
        "[Main]",
        "FileA=" + fa,
        "FileB=" + fb,
        "L1=star comparing configuration : Open files..........",
        "EXCEPTION=Open File B failed!",
    };
    auto got = report_lines(report);
    while (!got.empty() && got.back().empty()) got.pop_back();
    EXPECT_EQ(got, want);
}

} // namespace
