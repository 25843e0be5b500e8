// The version-1 parameter file loader on any bytes, from memory: a load either succeeds or
// leaves a failure text, never reads or allocates past what the bytes hold, and whatever it
// loaded can be written again and read back without harm.
#include "fuzz_temp_folders.h"
#include "param/CParaM_File_FV1.h"
#include "param/CParaM_Worker.h"
#include "platform/UiService.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("param_fv1");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CParaM_Worker ds;
    CParaM_File_FV1 f;
    if (!f.Load_Para_Memory(ds, bytes)) {
        check(!f.strLastErr.empty());
        return 0;
    }
    auto out = std::make_shared<std::string>();
    CParaM_File_FV1 w;
    if (w.Save_Para_Stream(ds, std::make_unique<Kvr_Memory_Stream>(out, true))) {
        CParaM_Worker again;
        CParaM_File_FV1 r;
        r.Load_Para_Memory(again, *out);
    }
    return 0;
}
