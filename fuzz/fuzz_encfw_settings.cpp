// encfwtool.ini from any bytes: the guard codes either load with every check holding or
// are refused with a message naming the file; the port map registers only numbered
// entries (and this target takes them out again, so the table does not grow).
#include "platform/SerialPort.h"
#include "settings/Encoder_Codes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

// Both loaders take a path, not a buffer, so the input goes through a real file. The codes are
// loaded once per role set, then the port map is read from the same file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps fuzzers running side by side off each other's file.
    static const std::filesystem::path file = [] {
        // The handler rebuilds the path because it is registered before the static is complete, so
        // at exit the static is destroyed first.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove(std::filesystem::temp_directory_path() /
                                        ("vadoz_fuzz_encfw_" + std::to_string(::getpid()) + ".ini"),
                                    ec);
        });
        return std::filesystem::temp_directory_path() / ("vadoz_fuzz_encfw_" + std::to_string(::getpid()) + ".ini");
    }();
    // "wb" truncates, so no tail of a longer earlier input remains.
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }

    using encfw::Code_Role;
    std::vector<Code_Role> all;
    for (int i = 0; i < static_cast<int>(Code_Role::Count_); ++i) all.push_back(static_cast<Code_Role>(i));
    const std::vector<Code_Role>* const sets[] = {&encfw::update_code_roles(), &all};
    for (const auto* needed : sets) {
        encfw::Encoder_Codes codes;
        const auto r = encfw::load_encoder_codes(file, *needed, codes);
        // Traps on success with a message and on failure without one.
        if (r.ok != r.message.empty()) __builtin_trap();
        if (!r.ok) {
            // rfind from position 0 matches only at the start.
            if (r.message.rfind(file.string(), 0) != 0) __builtin_trap();
            continue;
        }
        for (Code_Role role : *needed)
            if (codes.values(role).size() != static_cast<size_t>(encfw::code_spec(role).count)) __builtin_trap();
        const uint16_t sw = codes.value(Code_Role::Page_Switch_Key);
        // 2048 to 65534 pass; 2047 and 65535 trap.
        if (sw <= 2047 || sw == 0xFFFF) __builtin_trap();
        if (codes.value(Code_Role::Commit_Key) == codes.value(Code_Role::Load_Key) ||
            codes.value(Code_Role::Commit_Key) == sw || codes.value(Code_Role::Load_Key) == sw)
            __builtin_trap();
    }

    // Numbers registered before this input stay; only new ones are removed below.
    std::set<int> before;
    for (const auto& [n, p] : platform::registered_port_paths()) before.insert(n);
    const int registered = encfw::register_port_map(file);
    if (registered < 0) __builtin_trap();
    for (const auto& [n, p] : platform::registered_port_paths()) {
        if (n <= 0 || p.empty()) __builtin_trap();
        if (!before.count(n)) platform::unregister_port_path(n);
    }
    return 0;
}
