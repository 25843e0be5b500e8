// Shared helpers of the scope catalogue tests: the program's temporary folders, the
// catalogue folder under them, fixtures, and the reset of both catalogue caches.
#pragma once
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_spec_factory.h"
#include "platform/AppPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace scope_test {

inline ::testing::Environment* const folders_environment = testsupport::program_folders_environment("scope");
using testsupport::Log_Capture;
using testsupport::read_bytes;
using testsupport::write_bytes;

inline std::filesystem::path catalogue_dir()
{
    return platform::AppPaths::program_dir() / "Data" / "ScopeMonItems";
}

inline std::filesystem::path source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? std::filesystem::path(src) : std::filesystem::path(VADOZ_SOURCE_DIR);
}

inline std::string fixture(const std::string& name)
{
    return read_bytes(source_dir() / "tests" / "fixtures" / "Scope" / name);
}

// Writes a catalogue file under the program folder's catalogue folder.
inline void put_catalogue(const std::string& file, const std::string& bytes)
{
    write_bytes(catalogue_dir() / file, bytes);
}

inline void clear_catalogues()
{
    std::error_code ec;
    std::filesystem::remove_all(catalogue_dir(), ec);
}

// Empty caches before and after each test; the message pane recorded.
class Scope_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        clear_catalogues();
    }
    void TearDown() override
    {
        CSCOPE_SPEC_FACTORY::Before_Build_Hook = nullptr;
        CSOPCE_SPEC::Kind_Appended_Hook = nullptr;
        Scope_MonItem_Factory::Before_Load_Hook = nullptr;
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        clear_catalogues();
    }
    testsupport::Recording_Ui ui;
};

} // namespace scope_test
