// A hardware configuration XML file from the user: the input is the file.
#include "HWconfig/HWconfig_File.h"
#include "HWconfig/HWconfig_Worker.h"
#include "fuzz_hwc_setup.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto dir = Fuzz_Hwc_Setup();
    const auto path = dir / "input.xml";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    HWconfig_Worker w;
    HWconfig_File f;
    if (f.Load_HWconfigXML_File(w, path)) f.Save_HWconfigXML_File(w, dir / "output.xml");
    return 0;
}
