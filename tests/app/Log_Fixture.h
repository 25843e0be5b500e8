// Points the log and the program's folders at temporary folders for one test, and puts back
// the ones before.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

class Log_Fixture : public ::testing::Test {
protected:
    std::vector<std::string> log_lines() const
    {
        std::istringstream in(testsupport::read_bytes(ErrMsg::Log_File_Path()));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The values of the entries, in file order, without section headers, as they were
    // logged.
    std::vector<std::string> log_values() const
    {
        std::vector<std::string> v;
        for (auto& l : log_lines()) {
            auto eq = l.find('=');
            if (eq != std::string::npos && l.front() != '[') v.push_back(ErrMsg::Unescape_Log_Text(l.substr(eq + 1)));
        }
        return v;
    }

    // A test that wants to steer time installs this clock with platform::set_clock; the
    // clock in place before the test is put back after it.
    platform::ManualClock clk{0};
    testsupport::Clock_Scope clock_kept;
    testsupport::Temp_Dir prog, user;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = user.path(), .log = user / "Log"}};
    testsupport::Recording_Ui ui;
};
