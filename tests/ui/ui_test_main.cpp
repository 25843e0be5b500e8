// Window tests run on an offscreen display with one QApplication for the whole program.
// A strict modal-prompt seam is installed for all of them: a modal window or message box
// that a test did not script fails it instead of waiting for a user.
// (Like every test program, they must leave the program folder in the build untouched.)
#include "app/God_Switches.h"
#include "app/Operation_Application.h"
#include "app/USB_Driver.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The developer switches are program-wide: a test that turns one on (through the developer
// options window, or its own fixture) must not change what the next test's windows show,
// so each test starts with all of them off, as the program does.
class Developer_Switches_Off : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        for (std::atomic<bool>* s : {&bGod_Hidden, &bGod_DbgScope, &bGod_Burn, &bGod_PRByteCode, &bGod_OneTouch,
                                     &bShowDegErr, &bDetailDebug, &bGod_Confirmed})
            *s = false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The offscreen display is sized like a person's screen (1600 x 1000, or the size in
    // VADOZ_SCREEN, "1366x768"), since on its own it is 800 x 600 and clamps no window to it.
    testsupport::Temp_Dir display;
    if (std::strcmp(std::getenv("QT_QPA_PLATFORM"), "offscreen") == 0) {
        int width = 1600, height = 1000;
        if (const char* size = std::getenv("VADOZ_SCREEN")) std::sscanf(size, "%dx%d", &width, &height);
        const std::string config = (display / "screen.json").string();
        testsupport::write_bytes(config, "{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":" +
                                             std::to_string(width) + ",\"height\":" + std::to_string(height) +
                                             ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    // The program's own application: its events are the failure texts' operations.
    Operation_Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Developer_Switches_Off);
    testsupport::Scripted_Prompt strict;
    // The kernel's USB drivers are there, whatever this machine has: a missing one gives
    // a notice at the main window's start step, which a test then scripts itself.
    testsupport::Temp_Dir kernel;
    for (const char* module : {"cdc_acm", "usbserial", "cp210x"})
        std::filesystem::create_directories(kernel / ("sys/" + std::string(module)));
    Set_USB_Driver_Roots({kernel / "sys", kernel / "lib"});
    return RUN_ALL_TESTS();
}
