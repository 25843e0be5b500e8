// The program as a window benchmark starts it: the shipped runtime files (languages, the
// settings and the supported-device list, and the pictures when asked) in the benchmark's
// own folder, a recording UI service, the application title and the auto-created forms,
// the start-up timer stopped. A benchmark lays files of its own into the folder before the
// start (`prepare`). No drive is involved.
#pragma once
#include "bench/bench_folders.h"
#include "main/App_Start.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "tests/support/Recording_Ui.h"

#include <QTimer>

#include <filesystem>
#include <functional>

struct Bench_Program {
    explicit Bench_Program(const char* name, bool pictures = false,
                           const std::function<void(const std::filesystem::path&)>& prepare = {})
    {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path();
        const fs::path& prog = Bench_Folders(name);
        std::error_code ec;
        const auto tree = fs::copy_options::recursive | fs::copy_options::skip_existing;
        fs::copy(shipped / "Language", prog / "Language", tree, ec);
        if (pictures) fs::copy(shipped / "icons", prog / "icons", tree, ec);
        fs::copy_file(shipped / "APP.ini", prog / "APP.ini", fs::copy_options::overwrite_existing, ec);
        fs::copy_file(shipped / "SupportDevices.ini", prog / "SupportDevices.ini", fs::copy_options::overwrite_existing, ec);
        if (prepare) prepare(prog);
        platform::set_ui(&ui);
        App_Start::Set_App_Title();
        App_Start::Create_Auto_Forms({});
        if (Main_F) Main_F->Timer2->stop();
    }
    ~Bench_Program()
    {
        if (currentProject) currentProject->ClearDevices();
        App_Start::Free_Auto_Forms();
        platform::set_ui(nullptr);
    }
    testsupport::Recording_Ui ui;
};
