// The .onetouch reader on any bytes: true or false with its text (in the bridge and in the
// program's last-error text), never sizing the line, the rounds or the curves beyond what
// the file's own bytes could hold, and never a proposal set outside the five; the grid
// rebuilt from a read record has the record's own length or none.
#include "analysis/BODE_DS.h"
#include "analysis/CSysPrediction_Bridge.h"
#include "fuzz_temp_folders.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path& root = Fuzz_Temp_Folders("analysis_onetouch");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string path = (root / "in.onetouch").string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    BODE_DS line;
    CSysPrediction_Bridge bridge;
    const bool ok = bridge.Open_OneTouch_File(path, line);
    if (!ok && bridge.strErrMsg.empty()) std::abort();
    if (int64_t(line.nSize) * 8 > int64_t(size) || int64_t(line.lowFreqData.nSize) * 8 > int64_t(size) ||
        int64_t(bridge.pPredictMag.size()) * 8 > int64_t(size) || int64_t(bridge.pOpenLoopMag.size()) * 8 > int64_t(size))
        std::abort();
    if (bridge.nPredictRows > 5) std::abort();
    // A read curve copies out within the caller's room.
    double mag[4], phs[4];
    bridge.GetOpenLoopMagPhs(mag, phs, 4);
    bridge.GetPredictionMagPhs(int32_t(size % 7), mag, phs, 4);
    // The grid the file does not store, from its record: exactly bode_length points when
    // made, none otherwise, and never more than the record's lengths allow.
    if (ok) {
        const bool made = bridge.Rebuild_Bode_Frequency();
        const int n = bridge.Bode_Frequency_Length();
        if (made ? n != bridge.stCalPara.bode_length : n != 0) std::abort();
    }
    return 0;
}
