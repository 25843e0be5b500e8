// Blocks of records taken from a stream: in place from bytes held in memory, read into
// the caller's spare buffer from a file. Both must give the same bytes, leave the same
// position and fail with the same text at the same place.
#include "param/Kvr_Stream.h"
#include "platform/Error.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 37 + 11) & 0xFF);
    return s;
}

struct Taken {
    std::optional<std::string> bytes;   // none: the take failed
    std::string failure;
    int64_t position = -1;
};

Taken take(Kvr_Stream& s, int64_t start, size_t n)
{
    Taken t;
    std::vector<uint8_t> spare;
    if (!s.Seek(start, SEEK_SET)) return t;
    try {
        const uint8_t* p = kvr_io::Read_Block(s, n, spare, "Read block error !");
        t.bytes = n ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
    } catch (const platform::app_error& e) {
        t.failure = e.what();
    }
    t.position = s.Tell();
    return t;
}

} // namespace

TEST(KvrStreamBlocks, MemoryAndFileGiveTheSameBytesPositionsAndFailures)
{
    const std::string data = pattern(300);
    const testsupport::Temp_Dir dir;
    const auto path = dir / "blocks.bin";
    testsupport::write_bytes(path, data);

    struct Row {
        int64_t start;
        size_t n;
        bool whole;   // the bytes are there
    };
    const Row rows[] = {
        {0, 0, true},   {0, 48, true},    {0, 300, true},   {252, 48, true},  {299, 1, true},
        {300, 0, true}, {253, 48, false}, {300, 1, false},  {0, 301, false},  {310, 4, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("start " + std::to_string(r.start) + ", n " + std::to_string(r.n));
        Kvr_Memory_Stream memory(std::make_shared<std::string>(data));
        auto file = Kvr_File_Stream::Open(path.string(), "rb");
        ASSERT_TRUE(file);
        const Taken a = take(memory, r.start, r.n);
        const Taken b = take(*file, r.start, r.n);
        EXPECT_EQ(a.bytes.has_value(), r.whole);
        if (r.whole) {
            ASSERT_TRUE(a.bytes && b.bytes);
            EXPECT_EQ(*a.bytes, data.substr(size_t(r.start), r.n));
            EXPECT_EQ(*b.bytes, *a.bytes);
            EXPECT_EQ(a.position, r.start + int64_t(r.n));
        } else {
            EXPECT_EQ(a.failure, "Read block error !");
        }
        EXPECT_EQ(b.bytes.has_value(), a.bytes.has_value());
        EXPECT_EQ(b.failure, a.failure);
        EXPECT_EQ(b.position, a.position);
        file->Close();
    }
}

TEST(KvrStreamBlocks, InPlaceBytesAreTheStreamsOwnAndTheNextTakeFollowsThem)
{
    auto bytes = std::make_shared<std::string>(pattern(64));
    Kvr_Memory_Stream s(bytes);
    std::vector<uint8_t> spare;
    const uint8_t* first = kvr_io::Read_Block(s, 16, spare, "first");
    const uint8_t* second = kvr_io::Read_Block(s, 16, spare, "second");
    // Taken where they lie: nothing was copied into the spare buffer.
    EXPECT_TRUE(spare.empty());
    EXPECT_EQ(static_cast<const void*>(first), static_cast<const void*>(bytes->data()));
    EXPECT_EQ(static_cast<const void*>(second), static_cast<const void*>(bytes->data() + 16));
    EXPECT_EQ(s.Tell(), 32);
    // A take the rest cannot back leaves the position where the read left it, as a read does.
    EXPECT_THROW(kvr_io::Read_Block(s, 40, spare, "third"), platform::app_error);
    EXPECT_EQ(s.Tell(), 64);
}

TEST(KvrStreamBlocks, WordsAreLittleEndianWhateverTheMachine)
{
    const uint8_t bytes[] = {0x34, 0x12, 0xFF, 0x00, 0x00, 0x80, 0xCD, 0xAB};
    struct Row {
        size_t n;
        std::vector<uint16_t> words;
    };
    for (const Row& r : {Row{0, {}}, Row{1, {0x1234}}, Row{4, {0x1234, 0x00FF, 0x8000, 0xABCD}}}) {
        std::vector<uint16_t> got(r.n, 0x5555);
        kvr_io::Words_From_LE(got.data(), bytes, r.n);
        EXPECT_EQ(got, r.words) << r.n << " words";
    }
}
