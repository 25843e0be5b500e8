// Linked into every benchmark program that runs the program's code. Before the first
// benchmark runs, the user data and log folders point into a temporary folder of the run's
// own, removed at exit: the code measured writes its log and settings there, never into the
// program's folder, where a test program running at the same time would take them for its
// own writes. A benchmark that needs more of its own (Bench_Folders) sets its folders later.
#include "app/ErrMsg.h"
#include "bench/bench_checked_run.h"
#include "platform/AppPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vadoz_bench {

void Take_Own_User_Folder()
{
    namespace fs = std::filesystem;
    // Never destroyed: the clean-up at exit still needs it.
    static const fs::path& root = *new fs::path(fs::temp_directory_path() /
                                                ("vadoz_bench_user_" + std::to_string(::getpid())));
    std::error_code ec;
    fs::create_directories(root / "Log", ec);
    platform::AppPaths::set_user_dir(root);
    ErrMsg::Set_Log_Dir(root / "Log");
    std::atexit([] {
        ErrMsg::EndLog("bench");
        std::error_code ec;
        fs::remove_all(root, ec);
    });
}

} // namespace vadoz_bench
