#include "fwpack_test_util.h"

#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fwpack_test {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = (fs::path(base && *base ? base : "/tmp") / "fwpack_test.XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ListFolder(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

RunResult RunProgram(const std::vector<std::string>& argv, const fs::path& workingFolder)
{
    // The archivers are Debian's, at their fixed place; a bare name means /usr/bin.
    std::vector<std::string> args = argv;
    if (!args.empty() && args[0].find('/') == std::string::npos) args[0] = "/usr/bin/" + args[0];
    const testsupport::Run_Result run = testsupport::run_program(args, workingFolder);
    RunResult result;
    result.exitCode = run.exit_code;
    result.out = run.out;
    result.describe = run.describe;
    return result;
}

fs::path BinDir()
{
    const char* dir = std::getenv("VADOZ_BIN_DIR");
    if (!dir || !*dir) throw std::runtime_error("VADOZ_BIN_DIR is not set");
    return dir;
}

fs::path BuiltLibrary()
{
    return BinDir() / "libfwpack.so";
}

std::string TestPassword()
{
    return "Test pw: 0123456789+abcdefghijkl";  // 32 printable characters, a blank among them
}

std::string IniWithPassword(const std::string& password)
{
    return "[Package]\nPassword=" + password + "\n";
}

fs::path MakeProgramFolder(const fs::path& folder)
{
    fs::create_directories(folder);
    fs::copy_file(BinDir() / "fwpack_host", folder / "fwpack_host", fs::copy_options::overwrite_existing);
    return folder;
}

fs::path MakeLibraryCopy(const fs::path& folder, const std::string& iniText)
{
    fs::create_directories(folder);
    fs::copy_file(BuiltLibrary(), folder / "libfwpack.so", fs::copy_options::overwrite_existing);
    WriteFile(folder / "fwpack.ini", iniText);
    return folder / "libfwpack.so";
}

ExportRun RunExport(const fs::path& programFolder, const fs::path& library, const std::vector<std::string>& args)
{
    std::vector<std::string> argv {(programFolder / "fwpack_host").string(), library.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult run = RunProgram(argv);
    EXPECT_EQ(run.exitCode, 0) << run.describe;
    ExportRun result;
    const size_t at = run.out.rfind("result=");
    if (at == std::string::npos || (at != 0 && run.out[at - 1] != '\n')) {
        ADD_FAILURE() << "no result line in: " << run.out;
        result.result = 999;
        result.out = run.out;
        return result;
    }
    result.result = std::stoi(run.out.substr(at + 7));
    result.out = run.out.substr(0, at);
    return result;
}

} // namespace fwpack_test
