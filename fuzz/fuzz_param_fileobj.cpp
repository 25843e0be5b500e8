// The older-file reader on any bytes, as a parameter file and as a scope file. Besides not
// crashing and never allocating more than the input backs (libFuzzer's -rss_limit_mb and
// ASan's allocation limits catch that), what a successful read hands out is consistent:
// sample, time-stamp and mark arrays of nDataNo entries each.
#include "app/ErrMsg.h"
#include "fuzz_temp_folders.h"
#include "param/CFileObj.h"
#include "platform/UiService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {



void load(const char* name, const std::string& bytes)
{
    CFileObj f(name, bytes);
    if (!f.bOpened) {
        check(ErrMsg::Last_Msg_Text.get().rfind("Open ", 0) == 0);
        return;
    }
    check(f.pGroupCap.size() * 4 <= bytes.size());
    check(f.pSecID.size() == f.pSecAddr.size() && f.pSecID.size() * 16 <= bytes.size());
    for (auto& d : f.pData) check(d.size() == f.nDataNo);
    for (auto& t : f.pTimeStamp) check(t.size() == f.nDataNo);
    for (auto& m : f.pBoolMark) check(m.size() == f.nDataNo);
    check(uint64_t(f.pData.size()) * f.nDataNo * 4 <= bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("param_fileobj");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    load("fuzz.par", bytes);
    load("fuzz.scp", bytes);
    return 0;
}
