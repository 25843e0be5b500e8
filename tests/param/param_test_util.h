// Shared helpers of the parameter-model tests: temporary program, user and log folders for
// the whole test program, a reader of the log entries written since a mark, a recorder of
// the message pane, and short builders of configuration records.
#pragma once
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace param_test {

inline std::filesystem::path temp_root()
{
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / ("vadoz_param_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "prog");
        std::filesystem::create_directories(p / "user");
        std::filesystem::create_directories(p / "log");
        platform::AppPaths::set_program_dir(p / "prog");
        platform::AppPaths::set_user_dir(p / "user");
        ErrMsg::Set_Log_Dir(p / "log");
        std::atexit([] {
            ErrMsg::EndLog("param tests");
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("vadoz_param_tests_" + std::to_string(::getpid())), ec);
        });
        return p;
    }();
    return root;
}

struct Temp_Root_Environment : ::testing::Environment {
    void SetUp() override { temp_root(); }
};
inline ::testing::Environment* const temp_root_environment =
    ::testing::AddGlobalTestEnvironment(new Temp_Root_Environment);

// The values of the log entries written after construction, in order, as they were logged.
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
        std::istringstream is(testsupport::read_bytes(path_).substr(start_));
        std::vector<std::string> out;
        for (std::string line; std::getline(is, line);) {
            if (line.empty() || line.front() == '[') continue;
            auto eq = line.find('=');
            if (eq != std::string::npos) out.push_back(ErrMsg::Unescape_Log_Text(line.substr(eq + 1)));
        }
        return out;
    }
    // The error records without their source line: "(400): text ::Class::Method".
    std::vector<std::string> errors() const
    {
        std::vector<std::string> out;
        for (auto& e : entries())
            if (e.rfind("(", 0) == 0) out.push_back(e.substr(0, e.rfind(" in #L")));
        return out;
    }
    std::vector<std::string> traces(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (auto& e : entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

private:
    std::filesystem::path path_;
    std::uintmax_t start_ = 0;
};

// The message pane's lines without their time stamp.
inline std::vector<std::string> pane_texts(testsupport::Recording_Ui& ui)
{
    std::vector<std::string> out;
    for (auto& l : ui.pane_lines()) {
        auto p = l.find("]:");
        out.push_back(p == std::string::npos ? l : l.substr(p + 2));
    }
    return out;
}

using Record = std::array<uint16_t, 16>;

// A format-2 or format-3 record: maximum, minimum and default as 32-bit numbers (high
// word first), then AW1, AW2 and the extension word.
inline Record record23(uint32_t max, uint32_t min, uint32_t def, uint16_t aw1, uint16_t aw2 = 0, uint16_t ext = 0)
{
    Record r{};
    const uint32_t v[3] = {max, min, def};
    for (int n = 0; n < 3; ++n) {
        r[size_t(2 * n)] = uint16_t(v[n] >> 16);
        r[size_t(2 * n + 1)] = uint16_t(v[n]);
    }
    r[6] = aw1;
    r[7] = aw2;
    r[8] = ext;
    return r;
}

// A format-1 record: maximum, minimum, default, AW1, AW2.
inline Record record1(uint16_t max, uint16_t min, uint16_t def, uint16_t aw1, uint16_t aw2)
{
    Record r{};
    r[0] = max;
    r[1] = min;
    r[2] = def;
    r[3] = aw1;
    r[4] = aw2;
    return r;
}

// Sets the decimal-comma switch for one scope.
struct Decimal_Comma {
    explicit Decimal_Comma(bool on) : saved(IniCfg::bDecimalComma) { IniCfg::bDecimalComma = on; }
    ~Decimal_Comma() { IniCfg::bDecimalComma = saved; }
    bool saved;
};

} // namespace param_test
