// Shared helpers of the PR statement tests: temporary program, user and log folders for the
// whole test program, a reader of the log entries written since a mark, and builders of
// programs and images.
#pragma once
#include "PrEncode/KvrStatements.h"
#include "tests/support/Test_Folders.h"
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

inline std::filesystem::path temp_root() { return testsupport::program_folders("prencode"); }
inline ::testing::Environment* const temp_root_environment = testsupport::program_folders_environment("prencode");
using testsupport::Log_Capture;
using testsupport::read_bytes;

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
