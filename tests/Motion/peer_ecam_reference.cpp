// The E-CAM core against independent references in Debian's Python, written from the
// documented behaviour (tests/Motion/ecam_reference.py): the table curves against scipy's
// cubic Hermite spline and numpy's cumulative sums, the speed-area generator against
// numpy on random valid inputs, the binary cam file against a struct reader and writer,
// the settings file against configparser both ways, and the speed-area report against
// Python's % formatting, and the cubic curve's samples against numpy.
#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_creator_ds.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {

// Runs the cam calculations and file routines on fixed or seeded random inputs and checks them
// against a Python script that does the same work on its own. Most tests write the inputs to a
// text file, call the script with a mode name and read its numbers back in a fixed order, so the
// writing and reading order here must match the script's. The cam files are instead passed
// directly, once written by our code and read by the script and once the other way round.
// Tolerances range from exact text to one whole unit, depending on what is compared.
std::string script() { return std::string(VADOZ_SOURCE_DIR) + "/tests/Motion/ecam_reference.py"; }

// Puts the interpreter and the script ahead of the mode and file names. A failed run marks the
// test as failed but still returns, so callers check sizes before they index.
testsupport::Run_Result py(std::vector<std::string> args)
{
    args.insert(args.begin(), {"/usr/bin/python3", script()});
    auto r = testsupport::run_program(args);
    EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
    return r;
}

// The tolerance is relative for large values and absolute below 1: a wanted 20000 allows 2e-5, a
// wanted 0.01 allows 1e-9.
void near(double got, double want, const std::string& what)
{
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what;
}

TEST(EcamReferencePeer, CurvesMatchTheCubicHermiteSpline)
{
    testsupport::Temp_Dir dir;
    // The fixed seed gives the same inputs on each run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 rng(64);
    struct Case {
        int method, areas, detail, avg, pad;
    } cases[] = {{1, 6, 10, 0, 0}, {1, 12, 7, 3, 0}, {1, 30, 1, 0, 0}, {2, 6, 10, 0, 0}, {2, 20, 5, 2, 1},
                 {1, 8, 145, 2, 1}, {2, 9, 3, 4, 0}};
    for (const Case& k : cases) {
        CECAMTABLE t;
        // The table has one node more than it has areas: 6 areas need positions 0 to 6, which is
        // why the fill loop includes k.areas.
        ASSERT_TRUE(t.Check_Area_Size(k.areas + 1));
        std::uniform_int_distribution<int> d(-5000, 20000);
        for (int i = 0; i <= k.areas; ++i) t.pPos[size_t(i)] = d(rng);
        t.nAvgAreas = k.avg;
        t.nAvgPad = k.pad;
        ASSERT_TRUE(k.method == 1 ? t.CalcCurve(k.detail) : t.CaleCurve_II(k.detail)) << t.strErr;
        {
            // The braces around this stream matter: its destructor flushes and closes the file
            // before the script opens it.
            std::ofstream in(dir / "in.txt");
            in << k.method << " " << k.detail << " " << k.avg << " " << k.pad << "\n";
            for (int32_t v : t.pPos) in << v << " ";
            in << "\n";
        }
        py({"curve", (dir / "in.txt").string(), (dir / "out.txt").string()});
        std::ifstream out(dir / "out.txt");
        // Stays 0 if the output file cannot be read, so the size check below fails instead of the
        // loops using a stray count.
        int M = 0;
        out >> M;
        ASSERT_EQ(M, t.nCurvePoints);
        const std::string tag = std::to_string(k.method) + "/" + std::to_string(k.areas);
        // The output holds the point count, then a maximum and minimum for position, speed and
        // acceleration, then one row of four values per point. The fourth curve, curV0, has no
        // extremes in it.
        for (CURVEINF* c : {&t.curPos, &t.curVel, &t.curAcc}) {
            double mx, mn;
            out >> mx >> mn;
            near(c->dMax, mx, tag + " max " + std::to_string(c->nPname));
            near(c->dMin, mn, tag + " min " + std::to_string(c->nPname));
        }
        for (int i = 0; i < M; ++i) {
            double p, v, a, v0;
            out >> p >> v >> a >> v0;
            near(t.curPos.pValue[size_t(i)], p, tag + " pos " + std::to_string(i));
            near(t.curVel.pValue[size_t(i)], v, tag + " vel " + std::to_string(i));
            // Scaled by the highest speed, not by the acceleration itself: with a top speed of
            // 5000 the allowed error is 5e-6 even where the acceleration is almost zero.
            EXPECT_NEAR(t.curAcc.pValue[size_t(i)], a, 1e-9 * std::max(1.0, std::fabs(t.curVel.dMax))) << tag << i;
            near(t.curV0.pValue[size_t(i)], v0, tag + " v0 " + std::to_string(i));
        }
    }
}

