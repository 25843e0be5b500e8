// Starting other programs: always with an argument vector, never through a shell.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Starts the program and returns at once; false when it could not be started.
bool start_detached(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& working_dir = {});

// Starts the program, waits for it to end and returns its exit code (-1 when it could
// not end normally, 127 when it could not be run). Standard output is captured when out
// is set.
int run_and_wait(const std::string& program, const std::vector<std::string>& args,
                 std::string* out = nullptr, const std::filesystem::path& working_dir = {});

} // namespace platform
