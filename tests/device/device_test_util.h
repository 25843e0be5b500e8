// Shared helpers of the device tests: temporary program, user and log folders for the
// whole test program, a reader of the log entries written since a mark, and a field-by-
// field snapshot of a specification record.
#pragma once
#include "tests/support/Test_Folders.h"
#include "device/Device_spec.h"
#include "device/Spec_Fields.h"
#include "platform/AppPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace device_test {

inline std::filesystem::path temp_root() { return testsupport::program_folders("device"); }
inline ::testing::Environment* const temp_root_environment = testsupport::program_folders_environment("device");
using testsupport::Log_Capture;
using testsupport::read_bytes;

inline std::filesystem::path fixture(const std::string& name)
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    std::filesystem::path base = src ? src : VADOZ_TEST_SOURCE_DIR;
    return base / "tests" / "fixtures" / "device" / name;
}

// Every registry field as the export writes it; the lists carry their names as well, so
// that two lists that differ only in names still differ.
inline std::map<std::string, std::string> snapshot(const DEVICE_SPEC& s)
{
    std::map<std::string, std::string> m;
    for (const auto& f : Spec_Field_Registry()) {
        if (f.is_separator()) continue;
        std::string v = Spec_Field_Text(s, f);
        if (auto p = std::get_if<std::vector<ST_PARA_ID> DEVICE_SPEC::*>(&f.member)) {
            for (const auto& e : s.**p) v += "|" + e.strName;
        }
        m[f.key] = v;
    }
    return m;
}

// The fields whose text differs, with the value in b.
inline std::map<std::string, std::string> diff(const DEVICE_SPEC& a, const DEVICE_SPEC& b)
{
    auto sa = snapshot(a), sb = snapshot(b);
    std::map<std::string, std::string> d;
    for (auto& [k, v] : sb)
        if (sa[k] != v) d[k] = v;
    return d;
}

} // namespace device_test
