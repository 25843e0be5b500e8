// The simulated drive's EEPROM mode, driven by the device command layer over Modbus RTU
// on the drive's pseudo-terminal: the two access codes in P2.008 turn P5.011/P5.012 from
// the data-array window into an address and a 32-bit EEPROM value of the family's block.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "device/Device_spec_factory.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

namespace {

inline ::testing::Environment* const env = testsupport::program_folders_environment("sim_eeprom");
constexpr int kEepromPort = 971;

class SimEeprom : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            cmds.data_array = {11, 22, 33, 44};
            cmds.set_eeprom_image({0x00014C47, int32_t(0x8000FFFE), 7});
            cmds.eeprom_refused = {8060};
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kEepromPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.Get_Comm()->ComInf.nPort = kEepromPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kEepromPort, 5, 6));
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kEepromPort);
    }
    bool code(int32_t v) { return dev.CMD_write_para(0, 2, 8, v); }
    void open_eeprom()
    {
        const Eeprom_Reg_Codes e = DEVICE_CMD_Settings::Eeprom_Codes();
        ASSERT_TRUE(code(e.Access_1));
        ASSERT_TRUE(code(e.Access_2));
    }
    // Selects an address in P5.011 and reads P5.012; false when either is refused.
    bool read_at(int32_t addr, int32_t& v)
    {
        return dev.CMD_write_para(0, 5, 11, addr) && dev.CMD_read_para(0, 5, 12, v);
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_MODULE dev;
};

TEST_F(SimEeprom, AccessCodesTurnTheWindowIntoEepromReads)
{
    open_eeprom();
    // Each address gives its own value, the same again when read twice (nothing moves
    // on); an address of the block outside the image reads as erased.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {8056, 0x00014C47}, {8057, int32_t(0x8000FFFE)}, {8058, 7}, {8058, 7}, {8056, 0x00014C47}, {8119, -1}};
    for (const auto& [addr, want] : cases) {
        int32_t v = 0;
        ASSERT_TRUE(read_at(addr, v)) << addr;
        EXPECT_EQ(v, want) << addr;
    }
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(cmds.eeprom_reads, int(cases.size()));
    // The data array was neither read nor moved.
    EXPECT_EQ(cmds.window_index(1, 0), 0);
    EXPECT_EQ(cmds.window_accesses, 0);
}

TEST_F(SimEeprom, RefusedAddressFailsTheReadAndTheNextAddressStillServes)
{
    open_eeprom();
    int32_t v = 0;
    ASSERT_TRUE(dev.CMD_write_para(0, 5, 11, 8060));
    EXPECT_FALSE(dev.CMD_read_para(0, 5, 12, v));
    ASSERT_TRUE(read_at(8057, v));
    EXPECT_EQ(v, int32_t(0x8000FFFE));
}

// The Vel family's block is 64 addresses from 8056: the addresses around its ends, and a
// family without a block, where every address is refused.
TEST_F(SimEeprom, OnlyTheFamilysBlockServes)
{
    open_eeprom();
    const std::vector<std::pair<int32_t, bool>> cases = {
        {8055, false}, {8056, true}, {8119, true}, {8120, false}, {0, false}, {-1, false}};
    for (const auto& [addr, served] : cases) {
        int32_t v = 0;
        EXPECT_EQ(read_at(addr, v), served) << addr;
    }
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive, cmds, sim::Profile::DovL, 1);
    }
    for (int32_t addr : {7608, 8056}) {
        int32_t v = 0;
        EXPECT_FALSE(read_at(addr, v)) << addr;
    }
}

// Each family's block is the one the program's record of its model names, so a tool that
// reads the block its record gives meets no refusal, and one that reads past it does.
TEST(SimEepromProfiles, EachFamilysBlockIsTheOneItsModelRecordNames)
{
    for (const sim::Profile_Info& info : sim::profiles()) {
        DEV_INF inf;
        inf.Set_Dev_ID(int16_t(info.id_words[0]), int16_t(info.id_words[1]), int16_t(info.id_words[2]));
        const DEVICE_SPEC* spec = Get_Device_Spec_By_DevInf(inf);
        ASSERT_NE(spec, nullptr) << info.name;
        EXPECT_EQ(info.eeprom_size, spec->FW_VBUS_SIZE) << info.name;
        if (info.eeprom_size > 0) {
            EXPECT_EQ(info.eeprom_first, spec->FW_VBUS_START_ADDR) << info.name;
        }
    }
}

TEST_F(SimEeprom, WithoutBothCodesInOrderP5_011AndP5_012StayTheDataArrayWindow)
{
    const Eeprom_Reg_Codes e = DEVICE_CMD_Settings::Eeprom_Codes();
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    // The code sequences written to P2.008 before the window is used.
    const std::vector<std::vector<int32_t>> sequences = {
        {},
        {e.Access_1},
        {e.Access_2},
        {e.Access_2, e.Access_1},
        {e.Access_1, c.Private_On, e.Access_2},
        {e.Access_1, e.Access_2, c.Private_Off},   // a later code closes the mode
        {e.Access_1, e.Access_2, 0},
    };
    for (size_t k = 0; k < sequences.size(); ++k) {
        ASSERT_TRUE(code(0));   // no code of the case before leads into this one
        for (int32_t v : sequences[k]) ASSERT_TRUE(code(v)) << k;
        int32_t v = 0;
        ASSERT_TRUE(read_at(2, v)) << k;   // place 2 of the data array
        EXPECT_EQ(v, 33) << k;
        ASSERT_TRUE(dev.CMD_read_para(0, 5, 12, v)) << k;   // the window moved on
        EXPECT_EQ(v, 44) << k;
    }
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(cmds.eeprom_reads, 0);
}

} // namespace
