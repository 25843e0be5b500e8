// Points the log and the program's folders at a temporary folder for one test.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

class Log_Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrMsg::EndLog("test");
        platform::AppPaths::set_program_dir(prog.path());
        platform::AppPaths::set_user_dir(user.path());
        ErrMsg::Set_Log_Dir(user / "Log");
    }
    void TearDown() override
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
        platform::set_clock(nullptr);
        platform::AppPaths::set_program_dir({});
        platform::AppPaths::set_user_dir({});
    }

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

    // A test that wants to steer time installs this clock with platform::set_clock.
    platform::ManualClock clk{0};
    testsupport::Temp_Dir prog, user;
    testsupport::Recording_Ui ui;
};
