// vadoz_drive_sim --encoder, as a person starts it to point encfwtool at it: the drive and
// its encoder expect the guard codes and keys of the updater's own settings file, so the
// boot loader takes what an updater with that file sends.
#include "Drive_Program.h"
#include "Pty_Port.h"
#include "Update_Test_Support.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "settings/Encoder_Codes.h"
#include "tests/support/Step_Clock.h"
#include "update/Firmware_Image.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using enctest::Drive_Program;
constexpr int kPort = enctest::kProgramPort;

// Codes of our own, none equal to the shipped ones, valid by the updater's rules.
constexpr const char* kOwnCodes = "[Encoder_Codes]\n"
                                  "Special_Command_Codes=0x1357, 0x2468, 0x3579\n"
                                  "Boot_Mode_Code=4660\n"
                                  "Commit_Key=0xBEEF\n"
                                  "Load_Key=0xFACE\n"
                                  "Page_Switch_Key=0x0ACE\n";

::testing::AssertionResult failed(const char* step) { return ::testing::AssertionFailure() << step << " failed"; }

// The update's steps up to the boot loader of encoder 0, on the drive's port.
::testing::AssertionResult open_boot_loader(Kvr_Vel_VelPTCL& p)
{
    uint16_t station = 0;
    if (p.Select_Transport(3) != 1) return failed("Select_Transport");
    if (p.Connect_Drive(kPort, 10, 921600, 1) != 1) return failed("Connect_Drive");
    if (p.Read_Station_Address(&station) != 1 || p.Set_Station_Address(station) != 1) return failed("station");
    if (p.Send_Special_Command() != 1) return failed("Send_Special_Command");
    if (p.Enter_Boot_Mode() != 1) return failed("Enter_Boot_Mode");
    if (p.Prepare_Boot_Monitor() != 1) return failed("Prepare_Boot_Monitor");
    if (p.Select_Encoder(0) != 1) return failed("Select_Encoder");
    return ::testing::AssertionSuccess();
}

// The boot loader's status query until it reads ready, as the update's status wait does.
::testing::AssertionResult boot_status(Kvr_Vel_VelPTCL& p, uint16_t& page)
{
    uint16_t status = 0;
    int tries = 0;
    for (int n = 0; n < 50 && status != 1; ++n)
        if (p.Read_Boot_Status(&status, &page, 0, &tries) != 1) return failed("Read_Boot_Status");
    return status == 1 ? ::testing::AssertionSuccess() : failed("Read_Boot_Status (never ready)");
}

// The update's steps up to a word written and committed, a page switched and loaded:
// each takes only when the drive expects the codes and keys sent.
::testing::AssertionResult boot_loader_takes(const encfw::Encoder_Codes& codes)
{
    Kvr_Vel_VelPTCL p(codes);
    const std::vector<uint16_t> image(encfw::kImageWords, 0x1234);
    uint16_t status = 0, page = 0;
    int tries = 0;
    if (auto opened = open_boot_loader(p); !opened) return opened;
    if (p.Check_Encoder_Link() != 1) return failed("Check_Encoder_Link");
    if (p.Read_Boot_Status(&status, &page, 0, &tries) != 1 || status != 1 || page != 0)
        return failed("Read_Boot_Status");
    if (p.Write_Page_Word(0, image.data(), 0, 0, &tries) != 1) return failed("Write_Page_Word");
    if (p.Commit_Page(0, &tries) != 1) return failed("Commit_Page");
    if (auto ready = boot_status(p, page); !ready) return ready << " after the commit";
    if (p.Switch_Page(1, 0, &tries) != 1) return failed("Switch_Page");
    if (p.Load_Page(0, &tries) != 1) return failed("Load_Page");
    if (p.Disconnect_Drive() != 1) return failed("Disconnect_Drive");
    return ::testing::AssertionSuccess();
}

encfw::Encoder_Codes codes_of(const std::filesystem::path& ini)
{
    encfw::Encoder_Codes codes;
    EXPECT_TRUE(encfw::load_encoder_codes(ini, encfw::update_code_roles(), codes).ok) << ini;
    return codes;
}

TEST(EncDriveProgram, TheDriveExpectsTheCodesOfTheSettingsFileItIsGiven)
{
    testsupport::Step_Clock clock;
    enctest::Port_Timeouts timeouts;
    enctest::Temp_Folder tmp;
    tmp.write_ini(kOwnCodes);
    Drive_Program drive({"--encoder", "--encoder-ini", tmp.ini().string()});
    ASSERT_TRUE(drive.ok);
    EXPECT_TRUE(boot_loader_takes(codes_of(tmp.ini())));
}

// Without --encoder-ini: the file laid beside encfwtool in the program folder.
TEST(EncDriveProgram, TheShippedSettingsFileIsReadByDefault)
{
    testsupport::Step_Clock clock;
    enctest::Port_Timeouts timeouts;
    const auto shipped = std::filesystem::path(VADOZ_DRIVE_SIM_PATH).parent_path() / "Burn/Encoder/encfwtool.ini";
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    Drive_Program drive({"--encoder"});
    ASSERT_TRUE(drive.ok);
    EXPECT_TRUE(boot_loader_takes(codes_of(shipped)));
}