TEST(EcamReferencePeer, SpeedAreasMatchNumpyOnRandomInputs)
{
    testsupport::Temp_Dir dir;
    std::mt19937 rng(7);
    for (int run = 0; run < 25; ++run) {
        std::uniform_int_distribution<int> a(0, 60);
        // The second and fifth parts are at least 1, the others may be empty. A braced list is
        // evaluated from left to right, so the random draws keep their order.
        int s[5] = {a(rng), 1 + a(rng), a(rng), a(rng), 1 + a(rng)};
        // Nodes are one more than the sum of the five parts, because both ends count.
        const int tot = s[0] + s[1] + s[2] + s[3] + s[4] + 1;
        // Drawn from 0 up to the size of the fifth part, so both limits can occur.
        const int ss = std::uniform_int_distribution<int>(0, s[4])(rng);
        const int lead = std::uniform_int_distribution<int>(-100000, 1000000)(rng);
        CSPEEDSEC g;
        g.Set_Area_Points(tot, s[0], s[1], s[2], s[3], s[4]);
        ASSERT_TRUE(g.Calc_SpeedSec_Node_Table(lead, ss)) << g.strErrMsg;
        {
            std::ofstream in(dir / "in.txt");
            in << tot << " " << s[0] << " " << s[1] << " " << s[2] << " " << s[3] << " " << s[4] << " " << ss << " "
               << lead << "\n";
        }
        py({"speed", (dir / "in.txt").string(), (dir / "out.txt").string()});
        std::ifstream out(dir / "out.txt");
        for (int i = 0; i < tot; ++i) {
            double v;
            out >> v;
            // One scale serves the whole table: a lead of 1000000 allows an error of 0.1 at each
            // node, also at those near zero.
            EXPECT_NEAR(g.dPOS[size_t(i)], v, 1e-7 * std::max(1.0, std::fabs(double(lead)))) << run << " " << i;
        }
    }
}

TEST(EcamReferencePeer, CutterTablesMatchOnRandomInputs)
{
    testsupport::Temp_Dir dir;
    std::mt19937 rng(108);
    struct In {
        double dr1;
        int knife, ga, gb;
        double puu, L, V;
    };
    std::vector<In> ins;
    for (int i = 0; i < 40; ++i) {
        // The length is left at 0 here because its range depends on the diameter, knife count and
        // speed correction drawn in the same list.
        In k{std::uniform_real_distribution<double>(100, 3000)(rng), std::uniform_int_distribution<int>(1, 4)(rng),
             std::uniform_int_distribution<int>(1, 9)(rng), std::uniform_int_distribution<int>(1, 9)(rng),
             std::uniform_real_distribution<double>(1000, 1e6)(rng), 0,
             std::uniform_real_distribution<double>(-20, 20)(rng)};
        // L inside the allowed range and Vm * R inside table II's limit.
        const double pitch = k.dr1 / k.knife;
        // The upper ratio falls as V rises: V = 0 gives 2.8, V = 20 gives 2.8 / 1.2 = 2.33, and V
        // = -20 would give 3.5 but is held at 3.0.
        const double top = std::min(3.0, 2.8 / ((100 + k.V) / 100));
        k.L = pitch * std::uniform_real_distribution<double>(0.3, top)(rng);
        ins.push_back(k);
    }
    {
        std::ofstream in(dir / "in.txt");
        // Seventeen significant digits carry a double through text unchanged. The default six
        // would hand the script other inputs and break the near-exact comparison below.
        in.precision(17);
        for (const In& k : ins) in << k.dr1 << " " << k.knife << " " << k.ga << " " << k.gb << " " << k.puu << " " << k.L << " " << k.V << "\n";
    }
    // One call handles all 40 inputs, so the results form one long stream that has to be read in
    // the order written: for each input the nodes of table I, then those of table II.
    py({"cutter", (dir / "in.txt").string(), (dir / "out.txt").string()});
    std::ifstream out(dir / "out.txt");
    for (size_t i = 0; i < ins.size(); ++i) {
        CSLAVEINF slave;
        CCUTTER c;
        // The cutter holds a plain pointer, so slave is declared first and outlives it.
        c.pSlaveInf = &slave;
        c.dDR1 = ins[i].dr1;
        c.nKnife = ins[i].knife;
        c.nGA = ins[i].ga;
        c.nGB = ins[i].gb;
        c.dPUU = ins[i].puu;
        c.dBigL = ins[i].L;
        c.dVcp = ins[i].V;
        // These two are the same for each input and are not sent to the script.
        c.dENDpls = 1000;
        c.dDR2 = 100;
        for (int table = 1; table <= 2; ++table) {
            // Both tables are calculated on the same object, so pNode must be read out before the
            // next table is made.
            ASSERT_TRUE(table == 1 ? c.CalcuateCutterTable_I(true) : c.CalcuateCutterTable_II(true)) << c.strErrMsg;
            for (size_t n = 0; n < c.pNode.size(); ++n) {
                double want;
                out >> want;
                // Allows only four units in the last place, far tighter than the other
                // comparisons.
                EXPECT_DOUBLE_EQ(c.pNode[n], want) << i << " table " << table << " node " << n;
            }
        }
    }
}

