// The scope file object and its load storage.
#include "Scope/CScope_File_FV2001.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "platform/ZeroedBlock.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>

CScope_File_FV2001::CScope_File_FV2001() = default;

CScope_File_FV2001::~CScope_File_FV2001()
{
    free_file_data_storate();
    vCH_BlockInfo.clear();
}

// Replaces whatever storage the object held. The old arrays go before the arguments are checked,
// so even a call refused for a negative count leaves the object empty.
bool CScope_File_FV2001::create_file_data_storage(int32_t channels, int32_t samples)
{
    try {
        if (!free_file_data_storate()) throw platform::app_error("free old data failed!");
        if (channels < 0 || samples < 0) throw platform::app_error("create buffer for loading data Error!");
        // Zeroed pointer arrays first, so a failure part way leaves only arrays that the
        // free below can walk.
        ppLoad_Data = static_cast<double**>(std::calloc(size_t(channels) + 1, sizeof(double*)));
        ppLoad_Flag = static_cast<uint8_t**>(std::calloc(size_t(channels) + 1, sizeof(uint8_t*)));
        if (!ppLoad_Data || !ppLoad_Flag) throw std::bad_alloc();
        // The counts first: the free below releases each array with its size.
        nLoad_CH_Count = channels;
        nLoad_DataNo = samples;
        for (int32_t c = 0; c < channels; ++c) {
            // Each array has one element more than asked for: 1000 samples take 1001 doubles and
            // 1001 mark bytes, and 0 samples still give a block of one. Widening to size_t before
            // adding keeps the largest int32_t count from overflowing.
            ppLoad_Data[c] = static_cast<double*>(platform::alloc_zeroed((size_t(samples) + 1) * sizeof(double)));
            ppLoad_Flag[c] = static_cast<uint8_t*>(platform::alloc_zeroed(size_t(samples) + 1));
            if (!ppLoad_Data[c] || !ppLoad_Flag[c]) throw std::bad_alloc();
        }
        return true;
    } catch (const std::exception& e) {
        // Drops the channels allocated so far, so a failed call leaves null pointers and zero
        // counts.
        free_file_data_storate();
        const std::string text = dynamic_cast<const std::bad_alloc*>(&e) ? "create buffer for loading data Error!" : e.what();
        ErrMsg::Log_Err(0, text, ErrMsg::Name_At::First);
        return Fail(text);
    }
}

bool CScope_File_FV2001::free_file_data_storate()
{
    // Must match the extra element added at allocation, and must be read before the counts are
    // cleared below.
    const size_t slots = size_t(nLoad_DataNo) + 1;
    if (ppLoad_Data) {
        for (int32_t c = 0; c < nLoad_CH_Count; ++c) platform::free_zeroed(ppLoad_Data[c], slots * sizeof(double));
        std::free(ppLoad_Data);
    }
    if (ppLoad_Flag) {
        for (int32_t c = 0; c < nLoad_CH_Count; ++c) platform::free_zeroed(ppLoad_Flag[c], slots);
        std::free(ppLoad_Flag);
    }
    // With null pointers and zero counts a repeated call skips both loops, as when the destructor
    // runs after a failed creation.
    ppLoad_Data = nullptr;
    ppLoad_Flag = nullptr;
    nLoad_CH_Count = 0;
    nLoad_DataNo = 0;
    return true;
}
