// The PR statement image and the file table as a drive hands them over: every block the
// device reads takes its words from the input in request order, so the length word, the
// byte code and the file table words are all arbitrary. The image is read into a program
// of any capacity and rebuilt; the table is read and its names listed. Besides not
// crashing: the image never claims more than 1150 words, and at most four names come.
//
// Input: a flags byte (bit 0: the model runs statements, bit 1: a capacity from the next
// word instead of 1152), then the words, low byte first. A request finds the input
// exhausted fails.
#include "Communication/BASE_COMM.h"
#include "PrEncode/KvrStatements.h"
#include "device/DEVICE_MODULE.h"
#include "fuzz_temp_folders.h"
#include "param/FatTableManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class Fuzz_Link : public BASE_COMM {
public:
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;

    bool UpLoad(uint8_t, uint8_t, uint16_t, uint16_t count, uint16_t* out) override
    {
        if (pos >= size) return false;
        for (uint16_t i = 0; i < count; ++i) out[i] = word();
        return true;
    }
    uint16_t word()
    {
        uint16_t w = 0;
        if (pos < size) w = data[pos++];
        if (pos < size) w = uint16_t(w | data[pos++] << 8);
        return w;
    }
};

class Fuzz_Device : public DEVICE_MODULE {
public:
    Fuzz_Link* link = new Fuzz_Link;
    Fuzz_Device()
    {
        pCOMM = link;
        Set_Station(1);
        DevInf.nDev0 = 3;
        DevInf.nDev1 = 7;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("device_pr_transfer");
    static Fuzz_Device dev;
    dev.link->data = data;
    dev.link->size = size;
    dev.link->pos = 0;
    const uint8_t flags = size ? data[0] : 0;
    dev.link->pos = 1;
    dev.PR_Support_Statements = (flags & 1) != 0;
    const int capacity = (flags & 2) ? dev.link->word() % 1400 : 1152;

    KvrStatements program(60160, capacity, 64);
    if (dev.PR_Read_Statements(0, &program) && program.StatementBinary && !program.StatementBinary->empty() &&
        (*program.StatementBinary)[0] > 1150)
        std::abort();

    FAT_Table_Words table{};
    if (dev.Read_FAT_Table(table)) {
        FatTableManager fat(table);
        std::string name;
        int names = 0;
        while (fat.Get_Next_Name(name))
            if (++names > FatTableManager::kEntries) std::abort();
    }
    return 0;
}
