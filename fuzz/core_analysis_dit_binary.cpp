// The binary .dit reader on any bytes: it must end in true or false, a false with its
// text and the line not ready, and never size the line or its rounds beyond what the
// file's own bytes could hold.
#include "analysis/BODE_DS.h"
#include "analysis/CSYS_DIST_FILE.h"
#include "fuzz_temp_folders.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path& root = Fuzz_Temp_Folders("analysis_dit_binary");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string path = (root / "in.dit").string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    BODE_DS line;
    CSYS_DIST_FILE file;
    const bool ok = file.Open_SysDisFileBinary_V1003_Temp(path, line);
    if (!ok && (file.strErrMsg.empty() || (line.bReady && file.strErrMsg != "File Close Error !"))) std::abort();
    if (int64_t(line.nSize) * 4 > int64_t(size) || int64_t(line.normalFreqData.nSize) * 8 > int64_t(size) ||
        int64_t(line.lowFreqData.nSize) * 8 > int64_t(size))
        std::abort();
    if (!line.vibPoints.Is_Empty() && int64_t(line.vibPoints.nCount) * 16 > int64_t(size)) std::abort();
    // What a successful read gives is whole: the rounds' arrays hold their points.
    if (ok && line.normalFreqData.nSize > 0 && !line.normalFreqData.raw_px) std::abort();
    return 0;
}
