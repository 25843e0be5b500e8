// The motor barcode comes from the motor's encoder and the rule file from the program
// folder: any barcode with any rule file translates without failing. Input: the barcode
// up to the first zero byte, then the rule file's bytes.
#include "fuzz/fuzz_reader.h"
#include "platform/AppPaths.h"
#include "device/CMotorBarcodeTranslator_V45.h"

#include "fuzz_temp_folders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::filesystem::path folder()
{
    return std::filesystem::temp_directory_path() / ("vadoz_fuzz_mbar_" + std::to_string(::getpid()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers log their refusals: into folders of the target's own.
    static const auto& root = Fuzz_Temp_Folders("motor_barcode");
    (void)root;
    static const std::filesystem::path rules = [] {
        std::filesystem::create_directories(folder() / "Data/Config");
        platform::AppPaths::set_program_dir(folder());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
        return folder() / "Data/Config/MotorTransRuleV45.ini";
    }();
    Fuzz_Reader in(data, size);
    const std::string barcode = in.text();
    const size_t used = std::min(size, barcode.size() + 1);
    if (std::FILE* f = std::fopen(rules.c_str(), "wb")) {
        std::fwrite(data + used, 1, size - used, f);
        std::fclose(f);
    }
    CMotorBarcodeTranslator_V45 t;
    std::string out;
    const std::string r = t.Translate(barcode.c_str(), int(barcode.size()), out);
    if (r != out) __builtin_trap();
    // A barcode gives a model name, but a rule file's key may name an empty one.
    if (barcode.empty() && !r.empty()) __builtin_trap();
    if (!barcode.empty() && CMotorBarcodeTranslator_V45::Get_Barcode_Version(barcode) == 1 && r != "VRM*-" + barcode)
        __builtin_trap();
    t.Translate_OEM_Barcode(out, barcode);
    if (t.Rule_File_Opens() > 1) __builtin_trap();
    return 0;
}
