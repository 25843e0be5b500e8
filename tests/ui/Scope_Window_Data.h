// The data a scope window reads from the program folder: the monitor-item catalogues and
// the pictures of its frames and buttons, copied from the source tree.
#pragma once
#include "platform/AppPaths.h"

#include <cstdlib>
#include <filesystem>

namespace ui_test {

// The source tree the data is copied from: VADOZ_SOURCE_DIR when the run names one, else
// the tree the tests were built from.
inline std::filesystem::path Scope_Data_Source()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? std::filesystem::path(src) : std::filesystem::path(VADOZ_SOURCE_DIR);
}

// Copies them from `source` (the source tree) into the program folder, which it returns.
inline std::filesystem::path Copy_Scope_Window_Data(const std::filesystem::path& source)
{
    namespace fs = std::filesystem;
    const fs::path prog = platform::AppPaths::program_dir();
    fs::create_directories(prog / "Data" / "ScopeMonItems");
    for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
        fs::copy_file(source / "data" / "Data" / "ScopeMonItems" / f, prog / "Data" / "ScopeMonItems" / f,
                      fs::copy_options::overwrite_existing);
    fs::copy(source / "data" / "icons", prog / "icons",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return prog;
}

} // namespace ui_test
