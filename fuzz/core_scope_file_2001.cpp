// The version 0x2001 scope file reader and its text listing on any bytes: the reader fills
// a fresh capture controller and must end in true or false with the controller whole (its
// channel items and queues usable), and a load that succeeds holds every sample the file
// gives; the listing must end likewise. Every queue the file asks for stays under a small
// [Scope] Max_Queue_MB, and the file's counts never size storage beyond the file's own
// bytes.
#include "Scope/CScope_File_FV2001.h"
#include "Scope/CSCOPE_WORKER.h"
#include "app/IniCfg.h"
#include "fuzz_temp_folders.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::filesystem::path& setup()
{
    static platform::IniFile ini("/nonexistent/fuzz_scope_file_2001/APP.ini");
    static const std::filesystem::path& root = [] () -> const std::filesystem::path& {
        const auto& r = Fuzz_Temp_Folders("scope_file_2001");
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        ini.WriteInteger("Scope", "Max_Queue_MB", 8);
        IniCfg::pAppIni = &ini;
        return r;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& root = setup();
    const std::string scp = (root / "in.scp").string();
    const std::string txt = (root / "in.scp-fmt.txt").string();
    if (std::FILE* f = std::fopen(scp.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }

    {
        CSCOPE_WORKER w;
        CScope_File_FV2001 file;
        const bool ok = file.Load_From_Scp_File_FV2001(&w, scp);
        if (!ok && file.strLastErr.empty()) std::abort();
        // A load that succeeds has every sample of the file in its channel's queue.
        if (ok) {
            for (const auto& r : file.vCH_BlockInfo) {
                CSCP_CHITEM_II* ch = w.Get_CH(int32_t(r.SID) - 1);
                if (!ch || ch->DataQue->nCount.load() != std::max(file.nLoad_DataNo, 0)) std::abort();
            }
        }
        // The storage never holds more than the file could back.
        if (int64_t(file.nLoad_CH_Count) * file.nLoad_DataNo * 8 > int64_t(size)) std::abort();
        for (int32_t i = 0; i < w.Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = w.Get_CH(i);
            if (!ch) std::abort();
            double v = 0;
            uint8_t tag = 0;
            const int n = ch->DataQue->nCount.load();
            if (n > 0 && !ch->DataQue->Get_At(n - 1, v, tag)) std::abort();
        }
    }
    {
        CScope_File_FV2001 host;
        host.Convert_Scope_FV2001_To_Text(scp, txt);
    }
    return 0;
}
