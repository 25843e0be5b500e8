// The cursor's PC date-time text against Python's datetime (Debian's interpreter): random
// dates of sample 0 to the millisecond, random cursor samples and channel rates. Python
// adds the cursor time's whole milliseconds by calendar arithmetic and writes the fields
// unpadded, the millisecond plus the fraction with three decimals, as the scope shows it.
#include "Scope/CSCOPE_WORKER.h"
#include "platform/DateTime.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kReference = R"(
import sys, math, datetime
out = open(sys.argv[2], "w")
for line in open(sys.argv[1]):
    y, mo, d, h, mi, s, ms, pos, khz = (int(v) for v in line.split())
    t = pos / khz
    whole = math.trunc(t)
    base = datetime.datetime(y, mo, d, h, mi, s, ms * 1000)
    at = base + datetime.timedelta(milliseconds=whole)
    out.write("%d/%d/%d %d:%d:%d.%0.3f\n" % (at.year, at.month, at.day, at.hour, at.minute, at.second,
                                             at.microsecond // 1000 + (t - whole)))
)";

struct Case {
    int y, mo, d, h, mi, s, ms, pos, khz;
};

} // namespace

TEST(Worker_Time_Text_Peer, PcDateTimeTextsMatchPythonsCalendar)
{
    std::mt19937 rng(52);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Case> cases;
    for (int i = 0; i < 400; ++i)
        cases.push_back({pick(1990, 2060), pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59), pick(0, 59),
                         pick(0, 999), pick(0, 2000000), pick(1, 64)});
    // Across the end of a year and of a leap day.
    cases.push_back({2023, 12, 31, 23, 59, 59, 999, 7, 4});
    cases.push_back({2024, 2, 28, 23, 59, 59, 500, 2000, 1});

    testsupport::Temp_Dir dir;
    const auto in = dir.path() / "in.txt", out = dir.path() / "out.txt", script = dir.path() / "ref.py";
    {
        std::ofstream f(script);
        f << kReference;
        std::ofstream g(in);
        for (const Case& c : cases)
            g << c.y << ' ' << c.mo << ' ' << c.d << ' ' << c.h << ' ' << c.mi << ' ' << c.s << ' ' << c.ms << ' '
              << c.pos << ' ' << c.khz << '\n';
    }
    const auto run = testsupport::run_program({"/usr/bin/python3", script.string(), in.string(), out.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe;
    std::ifstream f(out);
    std::vector<std::string> want;
    for (std::string line; std::getline(f, line);) want.push_back(line);
    ASSERT_EQ(want.size(), cases.size());

    CSCOPE_WORKER w;
    CSCP_CHITEM_II& base = *w.Get_CH(0);
    base.Used = true;
    ASSERT_TRUE(base.DataQue->Create_Buffer(4));
    w.bShowInPCtime = true;
    int wrong = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(platform::Encode_DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, w.dtPC_TimeBase));
        base.nCurIndex = c.pos;
        base.nSampleHZK = int16_t(c.khz);
        const std::string got = w.Get_Time_Text_At_Pos(false);
        if (got != want[i] && wrong++ < 5) ADD_FAILURE() << "case " << i << ": " << got << ", Python " << want[i];
    }
    EXPECT_EQ(wrong, 0);
}
