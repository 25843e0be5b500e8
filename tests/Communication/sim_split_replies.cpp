// Replies that come in pieces, on every link type against the simulated drive. No line
// keeps a frame's bounds: a serial port hands over what has come, and TCP keeps no
// boundaries at all, so a drive, a gateway or the network may hand a reply over in two
// parts, cut anywhere, the second some time behind the first. Within its try a read takes
// such a reply as it takes a whole one: on its first try, once the reply's last byte came.
#include "tests/Communication/link_probe.h"
#include "tests/Communication/link_rig.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace split_replies {

using Link = commtest::Rig_Link;
using Clock = std::chrono::steady_clock;

// The least try of these rows: a reply's second part 0.6 of a try behind its first still
// comes well within the try on a loaded machine, and the rows cost little.
constexpr uint32_t kSplit_Try_Floor_Ms = 500;

struct Split_Case {
    Link link;
    int at;       // the bytes of the first part (0: half the reply)
    int ms;       // the parts this far apart, plus
    int tenths;   // tenths of the link's try
    std::string name;
};
void PrintTo(const Split_Case& c, std::ostream* os) { *os << c.link.name << "/" << c.name; }

// The fault tables' split (halves 5 and 20 ms apart), and the reply cut after its first
// byte (the frame's marker or the first of a Modbus/TCP header), after 6 bytes (the whole
// Modbus/TCP header), after 7 (the header and the unit) and at its half, the parts 2 ms
// and 20 ms apart; on the two Modbus/TCP links also 0.6 of a try apart. Those two wait for
// the rest of a frame until their try ends; every other link gives up a frame whose bytes
// stop for longer than its line allows inside one frame, well within a try: the serial
// port's gap between characters, the stream loops' head gap (HCT and HCTL 100 ms, HLLT and
// HLT 300 ms), and a frame late past it is lost as a broken one.
std::vector<Split_Case> split_cases()
{
    std::vector<Split_Case> out;
    for (const Link& l : commtest::kEvery_Link) {
        const bool waits_its_try = l.type == COM_TYPE_TCP_MB || l.type == COM_TYPE_HLLT_MB;
        for (int ms : {5, 20}) out.push_back({l, 0, ms, 0, "HalvesAsTheFaultTablesSplit" + std::to_string(ms) + "msApart"});
        for (int at : {1, 6, 7, 0}) {
            const std::string where = at == 0 ? "AtItsHalf" : "After" + std::to_string(at) + "Bytes";
            out.push_back({l, at, 2, 0, where + "2msApart"});
            out.push_back({l, at, 20, 0, where + "20msApart"});
            if (waits_its_try) out.push_back({l, at, 0, 6, where + "6TenthsOfATryApart"});
        }
    }
    return out;
}

class SplitReply : public ::testing::TestWithParam<Split_Case> {};

// A two-register read, its reply in two writes: it reads its own registers on its first
// try, not before the second part came and no later than that with a loaded machine's
// margin (1.2 of the gap and 150 ms).
TEST_P(SplitReply, TheReadTakesItsReplyOnItsFirstTryOnceItsLastPartCame)
{
    const Split_Case& c = GetParam();
    const Link& l = c.link;
    const testsupport::Reply_Wait_Floor waits(kSplit_Try_Floor_Ms);
    commtest::Probed_Link probe{};
    commtest::Link_Rig rig(l.type, l.ptrl, [&] {
        probe = commtest::probed_link(l.type);
        return probe.link;
    });
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    rig.set_regs({{0x0100, 0x1111}, {0x0101, 0x1112}, {0x0200, 0x2222}, {0x0201, 0x2223}});
    rig.link->Set_Max_Retry(3);
    uint16_t first[2] = {};
    ASSERT_TRUE(rig.link->Read_N(1, 0x0200, 2, first)) << rig.link->Get_Err_Msg();   // the link's try as it reads
    const int64_t one = probe.try_ms();
    const int64_t gap = c.ms + one * c.tenths / 10;
    const std::string row = std::string(l.name) + "/" + c.name;
    rig.inject({.kind = sim::Fault::Split, .delay_ms = int(gap), .at = c.at});
    const size_t before = rig.requests();
    uint16_t v[2] = {};
    const auto t0 = Clock::now();
    const bool ok = rig.link->Read_N(1, 0x0100, 2, v);
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    std::printf("%s: read %s 0x%04X 0x%04X in %lld ms, the parts %lld ms apart, a try of %lld ms\n", row.c_str(),
                ok ? "value" : "failed,", v[0], v[1], static_cast<long long>(ms), static_cast<long long>(gap),
                static_cast<long long>(one));
    ASSERT_TRUE(ok) << rig.link->Get_Err_Msg();
    EXPECT_EQ(v[0], 0x1111);
    EXPECT_EQ(v[1], 0x1112);
    EXPECT_EQ(rig.requests() - before, 1u) << "the split reply spent the read's first try";
    EXPECT_GE(ms, gap) << "taken before its last part came";
    EXPECT_LE(ms, gap * 12 / 10 + 150) << "a try of " << one << " ms";
}

INSTANTIATE_TEST_SUITE_P(Links, SplitReply, ::testing::ValuesIn(split_cases()),
                         [](const auto& i) { return std::string(i.param.link.name) + "_" + i.param.name; });

} // namespace split_replies
