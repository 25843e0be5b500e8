// Shared helpers of the device tests: temporary program, user and log folders for the
// whole test program, a reader of the log entries written since a mark, and a field-by-
// field snapshot of a specification record.
#pragma once
#include "app/ErrMsg.h"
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

inline std::filesystem::path temp_root()
{
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("vadoz_device_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "prog");
        std::filesystem::create_directories(p / "user");
        std::filesystem::create_directories(p / "log");
        platform::AppPaths::set_program_dir(p / "prog");
        platform::AppPaths::set_user_dir(p / "user");
        ErrMsg::Set_Log_Dir(p / "log");
        // The folders go when the test program ends (the log is closed first).
        std::atexit([] {
            ErrMsg::EndLog("device tests");
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("vadoz_device_tests_" + std::to_string(::getpid())),
                                        ec);
        });
        return p;
    }();
    return root;
}

// The folders are set before any fixture is constructed: a device built as a fixture
// member writes to the log at once, and that log must not be the shared one of the
// build folder (test programs run in parallel).
struct Temp_Root_Environment : ::testing::Environment {
    void SetUp() override { temp_root(); }
};
inline ::testing::Environment* const temp_root_environment =
    ::testing::AddGlobalTestEnvironment(new Temp_Root_Environment);

inline std::filesystem::path fixture(const std::string& name)
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    std::filesystem::path base = src ? src : VADOZ_TEST_SOURCE_DIR;
    return base / "tests" / "fixtures" / "device" / name;
}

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
        std::string all = read_bytes(path_).substr(start_);
        std::vector<std::string> out;
        std::istringstream is(all);
        std::string line;
        while (std::getline(is, line)) {
            if (line.empty() || line.front() == '[') continue;
            auto eq = line.find('=');
            if (eq != std::string::npos) out.push_back(line.substr(eq + 1));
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

private:
    std::filesystem::path path_;
    std::uintmax_t start_ = 0;
};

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
