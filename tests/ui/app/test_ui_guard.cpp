// The window programs' guard of their own program-wide state (tests/ui/ui_settings_env.cpp
// over tests/support/settings_env.cpp): a test that leaves the mouse pointer where its move
// took it fails, naming it, and the pointer is put back for the tests after it, so that a
// window a later test shows there does not take the pointer's entry. The planted tests
// run only in a run of this program that the check below starts; run any other way, they
// skip.
#include "tests/support/Planted_Run.h"
#include "tests/ui/support/As_User.h"

#include <QComboBox>
#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_ui_guard {

namespace {

namespace fs = std::filesystem;

bool planted() { return std::getenv("VADOZ_PLANTED_UI_FAULTS") != nullptr; }

// The planted tests' window, at the same place in each of them.
struct Planted_Window {
    Planted_Window()
    {
        w.setGeometry(40, 40, 200, 120);
        w.show();
        EXPECT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
    }
    QWidget w;
};

class PlantedUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!planted()) GTEST_SKIP() << "run by UiGuard.EachPlantedLeakFailsItsTestAndNamesWhatItLeft only";
    }
};

} // namespace

// QTest's move on a widget moves the platform's cursor itself, and nothing moves it back.
TEST_F(PlantedUi, LeavesThePointerWhereAWidgetMoveTookIt)
{
    Planted_Window p;
    QTest::mouseMove(&p.w, QPoint(100, 60));
}

TEST_F(PlantedUi, MovesThePointerAndPutsItBack)
{
    const QPoint was = QCursor::pos();
    Planted_Window p;
    QCursor::setPos(p.w.mapToGlobal(QPoint(100, 60)));
    QCursor::setPos(was);
}

// Runs after LeavesThePointerWhereAWidgetMoveTookIt when both are asked for: the guard
// put the pointer back, so the window shown where it rested is not under it.
TEST_F(PlantedUi, AWindowShownWhereTheLastTestLeftThePointerIsNotUnderIt)
{
    Planted_Window p;
    QApplication::processEvents();
    EXPECT_FALSE(p.w.underMouse());
}

// The person's moves of as_user go through the window, as the window system brings them,
// and leave the platform's cursor where it was.
TEST_F(PlantedUi, HoversAndChoosesAsAPerson)
{
    Planted_Window p;
    auto* box = new QComboBox(&p.w);
    box->addItems({"one", "two"});
    box->setGeometry(10, 10, 120, 24);
    box->show();
    ASSERT_TRUE(as_user::hover(&p.w, QPoint(100, 60)));
    ASSERT_TRUE(as_user::choose(box, "two"));
}

TEST(UiGuard, EachPlantedLeakFailsItsTestAndNamesWhatItLeft)
{
    const testsupport::Planted_Case cases[] = {
        {"PlantedUi.LeavesThePointerWhereAWidgetMoveTookIt",
         false,
         {"the test left the mouse pointer's place (QCursor::setPos) changed", "1 FAILED TEST"}},
        // The second test starts with the pointer back where it was, so only the first fails.
        {"PlantedUi.LeavesThePointerWhereAWidgetMoveTookIt:PlantedUi.AWindowShownWhereTheLastTestLeftThePointerIsNotUnderIt",
         false,
         {"the test left the mouse pointer's place (QCursor::setPos) changed", "[  PASSED  ] 1 test", "1 FAILED TEST"}},
        {"PlantedUi.MovesThePointerAndPutsItBack", true, {"[  PASSED  ] 1 test"}},
        {"PlantedUi.HoversAndChoosesAsAPerson", true, {"[  PASSED  ] 1 test"}},
    };
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec) << ec.message();
    for (const testsupport::Planted_Case& c : cases)
        testsupport::expect_planted_run(c, self, fs::current_path(), {{"VADOZ_PLANTED_UI_FAULTS", "1"}});
}

} // namespace test_ui_guard
