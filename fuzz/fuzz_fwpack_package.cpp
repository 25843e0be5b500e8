// A package file from outside, through every operation that opens one: listing, test, memory
// extraction into a buffer sized from the listing, and full extraction, which must stay inside
// its output folder.
#include "fwpack/PkgArchive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kPassword = "Fuzz password, 32 characters ok!";

// Created once, never destroyed, so that it outlives the exit handler that removes it.
const fs::path& WorkFolder()
{
    static const fs::path* folder = [] {
        std::string templ = (fs::temp_directory_path() / "fuzz_fwpack.XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkFolder(), ec);
        });
        return new fs::path(templ);
    }();
    return *folder;
}

// Only "deep/er/out" may appear below the work folder (besides the input), however the
// extraction went.
void CheckNothingEscaped(const fs::path& work)
{
    const auto only = [](const fs::path& folder, const std::string& name) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->path().filename() != name && it->path().filename() != "input.img") std::abort();
    };
    only(work, "deep");
    only(work / "deep", "er");
    only(work / "deep" / "er", "out");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path work = WorkFolder();
    const fs::path input = work / "input.img";
    std::ofstream(input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::vector<PkgItemInfo> records;
    uint64_t total = 0;
    if (const auto items = fwpack::ListPackage(input)) {
        records.resize(items->size() + 1);
        int32_t count = 0;
        if (fwpack::ReadPackageInfo(input, records.data(), &count) != 0 || count != static_cast<int32_t>(items->size())) std::abort();
        for (int32_t i = 0; i < count; ++i) total += records[static_cast<size_t>(i)].size;
    }
    // Keep each run small: a listing may promise gigabytes.
    constexpr uint64_t kLimit = 16u << 20;
    if (total <= kLimit) {
        std::vector<uint8_t> buffer(static_cast<size_t>(total));  // exactly the listed sizes
        fwpack::ExtractPackageToMemory(input, buffer.data(), kPassword);
        fwpack::ExtractPackage(input, work / "deep" / "er" / "out", true, kPassword);
        fwpack::ExtractPackage(input, work / "deep" / "er" / "out", false, kPassword);
        CheckNothingEscaped(work);
    }
    std::error_code ec;
    fs::remove_all(work / "deep", ec);
    return 0;
}
