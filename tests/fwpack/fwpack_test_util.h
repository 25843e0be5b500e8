// Helpers shared by the fwpack tests: temporary folders, files, child programs, and program
// folders that run the library through its exports.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fwpack_test {

namespace fs = std::filesystem;

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const fs::path& p) const { return path_ / p; }

private:
    fs::path path_;
};

void WriteFile(const fs::path& file, const std::string& bytes);
std::string ReadFile(const fs::path& file);
// Names of the entries directly inside a folder, sorted; empty when it does not exist.
std::vector<std::string> ListFolder(const fs::path& folder);

struct RunResult {
    int exitCode = -1;
    std::string out;       // standard output
    std::string describe;  // the command, how it ended and its error output, for failures
};
// Runs a program with an argument vector (no shell), optionally in another working folder.
RunResult RunProgram(const std::vector<std::string>& argv, const fs::path& workingFolder = {});

fs::path BinDir();             // where the build lays the library and the test helpers
fs::path BuiltLibrary();       // the library as built, beside its shipped fwpack.ini
std::string TestPassword();    // a valid password that only the tests use
std::string IniWithPassword(const std::string& password);

// A program folder holding a copy of the helper program that loads the library and calls one
// export per run: "<host> <library> <command> <args...>". The folder of the executable is the
// library's program folder.
fs::path MakeProgramFolder(const fs::path& folder);
// A copy of the library in its own folder, beside a settings file with the given text.
fs::path MakeLibraryCopy(const fs::path& folder, const std::string& iniText);

// Runs the helper program of a program folder; the last output line is "result=<n>".
struct ExportRun {
    int result = 0;
    std::string out;   // everything printed before the result line
};
ExportRun RunExport(const fs::path& programFolder, const fs::path& library, const std::vector<std::string>& args);

} // namespace fwpack_test
