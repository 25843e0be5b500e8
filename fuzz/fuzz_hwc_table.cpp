// The HWC files as a drive or a parameter file hands them over: the input is split into
// files (a 16-bit word count, then the words), served to the whole-file read and to the
// module-list upload, and the table is converted to modules.
//
// A count word with its top bit set makes the file endless: a read past its words gets
// them again from its start, so a drive that reports any record count, and answers for
// every record, can be tried. The drive serves a fixed number of requests per operation
// and then stops answering, which keeps every input quick however much the reader asks.
// A read of no words counts as well: a header that lists thousands of records of no
// words is otherwise read record by record for free, and such inputs took the run's
// time. 200 requests read every file of an input with many records to spare, and the
// reader's checks of counts and sizes come from the headers, before any record.
#include "HWconfig/HWC_File_Reader.h"
#include "HWconfig/HWconfig_Connect.h"
#include "HWconfig/HWconfig_Worker.h"
#include "fuzz_hwc_setup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

class Bytes_Drive : public HWC_File_Reader {
public:
    static constexpr int kBudget = 200;   // requests served per operation

    std::map<int, std::vector<uint16_t>> files;
    std::set<int> endless;
    int budget = kBudget;

    bool Read_HWC_N(uint16_t file, uint16_t offset, int16_t count, uint16_t* out) override
    {
        if (--budget < 0) return false;
        if (count < 1) return true;
        auto it = files.find(file);
        if (it == files.end()) return false;
        const auto& w = it->second;
        if (size_t(offset) + size_t(count) <= w.size()) {
            std::copy_n(w.begin() + offset, count, out);
            return true;
        }
        if (!endless.count(file)) return false;
        // The file's words again from its start, copied a run at a time: word by word,
        // this fake took longer than the reader it serves.
        if (w.empty()) {
            std::fill_n(out, count, uint16_t(0));
            return true;
        }
        const size_t n = w.size();
        for (size_t done = 0, at = size_t(offset) % n; done < size_t(count);) {
            const size_t run = std::min(size_t(count) - done, n - at);
            std::memcpy(out + done, w.data() + at, run * sizeof(uint16_t));
            done += run;
            at = 0;
        }
        return true;
    }
    std::string Get_Last_Error() const override { return "no answer"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Hwc_Setup();
    Bytes_Drive drive;
    size_t p = 0;
    auto word = [&]() -> uint16_t {
        uint16_t w = 0;
        if (p < size) w = data[p++];
        if (p < size) w = static_cast<uint16_t>(w | data[p++] << 8);
        return w;
    };
    for (int n = 1; n <= 12 && p < size; ++n) {
        const uint16_t head = word();
        if (head & 0x8000) drive.endless.insert(n);
        const size_t count = std::min<size_t>(head & 0x7FFF, 512);
        auto& f = drive.files[n];
        for (size_t i = 0; i < count && p < size; ++i) f.push_back(word());
    }

    HWconfig_Worker w;
    HWconfig_Connect con(drive);
    con.Read_Full_HWC_Content(w);
    w.Convert_HWC_Table_To_DS();
    w.Calc_HWC_File_Table_Size();

    drive.budget = Bytes_Drive::kBudget;
    HWconfig_Worker u;
    con.UploadModuleList(u);
    return 0;
}
