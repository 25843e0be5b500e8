// An owning list of parameter beds (blocks of per-item buffers), the one program-wide
// storage, and the dashed text of a parameter-id record.
//
// Nothing in the program fills a bed yet; the program-wide storage exists from program
// start to its end and frees whatever it holds then.
#pragma once
#include "device/ST_PARA_ID.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPARAM_BED {
public:
    CPARAM_BED() = default;
    CPARAM_BED(const CPARAM_BED&) = delete;
    CPARAM_BED& operator=(const CPARAM_BED&) = delete;
    ~CPARAM_BED() { Free_All(); }

    // Frees the buffers of every present array and the arrays, then zeroes the header
    // words and the count. False (header words as they were) when freeing fails.
    bool Free_All();

    using Buffer_Array = std::vector<std::unique_ptr<uint8_t[]>>;

    int32_t nHead[3] = {0, 0, 0};
    int32_t nCount = 0;
    std::array<std::optional<Buffer_Array>, 4> Arrays;   // each of nCount buffers when present
};

class CPARAM_STORAGE {
public:
    CPARAM_STORAGE() = default;
    CPARAM_STORAGE(const CPARAM_STORAGE&) = delete;
    CPARAM_STORAGE& operator=(const CPARAM_STORAGE&) = delete;
    ~CPARAM_STORAGE() { Free_All(); }

    // Deletes every bed in order and empties the list; false when freeing fails.
    bool Free_All();

    std::vector<std::unique_ptr<CPARAM_BED>> Beds;
};

// The program-wide storage: created by Create at program start, deleted (with its beds)
// by Free at its end; null outside that span. User-interface thread only.
namespace Program_Param_Storage {
void Create();
void Free();
CPARAM_STORAGE* Get();
} // namespace Program_Param_Storage

// The record's ordinal, group and index as signed decimals joined by "-" ("2-10-0").
std::string Para_ID_To_Str(const ST_PARA_ID& id);