TEST(EcamReferencePeer, BinaryFileBothWays)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "c.ecm").string();
    for (double scale : {1.0, 0.1, 0.01, 0.001}) {
        ECAM_DS s;
        CCUBIC& c = s.Cubic[0];
        c.Init_NodeA(3);
        c.pNodeA[0] = {0, 12.5, 0, 90, 0, 270, 3};
        // Chosen for its edges: a fractional angle, a negative position that is no whole number of
        // steps, a negative direction and 65535, the largest unsigned 16-bit value.
        c.pNodeA[1] = {181.7, -300.25, 0, -45, 0, 65535, 2};
        c.pNodeA[2] = {360, 7, 0, 135, 0, -1, 1};
        ASSERT_TRUE(ECAM_Save_Binary_File(&s, f, 0, scale));
        const auto r = py({"ecm-read", f});
        const int code = ECAM_Scale_Code(scale);
        // The unit is taken back from the scale code, since the file carries the code and not the
        // scale.
        const double unit = ECAM_Code_Scale(code);
        std::ostringstream want;
        want << "H 48837 24 8192 3 48 " << code << " 0\n";
        std::istringstream got(r.out);
        std::string line;
        std::getline(got, line);
        EXPECT_EQ(line + "\n", want.str());
        // The angle 181.7 is stored as 181, and the last node's inward direction of -1 comes back
        // as 65535, whereas the outward direction keeps its sign, as -45 shows.
        const int angles[] = {0, 181, 360}, types[] = {3, 2, 1}, n1[] = {90, -45, 135}, n2[] = {270, 65535, 65535};
        for (int i = 0; i < 3; ++i) {
            std::getline(got, line);
            std::istringstream ls(line);
            std::string tag;
            int a, t, o, in, res;
            double d;
            ls >> tag >> a >> d >> t >> o >> in >> res;
            EXPECT_EQ(a, angles[i]);
            // Positions are cut towards zero to whole steps: with a unit of 0.1, -300.25 becomes
            // -3002 steps, or -300.2. The 1e-9 nudge away from zero keeps a quotient that rounding
            // left just under a whole number from losing a step.
            EXPECT_NEAR(d, std::trunc(c.pNodeA[size_t(i)].dRpos / unit + (c.pNodeA[size_t(i)].dRpos < 0 ? -1e-9 : 1e-9)) * unit,
                        1e-9)
                << scale << " " << i;
            EXPECT_EQ(t, types[i]);
            EXPECT_EQ(o, n1[i]);
            EXPECT_EQ(in, n2[i]);
            EXPECT_EQ(res, 0);
        }
        std::getline(got, line);
        EXPECT_EQ(line, "T 0");

        // Written by struct, read by us.
        py({"ecm-write", f, std::to_string(code), "2", "0", "-40", "3", "-7", "100", "360", "1234", "1", "90", "65535"});
        ECAM_DS r2;
        // Opened into axis 1 although our own file was saved from axis 0, so the checks look at
        // Cubic[1] and Para[1].
        ASSERT_TRUE(ECAM_Open_Binary_File(&r2, f, 1)) << r2.strLastErr;
        const CCUBIC& g = r2.Cubic[1];
        ASSERT_EQ(g.nTotN, 2);
        // The file holds steps, so -40 with a unit of 0.01 reads as -0.4.
        EXPECT_NEAR(g.pNodeA[0].dRpos, -40 * unit, 1e-12);
        EXPECT_NEAR(g.pNodeA[1].dRpos, 1234 * unit, 1e-12);
        EXPECT_EQ(g.pNodeA[0].dOtD, -7);
        EXPECT_EQ(g.pNodeA[0].dInD, 100);
        // Stays 65535 on reading and is not turned back into -1.
        EXPECT_EQ(g.pNodeA[1].dInD, 65535);
        EXPECT_EQ(r2.Para[1].dP5_19, unit);
    }
}

