// Zeroed blocks for large arrays: zero on arrival and writable whole, below and above the
// size from which they are mapped, and released with the size they were made with; blocks
// made to be written whole have their unwritten rest zero; a block released and asked for
// again, of either kind, keeps nothing of what was written into it.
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

// Every block is written all over and released, then one of the same size is asked for
// again (the size a released block may be kept for): a zeroed one is zero throughout, one
// to be written has zeros after the bytes its caller writes, whichever way the block
// before it was made and released.
TEST(Zeroed_Block, ABlockAskedForAgainKeepsNothingOfTheOneReleasedBefore)
{
    enum class Kind { Zeroed, Written };
    struct Row {
        size_t bytes;
        Kind before, after;
        size_t used;   // of the block asked for again, when it is to be written
    };
    const size_t k = 1024;
    const Row rows[] = {
        {4 * k, Kind::Zeroed, Kind::Zeroed, 0},           {128 * k, Kind::Zeroed, Kind::Zeroed, 0},
        {512 * k, Kind::Written, Kind::Zeroed, 0},        {512 * k, Kind::Written, Kind::Written, 100 * k + 3},
        {512 * k, Kind::Zeroed, Kind::Written, 512 * k},  {(2048 + 4) * k, Kind::Written, Kind::Written, 0},
        {4096 * k, Kind::Zeroed, Kind::Zeroed, 0},        {4096 * k, Kind::Written, Kind::Written, 4000 * k},
        {8192 * k, Kind::Written, Kind::Written, 7 * k},  {8192 * k, Kind::Zeroed, Kind::Zeroed, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        for (int round = 0; round < 3; ++round) {   // the kept blocks are taken again too
            void* first = r.before == Kind::Zeroed ? platform::alloc_zeroed(r.bytes)
                                                   : platform::alloc_for_writing(r.bytes, r.bytes);
            ASSERT_NE(first, nullptr);
            std::memset(first, 0x5A, r.bytes);
            if (r.before == Kind::Zeroed)
                platform::free_zeroed(first, r.bytes);
            else
                platform::free_written(first, r.bytes);

            auto* p = static_cast<uint8_t*>(r.after == Kind::Zeroed ? platform::alloc_zeroed(r.bytes)
                                                                  : platform::alloc_for_writing(r.bytes, r.used));
            ASSERT_NE(p, nullptr);
            const size_t from = r.after == Kind::Zeroed ? 0 : r.used;
            size_t nonzero = 0;
            for (size_t i = from; i < r.bytes; ++i) nonzero += p[i] != 0;
            EXPECT_EQ(nonzero, 0u) << "round " << round;
            std::memset(p, 0xC3, r.bytes);
            if (r.after == Kind::Zeroed)
                platform::free_zeroed(p, r.bytes);
            else
                platform::free_written(p, r.bytes);
        }
    }
}
