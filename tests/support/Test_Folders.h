// Temporary program, user and log folders for a whole test program, set before any test
// runs (a fixture member may log at once, and that log must not be the shared one of the
// build folder: test programs run in parallel), and a reader of the log entries written
// since a mark.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::filesystem::path program_folders_path(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("vadoz_" + name + "_tests_" + std::to_string(::getpid()));
}

// The folders of this test program (prog/, user/, log/), made on the first call and
// removed when the program ends; every later call returns the first one's folder.
inline std::filesystem::path program_folders(const std::string& name)
{
    static std::string owner;
    static const std::filesystem::path root = [&] {
        owner = name;
        auto p = program_folders_path(name);
        std::filesystem::create_directories(p / "prog");
        std::filesystem::create_directories(p / "user");
        std::filesystem::create_directories(p / "log");
        platform::AppPaths::set_program_dir(p / "prog");
        platform::AppPaths::set_user_dir(p / "user");
        ErrMsg::Set_Log_Dir(p / "log");
        std::atexit([] {
            ErrMsg::EndLog(owner + " tests");
            std::error_code ec;
            std::filesystem::remove_all(program_folders_path(owner), ec);
        });
        return p;
    }();
    return root;
}

// Registers the making of the folders before the first test: a header of a test folder
// holds `inline ::testing::Environment* const env = testsupport::program_folders_environment("x");`.
inline ::testing::Environment* program_folders_environment(const std::string& name)
{
    struct Env : ::testing::Environment {
        explicit Env(std::string n) : name(std::move(n)) {}
        void SetUp() override { program_folders(name); }
        std::string name;
    };
    return ::testing::AddGlobalTestEnvironment(new Env(name));
}

// The values of the log entries written after construction, in order, as they were logged.
// The program's folders must exist (program_folders) before one is made.
class Log_Capture {
public:
    Log_Capture()
    {
        ErrMsg::Log_Trace("-- mark --");
        path_ = ErrMsg::Log_File_Path();
        start_ = std::filesystem::file_size(path_);
    }
    std::vector<std::string> entries() const
    {
        std::istringstream is(read_bytes(path_).substr(start_));
        std::vector<std::string> out;
        for (std::string line; std::getline(is, line);) {
            if (line.empty() || line.front() == '[') continue;
            auto eq = line.find('=');
            if (eq != std::string::npos) out.push_back(ErrMsg::Unescape_Log_Text(line.substr(eq + 1)));
        }
        return out;
    }
    // Only the entries that start with one of the prefixes ("Enter", "(400)").
    std::vector<std::string> entries_starting(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> out;
        for (auto& e : entries())
            for (const char* p : prefixes)
                if (e.rfind(p, 0) == 0) {
                    out.push_back(e);
                    break;
                }
        return out;
    }
    bool has(const std::string& part) const
    {
        for (const auto& e : entries())
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::filesystem::path path_;
    std::uintmax_t start_ = 0;
};

} // namespace testsupport
