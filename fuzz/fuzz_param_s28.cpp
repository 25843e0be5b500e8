// Section 28 of scope files (the capture's parameter table) read from any bytes: the
// reader either fills the table or raises one of its texts, never reads past the bytes
// or reserves more items than they can hold; a table it read writes back to a section
// of the planned size that reads back the same.
#include "fuzz_temp_folders.h"
#include "param/CKvr_FILE_Block_Base.h"
#include "param/CPARAM_BIN.h"
#include "platform/Error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("param_s28");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CPARAM_BIN bin;
    bin.strName = "fuzz";
    Kvr_Memory_Stream s(std::make_shared<std::string>(bytes));
    bool ok = true;
    try {
        ParaBin_Read_Section28(s, bin);
    } catch (const platform::app_error& e) {
        ok = false;
        check(std::string(e.what()).rfind("Err #S28-", 0) == 0);
    }
    check(bin.strName == "fuzz");
    check(uint64_t(bin.Get_Total_Size()) * 48 <= size);
    if (!ok) return 0;

    CKvr_FILE_Block_Base f;
    auto out = std::make_shared<std::string>();
    f.Open_Stream(std::make_unique<Kvr_Memory_Stream>(out, true));
    PARAM_FILE_BLOCK_INFO e;
    e.SID = 28;
    e.SSIZE = int32_t(ParaBin_Section28_Size(bin));
    f.vBlockInfo.push_back(e);
    ParaBin_Write_Section28(f, bin);
    check(int64_t(out->size()) == e.SSIZE);
    CPARAM_BIN back;
    Kvr_Memory_Stream again(out);
    ParaBin_Read_Section28(again, back);
    check(back.vGroups.size() == bin.vGroups.size());
    for (size_t g = 0; g < bin.vGroups.size(); ++g) {
        check(back.vGroups[g].vItems.size() == bin.vGroups[g].vItems.size());
        for (size_t k = 0; k < bin.vGroups[g].vItems.size(); ++k)
            check(back.vGroups[g].vItems[k].Get_Info_Text() == bin.vGroups[g].vItems[k].Get_Info_Text());
    }
    return 0;
}
