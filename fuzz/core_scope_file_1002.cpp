// The older scope file (version 0x1002) from any bytes: opened into a fresh controller,
// whose queues together stay under a small [Scope] Max_Queue_MB, and listed as text. Both
// must end in true or false; a failed open leaves its reason, the controller keeps its
// channel array whole, and a load that succeeds holds no more samples per channel than
// its queue.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_File_FV1.h"
#include "app/IniCfg.h"
#include "fuzz_temp_folders.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& set_up()
{
    static platform::IniFile ini("/nonexistent/fuzz_scope_file_1002/APP.ini");
    static const std::filesystem::path& root = [] () -> const std::filesystem::path& {
        const auto& p = Fuzz_Temp_Folders("scope_file_1002");
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        ini.WriteInteger("Scope", "Max_Queue_MB", 32);
        IniCfg::pAppIni = &ini;
        return p;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& root = set_up();
    const std::string scp = (root / "in.scp").string();
    {
        std::ofstream out(scp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    CSCOPE_WORKER w;
    Scope_File_FV1 f;
    const bool ok = f.Load_Scope_Data_Scp_V1002(&w, scp);
    check(ok || !f.strLastErr.empty());
    check(w.TotChNo >= 0 && (w.TotChNo > 0) == (w.pCH != nullptr));
    for (int32_t i = 0; i < w.TotChNo; ++i) {
        const CSCP_CHITEM_II* ch = w.Get_CH(i);
        check(ch != nullptr);
        check(ch->DataQue->nCount.load() <= ch->DataQue->nSize);
    }

    Scope_File_FV1 d;
    const bool listed = d.Convert_Scope_FV1002_To_Text(scp, (root / "in.txt").string());
    check(listed || !d.strLastErr.empty());
    return 0;
}
