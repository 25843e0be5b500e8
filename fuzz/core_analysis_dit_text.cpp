// The reader of the older text layout of .dit files on any bytes: true or false with its
// text, and never more points than the file's bytes could hold.
#include "analysis/BODE_DS.h"
#include "analysis/CSYS_DIST_FILE.h"
#include "fuzz_temp_folders.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path& root = Fuzz_Temp_Folders("analysis_dit_text");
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
    const bool ok = file.Open_SysDisFile_V1002(path, line);
    if (!ok && (file.strErrMsg.empty() || line.bReady)) std::abort();
    if (int64_t(line.nSize) * 11 > int64_t(size)) std::abort();
    return 0;
}
