// Shared helpers of the parameter-model tests: temporary program, user and log folders for
// the whole test program, a reader of the log entries written since a mark, a recorder of
// the message pane, short builders of configuration records, and a thread that keeps
// storing failures of its own.
#pragma once
#include "tests/support/Test_Folders.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace param_test {

inline std::filesystem::path temp_root() { return testsupport::program_folders("param"); }
inline ::testing::Environment* const temp_root_environment = testsupport::program_folders_environment("param");

// The log entries written since construction, with the parameter model's two readings.
class Log_Capture : public testsupport::Log_Capture {
public:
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

// Another thread that stores its own failure text into the program's shared last-error
// text again and again while it lives: a text built from the shared one instead of the
// calling thread's own copy soon carries it.
class Foreign_Failures {
public:
    static constexpr const char* kText = "foreign failure";
    Foreign_Failures()
        : t_([this] {
              while (!stop_) {
                  ErrMsg::Last_Msg_Text = kText;
                  ++stores_;
              }
          })
    {
        while (stores_ == 0) std::this_thread::yield();
    }
    ~Foreign_Failures()
    {
        stop_ = true;
        t_.join();
    }
    Foreign_Failures(const Foreign_Failures&) = delete;
    Foreign_Failures& operator=(const Foreign_Failures&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> stores_{0};
    std::thread t_;
};

} // namespace param_test
