// Zeroed blocks for large arrays: zero on arrival and writable whole, below and above the
// size from which they are mapped, and released with the size they were made with.
#include "platform/ZeroedBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(Zeroed_Block, BlocksOfEverySizeArriveZeroedAndTakeWritesToTheirLastByte)
{
    for (size_t bytes : {size_t(1), size_t(4096), (size_t(128) << 10) - 1, size_t(128) << 10, (size_t(512) << 10) + 8,
                         (size_t(2) << 20) - 1, size_t(2) << 20, (size_t(7) << 20) + 3}) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<uint8_t*>(platform::alloc_zeroed(bytes));
        ASSERT_NE(p, nullptr);
        for (size_t i : {size_t(0), bytes / 2, bytes - 1}) EXPECT_EQ(p[i], 0u);
        // Made ready for writing, part or more than all of it, a block is still all zeros.
        platform::prepare_zeroed_for_writing(p, bytes, bytes / 2 + 1);
        platform::prepare_zeroed_for_writing(p, bytes, bytes * 2);
        for (size_t i : {size_t(0), bytes / 2, bytes - 1}) EXPECT_EQ(p[i], 0u);
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[bytes - 1], 0xA5u);
        platform::free_zeroed(p, bytes);
    }
    platform::free_zeroed(nullptr, size_t(8) << 20);   // nothing to release
}
