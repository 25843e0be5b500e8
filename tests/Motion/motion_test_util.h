// Shared helpers of the Motion tests: temporary program, user and log folders for the
// whole test program, and a reader of the log entries written since a mark.
#pragma once
#include "tests/support/Test_Folders.h"
#include "platform/AppPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace motion_test {

inline std::filesystem::path temp_root() { return testsupport::program_folders("motion"); }
inline ::testing::Environment* const temp_root_environment = testsupport::program_folders_environment("motion");
using testsupport::Log_Capture;
using testsupport::read_bytes;

} // namespace motion_test
