// What the motor set-up's core tests share: their program folders.
#pragma once
#include "tests/support/Test_Folders.h"

#include <filesystem>

namespace tools_test {

inline std::filesystem::path temp_root() { return testsupport::program_folders("tools"); }
inline ::testing::Environment* const temp_root_environment = testsupport::program_folders_environment("tools");

} // namespace tools_test
