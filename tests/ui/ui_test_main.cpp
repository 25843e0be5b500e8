// Window tests run on an offscreen display with one QApplication for the whole program.
// A strict modal-prompt seam is installed for all of them: a modal window or message box
// that a test did not script fails it instead of waiting for a user.
// (Like every test program, they must leave the program folder in the build untouched.)
#include "app/God_Switches.h"
#include "app/Operation_Application.h"
#include "app/USB_Driver.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/support/Offscreen_Screen.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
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
    // The offscreen display sized like a person's screen.
    testsupport::Offscreen_Screen display;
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