using Sections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Returns the keys of each section in file order. The section order goes to a separate list
// because the map sorts by name; names are appended, so the caller passes an empty vector.
Sections ecd_sections(const std::string& file, std::vector<std::string>& order)
{
    const auto r = py({"ecd-read", file});
    Sections out;
    std::istringstream is(r.out);
    std::string cur;
    for (std::string line; std::getline(is, line);) {
        if (line.rfind("S\t", 0) == 0) {
            cur = line.substr(2);
            order.push_back(cur);
        } else if (line.rfind("K\t", 0) == 0) {
            // The search starts after the "K" and its tab, so it finds the tab that ends the key:
            // in "K, tab, nGA, tab, 1" that is position 5, and the value starts at 6.
            const size_t tab = line.find('\t', 2);
            out[cur].emplace_back(line.substr(2, tab - 2), line.substr(tab + 1));
        }
    }
    return out;
}

TEST(EcamReferencePeer, SettingsFileReadByConfigparserAndWrittenByIt)
{
    testsupport::Temp_Dir dir;
    const std::string f = (dir / "s.ecd").string();
    ECAM_DS s;
    s.DevInf.Set_Dev_ID_By_Code(0x30006, 1);
    s.nAxisCount = 3;
    for (int a = 0; a < 3; ++a) {
        s.nCreateType[a] = a + 2;
        s.Para[a].nP5_82 = 5;
        s.Para[a].dP5_19 = 0.001;
        s.Cubic[a].Init_NodeA(2);
        // A third has no finite decimal form, so it shows how many digits the writer keeps.
        s.Cubic[a].pNodeA[1].dRpos = 1.0 / 3;
        // Must come before the next line, which writes to the last of the six positions.
        ASSERT_TRUE(s.Set_Area_Size(a, 6));
        s.Tables[a].pPos[5] = 100 * a;
    }
    ASSERT_TRUE(ECAM_Save_Ini_File(&s, f)) << s.strLastErr;
    std::vector<std::string> order;
    const Sections got = ecd_sections(f, order);
    std::vector<std::string> want{"Header", "SubHead"};
    for (int a = 0; a < 3; ++a)
        for (const char* n : {"Section", "PARA_", "SlaveInf_", "Profile_", "Cutter_", "Cubic_", "Table_"})
            want.push_back(n + std::to_string(a));
    EXPECT_EQ(order, want);
    // Uses at(), which throws and so fails the test if the section is missing.
    auto keys = [&](const std::string& sec) {
        std::vector<std::string> k;
        for (const auto& kv : got.at(sec)) k.push_back(kv.first);
        return k;
    };
    EXPECT_EQ(keys("Header"), (std::vector<std::string>{"FileCode", "FileVer", "DEV1", "DEV2", "Axis", "SoftVer"}));
    EXPECT_EQ(keys("SubHead"), (std::vector<std::string>{"CreateType_0", "CreateType_1", "CreateType_2"}));
    EXPECT_EQ(keys("PARA_1"), (std::vector<std::string>{"P5-81", "P5-82", "P5-83", "P5-84", "P5-85", "P5-86", "P5-87",
                                                        "P5-88", "P5-89", "P5-90", "P5-91", "P5-92", "P5-19"}));
    EXPECT_EQ(keys("Cutter_2"),
              (std::vector<std::string>{"asUnit", "nGA", "nGB", "nKnife", "dDR1", "dDR2", "knifeDiameter",
                                        "encoderDiameter", "nENDpls", "nPUU", "nCutL", "nVcmp", "nP584check",
                                        "nScureSy", "nACCSy", "nSYNSy", "nPL", "nBL", "BigKPos"}));
    EXPECT_EQ(keys("Cubic_0"), (std::vector<std::string>{"nCubicPointN", "nSampleDeg", "nCMN", "0.1", "0.2", "0.3",
                                                         "0.4", "0.5", "1.1", "1.2", "1.3", "1.4", "1.5"}));
    // Three general keys come first and then five per node, so index 9 is 3 + 5 + 1, the key
    // "1.2", which holds the position of node 1.
    EXPECT_EQ(got.at("Cubic_0")[9].second, "0.333333333333333");
    EXPECT_EQ(got.at("PARA_0")[12].second, "0.001");
    EXPECT_EQ(got.at("Header")[2].second, std::to_string(0x30006));
    EXPECT_EQ(got.at("Section1")[0].second, std::string(52, '-'));
    // The last of six positions on axis 2: 100 * 2 = 200.
    EXPECT_EQ(got.at("Table_2").back(), (std::pair<std::string, std::string>{"5", "200"}));

    // A file configparser writes is one ours opens.
    py({"ecd-write", f});
    // A fresh object, so no value saved above can pass for one read from the script's file.
    ECAM_DS r;
    ASSERT_TRUE(ECAM_Open_Ini_File(&r, f)) << r.strLastErr;
    EXPECT_EQ(r.nAxisCount, 3);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(r.nCreateType[a], a + 1);
        EXPECT_EQ(r.Para[a].nP5_81, 10 * a);
        EXPECT_EQ(r.Para[a].dP5_19, 0.01);
        EXPECT_EQ(r.SlaveInf[a].asUnitSlave, "inch");
        // Written with an exponent to check that the reader accepts that form.
        EXPECT_EQ(r.SlaveInf[a].dSlavePulse, 1.5e-7);
        EXPECT_EQ(r.SpeedSec[a].nTotN, 6);
        EXPECT_EQ(r.SpeedSec[a].nS5, a + 1);
        EXPECT_EQ(r.Cutter[a].dVcp, -5.5);
        EXPECT_EQ(r.Cutter[a].knifeDiameter, 1.0);
        EXPECT_EQ(r.Cutter[a].nBigKPos, 444);
        EXPECT_EQ(r.Cubic[a].pNodeA[1].dRpos, 1000.0 * (a + 1));
        EXPECT_EQ(r.Cubic[a].pNodeA[1].nType, 1);
        EXPECT_EQ(r.Tables[a].pPos, (std::vector<int32_t>{0, a + 1, 2 * (a + 1), 3 * (a + 1), 4 * (a + 1), 5 * (a + 1)}));
    }
}

