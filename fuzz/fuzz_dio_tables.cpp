// A description file as the device's choice lists read it: the input is the file, read
// through the field worker's item-table and field-text readers for the tables and fields
// the device asks for. No list may grow past the readers' limit.
#include "fuzz_temp_folders.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "platform/AppPaths.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path root = [] {
        const auto& p = Fuzz_Temp_Folders("dio");
        std::filesystem::create_directories(p / "Data" / "PFDD");
        platform::AppPaths::set_program_dir(p);
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        return p;
    }();
    {
        // A worker without a device opens the description file of the empty model name.
        std::ofstream out(root / "Data" / "PFDD" / "PFDD_.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CPARA_FIELD_WORKER w;
    if (!w.Setup_Data(nullptr, 0)) return 0;
    for (const char* t : {"DI_TBL", "DO_TBL", "MON_TBL", "CTRL_TBL"}) {
        std::vector<int32_t> codes;
        w.Get_PFDD_Tabl_List(t, codes);
        check(codes.size() <= CPARA_FIELD_WORKER::Max_Table_Codes);
    }
    for (int32_t axis : {0, 100, 200})
        for (const char* f : {"Z", "B"}) {
            std::vector<std::string> texts;
            w.Get_PFDD_Para_Field_Text_List(axis, 6, 0, f, texts);
            check(texts.size() <= CPARA_FIELD_WORKER::Max_Table_Codes);
        }
    return 0;
}
