// The settings and language files are read from outside: any bytes must load (in any of
// the encodings the reader detects), answer look-ups and write back without failing.
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vadoz_fuzz_ini_" + std::to_string(::getpid()) + ".ini");
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (const char* cp : {"", "CP950"}) {
        platform::IniFile ini(file, cp);
        for (auto& s : ini.ReadSections())
            for (auto& kv : ini.ReadSectionValues(s)) (void)ini.ReadInteger(s, kv.first, 0);
        (void)ini.Serialize();
    }
    return 0;
}
