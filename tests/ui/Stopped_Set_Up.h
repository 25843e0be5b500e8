// A window fixture's set-up stopped part way, as a full disk stops it while the program's
// files are put in place, and its tear-down run after it as the test framework runs it:
// the tear-down must undo only what was done. One that frees a device never made, or
// empties a project never opened, ends the whole window test program and every test
// still to run in it.
#pragma once
#include <gtest/gtest.h>

#include <stdexcept>

namespace ui_test {

template <class Fixture>
void Tear_Down_After_A_Stopped_Set_Up()
{
    struct Stopped : Fixture {
        using Fixture::SetUp;
        using Fixture::TearDown;
        void TestBody() override {}
        void Prepare_Files() override { throw std::runtime_error("No space left on device"); }
    };
    Stopped f;
    EXPECT_THROW(f.SetUp(), std::runtime_error);
    f.TearDown();
}

} // namespace ui_test
