// Folders of its own for a benchmark program: the code measured logs and may write files,
// and a benchmark run must not write into the program's folder. The program, user and log
// folders point into one temporary folder, made on the first call and removed at exit;
// every call returns it. The runtime data laid beside the benchmark by the build (Data/:
// catalogues and tables) is copied in, so the code measured finds what the program finds.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::filesystem::path& Bench_Folders(const char* name)
{
    // Never destroyed: the clean-up at exit runs after the destructors of statics made
    // later than its registration, and it still needs the path.
    static const std::filesystem::path& root = *new std::filesystem::path([name] {
        auto p = std::filesystem::temp_directory_path() /
                 (std::string("vadoz_bench_") + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "Log");
        std::error_code ec;
        const auto data = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "Data";
        if (!ec && std::filesystem::is_directory(data))
            std::filesystem::copy(data, p / "Data", std::filesystem::copy_options::recursive, ec);
        platform::AppPaths::set_program_dir(p);
        platform::AppPaths::set_user_dir(p);
        ErrMsg::Set_Log_Dir(p / "Log");
        std::atexit([] {
            ErrMsg::EndLog("bench");
            std::error_code ec;
            std::filesystem::remove_all(Bench_Folders(""), ec);
        });
        return p;
    }());
    return root;
}
