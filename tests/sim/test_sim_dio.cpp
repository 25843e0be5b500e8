// The drive's forced-output mode as the command hook plays it: P2.008 = 406 puts DO1..DO16
// under P4.006 and the DO state word P4.009 shows them, P2.008 = 400 gives the outputs back
// to their functions; each axis of a Vez drive has its own mode.
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Profiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kSt = 1;

// A write of group.index on an axis as the link sends it (two registers, low word first).
std::vector<uint8_t> write_param(int axis, int group, int index, int32_t v)
{
    const uint16_t r = sim::axis_param_reg(axis, group, index);
    const uint32_t u = uint32_t(v);
    return {kSt, 0x10, uint8_t(r >> 8), uint8_t(r), 0, 2, 4, uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24), uint8_t(u >> 16)};
}

struct Step {
    const char* what;
    int axis;
    int group, index;
    int32_t value;
    int32_t p4_009_axis0;   // the DO state word of axis 0 after the step
    int32_t p4_009_axis1;   // and of axis 1
};

TEST(ForcedOutputs, TheDoStateWordFollowsTheForcedWordOnlyInTheModeAndReturnsAfterIt)
{
    sim::Drive_Model m(kSt);
    sim::Sim_Commands cmds;
    sim::apply_profile(m, cmds, sim::Profile::Vez, kSt);
    m.hook = &cmds;
    cmds.lock_hidden = false;
    // What the outputs' functions drive: DO1 and DO17 on axis 0, DO2 on axis 1.
    sim::set_dio_words(m, kSt, 0, {.p4_009 = 0x10001});
    sim::set_dio_words(m, kSt, 1, {.p4_009 = 0x2});
    const Step steps[] = {
        {"a forced word outside the mode forces nothing", 0, 4, 6, 0x4, 0x10001, 0x2},
        {"the mode shows the forced word on DO1..DO16, DO17 kept", 0, 2, 8, 406, 0x10004, 0x2},
        {"DO2 forced on", 0, 4, 6, 0x6, 0x10006, 0x2},
        {"every forced output off", 0, 4, 6, 0x0, 0x10000, 0x2},
        {"a forced word beyond DO16 changes no output", 0, 4, 6, 0x30000, 0x10000, 0x2},
        {"another axis keeps its outputs while axis 0 is forced", 1, 4, 6, 0x1, 0x10000, 0x2},
        {"another command leaves the mode on", 0, 2, 8, 1, 0x10000, 0x2},
        {"leaving the mode gives the outputs back to their functions", 0, 2, 8, 400, 0x10001, 0x2},
        {"a forced word after the mode forces nothing", 0, 4, 6, 0x8, 0x10001, 0x2},
        {"axis 1's mode is its own", 1, 2, 8, 406, 0x10001, 0x1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::vector<uint8_t> a = m.answer(write_param(s.axis, s.group, s.index, s.value));
        ASSERT_GE(a.size(), 2u);
        ASSERT_EQ(a[1], 0x10);
        EXPECT_EQ(sim::axis_param(m, kSt, 0, 4, 9), s.p4_009_axis0);
        EXPECT_EQ(sim::axis_param(m, kSt, 1, 4, 9), s.p4_009_axis1);
    }
}

} // namespace
