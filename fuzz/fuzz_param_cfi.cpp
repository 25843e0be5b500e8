// The configuration database over any file text: opening it, laying out and configuring
// a unit from a configuration (Load_Config), finding the newest version and listing the
// stored versions. Each either succeeds or fails with its result; the unit's layout never
// goes past the groups a stored configuration can give (P0 to P19, H1 to H9).
#include "device/Device_base.h"
#include "fuzz_temp_folders.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "param/CParaM_MUnit.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto& root = Fuzz_Temp_Folders("param_cfi");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    // A failed load quotes the shared error text in its own and stores the result there:
    // carried from input to input, the text would hold every earlier input's failure,
    // growing with each one (each input then costs more than the last) and making no
    // input reproducible on its own.
    ErrMsg::Last_Err_Text.clear();
    ErrMsg::Last_Msg_Text.clear();
    // The database of the user data folder, which the object opens when it is made (one
    // load of the file, not a second one through Open_Ini_File).
    {
        std::ofstream out(root / "CfgAll.cfi", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CPARAM_CONFIG_FILE_CFI db;
    if (!db.pIniFile) return 0;

    // Without a list of supported devices the model is "Unknown": its configurations are
    // named "Unknown-Ver<v>-Sub<s>".
    DEV_INF dev;
    dev.Set_Dev_ID(3, 7, 4);
    dev.nVer = 1001;
    dev.nSubVer = 12;
    int32_t ver = -1, sub = -1;
    if (db.Find_Latest_Version(dev, ver, sub)) {
        check(ver >= 0 && sub >= 0);
        dev.nVer = ver;
        dev.nSubVer = sub;
    }
    std::vector<std::string> list;
    check(db.Get_Config_List(dev, list));
    for (size_t i = 1; i < list.size(); ++i) check(!(list[i] < list[i - 1]));

    CParaM_MUnit unit(nullptr);
    db.Load_Config(dev, unit);
    check(unit.Get_Normal_Group_Num() <= 20 && unit.Get_Negative_Group_Num() <= 9);
    return 0;
}
