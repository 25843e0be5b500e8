// The generation upgrade's numeric rules against an independent reference
// (peer_param_convert.py: exact fractions, numpy's single-precision factor, Python's
// doubles) over a sweep of inputs: the gear rescale by the resolutions' gcd, the 104.8576
// factor with and without its half, max-ratio, the integer products, the P2.049 tables and
// the P1.000 re-encodings, with products just inside and just outside the 32-bit span.
// Each case runs through a whole conversion of a one-unit set, so what is compared is
// what the target parameter receives.
#include "param/CParaM_Function.h"
#include "param/ParaM_Action_Options.h"
#include "param_convert_util.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace param_test;

namespace {

const std::string kPeer = std::string(VADOZ_SOURCE_DIR) + "/tests/param/peer_param_convert.py";

constexpr int64_t I32_MAX = 0x7FFFFFFF;
constexpr int64_t I32_MIN = -0x80000000LL;

// What the target parameter holds after the upgrade, in the reference's notation.
std::string upgrade_case(const std::string& rule, const std::vector<std::string>& args)
{
    std::string model;
    std::vector<int64_t> n;
    for (const auto& a : args) {
        if (a == "hux" || a == "tav" || a == "num" || a == "den" || a == "trunc" || a == "half") model += a;
        else n.push_back(std::stoll(a));
    }
    const bool hux = rule == "factor" || rule == "times10" || rule == "times2" || rule == "p249hux" ||
                     rule == "p1000hux" || model.rfind("hux", 0) == 0;
    ST_PARA_CVT_OPT opt;
    auto source = make_convert_set(hux ? SERIES_Hux : SERIES_Tav);
    delete opt.pTargetWorker;
    opt.pTargetWorker = make_convert_set(hux ? SERIES_Wik : SERIES_Vel).release();
    opt.pSourceWorker = source.get();
    CParaM_Worker& s = *source;
    CParaM_Worker& t = *opt.pTargetWorker;

    int32_t gid = 0, pid = 0;
    const int32_t v = int32_t(n.at(0));
    if (rule == "gear") {
        gid = 1;
        pid = model.find("num") != std::string::npos ? 44 : 45;
    } else if (rule == "factor") {
        gid = model == "half" ? 2 : 1;
        pid = model == "half" ? 35 : 54;
    } else if (rule == "ratio") {
        gid = 1, pid = 54;
        reconfig(s, gid, pid, n.at(1), I32_MIN, 0);
        reconfig(t, gid, pid, n.at(2), I32_MIN, 0);
    } else if (rule == "times10") {
        gid = 2, pid = 28;
    } else if (rule == "times2") {
        gid = 3, pid = 7;
    } else if (rule == "p249tav" || rule == "p249hux") {
        gid = 2, pid = 49;
        if (rule == "p249tav") {
            const int32_t dp = int32_t(n.at(1));
            reconfig(t, gid, pid, I32_MAX, I32_MIN, 0, uint16_t(AW_S32 | (dp > 0 ? dp + 1 : 0)));
        }
    } else if (rule == "p1000tav" || rule == "p1000hux") {
        gid = 1, pid = 0;
        reconfig(t, gid, pid, I32_MAX, I32_MIN, 0xABC);
    } else {
        return "unknown rule";
    }
    put(s, gid, pid, v);

    CParaM_Function fn;
    if (!fn.Convert_Normal_Para_MUnit(nullptr, s.Get_MUnit_By_Index(0), t.Get_MUnit_By_Index(0))) return "normal failed";
    const int64_t before = value_of(t, gid, pid);
    if (!fn.Convert_Upgrade_MWorker(opt) || opt.nUpgradeType <= 0) return "upgrade failed " + std::to_string(opt.nUpgradeType);
    if (op_of(t, gid, pid) & 0x100) return value_of(t, gid, pid) == before ? "USER" : "USER, but changed";
    return std::to_string(uint32_t(uint64_t(value_of(t, gid, pid))));
}

} // namespace

TEST(PeerParamConvert, TheUpgradeRulesAgreeWithTheReferenceOverASweep)
{
    param_test::temp_root();
    testsupport::Recording_Ui ui;
    const auto r = testsupport::run_program({"/usr/bin/python3", kPeer});
    ASSERT_EQ(r.exit_code, 0) << r.describe << r.err;
    std::istringstream in(r.out);
    int cases = 0, users = 0, wrong = 0;
    std::map<std::string, int> per_rule;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const auto eq = line.find(" = ");
        ASSERT_NE(eq, std::string::npos) << line;
        std::istringstream words(line.substr(0, eq));
        std::string rule;
        words >> rule;
        std::vector<std::string> args;
        for (std::string a; words >> a;) args.push_back(a);
        const std::string expect = line.substr(eq + 3);
        const std::string got = upgrade_case(rule, args);
        ++cases;
        ++per_rule[rule];
        if (expect == "USER") ++users;
        if (got != expect && ++wrong <= 20) ADD_FAILURE() << line << " but ours gives " << got;
    }
    EXPECT_EQ(wrong, 0);
    // The sweep reached every rule and both sides of the span.
    EXPECT_EQ(per_rule.size(), 9u);
    EXPECT_GT(users, 50);
    EXPECT_GT(cases - users, 500);
}
