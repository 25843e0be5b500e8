// The E-CAM cam files from any bytes: the binary .ecm (ECAM_FUZZ_BINARY) or the settings
// .ecd of either version, opened into a store holding known content. The open ends in
// true or false; a failed open leaves its reason and the store's content as it was (the
// binary file's creation way excepted, which it sets first); no point list holds more
// than 721 points and no table more than 721 positions.
#include "device/ECAM_DS.h"
#include "fuzz_temp_folders.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

void fill(ECAM_DS& s)
{
    s.nCreateType[0] = 1;
    s.Para[0].nP5_81 = 17;
    s.Para[0].dP5_19 = 0.5;
    s.Cubic[0].Init_NodeA(3);
    s.Cubic[0].pNodeA[2].dRpos = 42;
    s.Set_Area_Size(0, 8);
    s.Tables[0].pPos[7] = -9;
}

bool same(const ECAM_DS& a, const ECAM_DS& b)
{
    for (int i = 0; i < 3; ++i) {
        if (a.Para[i].nP5_81 != b.Para[i].nP5_81 || a.Para[i].dP5_19 != b.Para[i].dP5_19) return false;
        if (a.Cubic[i].nTotN != b.Cubic[i].nTotN || a.Cubic[i].pNodeA.size() != b.Cubic[i].pNodeA.size()) return false;
        if (a.Tables[i].pPos != b.Tables[i].pPos) return false;
    }
    return a.Cubic[0].pNodeA[2].dRpos == b.Cubic[0].pNodeA[2].dRpos &&
           a.DevInf.Get_Dev01_Code() == b.DevInf.Get_Dev01_Code();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto& root = Fuzz_Temp_Folders("ecam_files");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string file = (root / "in.cam").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    ECAM_DS s, ref;
    fill(s);
    fill(ref);
#ifdef ECAM_FUZZ_BINARY
    const bool ok = ECAM_Open_Binary_File(&s, file, 0);
    check(s.nCreateType[0] == 7);
    s.nCreateType[0] = ref.nCreateType[0];
#else
    const bool ok = ECAM_Open_Ini_File(&s, file);
#endif
    check(ok || !s.strLastErr.empty());
    if (!ok) check(same(s, ref) && s.nCreateType[0] == ref.nCreateType[0]);
    for (int i = 0; i < 3; ++i) {
        check(s.Cubic[i].pNodeA.size() <= 721 && s.Cubic[i].nTotN <= 721);
        check(s.Tables[i].pPos.size() <= 721);
        check(s.Cutter[i].pSlaveInf == &s.SlaveInf[i]);
    }
    return 0;
}
