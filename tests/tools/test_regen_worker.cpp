// The regenerative-resistor calculator's core: the timed debug log read back by Python's
// configparser, the energy calculation against a numpy reference on the same aligned
// samples, and the whole flow on .parscp archives written by our own scope and parameter
// writers and packed by the 7z program.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_File_FV1.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "device/Device.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "tests/tools/regen_archives.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tools/regen/CLOG_DEGUB.h"
#include "tools/regen/Regen_Settings.h"
#include "tools/regen/Regenerative_Worker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace regen_test;

namespace {

// VADOZ_SOURCE_DIR is a build-time macro, so the script is found in the source tree whatever
// folder the test program is started from.
const std::string kReference = std::string(VADOZ_SOURCE_DIR) + "/tests/tools/regen_reference.py";

// Empty lines are dropped, so blank lines in the script's output don't count when whole outputs
// are compared.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        if (!l.empty()) out.push_back(l);
    return out;
}

// The mode picks what the script does with the file: "ini" lists sections and keys as configparser
// reads them, "calc" repeats the energy calculation. A failing script isn't reported here, so
// callers check exit_code themselves before they trust the output.
testsupport::Run_Result reference(const std::string& mode, const fs::path& file)
{
    return testsupport::run_program({"/usr/bin/python3", kReference, mode, file.string()});
}

// The program's folders, APP.ini and the archive work folder of this test program.
class Regen_Test : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // This set-up runs once for each suite built on the fixture (DebugLog, EnergyCalc,
        // RegenFlow), but the function-local static makes one folder for the whole process.
        // Creating "run" again is harmless, and the folder outlives every suite's environment
        // setting.
        static testsupport::Temp_Dir root;
        const fs::path run = root / "run";
        fs::create_directories(run);
        // The XDG rules want the runtime folder to be reachable by its owner alone (mode 0700), so
        // the mode is replaced outright and doesn't depend on the umask.
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
        runtime_dir().emplace("XDG_RUNTIME_DIR", run.c_str());
    }
    // Put back after the suite, before the folder goes.
    static std::optional<testsupport::Env_Scope>& runtime_dir()
    {
        // The scope sits in an optional because it has to be emplaced when a suite starts and
        // reset when it ends, possibly several times in one process. A plain static would keep the
        // variable set between suites.
        static std::optional<testsupport::Env_Scope> scope;
        return scope;
    }
    static void TearDownTestSuite() { runtime_dir().reset(); }
    void SetUp() override
    {
        // The settings file starts empty in a folder made anew for each test, so a value written
        // by one test can't reach another.
        testsupport::write_bytes(dir / "APP.ini", "");
        app_ = std::make_unique<platform::IniFile>(dir / "APP.ini");
        // The program's code finds its settings through the global IniCfg::pAppIni. The scope
        // points it at this test's file, which therefore has to stay alive until TearDown resets
        // app_ini.
        app_ini.emplace(IniCfg::pAppIni, app_.get());
    }
    void TearDown() override
    {
        // The log is shared by the whole process. Closing it here also covers a test that an
        // ASSERT left early, whose open log would otherwise take the next test's entries.
        Rege_Debug_Log().Close_File();
        app_ini.reset();
    }

    // The order of these members matters: folders is initialised from dir.path(), and dir, being
    // declared first, is destroyed last, after everything that holds a path or a file in it.
    testsupport::Temp_Dir dir;
    testsupport::Folder_Scope folders{{.program = dir.path(), .user = dir.path()}};
    testsupport::Recording_Ui ui;
    std::unique_ptr<platform::IniFile> app_;
    std::optional<testsupport::Value_Scope<platform::IniFile*>> app_ini;
};

// ---------------------------------------------------------------- the debug log
using DebugLog = Regen_Test;

// The expected keys have the form ".tick.count". At tick 5000 the entries "one", "two", b's "other
// line" and "three" take counts 0 to 3 across both loggers, which is why a's file jumps from
// .5000.1 to .5000.3. A new tick starts again at 0.
TEST_F(DebugLog, EntriesOfOneTickCountUpAndEveryRunIsItsOwnSection)
{
    platform::ManualClock clock(5000);
    testsupport::Clock_Scope clock_in_use(clock);
    const fs::path file = dir / "log.ini", other = dir / "other.ini";
    CLOG_DEGUB a, b;
    // Written with no log started. The entry must turn up in neither file, and the same goes for
    // "after close" below; the exact list of expected keys proves both.
    a.Write_Log("before any start");
    ASSERT_TRUE(a.Start_Log(file.string()));
    EXPECT_FALSE(fs::exists(file));   // starting touches no file
    a.Write_Log("one");
    a.Write_Log("two = with: marks %d");
    b.Start_Log(other.string());      // a second logger shares the same-tick counter
    b.Write_Log("other\nline");
    a.Write_Log("three");
    clock.advance(1);
    a.Write_Log("later");
    // The next Start_Log gives the logger a new section name, so the first run's name has to be
    // saved before it.
    const std::string first_section = a.Section_Name();
    a.Close_File();
    a.Write_Log("after close");
    clock.advance(10);
    ASSERT_TRUE(a.Start_Log(file.string()));
    a.Write_Log("second run");
    a.Close_File();
    b.Close_File();
    clock_in_use.put_back();

    // Returns the script's lines for one log: a "section" line with the name and its number of
    // keys, then a "key" line per entry. configparser refuses duplicate keys and sections by
    // default, so a repeated tick and count would show up as a failed exit code.
    auto read = [](const fs::path& f) {
        const auto r = reference("ini", f);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return lines_of(r.out);
    };
    EXPECT_EQ(read(file), (std::vector<std::string>{"section " + first_section + " 4", "key .5000.0 one",
                                                    "key .5000.1 two = with: marks %d", "key .5000.3 three",
                                                    "key .5001.0 later", "section " + a.Section_Name() + " 1",
                                                    "key .5011.0 second run"}));
    // The line break inside b's message has become a space. Left in, it would have split the entry
    // over two lines of the ini file.
    EXPECT_EQ(read(other), (std::vector<std::string>{"section " + b.Section_Name() + " 1", "key .5000.2 other line"}));
    // Each section name carries the tick at which its run began, 5000 for the first and 5011 for
    // the second (5000 + 1 + 10).
    EXPECT_NE(first_section.find(".5000"), std::string::npos);
    EXPECT_NE(a.Section_Name().find(".5011"), std::string::npos);
}

