// The control module of the simulated Kip drive, seen from its register model: the unit
// identifier 0 reaches the control module only once it serves as the Modbus/TCP server,
// and its group table is read as the family reads it, behind the hidden groups that the
// command register opens.
#include "device/DEVICE_CMD_Settings.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_Control.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pdu = std::vector<uint8_t>;

Pdu read2(uint8_t st, uint16_t reg) { return {st, 0x03, uint8_t(reg >> 8), uint8_t(reg), 0x00, 0x02}; }
Pdu write2(uint8_t st, uint16_t reg, int32_t v)
{
    const uint32_t u = uint32_t(v);
    return {st, 0x10, uint8_t(reg >> 8), uint8_t(reg), 0x00, 0x02, 0x04,
            uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24), uint8_t(u >> 16)};
}
// A 32-bit value answered by a read of two registers (low word first).
Pdu value_answer(uint8_t st, int32_t v)
{
    const uint32_t u = uint32_t(v);
    return {st, 0x03, 4, uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24), uint8_t(u >> 16)};
}

constexpr uint16_t kCmdReg = 0x0210;   // P2.008
constexpr uint16_t kGroupSize = 0xFE02, kGroupSel = 0xFE04, kGroupCap = 0xFE06;   // H2.001..H2.003

struct Kip_Drive {
    Kip_Drive()
    {
        sim::Kip_HWC_Profile modules;
        modules.modules = {{3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                           {1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}}};
        sim::serve_kip_drive(m, hwc, cmds, modules);
    }
    sim::Drive_Model m{200};
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
};

} // namespace

TEST(SimKipControl, UnitZeroReachesTheControlModuleOnlyAsTheServer)
{
    Kip_Drive d;
    d.m.set_param(200, 0, 35, 0x12345678);
    EXPECT_TRUE(d.m.answer(read2(0, 0x0046)).empty()) << "unit 0 addresses no unit of the drive";
    sim::serve_kip_control_module(d.m, d.cmds);
    EXPECT_EQ(d.m.answer(read2(0, 0x0046)), value_answer(0, 0x12345678));
    // A write reaches the control module's own registers; the drive module's stay apart.
    EXPECT_EQ(d.m.answer(write2(0, 0x0048, 7)), (Pdu{0, 0x10, 0x00, 0x48, 0x00, 0x02}));
    EXPECT_EQ(d.m.param(200, 0, 36), 7);
    EXPECT_EQ(d.m.answer(read2(1, 0x0048)), value_answer(1, 0));
}

TEST(SimKipControl, TheGroupTableIsReadBehindTheHiddenGroupsTheCommandRegisterOpens)
{
    Kip_Drive d;
    sim::serve_kip_control_module(d.m, d.cmds, {6, 2, 90});
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    EXPECT_EQ(d.m.answer(read2(0, kGroupSize)), (Pdu{0, 0x83, 2})) << "hidden until opened";
    for (int32_t code : {int32_t(c.Protected_Access), int32_t(c.Hidden_Groups)})
        ASSERT_EQ(d.m.answer(write2(0, kCmdReg, code)).size(), 6u);
    EXPECT_EQ(d.m.answer(read2(0, kGroupSize)), value_answer(0, 0x0206));
    struct Case {
        int32_t group, capacity;
    };
    for (const Case& k : {Case{0, 90}, Case{5, 90}, Case{6, 0}}) {
        ASSERT_EQ(d.m.answer(write2(0, kGroupSel, k.group)).size(), 6u);
        EXPECT_EQ(d.m.answer(read2(0, kGroupCap)), value_answer(0, k.capacity)) << "group " << k.group;
    }
}

// The file handshake is the control module's: its P2.001 takes a file command and its
// P2.002 answers the command's status, while a drive module's P2.001 and P2.002 hold what
// was written to them, as every other parameter of the unit does.
TEST(SimKipControl, OnlyTheControlModulesP2_001AndP2_002AreTheFileHandshake)
{
    Kip_Drive d;
    sim::serve_kip_control_module(d.m, d.cmds);
    constexpr uint16_t kFileCmd = 0x0202, kFileAnswer = 0x0204;   // P2.001, P2.002
    ASSERT_EQ(d.m.answer(write2(200, kFileCmd, 0x0104)).size(), 6u);
    EXPECT_EQ(d.m.answer(read2(200, kFileAnswer)), value_answer(200, 0x050104)) << "the control module's status";
    for (uint8_t axis : {1, 2}) {
        SCOPED_TRACE(int(axis));
        ASSERT_EQ(d.m.answer(write2(axis, kFileCmd, 7)).size(), 6u);
        ASSERT_EQ(d.m.answer(write2(axis, kFileAnswer, 50)).size(), 6u);
        EXPECT_EQ(d.m.answer(read2(axis, kFileCmd)), value_answer(axis, 7));
        EXPECT_EQ(d.m.answer(read2(axis, kFileAnswer)), value_answer(axis, 50)) << "a drive module's P2.002";
    }
}
