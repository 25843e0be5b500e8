// The motor library files and the motor parameter files (.pmc) are read from outside:
// any bytes either give a profile or a set, or are refused with a text, and a refused
// .pmc never leaves a ready set. A set that was read is written back and reads again
// equal. The first byte chooses the reader.
#include "tools/motor/MotorProfile_PMC.h"
#include "tools/motor/Motor_Profile_Library.h"

#include "fuzz_temp_folders.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers log their refusals: into folders of the target's own.
    static const auto& root = Fuzz_Temp_Folders("motor_files");
    (void)root;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    switch (data[0] % 3) {
    case 0: {
        auto p = Parse_Rotate_Profile(bytes, error);
        if (p && !error.empty()) __builtin_trap();
        if (p) (void)p->ContinuousCurrent.Get_Text();
        break;
    }
    case 1: {
        auto p = Parse_Linear_Profile(bytes, error);
        if (p && !error.empty()) __builtin_trap();
        break;
    }
    default: {
        MotorProfile_PMC pmc;
        const bool ok = pmc.Load_From_PMC_Text(bytes);
        if (ok != pmc.Is_Target_Ready()) __builtin_trap();
        if (ok) {
            MotorProfile_PMC again;
            if (!again.Load_From_PMC_Text(pmc.PMC_Document_Text())) __builtin_trap();
            if (again.Get_Set(2).PM != pmc.Get_Set(2).PM || again.Get_Set(2).nH1_033 != pmc.Get_Set(2).nH1_033)
                __builtin_trap();
        }
        break;
    }
    }
    return 0;
}
