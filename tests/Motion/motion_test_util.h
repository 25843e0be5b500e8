// Shared helpers of the Motion tests: temporary program, user and log folders for the
// whole test program, and a reader of the log entries written since a mark.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace motion_test {

inline std::filesystem::path temp_root()
{
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / ("vadoz_motion_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "prog");
        std::filesystem::create_directories(p / "user");
        std::filesystem::create_directories(p / "log");
        platform::AppPaths::set_program_dir(p / "prog");
        platform::AppPaths::set_user_dir(p / "user");
        ErrMsg::Set_Log_Dir(p / "log");
        std::atexit([] {
            ErrMsg::EndLog("motion tests");
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("vadoz_motion_tests_" + std::to_string(::getpid())), ec);
        });
        return p;
    }();
    return root;
}

// The folders are set before any test runs, so nothing logs into the build folder.
struct Temp_Root_Environment : ::testing::Environment {
    void SetUp() override { temp_root(); }
};
inline ::testing::Environment* const temp_root_environment =
    ::testing::AddGlobalTestEnvironment(new Temp_Root_Environment);

inline std::string read_bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// The values of the log entries written after construction, in order.
class Log_Capture {
public:
    Log_Capture()
    {
        temp_root();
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

private:
    std::filesystem::path path_;
    std::uintmax_t start_ = 0;
};

} // namespace motion_test
