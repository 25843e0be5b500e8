// The version-2 parameter file's text dump on any bytes, from memory: it ends (a section
// size below its own head cannot make it read one head for ever), lists no more table
// entries than the bytes behind the table hold, and every success ends with the table.
#include "fuzz_temp_folders.h"
#include "param/CParaM_File_FV2.h"
#include "platform/UiService.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("param_fv2_dump");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CParaM_File_FV2 f;
    std::string text;
    const bool ok = f.Dump_Par_Memory_As_Text(bytes, text);
    check(f.vBlockInfo.size() * 16 <= size);
    if (ok) check(text.rfind("[MainHead]\r\n", 0) == 0 && text.find("[SEC0_BlockInfo]") != std::string::npos);
    else check(!f.strLastErr.empty());
    return 0;
}
