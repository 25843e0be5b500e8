// The settings and language files are read from outside: any bytes must load (in any of
// the encodings the reader detects), answer look-ups and write back without failing. A
// file in UTF-8 that nobody changed is written back byte for byte, whatever its layout.
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path file = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove(std::filesystem::temp_directory_path() /
                                        ("vadoz_fuzz_ini_" + std::to_string(::getpid()) + ".ini"),
                                    ec);
        });
        return std::filesystem::temp_directory_path() / ("vadoz_fuzz_ini_" + std::to_string(::getpid()) + ".ini");
    }();
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    static const bool quiet = [] {
        platform::set_ini_refusal_reporter([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* cp : {"", "CP950"}) {
        platform::IniFile ini(file, cp);
        for (auto& s : ini.ReadSections())
            for (auto& kv : ini.ReadSectionValues(s)) (void)ini.ReadInteger(s, kv.first, 0);
        bool utf8 = ini.encoding() == platform::IniFile::Encoding::Utf8 || ini.encoding() == platform::IniFile::Encoding::Utf8Bom;
        if (utf8 && ini.Serialize() != bytes) __builtin_trap();
        // A written value reads back, in a section that exists and in one that does not.
        auto sections = ini.ReadSections();
        // A name holding a line break (a lone carriage return inside a header line), a NUL
        // or a "]" cannot be written back as the same header line: that write is refused
        // and the old value stays.
        for (const std::string& s : {sections.empty() ? std::string("S") : sections.front(), std::string("Fuzz New")}) {
            const std::string before = ini.ReadString(s, "FuzzKey", "");
            ini.WriteString(s, "FuzzKey", "v");
            const bool refused = s.find_first_of(std::string("\r\n]\0", 4)) != std::string::npos;
            if (ini.ReadString(s, "FuzzKey", "") != (refused ? before : std::string("v"))) __builtin_trap();
        }
        ini.WriteString("Fuzz New", "FuzzKey", "line\nbreak");
        if (ini.ReadString("Fuzz New", "FuzzKey", "") != "v") __builtin_trap();
        (void)ini.Serialize();
    }
    return 0;
}