// Each SIGPWR cuts the encoder's power or restores it, as a person does to an encoder left
// without valid firmware: while it is off the link bit reads 0 and the boot loader answers
// nothing; back on, the boot loader answers again, from the first page and with its RAM
// lost. The drive stays on (its boot mode and encoder selection kept), and says each switch.
TEST(EncDriveProgram, EachPowerSignalCutsOrRestoresTheEncodersPower)
{
    testsupport::Step_Clock clock;
    enctest::Port_Timeouts timeouts;
    enctest::Temp_Folder tmp;
    Drive_Program drive({"--encoder", "--encoder-ini", tmp.ini().string()});
    ASSERT_TRUE(drive.ok);
    Kvr_Vel_VelPTCL p(codes_of(tmp.ini()));
    ASSERT_TRUE(open_boot_loader(p));
    const std::vector<uint16_t> written(encfw::kImageWords, 0x1234), lost(encfw::kImageWords, 0);
    uint16_t page = 9, status = 0;
    int tries = 0;
    ASSERT_EQ(p.Check_Encoder_Link(), 1);
    ASSERT_EQ(p.Write_Page_Word(0, written.data(), 0, 0, &tries), 1);
    ASSERT_EQ(p.Switch_Page(3, 0, &tries), 1);
    ASSERT_TRUE(boot_status(p, page));
    ASSERT_EQ(page, 3);

    ASSERT_TRUE(drive.signal_and_wait(SIGPWR, "encoder power off", 1));
    EXPECT_EQ(p.Check_Encoder_Link(), 0);
    EXPECT_EQ(p.Read_Boot_Status(&status, &page, 0, &tries), 0);

    ASSERT_TRUE(drive.signal_and_wait(SIGPWR, "encoder power on", 1));
    EXPECT_EQ(p.Check_Encoder_Link(), 1);
    page = 9;
    ASSERT_TRUE(boot_status(p, page));
    EXPECT_EQ(page, 0);
    // What the RAM holds now, committed and loaded back: the word written before the cut
    // is gone.
    uint16_t readBack[encfw::kImageWords] = {};
    ASSERT_EQ(p.Commit_Page(0, &tries), 1);
    ASSERT_TRUE(boot_status(p, page));
    ASSERT_EQ(p.Load_Page(0, &tries), 1);
    ASSERT_TRUE(boot_status(p, page));
    EXPECT_EQ(p.Read_Page_Words(0, lost.data(), 0, readBack, 0, &tries), 1);
    EXPECT_EQ(p.Read_Page_Words(0, written.data(), 0, readBack, 0, &tries), 0);
    EXPECT_EQ(p.Disconnect_Drive(), 1);

    // Named in the program's usage.
    testsupport::Peer_Process help({VADOZ_DRIVE_SIM_PATH, "--help"});
    ASSERT_TRUE(help.wait_end());
    EXPECT_NE(help.err_text().find("SIGPWR"), std::string::npos) << help.err_text();
}

// A file without a key the drive needs: the program names the file and the key, never
// a value, and does not start.
TEST(EncDriveProgram, AMissingKeyStopsTheProgramWithItsName)
{
    enctest::Temp_Folder tmp;
    std::string text = kOwnCodes;
    text.erase(text.find("Load_Key"), std::string("Load_Key=0xFACE\n").size());
    tmp.write_ini(text);
    testsupport::Peer_Process p({VADOZ_DRIVE_SIM_PATH, "--encoder", "--encoder-ini", tmp.ini().string()});
    ASSERT_TRUE(p.wait_end());   // a safety net: a program that serves anyway is stopped
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 2) << p.describe();
    const std::string err = p.err_text();
    EXPECT_NE(err.find(tmp.ini().string()), std::string::npos) << err;
    EXPECT_NE(err.find("Load_Key"), std::string::npos) << err;
    std::string said = err;
    for (size_t at; (at = said.find(tmp.ini().string())) != std::string::npos;) said.erase(at, tmp.ini().string().size());
    for (const char* value : {"BEEF", "beef", "1357", "4660"}) EXPECT_EQ(said.find(value), std::string::npos) << err;
    EXPECT_TRUE(p.out_text().empty()) << p.out_text();
}

// A pipe named as the file (nothing ever writes to it) is refused at once, not waited on.
TEST(EncDriveProgram, APipeNamedAsTheFileIsRefused)
{
    enctest::Temp_Folder tmp;
    const std::filesystem::path fifo = tmp.ini().parent_path() / "codes.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::Peer_Process p({VADOZ_DRIVE_SIM_PATH, "--encoder", "--encoder-ini", fifo.string()});
    ASSERT_TRUE(p.wait_end());   // a safety net: a program that hangs is stopped and fails here
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 2) << p.describe();
    EXPECT_NE(p.err_text().find("is not a regular file"), std::string::npos) << p.err_text();
}

} // namespace