TEST_F(DebugLog, AFileThatCannotBeWrittenRaisesItsPathAndTheLogStaysOpen)
{
    CLOG_DEGUB log;
    // The parent folder doesn't exist. Starting still succeeds because it opens nothing, so the
    // error can first appear when an entry is written.
    const fs::path file = dir / "missing" / "log.ini";
    ASSERT_TRUE(log.Start_Log(file.string()));
    try {
        log.Write_Log("x");
        ADD_FAILURE() << "no error";
    } catch (const platform::app_error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + file.string());
    }
    EXPECT_TRUE(log.Is_Open());
    // Once the folder exists, the same log object writes without being started again, which shows
    // that the failed write did not close it.
    fs::create_directories(file.parent_path());
    log.Write_Log("y");
    log.Close_File();
    // This test runs on the real clock, so the key can't be predicted and just the value part of
    // the entry is compared.
    EXPECT_NE(testsupport::read_bytes(file).find("=y\n"), std::string::npos);
}

TEST_F(DebugLog, ThePathSettingIsTakenInTheUserFolder)
{
    // With no setting the log has a default name in the user folder. A relative setting is joined
    // to that folder and an absolute one is kept as it is, as fs::path's operator/ does.
    EXPECT_EQ(Regen_Settings::Debug_Log_Path(), dir / "RegeCalc_Debug.ini");
    app_->WriteString("RegeCalc", "Debug_Log", "logs/rc.ini");
    EXPECT_EQ(Regen_Settings::Debug_Log_Path(), dir / "logs/rc.ini");
    app_->WriteString("RegeCalc", "Debug_Log", "/var/tmp/abs.ini");
    EXPECT_EQ(Regen_Settings::Debug_Log_Path(), fs::path("/var/tmp/abs.ini"));
    // A sample without a setting gives an empty path, not the user folder itself, so a caller can
    // tell that nothing is configured.
    EXPECT_EQ(Regen_Settings::Sample_Path(1), fs::path());
    app_->WriteString("RegeCalc", "Sample_3", "s3.parscp");
    EXPECT_EQ(Regen_Settings::Sample_Path(3), dir / "s3.parscp");
    EXPECT_EQ(Regen_Settings::Sample_Path(5), fs::path());
}

// ---------------------------------------------------------------- the energy calculation
struct Axis_Samples {
    int axis;   // position in the record list, from 1
    // tms is the sample period in milliseconds. Together with kt it gives the factor that turns
    // current times speed into joules per sample: tms * kt * 3.14156 / 60 / 1000 / 1000.
    double tms, kt;
    std::vector<double> cur, spd;
};

// A worker whose records hold the given aligned samples, as the steps before the
// calculation leave them; inactive records in between where the list skips numbers.
class Calc_Rig {
public:
    // Each axis needs as many speeds as currents, because the range is allocated from the number
    // of currents alone. VP0052_Val is set to the minimum as well, so it never disagrees with the
    // limits.
    Calc_Rig(const std::vector<Axis_Samples>& axes, double ec, int vmin, int vmax)
    {
        w.dSum_Of_DM_EC = ec;
        w.VP0052_Min = vmin;
        w.VP0052_Max = vmax;
        w.VP0052_Val = vmin;
        for (const auto& a : axes) {
            // Asking for a record also creates the ones before it. For axes 3 and 5, records 1, 2
            // and 4 appear and stay inactive, and the calculation has to pass over them.
            REGE_SCP_AXIS_INFO_DS* rec = w.Get_Axis_Info(a.axis);
            CSCP_CHITEM_II* cur = items.emplace_back(std::make_unique<CSCP_CHITEM_II>()).get();
            CSCP_CHITEM_II* spd = items.emplace_back(std::make_unique<CSCP_CHITEM_II>()).get();
            for (auto p : {std::make_pair(cur, &a.cur), std::make_pair(spd, &a.spd)}) {
                // Two leading samples before the aligned range, which the calculation skips.
                p.first->DataQue->Create_Buffer(int(p.second->size()) + 2);
                // The value is so large that reading even one sample ahead of the aligned start
                // would throw the energies far beyond the tolerance.
                p.first->DataQue->Push(1e9);
                p.first->DataQue->Push(1e9);
                p.first->DataQue->Push_Array(p.second->data(), int(p.second->size()));
            }
            rec->CH_Volt.plkCH = cur;
            rec->CH_Spd.plkCH = spd;
            rec->CH_Volt.nAlignPos_S = rec->CH_Spd.nAlignPos_S = 2;
            rec->bActived = true;
            rec->dKT = a.kt;
            rec->dFreq_tms = a.tms;
            rec->Alloc_Data_Range(int32_t(a.cur.size()));
        }
    }
    Regenerative_Worker w;
    // Owns the channels; the axis records hold plain pointers to them, so these must live as long
    // as the worker calculates.
    std::vector<std::unique_ptr<CSCP_CHITEM_II>> items;
};

// Seventeen significant digits bring a double back exactly, so the script works on the very same
// samples and differences can come from the arithmetic alone.
std::string samples_text(const std::vector<double>& v)
{
    std::string s;
    for (double x : v) s += Str_Printf("%.17g ", x);
    return s;
}

using EnergyCalc = Regen_Test;

