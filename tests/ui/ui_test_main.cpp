// Window tests run on an offscreen display with one QApplication for the whole program.
// A strict modal-prompt seam is installed for all of them: a modal window or message box
// that a test did not script fails it instead of waiting for a user.
// (Like every test program, they must leave the program folder in the build untouched.)
#include "app/USB_Driver.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::Scripted_Prompt strict;
    // The kernel's USB drivers are there, whatever this machine has: a missing one gives
    // a notice at the main window's start step, which a test then scripts itself.
    testsupport::Temp_Dir kernel;
    for (const char* module : {"cdc_acm", "usbserial", "cp210x"})
        std::filesystem::create_directories(kernel / ("sys/" + std::string(module)));
    Set_USB_Driver_Roots({kernel / "sys", kernel / "lib"});
    return RUN_ALL_TESTS();
}
