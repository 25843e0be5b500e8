// The program-wide settings every test must leave as it found them. tests/support/
// settings_env.cpp reads each one before a test (and before a test suite's own set-up)
// and again after it (after its fixture is gone): a test that left one changed fails,
// naming it, and the setting is put back, so that the tests after it start as it did and
// the failure stays with the test that caused it. Test programs with more program-wide
// settings of their own (the windows' modal prompt) add watches at start-up with
// watch_setting.
#pragma once
#include <functional>
#include <string>
#include <utility>

namespace testsupport {

// A setting's state as text (compared, and shown when it changed), and how to put that
// state back.
struct Setting_State {
    std::string text;
    std::function<void()> put_back;
};

// Registers a watch; `read` is called on the test's thread between tests.
void watch_setting(const std::string& name, std::function<Setting_State()> read);

} // namespace testsupport
