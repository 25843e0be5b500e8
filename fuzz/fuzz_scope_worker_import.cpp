// The capture controller's import of a channel configuration table: the first input byte
// chooses the worker's drive identity (a Vel or a Kip drive), the rest is the table's text,
// cut into lines and rows as the file reader cuts them. The import must end in true or
// false and leave the channel array whole, and a T30 table it accepts must leave exactly its
// channels. After an accepted table of the Kip types 820 to 827 the channels are exported
// back into rows; when that succeeds, a second export must give the same rows. All queues
// of one run together stay under a small [Scope] Max_Queue_MB.
#include "Scope/CSCOPE_WORKER.h"
#include "fuzz_temp_folders.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kMaxLines = 64;

// An APP.ini held in memory only (never written): the queue cap of every run.
void set_queue_cap()
{
    static platform::IniFile ini("/nonexistent/fuzz_scope_worker_import/APP.ini");
    static const bool once = [] {
        // The import logs every refusal: into folders of the run's own, never the program's.
        Fuzz_Temp_Folders("scope_worker_import");
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        // Room for the queues of an eight-channel table at 16 kHz, so the export is reached.
        ini.WriteInteger("Scope", "Max_Queue_MB", 64);
        IniCfg::pAppIni = &ini;
        return true;
    }();
    (void)once;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    set_queue_cap();
    const bool kip = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    Scope_HLT_ScopeConfig rows;
    size_t pos = 0;
    for (int line = 0; line < kMaxLines; ++line) {
        const size_t nl = text.find('\n', pos);
        std::string one = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!one.empty() && one.back() == '\r' && nl != std::string::npos) one.pop_back();
        rows.load_one_line_string(std::move(one));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }

    DEV_INF inf;
    inf.Set_Dev_ID(3, kip ? 0x12 : 7, 0);
    CSCOPE_WORKER w;
    const bool ok = w.Init_From_MyScopeConfig(&inf, &rows);

    if (w.TotChNo < 0 || (w.TotChNo > 0) != (w.pCH != nullptr)) std::abort();
    for (int32_t i = 0; i < w.TotChNo; ++i)
        if (!w.Get_CH(i)) std::abort();
    if (ok && rows.is_t30_type() && (w.ScpType != 848 || w.TotChNo != rows.get_ch_count())) std::abort();
    if (!ok && w.asLastErr.empty()) std::abort();

    if (ok && kip && w.ScpType >= 820 && w.ScpType <= 827) {
        // A device without a link, for its identity and the model's catalogue.
        static Device* dev = [] {
            auto* d = new Device();
            DEV_INF k;
            k.Set_Dev_ID(3, 0x12, 0);
            d->SetDevInf(k);
            return d;
        }();
        w.Bind_Device(dev);
        auto rows_of = [&] {
            std::vector<std::string> out;
            for (size_t i = 0; i < w.HLT_Config.vRows.size(); ++i) out.push_back(w.HLT_Config.make_one_line_string(int32_t(i)));
            return out;
        };
        if (w.Convert_Setting_To_CSV_Standard()) {
            const std::vector<std::string> first = rows_of();
            if (!w.Convert_Setting_To_CSV_Standard() || rows_of() != first) std::abort();
        } else if (w.asLastErr.empty()) {
            std::abort();
        }
        w.pDevice = nullptr;
    }
    return 0;
}
