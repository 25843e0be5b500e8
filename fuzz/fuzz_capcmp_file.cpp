// The capture/compare ".cac" file from any bytes, through the worker's open and its
// identity read. The open ends in true or false; a failed open leaves the worker's
// content as it was; a worker never holds more than 16 axes or more values than the
// bound, and every value array has the count beside it.
#include "Motion/Capcmp_ds.h"
#include "app/ErrMsg.h"
#include "fuzz_temp_folders.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

void fill(CCAPCMP_WORKER& w)
{
    w.Init_CAPCMP(nullptr, 5);
    w.Cap1Para[0][0] = 17;
    w.pDataArray[4] = -9;
    w.pCmpArray[0] = {1, 2};
    w.nCmpDataArraySize[0] = 2;
}

bool same(const CCAPCMP_WORKER& a, const CCAPCMP_WORKER& b)
{
    for (int i = 0; i < CCAPCMP_WORKER::kAxes; ++i)
        if (a.pCap1Array[i] != b.pCap1Array[i] || a.pCmpArray[i] != b.pCmpArray[i] || a.Cap1Para[i][0] != b.Cap1Para[i][0])
            return false;
    return a.pDataArray == b.pDataArray && a.nAxis == b.nAxis && a.nMain_DataArray_Size == b.nMain_DataArray_Size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto& root = Fuzz_Temp_Folders("capcmp_file");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string file = (root / "in.cac").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CCAPCMP_WORKER w, ref;
    fill(w);
    fill(ref);
    const bool ok = w.Open_CAPCMP_File(file);
    check(ok || !ErrMsg::Last_Msg_Text.get().empty());
    if (!ok) check(same(w, ref));
    check(w.nAxis >= 1 && w.nAxis <= CCAPCMP_WORKER::kAxes);
    check(int64_t(w.pDataArray.size()) == w.nMain_DataArray_Size && w.nMain_DataArray_Size <= CCAPCMP_WORKER::kMaxValues);
    for (int i = 0; i < CCAPCMP_WORKER::kAxes; ++i) {
        check(int64_t(w.pCap1Array[i].size()) == w.nCapDataArraySize[i]);
        check(int64_t(w.pCmpArray[i].size()) == w.nCmpDataArraySize[i]);
        check(int64_t(w.pCap2Array[i].size()) == w.nCap2DataArraySize[i]);
    }
    DEV_INF id;
    w.Read_CAPCMP_File_DevInf(file, id);
    return 0;
}
