/*
 * Drives the background thread through its states against a recording display, then checks the
 * process, kernel and scale probes, the search for USB serial drivers, and the version and host
 * texts. The thread tests steer CAPP_BG_Thread with Set_State and read the result from the pane
 * lines and the log; since it works concurrently, they poll with eventually() and end it with
 * state 3 and a join. The driver tests build a small module tree in the fixture's temporary folder
 * and point the search there, setting the roots back to empty at the end because they outlive the
 * test.
 */
#include "Log_Fixture.h"

#include "app/CAPP_BG_Thread.h"
#include "app/USB_Driver.h"
#include "app/Version_Info.h"
#include "tests/support/Test_Sync.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <sys/utsname.h>
#include <regex>
#include <thread>

using testsupport::write_bytes;

using BgThreadTest = Log_Fixture;

using testsupport::eventually;

TEST_F(BgThreadTest, StaysIdleUntilRunAndEndsWithoutAFurtherCycle)
{
    {
        CAPP_BG_Thread t(true);
        EXPECT_EQ(t.nState, 2u);
        EXPECT_EQ(t.nPeriod, 1500u);
        // Time for an unwanted cycle to show itself: the thread starts in state 2 and must write
        // nothing until it is set to 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(ui.pane_lines().empty());
        EXPECT_TRUE(t.Set_State(3));
        t.join();
        EXPECT_TRUE(t.finished());
    }
    EXPECT_TRUE(ui.pane_lines().empty());
    auto v = log_values();
    // Read after the join, so the closing entry is already in the log and must be the last one.
    EXPECT_EQ(v.back(), "CAPP_BG_Thread thread end.");
}

TEST_F(BgThreadTest, RunningCyclesWriteTheWaitLineAndSuspendOnRequest)
{
    CAPP_BG_Thread t(true);
    // Shortened from the default 1500 while the thread is still idle, so that two cycles pass
    // quickly.
    t.nPeriod = 30;
    t.Set_State(1);
    ASSERT_TRUE(eventually([&] { return ui.pane_lines().size() >= 2; }));
    for (auto& l : ui.pane_lines())   // no active device: only the wait line
        EXPECT_TRUE(std::regex_search(l, std::regex(R"(\]:nWait=\d+, rlt=258$)"))) << l;
    t.Set_State(2);
    // Set_State(2) is only a request, and a cycle under way may still write its line; the count is
    // therefore taken once suspended() holds. The 100 ms that follow span three periods of 30.
    ASSERT_TRUE(eventually([&] { return t.suspended(); }));
    size_t n = ui.pane_lines().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ui.pane_lines().size(), n);

    // The hook is static and outlives this thread object, so it is set back to null before the
    // test ends.
    CAPP_BG_Thread::Active_Device_Info = [](std::string& s) {
        s = "device size info";
        return true;
    };
    t.Set_State(1);
    ASSERT_TRUE(eventually([&] {
        for (auto& l : ui.pane_lines()) if (l.find("]:device size info") != std::string::npos) return true;
        return false;
    }));
    CAPP_BG_Thread::Active_Device_Info = nullptr;
    t.Set_State(3);
    t.join();
}

TEST_F(BgThreadTest, AnOverrunCycleDoesNotWait)
{
    CAPP_BG_Thread t(true);
    // With a period of 0 a cycle has no time left to wait, yet its wait line is still expected.
    t.nPeriod = 0;
    t.Set_State(1);
    ASSERT_TRUE(eventually([&] { return !ui.pane_lines().empty(); }));
    EXPECT_NE(ui.pane_lines()[0].find("nWait="), std::string::npos);
    t.Set_State(3);
    t.join();
}

namespace {
// Whether this process is a 32-bit one, read from its own program file's ELF class.
bool Process_Is_32_Bit()
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    // Four magic bytes and the class byte. Zero-filled, so a failed read fails the magic check and
    // returns false.
    char head[5] = {};
    in.read(head, sizeof head);
    // The literal is split because the E would otherwise be read as a further hex digit of \x7f.
    EXPECT_EQ(std::string(head, 4), "\x7f" "ELF");
    return head[4] == 1;   // ELFCLASS32
}

bool Kernel_Is_64_Bit()
{
    utsname u{};
    EXPECT_EQ(::uname(&u), 0);
    const std::string m = u.machine;
    for (const char* k : {"x86_64", "aarch64", "ppc64", "ppc64le", "s390x", "riscv64", "mips64", "loongarch64"})
        if (m == k) return true;
    // A machine name outside the list, such as i686, counts as not 64-bit.
    return false;
}

// A display service whose scale query fails.
struct Failing_Dpi_Ui : testsupport::Recording_Ui {
    double dpi_scale() override { throw std::runtime_error("no display"); }
};
} // namespace

TEST(Probes, Wow64IsA32BitProcessOnA64BitKernel)
{
    // This build and machine: a 64-bit program on a 64-bit kernel.
    EXPECT_FALSE(Process_Is_32_Bit());
    EXPECT_TRUE(Kernel_Is_64_Bit());
    EXPECT_EQ(Is_Wow64(), Process_Is_32_Bit() && Kernel_Is_64_Bit());
}

