// Stands in for the outside upgrade program in the tests: loads a copy of the library by path,
// calls one export and prints "result=<n>" as its last line. The folder this program lies in is
// the library's program folder, so tests copy it into temporary folders.
//   fwpack_host <library> build <source folder>
//   fwpack_host <library> depkg <package>
//   fwpack_host <library> test <package>
//   fwpack_host <library> extract <package> <output folder>
//   fwpack_host <library> info <package>                 prints "item <size> <name>" per item
//   fwpack_host <library> toram <package> <output file>  buffer sized from the listing
//   fwpack_host <library> dlltest                        prints the two strings
#include "fwpack/fwpack.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::u16string Wide(const char* text)
{
    // The tests pass ASCII and UTF-8 paths; decode UTF-8 to UTF-16.
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t cp = *p;
        int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        if (extra) cp &= (0x3F >> extra);
        ++p;
        for (; extra > 0 && *p; --extra, ++p) cp = (cp << 6) | (*p & 0x3F);
        if (cp >= 0x10000) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

template <typename F>
F Find(void* lib, const char* name)
{
    void* sym = dlsym(lib, name);
    if (!sym) {
        std::fprintf(stderr, "missing export %s\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F>(sym);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fwpack_host <library> <command> [arguments]\n");
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    const std::string cmd = argv[2];
    const auto need = [&](int n) {
        if (argc != 3 + n) {
            std::fprintf(stderr, "wrong number of arguments for %s\n", cmd.c_str());
            std::exit(2);
        }
    };
    int32_t result = 0;
    if (cmd == "build") {
        need(1);
        result = Find<decltype(&PKG_PkgProcess_C)>(lib, "PKG_PkgProcess_C")(argv[3]);
    } else if (cmd == "depkg") {
        need(1);
        result = Find<decltype(&PKG_DePkgProcess_C)>(lib, "PKG_DePkgProcess_C")(argv[3]);
    } else if (cmd == "test" || cmd == "extract") {
        need(cmd == "test" ? 1 : 2);
        const std::u16string out = cmd == "test" ? u"" : Wide(argv[4]);
        result = Find<decltype(&PKG_ExtractPkg_C)>(lib, "PKG_ExtractPkg_C")(Wide(argv[3]).c_str(), out.c_str(),
                                                                              cmd == "test" ? 1 : 0);
    } else if (cmd == "info" || cmd == "toram") {
        need(cmd == "info" ? 1 : 2);
        const std::u16string pkg = Wide(argv[3]);
        // A generous array for the first listing, then one sized exactly from the count.
        std::vector<PkgItemInfo> records(4096);
        int32_t count = -1;
        result = Find<decltype(&PKG_ReadPkgInfo_C)>(lib, "PKG_ReadPkgInfo_C")(pkg.c_str(), records.data(), &count);
        if (result == 0) records.resize(static_cast<size_t>(count));
        if (cmd == "info") {
            std::printf("count=%d\n", count);
            if (result == 0)
                for (const auto& r : records) std::printf("item %u %.128s\n", r.size, r.name);
        } else {
            const size_t total = std::accumulate(records.begin(), records.end(), size_t {0},
                                                 [](size_t s, const PkgItemInfo& r) { return s + r.size; });
            // Exactly the listed size, on the heap, so that the sanitizer build sees any overrun.
            auto* buffer = new uint8_t[total];
            std::memset(buffer, 0xEE, total);
            result = Find<decltype(&PKG_ExtractPkgToRam_C)>(lib, "PKG_ExtractPkgToRam_C")(pkg.c_str(), buffer);
            std::ofstream(argv[4], std::ios::binary).write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(total));
            delete[] buffer;
        }
    } else if (cmd == "dlltest") {
        need(0);
        std::string strings[2] = {"previous first text, long enough to live on the heap", "x"};
        result = Find<decltype(&PKG_DllTest_C)>(lib, "PKG_DllTest_C")(strings);
        std::printf("first=%s\nsecond=%s\n", strings[0].c_str(), strings[1].c_str());
    } else {
        std::fprintf(stderr, "unknown command %s\n", cmd.c_str());
        return 2;
    }
    std::fflush(stdout);
    std::printf("result=%d\n", result);
    dlclose(lib);
    return 0;
}
