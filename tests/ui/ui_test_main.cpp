// Window tests run on an offscreen display with one QApplication for the whole program.
// A strict modal-prompt seam is installed for all of them: a modal window or message box
// that a test did not script fails it instead of waiting for a user.
// (Like every test program, they must leave the program folder in the build untouched.)
#include "tests/support/Scripted_Prompt.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::Scripted_Prompt strict;
    return RUN_ALL_TESTS();
}
