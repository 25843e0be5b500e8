// The updater's window tests run on an offscreen display sized like a person's screen, with
// one QApplication.
#include "tests/ui/support/Offscreen_Screen.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testsupport::Offscreen_Screen display;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
