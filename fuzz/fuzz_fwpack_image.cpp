// File names and a main-board image from outside: the version readers, the trailer reader and
// the package name they make.
#include "fwpack/PkgImage.h"
#include "fwpack/PkgText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The readers print a line per image; keep the console quiet while they run.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(1))
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    int saved_;
};

// Created once, never destroyed, so that it outlives the exit handler that removes it.
const fs::path& WorkFolder()
{
    static const fs::path* folder = [] {
        std::string templ = (fs::temp_directory_path() / "fuzz_fwpack_image.XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkFolder(), ec);
        });
        return new fs::path(templ);
    }();
    return *folder;
}

} // namespace

// Input: file names, one per line, up to an empty line; the rest is the main-board image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& folder = WorkFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find("\n\n");
    const std::string namesPart = text.substr(0, split);
    const std::string image = split == std::string::npos ? std::string() : text.substr(split + 2);

    std::vector<std::u16string> names;
    std::vector<fs::path> paths;
    size_t start = 0;
    while (start <= namesPart.size() && names.size() < 64) {
        const size_t end = std::min(namesPart.find('\n', start), namesPart.size());
        names.push_back(fwpack::Utf8ToUtf16(namesPart.substr(start, end - start)));
        start = end + 1;
    }
    const fs::path mainBoard = folder / "RurerOvovo_Linux.bin";
    std::ofstream(mainBoard, std::ios::binary | std::ios::trunc).write(image.data(), static_cast<std::streamsize>(image.size()));
    paths.push_back(folder / "missing_RurerOvovo_Linux.bin");
    paths.push_back(mainBoard);

    QuietStdout quiet;
    const fwpack::PkgImageVersions versions = fwpack::ReadImageVersions(names);
    const fwpack::PkgImageTrailer trailer = fwpack::ReadImageTrailer(paths);
    const std::u16string base = fwpack::PackageBaseName(trailer, versions);
    if (base.find(u"_v(" + fwpack::Utf8ToUtf16(std::to_string(trailer.version())) + u")_sub(") == std::u16string::npos) std::abort();
    return 0;
}
