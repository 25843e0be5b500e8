// Shared helpers of the PR statement tests: temporary program, user and log folders for the
// whole test program, a reader of the log entries written since a mark, and builders of
// programs and images.
#pragma once
#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "platform/AppPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace prencode_test {

inline std::filesystem::path temp_root()
{
    static const std::filesystem::path root = [] {
        auto p = std::filesystem::temp_directory_path() / ("vadoz_prencode_tests_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p / "prog");
        std::filesystem::create_directories(p / "user");
        std::filesystem::create_directories(p / "log");
        platform::AppPaths::set_program_dir(p / "prog");
        platform::AppPaths::set_user_dir(p / "user");
        ErrMsg::Set_Log_Dir(p / "log");
        std::atexit([] {
            ErrMsg::EndLog("prencode tests");
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("vadoz_prencode_tests_" + std::to_string(::getpid())), ec);
        });
        return p;
    }();
    return root;
}

// The folders are set before any test runs, so nothing logs into the build folder.
struct Temp_Root_Environment : ::testing::Environment {
    void SetUp() override { temp_root(); }
};
inline ::testing::Environment* const temp_root_environment =
    ::testing::AddGlobalTestEnvironment(new Temp_Root_Environment);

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
        std::istringstream is(read_bytes(path_).substr(start_));
        std::vector<std::string> out;
        for (std::string line; std::getline(is, line);) {
            if (line.empty() || line.front() == '[') continue;
            auto eq = line.find('=');
            if (eq != std::string::npos) out.push_back(line.substr(eq + 1));
        }
        return out;
    }
    bool has(const std::string& part) const
    {
        for (const auto& e : entries())
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::filesystem::path path_;
    std::uintmax_t start_ = 0;
};

// The program object as the parameter data set makes it.
struct Program : KvrStatements {
    Program(int capacity = 1152) : KvrStatements(60160, capacity, 64) {}
    KvrStatement& add()
    {
        AddNewStatement();
        return *statementsList->back();
    }
    KvrStatement& at(size_t i) { return *(*statementsList)[i]; }
    size_t count() const { return statementsList ? statementsList->size() : 0; }
    std::vector<uint16_t> words(size_t n) const
    {
        return std::vector<uint16_t>(StatementBinary->begin(), StatementBinary->begin() + std::ptrdiff_t(n));
    }
    std::vector<uint16_t> used() const { return words((*StatementBinary)[0]); }
    void load(const std::vector<uint16_t>& image) { CopyByteCodeFrom(image, int(image.size())); }
};

// The two-expression statement serving PR#3 that the image documentation works through.
inline void worked_example(Program& p)
{
    KvrStatement& st = p.add();
    st.AddPrNum(3);
    st.AddOperation("User[*]@0", "Constant@5", "User[*]@1", "+", false);
    st.IfStatement("Arr[*]@2", "Constant@10", "if@FF04", ">");
}

inline const std::vector<uint16_t>& worked_example_words()
{
    static const std::vector<uint16_t> w{16,     0x5140, 0x2F80, 0x5700, 0x0005, 0x0000, 0x5440, 0x2F82,
                                         0x5140, 0x24C4, 0x6400, 0x000A, 0x0000, 0xB404, 0xFF04, 0xA100};
    return w;
}

} // namespace prencode_test
