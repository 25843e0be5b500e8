// Folders of its own for a fuzz target: the links and readers log every failure, and a
// fuzz run must not write into the program's folder. Made once per process, removed at exit.
#pragma once
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/UiService.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Where the folders go: the memory file system when there is one. Targets rewrite a file
// for every input; on a disk file system, cutting a file to nothing and writing it again
// makes the kernel start writing it out at the close, and the next input's write waits
// for that (milliseconds an input, far more than the code under test takes).
inline std::filesystem::path Fuzz_Temp_Base()
{
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK | X_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

inline const std::filesystem::path& Fuzz_Temp_Folders(const char* name)
{
    // Never destroyed: the clean-up at exit runs after the destructors of statics made
    // later than its registration, and it still needs the path.
    static const std::filesystem::path& root = *new std::filesystem::path([name] {
        auto p = Fuzz_Temp_Base() / (std::string("vadoz_fuzz_") + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        platform::AppPaths::set_user_dir(p);
        ErrMsg::Set_Log_Dir(p / "Log");
        std::atexit([] {
            ErrMsg::EndLog("fuzz");
            std::error_code ec;
            std::filesystem::remove_all(Fuzz_Temp_Folders(""), ec);
        });
        return p;
    }());
    return root;
}

// A UI service that shows nothing: readers report to the message pane and message boxes,
// which a fuzz run has no use for.
class Quiet_Ui : public platform::UiService {
public:
    void show_message(const std::string&, const std::string&) override {}
    int show_error_box(const std::string&) override { return 1; }
    void add_msg_line(const std::string&) override {}
    void show_notice(const std::string&) override {}
    double dpi_scale() override { return 1.0; }
};

// A property of the code under test that must hold: a crash libFuzzer reports.
inline void check(bool ok)
{
    if (!ok) std::abort();
}