TEST_F(EnergyCalc, MatchesTheNumpyReference)
{
    struct Case {
        const char* name;
        std::vector<Axis_Samples> axes;
        double ec;
        int vmin, vmax;
    };
    // A zone is an unbroken run of negative summed samples, and the one with the lowest sum
    // counts. With two zones, 0 to 1 and 3 to 7, the currents add up to -10 and -25 and the second
    // wins. For axes 3 and 5, samples 50 to 99 mix -64000 with +16500 and stay negative, so one
    // zone runs from 50 to 349.
    const std::vector<Case> cases = {
        // 2000 samples of current 100 at speed -3000 after an idle start: E_re 31.4156.
        {"worked example, range capped by the maximum",
         {{1, 1, 1, run(2100, {{100, 0}, {2000, 100}}), run(2100, {{100, 0}, {2000, -3000}})}}, 11.4156, 50, 1000},
        {"worked example, computed maximum",
         {{1, 1, 1, run(2100, {{100, 0}, {2000, 100}}), run(2100, {{100, 0}, {2000, -3000}})}}, 11.4156, 50, 20000},
        {"single negative sample", {{1, 0.5, 2, run(10, {{4, 1}, {1, -7}, {5, 1}}), run(10, {}, 1000)}}, 0, 1, 99999},
        {"a zone that runs to the end", {{1, 1, 1.5, run(50, {{30, 2}}, -4), run(50, {}, 900)}}, 0.0001, 10, 90},
        {"a zero ends a zone and equal sums keep the earlier",
         {{1, 1, 1, run(9, {{3, -5}, {1, 0}, {3, -5}, {2, 3}}), run(9, {}, 1000)}}, 0, 5, 100000},
        {"the larger of two zones wins",
         {{1, 1, 1, run(12, {{2, -5}, {1, 4}, {5, -5}, {4, 2}}), run(12, {}, 1000)}}, 0, 5, 100000},
        {"inactive leading axes and two summed axes",
         {{3, 2, 0.8, run(400, {{50, 0}, {300, 40}}), run(400, {{50, 0}, {300, -2000}})},
          {5, 2, 1.1, run(400, {{100, 10}, {200, -30}}), run(400, {}, 1500)}},
         0.5, 20, 3000},
        {"below the drive's minimum", {{1, 1, 1, run(100, {}, 1e5), run(100, {}, -1e5)}}, 0, 500, 1000},
        {"E_re below Ec", {{1, 1, 1, run(100, {}, 10), run(100, {}, -10)}}, 5, 50, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calc_Rig rig(c.axes, c.ec, c.vmin, c.vmax);
        const fs::path in = dir / "calc.txt";
        // The script's input begins with a line holding the absorbed energy and the two resistance
        // limits. Three lines per axis follow: position, period and constant, then the currents,
        // then the speeds.
        std::string text = Str_Printf("%.17g %d %d\n", c.ec, c.vmin, c.vmax);
        for (const auto& a : c.axes)
            text += Str_Printf("%d %.17g %.17g\n", a.axis, a.tms, a.kt) + samples_text(a.cur) + "\n" +
                    samples_text(a.spd) + "\n";
        testsupport::write_bytes(in, text);
        const auto r = reference("calc", in);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto ref = lines_of(r.out);

        // Asserted, because pSum_Joules is read further down and needs a calculation that
        // succeeded.
        ASSERT_EQ(rig.w.Calc_Regenerative(), 1) << rig.w.sLastError;
        double zone_sum = 0, rmin = 0, rmax = 0, w_r = 0;
        int zs = 0, ze = 0, zn = 0, suggest = 0;
        for (const auto& l : ref) {
            // A line that doesn't give all four zone fields is taken as the result line. The
            // zone's last position is inclusive.
            if (std::sscanf(l.c_str(), "zone %d %d %d %lf", &zs, &ze, &zn, &zone_sum) == 4) continue;
            std::sscanf(l.c_str(), "result %d %lf %lf %lf", &suggest, &rmin, &rmax, &w_r);
        }
        // The tolerance is relative for large figures and never tighter than 1e-9 for small ones,
        // so an expected 0 can still be compared.
        EXPECT_EQ(rig.w.bFinalSuggest, suggest == 1);
        // numpy sums pairwise, the calculator in order: the last digits may differ.
        EXPECT_NEAR(rig.w.dSuggest_R_Min, rmin, 1e-9 * std::max(1.0, rmin));
        EXPECT_NEAR(rig.w.dSuggest_R_Max, rmax, 1e-9 * std::max(1.0, rmax));
        EXPECT_NEAR(rig.w.dW_R, w_r, 1e-9 * std::max(1.0, std::fabs(w_r)));
        // Holds in the special cases too: below the drive's minimum both ends are equal, and
        // without a resistor the upper end is 0.
        EXPECT_LE(rig.w.dSuggest_R_Min, rig.w.dSuggest_R_Max);
        // The summed curve over the chosen zone, as numpy found it.
        double sum = 0;
        // Zone positions count from the start of the aligned range, not from the start of the
        // ring, so they index pSum_Joules directly. Both ends are included, hence the + 1 in the
        // size below.
        for (int j = zs; j <= ze; ++j) sum += rig.w.pSum_Joules[j];
        EXPECT_NEAR(sum, zone_sum, 1e-9 * std::max(1.0, std::fabs(zone_sum)));
        EXPECT_EQ(ze - zs + 1, zn);
    }
}

// The figures by hand: 2000 samples of 100 x 3000 x 3.14156 / 60 / 1e6 give 31.4156 J. Less
// 11.4156 J that leaves 20 J over 2 s, or 10 W. The resistance is 136900 / 10 = 13690 ohm, which
// the drive's maximum caps at 1000.
TEST_F(EnergyCalc, TheWorkedExampleTracesItsFiguresAndTheBelowMinimumRangeIsFlat)
{
    platform::ManualClock clock(100);
    testsupport::Clock_Scope clock_in_use(clock);
    const fs::path log = dir / "calc.ini";
    Rege_Debug_Log().Start_Log(log.string());
    {
        Calc_Rig rig({{1, 1, 1, run(2100, {{100, 0}, {2000, 100}}), run(2100, {{100, 0}, {2000, -3000}})}}, 11.4156,
                     50, 1000);
        ASSERT_EQ(rig.w.Calc_Regenerative(), 1);
        EXPECT_NEAR(rig.w.dW_R, 10, 1e-9);
        EXPECT_EQ(rig.w.dSuggest_R_Min, 50);
        EXPECT_EQ(rig.w.dSuggest_R_Max, 1000);
        EXPECT_EQ(rig.w.RltInfList,
                  std::vector<std::string>{"  suggested range 50.000000~1000.000000, (E_re=31.415600,  Ec=11.415600)"});
    }
    {
        // 52359 J over 0.1 s: 136900 / 523593 W is far below a minimum of 500 ohm.
        Calc_Rig rig({{1, 1, 1, run(100, {}, 1e5), run(100, {}, -1e5)}}, 0, 500, 1000);
        ASSERT_EQ(rig.w.Calc_Regenerative(), 1);
        // A resistor is still suggested when the computed value, about 0.26 ohm, lies under the
        // drive's minimum. Both ends of the range are then set to that minimum.
        EXPECT_TRUE(rig.w.bFinalSuggest);
        EXPECT_EQ(rig.w.dSuggest_R_Min, 500);
        EXPECT_EQ(rig.w.dSuggest_R_Max, 500);
        ASSERT_EQ(rig.w.RltInfList.size(), 2u);
        EXPECT_NE(rig.w.RltInfList[0].find("lies below the drive's minimum 500"), std::string::npos);
    }
    {
        // E_re exactly Ec: no resistor, and the resistance has no finite value.
        Calc_Rig rig({{1, 1000, 1, run(1, {}, 60), run(1, {}, -1000)}}, 3.14156, 5, 10);
        // 60 x 1000 x 1000 x 3.14156 / 60 / 1e6 is 3.14156 J, the same as the absorbed energy. The
        // power is 0 and the division by it gives infinity; that appears in the trace as
        // dRege=inf, while the suggested maximum stays 0.
        ASSERT_EQ(rig.w.Calc_Regenerative(), 1);
        EXPECT_FALSE(rig.w.bFinalSuggest);
        EXPECT_EQ(rig.w.dW_R, 0);
        EXPECT_EQ(rig.w.dSuggest_R_Max, 0);
        EXPECT_EQ(rig.w.RltInfList, std::vector<std::string>{"  (E_re< Ec)  (3.141560 < 3.141560)"});
    }
    Rege_Debug_Log().Close_File();
    clock_in_use.put_back();
    const std::string text = testsupport::read_bytes(log);
    // The trace numbers the axes from 0 although the records count from 1. The factor is 3.14156 /
    // 60e6, about 5.236e-8, shown rounded to ten decimals. The zone 100 to 2099 leaves out the two
    // leading samples in the ring.
    EXPECT_NE(text.find("    RegeAX[0]:dFactor=0.0000000524,  KT=1.000000 , tms=1.000000"), std::string::npos);
    EXPECT_NE(text.find("Max Merged zone at0 ==>sum zone : nStartP=100, nEndP=2099, nSize=2000, dSumVal=-31.415600,  "),
              std::string::npos);
    EXPECT_NE(text.find("dW_R=10.000000, dRege=13690.000000"), std::string::npos);
    EXPECT_NE(text.find(" (E_re< Ec)  (3.14156 < 3.14156)"), std::string::npos);
    EXPECT_NE(text.find("dW_R=0.000000, dRege=inf,"), std::string::npos);
}

TEST_F(EnergyCalc, SamplesAreReadAcrossTheRingsWrap)
{
    // Rings of 10 and 7 slots that have taken more samples than they hold: the oldest kept
    // sample sits in the middle of each, so the aligned range wraps at different places.
    CSCP_CHITEM_II cur, spd;
    cur.DataQue->Create_Buffer(10);
    spd.DataQue->Create_Buffer(7);
    for (int i = 0; i < 16; ++i) cur.DataQue->Push(-(i + 1.0));   // keeps -7 .. -16
    for (int i = 0; i < 12; ++i) spd.DataQue->Push(100.0 * (i + 1));   // keeps 600 .. 1200
    Regenerative_Worker w;
    REGE_SCP_AXIS_INFO_DS* rec = w.Get_Axis_Info(1);
    // The fields are file index, channel index, channel, first and last aligned position, where
    // position 0 is the oldest sample kept. Positions 2 to 6 of the current are -9 to -13, and
    // positions 1 to 5 of the speed are 700 to 1100.
    rec->CH_Volt = {0, 0, &cur, 2, 6};
    rec->CH_Spd = {0, 1, &spd, 1, 5};
    rec->bActived = true;
    rec->dKT = 60;
    rec->dFreq_tms = 1000.0 / 3.14156;   // a factor of 1e-3 up to rounding
    rec->Alloc_Data_Range(5);
    w.dSum_Of_DM_EC = 0;
    w.VP0052_Min = 1;
    w.VP0052_Max = 2;
    ASSERT_EQ(w.Calc_Regenerative(), 1) << w.sLastError;
    // The same factor as in the calculation, with the constant 60 in place of dKT. The quotient
    // 1000 / 3.14156 isn't exact, so 1e-3 isn't written out here.
    const double f = rec->dFreq_tms * 60 * 3.14156 / 60 / 1000 / 1000;
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(rec->pDataRange[i], -(9.0 + i) * 100.0 * (7 + i) * f) << i;
    // The cursors are left after the last sample read.
    EXPECT_EQ(cur.DataQue->Read_Next(), -14.0);
    EXPECT_EQ(spd.DataQue->Read_Next(), 1200.0);
}

// Ranges of thousands of samples on several axes of different lengths, whose rings wrap
// at different places and whose starts are odd: each axis's energies, the summed curve
// (formed axis after axis from 0), the chosen zone's figures and the cursors left behind,
// against one plain Seek and Read_Next pass per axis.
TEST_F(EnergyCalc, LongRangesOfSeveralAxesMatchOnePassPerAxis)
{
    // ring is the number of slots and pushed the number of samples sent in. Where pushed is larger
    // the oldest are lost. start and range give the aligned part, counted from the oldest sample
    // kept.
    struct Axis {
        int ring, pushed, start, range;
        double kt, tms;
    };
    struct Case {
        const char* name;
        std::vector<Axis> axes;
    };
    const std::vector<Case> cases = {
        {"one axis, wrapping inside the range", {{9001, 12345, 3, 8998, 1.2, 0.1}}},
        {"a shorter second axis and a third longer than the first",
         {{10000, 10000, 0, 10000, 1.2, 0.1}, {7001, 9000, 5, 6000, 0.8, 0.1}, {12000, 20000, 1, 11000, 1.5, 0.1}}},
        {"odd starts on short rings", {{4099, 5000, 7, 4090, 2.0, 0.25}, {4097, 4500, 1, 4096, 0.5, 0.25}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Regenerative_Worker w;
        w.dSum_Of_DM_EC = 0.001;
        w.VP0052_Min = 1;
        w.VP0052_Max = 100000;
        std::vector<std::unique_ptr<CSCP_CHITEM_II>> items;
        std::vector<std::vector<double>> energies;
        std::vector<std::pair<int, int>> cursors;
        // The summed curve is as long as the first axis's range. In the second case that is 10000
        // samples: the shorter axis adds to the first 6000 and the longest one is cut from 11000
        // to 10000.
        const int n = c.axes.front().range;
        std::vector<double> sum(size_t(n), 0.0);
        for (size_t a = 0; a < c.axes.size(); ++a) {
            const Axis& x = c.axes[a];
            REGE_SCP_AXIS_INFO_DS* rec = w.Get_Axis_Info(int32_t(a + 1));
            CSCP_CHITEM_II* cur = items.emplace_back(std::make_unique<CSCP_CHITEM_II>()).get();
            CSCP_CHITEM_II* spd = items.emplace_back(std::make_unique<CSCP_CHITEM_II>()).get();
            cur->DataQue->Create_Buffer(x.ring);
            // The speed ring has 17 more slots and, further down, gets five more samples and a
            // start two later. The two rings of an axis therefore wrap at different indices, and a
            // pass that assumes a common wrap point would pair the wrong samples.
            spd->DataQue->Create_Buffer(x.ring + 17);
            for (int i = 0; i < x.pushed; ++i) {
                cur->DataQue->Push(100 * std::sin(i * 0.002 * double(a + 1)) + 3);
                spd->DataQue->Push(3000 * std::cos(i * 0.0013 * double(a + 2)));
            }
            for (int i = 0; i < 5; ++i) spd->DataQue->Push(-77.0 * (i + 1));
            rec->CH_Volt.plkCH = cur;
            rec->CH_Spd.plkCH = spd;
            rec->CH_Volt.nAlignPos_S = x.start;
            rec->CH_Spd.nAlignPos_S = x.start + 2;
            rec->bActived = true;
            rec->dKT = x.kt;
            rec->dFreq_tms = x.tms;
            rec->Alloc_Data_Range(x.range);
            // The plain pass.
            const int m = std::min({x.range, n, int(cur->DataQue->nCount.load()) - x.start,
                                    int(spd->DataQue->nCount.load()) - (x.start + 2)});
            ASSERT_GT(m, 0);
            const double f = x.tms * x.kt * 3.14156 / 60 / 1000 / 1000;
            std::vector<double> e(size_t(m), 0.0);
            cur->DataQue->Seek(x.start);
            spd->DataQue->Seek(x.start + 2);
            for (int i = 0; i < m; ++i) {
                const double ci = cur->DataQue->Read_Next();
                // The product is formed in the order current, speed, factor. The results are
                // compared for exact equality below, and another order of multiplication could
                // change the last bit.
                e[size_t(i)] = ci * spd->DataQue->Read_Next() * f;
                sum[size_t(i)] += e[size_t(i)];
            }
            energies.push_back(e);
            // The read positions after the plain pass are kept and both rings are rewound. The
            // later comparison then shows where the calculation left them, not where this loop
            // did.
            cursors.emplace_back(cur->DataQue->nRead, spd->DataQue->nRead);
            cur->DataQue->Seek(0);
            spd->DataQue->Seek(0);
        }
        // The plain zone search: the most negative run of the summed curve.
        double best_sum = 0, open_sum = 0;
        int best_size = 0, open_size = 0;
        // The loop goes one step past the last sample so that a zone still open at the end is
        // closed and compared as well.
        for (int j = 0; j <= n; ++j) {
            if (j < n && sum[size_t(j)] < 0) {
                open_sum += sum[size_t(j)];
                ++open_size;
                continue;
            }
            // The strict comparison keeps the earlier of two zones with equal sums. best_size == 0
            // lets the first zone in.
            if (open_size > 0 && (best_size == 0 || open_sum < best_sum)) best_sum = open_sum, best_size = open_size;
            open_sum = 0, open_size = 0;
        }
        ASSERT_GT(best_size, 0);

        ASSERT_EQ(w.Calc_Regenerative(), 1) << w.sLastError;
        ASSERT_NE(w.pSum_Joules, nullptr);
        EXPECT_EQ(std::vector<double>(w.pSum_Joules, w.pSum_Joules + n), sum);
        for (size_t a = 0; a < c.axes.size(); ++a) {
            const REGE_SCP_AXIS_INFO_DS* rec = w.Get_Axis_Info(int32_t(a + 1));
            EXPECT_EQ(std::vector<double>(rec->pDataRange, rec->pDataRange + energies[a].size()), energies[a]) << a;
            EXPECT_EQ(rec->CH_Volt.plkCH->DataQue->nRead, cursors[a].first) << a;
            EXPECT_EQ(rec->CH_Spd.plkCH->DataQue->nRead, cursors[a].second) << a;
        }
        // Energy of the zone less what the modules absorb, divided by the zone's duration in
        // seconds. The duration uses the first axis's sample period.
        EXPECT_EQ(w.dW_R, (-best_sum - w.dSum_Of_DM_EC) / (c.axes.front().tms * best_size / 1000));
    }
}

TEST_F(EnergyCalc, FailuresLeaveTheirLines)
{
    {
        Regenerative_Worker w;   // no active axis
        // Creates two records but activates neither, so the worker has a list and still nothing to
        // sum.
        w.Get_Axis_Info(2);
        EXPECT_EQ(w.Calc_Regenerative(), 0);
        EXPECT_EQ(w.pSum_Joules, nullptr);
        // The same message appears twice because both the step that fails and Calc_Regenerative,
        // which called it, report it.
        EXPECT_EQ(w.RltInfList, (std::vector<std::string>{"ERR: Failed to create sum array of Joules!",
                                                          "ERR: Failed to create sum array of Joules!"}));
    }
    {
        // No negative summed sample; a sample period of 0 gives a factor of 0 the same way.
        for (double tms : {1.0, 0.0}) {
            // At a period of 0 the speed is negative, so the product would be -15, but the factor
            // of 0 turns it into -0.0. That doesn't compare as less than 0 and so opens no zone.
            Calc_Rig rig({{1, tms, 1, run(20, {}, 3), run(20, {}, tms == 0 ? -5 : 5)}}, 0, 1, 2);
            EXPECT_EQ(rig.w.Calc_Regenerative(), 0);
            EXPECT_EQ(rig.w.sLastError, "No p-curve zone found!");
            EXPECT_FALSE(rig.w.bFinalSuggest);
        }
    }
}

// ---------------------------------------------------------------- the flow on archives
class RegenFlow : public Regen_Test {
protected:
    // Runs the flow as the window does.
    bool calc(Regenerative_Worker& w, const std::vector<std::string>& files)
    {
        // The reset comes first, so one worker can be used for several runs without keeping files
        // or axis records from the run before.
        w.Reset_Worker();
        for (const auto& f : files) w.Add_File(f);
        w.pDevice = &device;
        return w.Start_Calc_Action();
    }

    // The recordings are bound to it; the calculation never talks to it.
    Device device;
};

TEST_F(RegenFlow, ArchivesGiveTheSuggestedResistor)
{
    // One archive of two axes with the hardware configuration (Ec = 6.08).
    Archive one;
    // Each call appends the channels of one axis, its command first. The second axis's command
    // therefore has index 3 in the list, the channel that is given another code below.
    for (auto c : axis_chans(1, 300, 10)) one.chans.push_back(c);
    for (auto c : axis_chans(2, 300, 10, 1, 20, -1000)) one.chans.push_back(c);
    one.chans[3].code = 0;   // the second axis's command is only a channel of another kind
    one.axes = {{1, 0, 123}, {2, 2, 250}};
    one.hwc = true;
    const std::string f1 = write_archive(dir.path(), "one", one);

    Regenerative_Worker w;
    ASSERT_TRUE(calc(w, {f1})) << w.sLastError;
    EXPECT_TRUE(w.bCalc_OK);
    ASSERT_EQ(w.RegeScpAxisInfList.size(), 2u);
    const REGE_SCP_AXIS_INFO_DS& a1 = *w.RegeScpAxisInfList[0];
    const REGE_SCP_AXIS_INFO_DS& a2 = *w.RegeScpAxisInfList[1];
    EXPECT_TRUE(a1.bActived && a2.bActived);
    EXPECT_DOUBLE_EQ(a1.dKT, 1.23);   // PM.033 raw 123 with two decimals
    EXPECT_DOUBLE_EQ(a2.dKT, 2.5);    // PM.000 = 2: PM.049
    EXPECT_DOUBLE_EQ(a1.dEC, 6.08);
    // The absorbed energy belongs to the module, so it is counted once per archive although both
    // axes share it.
    EXPECT_DOUBLE_EQ(w.dSum_Of_DM_EC, 6.08);
    EXPECT_EQ(w.VP0052_Val, 60);
    EXPECT_EQ(w.VP0052_Min, 40);
    EXPECT_EQ(w.VP0052_Max, 1000);
    EXPECT_EQ(a1.CH_Cmd.nAlignPos_S, 10);
    // The command starts to move at sample 10 of 300, which leaves 290.
    EXPECT_EQ(a1.DataRangeSize, 290);
    const double tms = a1.dFreq_tms;
    EXPECT_GT(tms, 0);
    // The same figures from the loaded samples by hand.
    const double f_1 = tms * 1.23 * 3.14156 / 60 / 1000 / 1000, f_2 = tms * 2.5 * 3.14156 / 60 / 1000 / 1000;
    // The size of the braking energy: 290 samples of 50 x 2000 for the first axis and 20 x 1000
    // for the second, each with its own factor. It stays below 6.08 J, so the power checked below
    // comes out negative.
    const double e_re = 290 * (50 * 2000 * f_1 + 20 * 1000 * f_2);
    // Far below what the module absorbs: no resistor.
    EXPECT_FALSE(w.bFinalSuggest);
    EXPECT_EQ(w.dSuggest_R_Max, 0);
    EXPECT_NEAR(w.dW_R, (e_re - 6.08) / (tms * 290 / 1000), 1e-6);
    EXPECT_EQ(w.RltInfList.back(), Str_Printf("  (E_re< Ec)  (%f < %f)", e_re, 6.08));

    // Three archives of axes 1-3, 4-6 and 7-9 on one command, VP0.052 differing.
    std::vector<std::string> files;
    for (int f = 0; f < 3; ++f) {
        Archive a;
        // Each archive has one command channel (code 1), marked axis 1, and its three axes all use
        // it. Codes 55 and 51 are current and speed. The command moves at sample 20, 25 or 30
        // depending on the archive.
        a.chans.push_back({1, 1, run(500, {{20 + f * 5, 0}}, 3)});
        for (int k = 1; k <= 3; ++k) {
            const int axis = 3 * f + k;
            a.chans.push_back({55, axis, run(500, {{20 + f * 5, 0}}, 3000)});
            a.chans.push_back({51, axis, run(500, {{20 + f * 5, 0}}, -3000)});
        }
        for (int axis = 1; axis <= 9; ++axis) a.axes.push_back({axis});
        // The three archives hold 60, 50 and 40. The worker must end up with 40, which is below
        // the 60 of the previous run.
        a.vp_val = 60 - 10 * f;
        files.push_back(write_archive(dir.path(), "part" + std::to_string(f), a));
    }
    ASSERT_TRUE(calc(w, files)) << w.sLastError;
    ASSERT_EQ(w.RegeScpAxisInfList.size(), 9u);
    for (const auto* r : w.RegeScpAxisInfList) {
        EXPECT_TRUE(r->bActived) << r->nAxis_idx;
        EXPECT_EQ(r->CH_Cmd.nFile_idx, (r->nAxis_idx - 1) / 3);
        EXPECT_EQ(r->DataRangeSize, 470);   // the last archive starts latest (30)
    }
    EXPECT_EQ(w.VP0052_Val, 40);
    EXPECT_EQ(w.VP0052_Min, 40);
    // 12.17 is added once for each of the three archives, not for each of the nine axes.
    EXPECT_NEAR(w.dSum_Of_DM_EC, 3 * 12.17, 1e-9);
    EXPECT_DOUBLE_EQ(w.RegeScpAxisInfList[8]->dEC, 12.17);
    // 9 axes of 470 samples of 3000 x -3000 at 0.1 ms with KT 1.00, less the modules' Ec.
    const double e9 = 9 * 470 * 9e6 * (tms * 3.14156 / 60 / 1000 / 1000);
    EXPECT_TRUE(w.bFinalSuggest);
    EXPECT_NEAR(w.dW_R, (e9 - 3 * 12.17) / (tms * 470 / 1000), 1e-6 * w.dW_R);
    EXPECT_EQ(w.dSuggest_R_Min, 40);
}

TEST_F(RegenFlow, RefusedRecordingsFailWithTheirMessages)
{
    // Holds the channels and parameters of axis 1 alone, in spite of its name. Most refused cases
    // below are this archive with one thing changed, so the message can be traced to that change.
    auto two_axes = [](int start) {
        Archive a;
        for (auto c : axis_chans(1, 100, start)) a.chans.push_back(c);
        a.axes = {{1}};
        return a;
    };
    Archive no_cmd = two_axes(5);
    no_cmd.chans[0].code = 3;
    Archive dup_cur = two_axes(5);
    dup_cur.chans.push_back({55, 1, run(100, {}, 1)});
    Archive other_period = two_axes(5);
    other_period.scope_type = 502;
    Archive far_axis = two_axes(5);
    far_axis.chans.push_back({55, 120, run(100, {}, 1)});
    Archive no_hwc = two_axes(5);
    no_hwc.hwc = false;
    Archive split_a, split_b;
    // Axis 2 has its current in the first archive and its speed in the second, while axis 1 is
    // complete in the first. The run succeeds on axis 1.
    split_a.chans = {{1, 1, run(100, {{5, 0}}, 1)}, {55, 1, run(100, {}, 2)}, {55, 2, run(100, {}, 2)},
                     {51, 1, run(100, {}, -2)}};
    split_b.chans = {{1, 1, run(100, {{5, 0}}, 1)}, {51, 2, run(100, {}, -2)}};
    split_a.axes = split_b.axes = {{1}, {2}};

    const std::string good = write_archive(dir.path(), "good", two_axes(5));
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string error;   // empty: the run succeeds
    } cases[] = {
        {"no file", {}, "Scope are not loaded!"},
        {"a missing file second", {good, (dir / "nothing.parscp").string()}, "Loading SCP files failed! :"},
        {"no command channel", {write_archive(dir.path(), "nocmd", no_cmd)}, "The CMD ch is not found in the 1st file!"},
        {"duplicate current channel", {write_archive(dir.path(), "dup", dup_cur)}, "The same motor current CH exists!:"},
        {"differing periods", {good, write_archive(dir.path(), "period", other_period)}, "All SCP tms are not the same!"},
        // Without a configuration the file gives its units no stations: VP0.052 of the
        // power module (station 100) cannot be found.
        {"no hardware configuration", {write_archive(dir.path(), "nohwc", no_hwc)}, "The axis doesn't exist!"},
        {"an axis beyond any drive is skipped", {write_archive(dir.path(), "far", far_axis)}, ""},
        {"channels split over archives", {write_archive(dir.path(), "split_a", split_a), write_archive(dir.path(), "split_b", split_b)}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Regenerative_Worker w;
        const bool ok = calc(w, c.files);
        if (c.error.empty()) {
            EXPECT_TRUE(ok) << w.sLastError;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(w.bCalc_OK);
        // Compares the beginning of the message, because some messages go on with details after
        // the colon.
        EXPECT_EQ(w.sLastError.rfind(c.error, 0), 0u) << w.sLastError;
        // Guards the two index expressions below, which would wrap round to huge values on a
        // shorter list.
        ASSERT_EQ(w.RltInfList.size() >= 2, true);
        EXPECT_EQ(w.RltInfList[w.RltInfList.size() - 1], "ERR: " + w.sLastError);
        EXPECT_EQ(w.RltInfList[w.RltInfList.size() - 2], "ERR: " + w.sLastError);
    }
    // What the accepted cases made of the odd axes.
    Regenerative_Worker w;
    ASSERT_TRUE(calc(w, {write_archive(dir.path(), "far2", far_axis)}));
    EXPECT_EQ(w.RegeScpAxisInfList.size(), 1u);   // no records up to axis 120
    // The worker is reused, so the record count also shows that the reset dropped what the
    // far-axis archive had left.
    ASSERT_TRUE(calc(w, {write_archive(dir.path(), "split_a2", split_a), write_archive(dir.path(), "split_b2", split_b)}));
    ASSERT_EQ(w.RegeScpAxisInfList.size(), 2u);
    EXPECT_TRUE(w.RegeScpAxisInfList[0]->bActived);
    EXPECT_FALSE(w.RegeScpAxisInfList[1]->bActived);   // current and speed in two archives

    // The first file fails to load: the recordings before it stay, nothing after.
    Regenerative_Worker m;
    // The good file after the missing one must not be loaded, hence one recording and not two.
    EXPECT_FALSE(calc(m, {good, (dir / "nothing.parscp").string(), good}));
    EXPECT_EQ(m.ScpList.size(), 1u);
}

// A failure's trace line names the method that failed and the line of its call.
TEST_F(RegenFlow, AFailureTracesTheFailingMethodAndItsLine)
{
    // The heads stop right before the line number. The test thus pins down the method names and
    // the order of the entries, but keeps working when the worker's source gains or loses lines.
    struct Case {
        const char* file;
        std::function<void(Regenerative_Worker&)> run;
        std::vector<std::string> heads;   // each followed by the line's digits only
    };
    const Case cases[] = {
        {"no_device.ini",
         [](Regenerative_Worker& w) {
             // A file is added but no device is set. Here both entries carry the name of
             // Start_Calc_Action, whereas in the second case the failing step comes first and its
             // caller after it.
             w.Reset_Worker();
             w.Add_File("x.scp");
             EXPECT_FALSE(w.Start_Calc_Action());
         },
         {"ERR: No device is set!:Regenerative_Worker::Start_Calc_Action():#L",
          "ERR: No device is set!:Regenerative_Worker::Start_Calc_Action():#L"}},
        {"no_axis.ini",
         [](Regenerative_Worker& w) {
             w.Get_Axis_Info(2);
             EXPECT_EQ(w.Calc_Regenerative(), 0);
         },
         {"ERR: Failed to create sum array of Joules!:Regenerative_Worker::Create_Sum_Joules_Array():#L",
          "ERR: Failed to create sum array of Joules!:Regenerative_Worker::Calc_Regenerative():#L"}},
    };
    for (const Case& c : cases) {
        const fs::path log = dir / c.file;
        Rege_Debug_Log().Start_Log(log.string());
        {
            Regenerative_Worker w;
            c.run(w);
        }
        Rege_Debug_Log().Close_File();
        std::vector<std::string> failures;
        std::istringstream is(testsupport::read_bytes(log));
        // Keeps the part from "ERR: " on, which cuts off the key with its tick and count. Entries
        // that aren't failures are passed over.
        for (std::string line; std::getline(is, line);)
            if (const size_t at = line.find("ERR: "); at != std::string::npos) failures.push_back(line.substr(at));
        ASSERT_EQ(failures.size(), c.heads.size()) << c.file;
        for (size_t i = 0; i < failures.size(); ++i) {
            ASSERT_EQ(failures[i].rfind(c.heads[i], 0), 0u) << failures[i];
            const std::string digits = failures[i].substr(c.heads[i].size());
            // What follows the head must be digits and nothing else; an empty rest is refused too.
            EXPECT_TRUE(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos)
                << failures[i];
        }
    }
}

TEST_F(RegenFlow, AlignmentCutsEveryAxisToTheShortestRange)
{
    // Queues of their own per axis: command, current, speed.
    struct Axis {
        std::vector<double> cmd, cur, spd;
    };
    // Builds one record per axis with the given queues and runs the alignment step alone. The
    // channels go into the caller's items, because the records still point to them when the
    // results are checked.
    auto align = [](const std::vector<Axis>& axes, Regenerative_Worker& w,
                    std::vector<std::unique_ptr<CSCP_CHITEM_II>>& items) {
        for (size_t a = 0; a < axes.size(); ++a) {
            REGE_SCP_AXIS_INFO_DS* rec = w.Get_Axis_Info(int32_t(a + 1));
            const std::vector<double>* v[3] = {&axes[a].cmd, &axes[a].cur, &axes[a].spd};
            REGE_CH_LINK_DS* l[3] = {&rec->CH_Cmd, &rec->CH_Volt, &rec->CH_Spd};
            for (int k = 0; k < 3; ++k) {
                auto& ch = items.emplace_back(std::make_unique<CSCP_CHITEM_II>());
                // An empty channel gets a ring of one slot with no sample in it, so its queue
                // exists but has a count of 0.
                ch->DataQue->Create_Buffer(std::max<int>(1, int(v[k]->size())));
                if (!v[k]->empty()) ch->DataQue->Push_Array(v[k]->data(), int(v[k]->size()));
                *l[k] = {0, k, ch.get(), -1, -1};
            }
            rec->bActived = true;
        }
        return w.Align_CH_Data();
    };
    const double nan = std::nan("");
    {
        // 1000 samples moving from 100 and 800 moving from 50: 900 and 750 left, both get 750.
        Regenerative_Worker w;
        std::vector<std::unique_ptr<CSCP_CHITEM_II>> items;
        ASSERT_TRUE(align({{run(1000, {{100, 0}}, 1), run(1000, {}, 2), run(1000, {}, 3)},
                           {run(800, {{50, 4}}, 5), run(800, {}, 2), run(800, {}, 3)}},
                          w, items));
        // The first axis covers 100 to 849 and the second 50 to 799. Each keeps its own start and
        // is shortened at the end, so the start of movement stays lined up in both.
        EXPECT_EQ(w.RegeScpAxisInfList[0]->CH_Spd.nAlignPos_S, 100);
        EXPECT_EQ(w.RegeScpAxisInfList[0]->CH_Spd.nAlignPos_E, 849);
        EXPECT_EQ(w.RegeScpAxisInfList[1]->CH_Volt.nAlignPos_E, 799);
        EXPECT_EQ(w.RegeScpAxisInfList[1]->DataRangeSize, 750);
    }
    {
        // A NaN first command sample makes sample 1 the start; a constant command keeps it all.
        Regenerative_Worker w;
        std::vector<std::unique_ptr<CSCP_CHITEM_II>> items;
        std::vector<double> c = run(10, {}, 1);
        // NaN compares unequal to everything, so the command seems to change between samples 0 and
        // 1. That leaves 9 of the 10 samples, and the constant second axis is cut from 12 to 9.
        c[0] = nan;
        ASSERT_TRUE(align({{c, run(10, {}, 1), run(10, {}, 1)}, {run(12, {}, 3), run(12, {}, 1), run(12, {}, 1)}}, w,
                          items));
        EXPECT_EQ(w.RegeScpAxisInfList[0]->CH_Cmd.nAlignPos_S, 1);
        EXPECT_EQ(w.RegeScpAxisInfList[1]->CH_Cmd.nAlignPos_S, 0);
        EXPECT_EQ(w.RegeScpAxisInfList[1]->DataRangeSize, 9);
    }
    // A channel that ends before its command moves leaves it no sample: the step fails,
    // also when a longer channel comes after it.
    for (const Axis& bad : {Axis{run(100, {{20, 0}}, 1), run(10, {}, 1), run(100, {}, 1)},
                            Axis{run(100, {}, 1), {}, run(100, {}, 1)}}) {
        Regenerative_Worker w;
        std::vector<std::unique_ptr<CSCP_CHITEM_II>> items;
        // In the first case the command moves at sample 20 but the current has 10 samples, so the
        // remainder is negative. In the second the current is empty. The speed channel with 100
        // samples must not hide either.
        EXPECT_FALSE(align({bad}, w, items));
        EXPECT_EQ(w.sLastError, "The data queue min size error!");
        EXPECT_EQ(w.RegeScpAxisInfList[0]->DataRangeSize, 0);
    }
    // With no axis at all there is no shortest range either, and the step fails with the same
    // message.
    Regenerative_Worker none;
    EXPECT_FALSE(none.Align_CH_Data());
    EXPECT_EQ(none.sLastError, "The data queue min size error!");
}

TEST_F(RegenFlow, AxisRecordsAndReadiness)
{
    Regenerative_Worker w;
    // Axis numbers start at 1. Zero and negative numbers give a null pointer and create no
    // records, as the count of 3 after the next call shows.
    EXPECT_EQ(w.Get_Axis_Info(0), nullptr);
    EXPECT_EQ(w.Get_Axis_Info(-3), nullptr);
    REGE_SCP_AXIS_INFO_DS* third = w.Get_Axis_Info(3);
    ASSERT_EQ(w.RegeScpAxisInfList.size(), 3u);
    EXPECT_EQ(third, w.RegeScpAxisInfList[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.RegeScpAxisInfList[size_t(i)]->nAxis_idx, i + 1);
    // Asking for a record that exists returns that one and leaves the list as it is.
    EXPECT_EQ(w.Get_Axis_Info(2), w.RegeScpAxisInfList[1]);
    EXPECT_EQ(w.RegeScpAxisInfList.size(), 3u);

    CSCP_CHITEM_II ch;
    REGE_SCP_AXIS_INFO_DS& r = *third;
    // First and last position are both 4. The end is inclusive, so this is the shortest valid
    // range, one sample.
    for (REGE_CH_LINK_DS* l : {&r.CH_Cmd, &r.CH_Volt, &r.CH_Spd}) *l = {0, 1, &ch, 4, 4};
    EXPECT_TRUE(r.Check_Setup_OK());   // a one-sample range and constants of 0
    // The three channels of an axis have to come from the same recording; a speed from another
    // file makes the record incomplete even though each link is set.
    r.CH_Spd.nFile_idx = 1;
    EXPECT_FALSE(r.Check_CH_Ready());
    r.CH_Spd.nFile_idx = 0;
    r.dKT = -0.1;
    EXPECT_FALSE(r.Check_Setup_OK());
    r.dKT = 0;
    // An end before the start, here 3 against 4, is an empty range and is refused.
    r.CH_Volt.nAlignPos_E = 3;
    EXPECT_FALSE(r.Check_Setup_OK());

    // The readiness check names the first incomplete active axis; no device is refused.
    w.RegeScpAxisInfList[0]->bActived = true;
    // Axes 1 and 3 are both incomplete by now, axis 3 because of the range set just above. The
    // message must name the lower one.
    w.RegeScpAxisInfList[2]->bActived = true;
    EXPECT_FALSE(w.Check_Setup_Ready_Before_Calc());
    EXPECT_EQ(w.sLastError, "Axis#1 is not ready!");
    // A reset empties the axis list but leaves the last message readable, so it can still be shown
    // after the worker has been reset.
    w.sLastError = "kept";
    w.Reset_Worker();
    EXPECT_EQ(w.sLastError, "kept");
    EXPECT_TRUE(w.RegeScpAxisInfList.empty());
    EXPECT_FALSE(w.Start_Calc_Action());
    EXPECT_EQ(w.sLastError, "No device is set!");
}

} // namespace