TEST(Probes, DpiScaleIsTheDisplayScaleOrOneWhenItFails)
{
    // Zero and negative scales fall back to 1, while 0.75 shows that a positive scale below 1 is
    // passed through.
    const struct {
        double reported, expected;
    } cases[] = {{1.25, 1.25}, {1.5, 1.5}, {2.0, 2.0}, {0.75, 0.75}, {1.0, 1.0}, {0.0, 1.0}, {-1.5, 1.0}};
    testsupport::Recording_Ui ui;
    for (const auto& c : cases) {
        ui.scale = c.reported;
        EXPECT_DOUBLE_EQ(Get_DPI_Scale(), c.expected) << c.reported;
    }
    // Created after ui, so it takes over as the display in use, and its exception must end in the
    // fallback of 1.
    Failing_Dpi_Ui failing;
    EXPECT_DOUBLE_EQ(Get_DPI_Scale(), 1.0);
}

using UsbDriverTest = Log_Fixture;

TEST_F(UsbDriverTest, FindsModulesLoadedBuiltInOrLoadable)
{
    auto root = user / "kernel";
    // One module for each way of being found: cdc_acm as loaded, usbserial as built in, and cp210x
    // only through modules.dep, where its name carries the compressed suffix .ko.xz.
    write_bytes(root / "sys/cdc_acm/initstate", "live");
    write_bytes(root / "lib/modules.builtin", "kernel/drivers/usb/serial/usbserial.ko\n");
    write_bytes(root / "lib/modules.dep", "kernel/drivers/usb/serial/cp210x.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n");
    Set_USB_Driver_Roots({root / "sys", root / "lib"});
    EXPECT_TRUE(Find_USB_Serial_Driver());
    EXPECT_TRUE(Find_USB_Bridge_Driver());
    EXPECT_TRUE(Missing_USB_Drivers().empty());
    Check_USB_Driver();
    EXPECT_TRUE(ui.notices.empty());
    EXPECT_FALSE(Install_USB_Driver());
    Set_USB_Driver_Roots({});
}

TEST_F(UsbDriverTest, AMissingDriverIsLoggedAndNoticedOnceWithoutBlocking)
{
    auto root = user / "empty";
    // Only sys is created: the search must also cope with a lib folder that does not exist.
    std::filesystem::create_directories(root / "sys");
    Set_USB_Driver_Roots({root / "sys", root / "lib"});
    EXPECT_EQ(Missing_USB_Drivers(), (std::vector<std::string>{"cdc_acm", "usbserial", "cp210x"}));
    Check_USB_Driver();
    ASSERT_EQ(ui.notices.size(), 1u);
    EXPECT_NE(ui.notices[0].find("modprobe cdc_acm"), std::string::npos);
    // The report goes out as a notice; a message box would hold up the caller until it is
    // answered.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_NE(log_values().back().find("cdc_acm, usbserial, cp210x"), std::string::npos);
    Set_USB_Driver_Roots({});
}

TEST(VersionInfo, OnlyTheRunningProgramHasAVersionResource)
{
    TVersionInformation other("/bin/sh");
    EXPECT_FALSE(other.valid);
    EXPECT_TRUE(other.FileVersion.empty());
    TVersionInformation self(platform::AppPaths::program_file().string());
    EXPECT_TRUE(self.valid);
    EXPECT_EQ(Get_App_Version(), "V" + self.FileVersion);
    EXPECT_EQ(Get_App_Version_Text(), "Version :V" + self.FileVersion);
    EXPECT_TRUE(std::regex_match(Get_App_Build_Date(), std::regex(R"(\d{8}\.\d{4})"))) << Get_App_Build_Date();
    EXPECT_TRUE(std::regex_match(self.FileVersion, std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
}

TEST(VersionInfo, HostText)
{
    EXPECT_EQ(Build_Host_Version_Text("Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64", 1033, "192.0.2.5"),
              "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64), L1033, IP:192.0.2.5");
    // An empty system name becomes dashes and an empty kernel release drops its parentheses, but
    // the L and IP labels stay.
    EXPECT_EQ(Build_Host_Version_Text("", "", 0, ""), "------, L0, IP:");
    // Encoding and @ suffixes do not matter, C maps to the same id as en_US, and empty, unknown or
    // malformed names give 0.
    struct { const char* loc; int id; } cases[] = {
        {"en_US.UTF-8", 1033}, {"zh_TW.UTF-8", 1028}, {"zh_CN", 2052}, {"de_DE@euro", 1031},
        {"ja_JP.UTF-8", 1041}, {"C", 1033}, {"", 0}, {"xx_YY", 0}, {"english", 0},
    };
    for (auto& c : cases) EXPECT_EQ(Locale_To_Language_Id(c.loc), c.id) << c.loc;
    std::string host = Get_Windows_Version_Text();
    // The address may be empty, so the test also passes on a machine without a network.
    EXPECT_TRUE(std::regex_search(host, std::regex(R"(, L\d+, IP:[0-9.]*$)"))) << host;
}