TEST(EcamReferencePeer, SpeedAreaReportMatchesPercentFormatting)
{
    testsupport::Temp_Dir dir;
    CSPEEDSEC g;
    // The parts 3 + 7 + 9 + 6 + 4 make 29 areas, hence 30 nodes.
    g.Set_Area_Points(30, 3, 7, 9, 6, 4);
    g.Set_Auto_Match(2, 131072, 10000, 3, 1e7 / 3);
    ASSERT_TRUE(g.Calc_SpeedSec_Node_Table(0, 3)) << g.strErrMsg;
    const std::string f = (dir / "S_SPD.ini").string();
    ASSERT_TRUE(ECAM_Test_SpeedSec(f, g));
    {
        std::ofstream in(dir / "in.txt");
        in.precision(17);
        in << g.nTotN << " " << g.nS1 << " " << g.nS2 << " " << g.nS3 << " " << g.nS4 << " " << g.nS5 << " " << g.nSs
           << " " << g.nLead << " " << g.cbAutoMatchWay << "\n";
        in << g.dPulseM << " " << g.dPulseS << " " << g.dAuto_Rlt << " " << g.dAutoP584 << " " << g.dAutoP583 << " "
           << g.dAcc << " " << g.dDec << " " << g.dSum << " " << g.dCONST_SPD << "\n";
        // The script receives the results already calculated, so this test judges the layout and
        // number formatting of the report, not the calculation.
        for (double v : g.dPOS) in << v << " ";
        in << "\n";
    }
    py({"report-spd", (dir / "in.txt").string(), (dir / "want.ini").string()});
    // Compared byte for byte, so line ends and spacing count too.
    EXPECT_EQ(testsupport::read_bytes(f), testsupport::read_bytes(dir / "want.ini"));
}

} // namespace

