// vadoz_drive_sim --encoder, as a person starts it to point encfwtool at it: the drive and
// its encoder expect the guard codes and keys of the updater's own settings file, so the
// boot loader takes what an updater with that file sends.
#include "Pty_Port.h"
#include "Update_Test_Support.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "settings/Encoder_Codes.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Step_Clock.h"
#include "update/Firmware_Image.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int kPort = 965;

// Codes of our own, none equal to the shipped ones, valid by the updater's rules.
constexpr const char* kOwnCodes = "[Encoder_Codes]\n"
                                  "Special_Command_Codes=0x1357, 0x2468, 0x3579\n"
                                  "Boot_Mode_Code=4660\n"
                                  "Commit_Key=0xBEEF\n"
                                  "Load_Key=0xFACE\n"
                                  "Page_Switch_Key=0x0ACE\n";

// The program serving its pseudo-terminal under kPort.
struct Drive_Program {
    explicit Drive_Program(std::vector<std::string> args) : peer(argv(std::move(args)))
    {
        ok = peer.wait_line(path);
        if (ok) platform::register_port_path(kPort, path);
    }
    ~Drive_Program() { platform::unregister_port_path(kPort); }
    static std::vector<std::string> argv(std::vector<std::string> args)
    {
        args.insert(args.begin(), VADOZ_DRIVE_SIM_PATH);
        return args;
    }
    testsupport::Peer_Process peer;
    std::string path;
    ::testing::AssertionResult ok = ::testing::AssertionFailure();
};

// The update's steps up to a word written and committed, a page switched and loaded:
// each takes only when the drive expects the codes and keys sent.
::testing::AssertionResult boot_loader_takes(const encfw::Encoder_Codes& codes)
{
    Kvr_Vel_VelPTCL p(codes);
    const std::vector<uint16_t> image(encfw::kImageWords, 0x1234);
    uint16_t station = 0, status = 0, page = 0;
    int tries = 0;
    auto fail = [](const char* step) { return ::testing::AssertionFailure() << step << " failed"; };
    if (p.Select_Transport(3) != 1) return fail("Select_Transport");
    if (p.Connect_Drive(kPort, 10, 921600, 1) != 1) return fail("Connect_Drive");
    if (p.Read_Station_Address(&station) != 1 || p.Set_Station_Address(station) != 1) return fail("station");
    if (p.Send_Special_Command() != 1) return fail("Send_Special_Command");
    if (p.Enter_Boot_Mode() != 1) return fail("Enter_Boot_Mode");
    if (p.Prepare_Boot_Monitor() != 1) return fail("Prepare_Boot_Monitor");
    if (p.Select_Encoder(0) != 1) return fail("Select_Encoder");
    if (p.Check_Encoder_Link() != 1) return fail("Check_Encoder_Link");
    if (p.Read_Boot_Status(&status, &page, 0, &tries) != 1 || status != 1 || page != 0)
        return fail("Read_Boot_Status");
    if (p.Write_Page_Word(0, image.data(), 0, 0, &tries) != 1) return fail("Write_Page_Word");
    if (p.Commit_Page(0, &tries) != 1) return fail("Commit_Page");
    status = 0;
    for (int n = 0; n < 50 && status != 1; ++n)
        if (p.Read_Boot_Status(&status, &page, 0, &tries) != 1) return fail("Read_Boot_Status after the commit");
    if (p.Switch_Page(1, 0, &tries) != 1) return fail("Switch_Page");
    if (p.Load_Page(0, &tries) != 1) return fail("Load_Page");
    if (p.Disconnect_Drive() != 1) return fail("Disconnect_Drive");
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
