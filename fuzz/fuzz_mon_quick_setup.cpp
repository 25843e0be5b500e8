// A monitor quick-setup file as the status monitor loads it: the input is the ".MQS"
// file, read by the manager into its working setup and applied to the selection page's
// rows. A failed load keeps the working setup; no entry reaches a row it does not name.
#include "fuzz_temp_folders.h"
#include "tools/CMonQuickSetupManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        const auto& p = Fuzz_Temp_Folders("mqs");
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        return p;
    }();
    {
        std::ofstream out(folder / "F.MQS", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CMonQuickSetupManager m(folder);
    m.Setup = {{true, 1, 2}};
    if (!m.LoadQuickSetup("F")) {
        if (m.Setup.size() != 1 || m.Setup[0].ItemID != 1) std::abort();
        return 0;
    }
    Mon_QS_Rows rows;
    rows.plain.assign(21, false);
    const int applied = Mon_QS_Apply(m.Setup, rows);
    if (applied < 0 || size_t(applied) > m.Setup.size() || rows.plain.size() != 21) std::abort();
    return 0;
}