namespace {

// Reads until the first thing that is not an integer. A missing file gives an empty list, which
// the callers catch by checking the size.
std::vector<int64_t> read_ints(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::vector<int64_t> v;
    for (int64_t x; in >> x;) v.push_back(x);
    return v;
}

TEST(EcamReferencePeer, CubicSamplesMatchTheSegmentFormulas)
{
    testsupport::Temp_Dir dir;
    std::mt19937 rng(11);
    for (int run = 0; run < 20; ++run) {
        // Whole-degree points from 0 to 360, each segment a line, a constant acceleration
        // or a cubic with directions inside the allowed angles.
        std::vector<int> angles{0};
        while (angles.back() < 330) angles.push_back(angles.back() + std::uniform_int_distribution<int>(5, 90)(rng));
        // The last angle drawn lies between 330 and 419 and is replaced by 360. The one before it
        // is below 330, so the angles still rise and the last segment spans at least 31 degrees.
        angles.back() = 360;
        CCUBIC c;
        c.Init_NodeA(int32_t(angles.size()));
        for (size_t i = 0; i < angles.size(); ++i) {
            CUBIC_NODE& n = c.pNodeA[i];
            n.dThea = angles[i];
            n.dRpos = std::uniform_int_distribution<int>(-20000, 20000)(rng);
            n.nType = std::uniform_int_distribution<int>(1, 3)(rng);
            // The two ranges leave out 0, 180 and 360.
            n.dOtD = std::uniform_int_distribution<int>(1, 179)(rng);
            n.dInD = std::uniform_int_distribution<int>(181, 359)(rng);
        }
        // Cycles through 0, 1 and 2, so 20 runs use each value at least six times.
        const int k = run % 3;
        std::vector<int32_t> row;
        int seg = -1;
        std::string err;
        ASSERT_TRUE(ecam_edit::Sample_Cubic_Ecm(c, k, row, seg, err)) << err;
        {
            std::ofstream in(dir / "in.txt");
            in << k << " " << c.nTotN << "\n";
            for (const CUBIC_NODE& n : c.pNodeA) in << n.dThea << " " << n.dRpos << " " << n.nType << " " << n.dOtD << " " << n.dInD << "\n";
        }
        py({"sample-ecm", (dir / "in.txt").string(), (dir / "out.txt").string()});
        const std::vector<int64_t> want = read_ints(dir / "out.txt");
        ASSERT_EQ(want.size(), row.size());
        // One unit of slack lets the two sides round a value near a half differently. The
        // subtraction is done in 64 bits and cannot overflow.
        for (size_t h = 0; h < row.size(); ++h) EXPECT_LE(std::llabs(row[h] - want[h]), 1) << run << " at " << h;
    }

    // The line example of the fixed-angle sampling, against numpy's steps.
    struct Case {
        int x, y, s;
    } lines[] = {{90, 9000, 5}, {120, 7000, 7}, {45, -3000, 1}};
    // The first case rises 100 per degree, a whole number at each sample. The second has a slope
    // of 58.33 and an angle that 7 does not divide, and the third falls, so fractions and negative
    // values are covered as well.
    for (const Case& l : lines) {
        CCUBIC c;
        c.Init_NodeA(3);
        c.pNodeA[0] = {0, 0, 0, 0, 0, 0, 1};
        c.pNodeA[1] = {double(l.x), double(l.y), 0, 0, 0, 0, 1};
        // Keeps the same height up to 360 degrees, so the curve is flat after the tested line.
        c.pNodeA[2] = {360, double(l.y), 0, 0, 0, 0, 1};
        // Called once the nodes are set and before the sampling.
        ASSERT_TRUE(c.CalePointB_Type());
        std::vector<int32_t> row;
        int seg = -1;
        std::string err;
        ASSERT_TRUE(ecam_edit::Sample_Cubic(c, l.s, 0, row, seg, err)) << err;
        {
            std::ofstream in(dir / "line.txt");
            in << l.x << " " << l.y << " " << l.s << "\n";
        }
        py({"sample-line", (dir / "line.txt").string(), (dir / "line_out.txt").string()});
        const std::vector<int64_t> want = read_ints(dir / "line_out.txt");
        // Without this an empty result would let the loop below pass with nothing compared.
        ASSERT_FALSE(want.empty());
        // The script's list sets the range; samples of ours beyond its end are not compared.
        for (size_t j = 0; j < want.size(); ++j) EXPECT_EQ(row[j], want[j]) << l.x << " " << j;
    }
}

} // namespace
