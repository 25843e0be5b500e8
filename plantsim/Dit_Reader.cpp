#include "Dit_Reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plantsim {

namespace {

constexpr const char* kUnknownDriver = "[error]unknown driver";

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A field of a section, taken only when it lies inside the section's bytes.
class Section {
public:
    Section(const ByteSource& src, uint64_t start, uint64_t end) : src_(src), start_(start), end_(end) {}
    bool has(uint64_t offset, uint64_t bytes) const { return start_ + offset + bytes <= end_; }
    bool u16(uint64_t offset, uint16_t& v) const
    {
        uint8_t b[2];
        if (!has(offset, 2) || !src_.read(start_ + offset, b, 2))
            return false;
        v = le16(b);
        return true;
    }
    bool u32(uint64_t offset, uint32_t& v) const
    {
        uint8_t b[4];
        if (!has(offset, 4) || !src_.read(start_ + offset, b, 4))
            return false;
        v = le32(b);
        return true;
    }
    uint64_t start() const { return start_; }
    uint64_t end() const { return end_; }

private:
    const ByteSource& src_;
    uint64_t start_;
    uint64_t end_;
};

// The keys the reader looks up, with the (group, index) that builds each.
struct WantedKey {
    const char* key;
    uint16_t group;
    uint16_t index;
};
constexpr WantedKey kWanted[] = {
    {"P2_04", 2, 4},   {"P2_49", 2, 49},  {"P2_94", 2, 94},  {"P2_06", 2, 6},   {"P2_26", 2, 26},
    {"P2_25", 2, 25},  {"P1_37", 1, 37},  {"P2_23", 2, 23},  {"P2_24", 2, 24},  {"P2_43", 2, 43},
    {"P2_44", 2, 44},  {"P2_45", 2, 45},  {"P2_46", 2, 46},  {"P2_98", 2, 98},  {"P2_99", 2, 99},
    {"P2_101", 2, 101}, {"P2_102", 2, 102}, {"H3_00", 10, 0}, {"H1_05", 8, 5},   {"H1_07", 8, 7},
};
constexpr std::size_t kWantedCount = sizeof(kWanted) / sizeof(kWanted[0]);

// The reader's parameter store, reduced to the keys it reads: the first value offered for a key
// is kept, and a key never offered reads as 0.
class ParamStore {
public:
    void offer(uint16_t group, uint16_t index, int32_t value)
    {
        for (std::size_t k = 0; k < kWantedCount; ++k) {
            if (kWanted[k].group == group && kWanted[k].index == index) {
                if (!present_[k]) {
                    present_[k] = true;
                    value_[k] = float(value); // the store holds single precision
                    ++filled_;
                }
                return;
            }
        }
    }
    bool complete() const { return filled_ == kWantedCount; }
    float get(const char* key) const
    {
        for (std::size_t k = 0; k < kWantedCount; ++k)
            if (std::strcmp(kWanted[k].key, key) == 0)
                return present_[k] ? value_[k] : 0.0f;
        return 0.0f;
    }

private:
    bool present_[kWantedCount] = {};
    float value_[kWantedCount] = {};
    std::size_t filled_ = 0;
};

// Truncation toward zero; a value beyond the int32 range saturates instead of being undefined.
int32_t to_int(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (v < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

bool read_block(const ByteSource& src, uint64_t offset, std::array<int32_t, kDitRows>& out)
{
    std::vector<uint8_t> bytes(kDitRows * 4);
    if (!src.read(offset, bytes.data(), bytes.size()))
        return false;
    for (std::size_t k = 0; k < kDitRows; ++k)
        out[k] = int32_t(le32(&bytes[4 * k]));
    return true;
}

class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, void* dst, std::size_t n) const override
    {
        if (offset > size_ || n > size_ - offset)
            return false;
        auto* p = static_cast<uint8_t*>(dst);
        while (n > 0) {
            const ssize_t got = ::pread(fd_, p, n, off_t(offset));
            if (got <= 0)
                return false;
            p += got;
            offset += uint64_t(got);
            n -= std::size_t(got);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

// Only a regular file is read: a device or a pipe could block or never end.
std::unique_ptr<FileSource> open_file(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, uint64_t(st.st_size));
}

} // namespace

bool MemorySource::read(uint64_t offset, void* dst, std::size_t n) const
{
    if (offset > size_ || n > size_ - offset)
        return false;
    if (n)
        std::memcpy(dst, data_ + offset, n);
    return true;
}

const char* Dit_Series_Text(uint32_t model_code)
{
    switch (model_code) {
    case 0x30001: return "Pol Series";
    case 0x30002: return "Nim Series";
    case 0x30003: return "Rud Series";
    case 0x30004: return "Tav Series";
    case 0x30005: return "Hux Series";
    case 0x30006: return "Tav Series";
    case 0x30007: return "Vel Series";
    case 0x30008: return "Jor Series";
    case 0x30009: return "Fen Series";
    case 0x3000A: return "Lur Series";
    case 0x3000B: return "Vel Series";
    case 0x30800: return "KeyPad";
    case 0x30801: return "KeyPad";
    default: return kUnknownDriver;
    }
}

std::string Dit_Param_Key(uint16_t group, uint16_t index)
{
    std::string key = group < 8 ? "P" + std::to_string(group) : "H" + std::to_string(group - 7);
    key += '_';
    if (index < 10)
        key += '0';
    key += std::to_string(index);
    return key;
}

bool Dit_Extension_Ok(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return std::strcmp(dot ? dot + 1 : path, "dit") == 0;
}

bool Dit_Parse(const ByteSource& src, DitContents& out)
{
    const uint64_t file_size = src.size();

    uint8_t header[128];
    if (!src.read(0, header, sizeof header))
        return false;
    const uint32_t model = uint32_t(le16(header + 8)) * 65536u + le16(header + 6);
    if (std::strcmp(Dit_Series_Text(model), kUnknownDriver) == 0)
        return false;

    uint8_t table_head[16];
    if (!src.read(128, table_head, sizeof table_head))
        return false;
    const uint16_t entry_count = le16(table_head + 6);
    if (144 + uint64_t(entry_count) * 16 > file_size)
        return false;
    std::vector<uint8_t> entries(std::size_t(entry_count) * 16);
    if (!src.read(144, entries.data(), entries.size()))
        return false;

    ParamStore store;
    std::vector<uint64_t> params_sections_seen;
    bool have_catch_points = false;
    int32_t catch_points1 = 0;
    bool have_samples = false;
    uint64_t block1_at = 0, block2_at = 0;

    for (uint16_t e = 0; e < entry_count; ++e) {
        const uint8_t* entry = &entries[std::size_t(e) * 16];
        const uint16_t id = le16(entry);
        const uint64_t at = le32(entry + 2);

        uint8_t size_field[4];
        if (!src.read(at + 2, size_field, 4))
            return false;
        const uint64_t end = at + le32(size_field);
        if (end > file_size)
            return false;
        const Section sec(src, at, end);

        if (id == 2) {
            uint32_t n1;
            if (!sec.u32(52, n1))
                return false;
            catch_points1 = int32_t(n1);
            have_catch_points = true;
        } else if (id == 3) {
            // A second visit of the same bytes offers only keys the first already stored.
            if (std::find(params_sections_seen.begin(), params_sections_seen.end(), at) != params_sections_seen.end())
                continue;
            params_sections_seen.push_back(at);
            uint16_t count;
            if (!sec.u16(16, count) || !sec.has(32, uint64_t(count) * 8))
                return false;
            std::vector<uint8_t> recs(std::size_t(count) * 8);
            if (!src.read(at + 32, recs.data(), recs.size()))
                return false;
            for (uint16_t i = 0; i < count && !store.complete(); ++i) {
                const uint8_t* r = &recs[std::size_t(i) * 8];
                store.offer(le16(r), le16(r + 2), int32_t(le32(r + 4)));
            }
        } else if (id == 4) {
            // The blocks are sized by the count of section 2, which must come first, and the
            // caller's table takes 32768 rows.
            if (!have_catch_points || catch_points1 < int32_t(kDitRows))
                return false;
            const uint64_t block_bytes = uint64_t(catch_points1) * 4;
            const uint64_t b1 = at + 16;
            const uint64_t b2 = ((b1 + block_bytes) / 16 + 1) * 16; // padding is 1 to 16 bytes
            if (!sec.has(b2 - at, block_bytes))
                return false;
            block1_at = b1;
            block2_at = b2;
            have_samples = true;
        }
    }
    if (!have_samples)
        return false;
    if (!read_block(src, block1_at, out.block1) || !read_block(src, block2_at, out.block2))
        return false;

    // Motor inertia only for a rotary motor (H3_00, the motor kind, 0 or absent).
    const float jm = store.get("H3_00") == 0.0f ? store.get("H1_05") : 0.0f;
    const float kt = store.get("H1_07");
    auto& p = out.params;
    p.fill(0);
    p[3] = to_int(store.get("P2_04"));
    p[4] = to_int(store.get("P2_49"));
    p[5] = to_int(store.get("P2_94"));
    p[6] = to_int(store.get("P2_06"));
    p[7] = to_int(store.get("P2_26"));
    p[8] = to_int(store.get("P2_25"));
    p[9] = to_int(store.get("P1_37"));
    p[10] = to_int(kt);
    p[11] = to_int(jm);
    p[12] = to_int(store.get("P2_23"));
    p[13] = to_int(store.get("P2_24"));
    p[15] = to_int(store.get("P2_43"));
    p[16] = to_int(store.get("P2_44"));
    p[18] = to_int(store.get("P2_45"));
    p[19] = to_int(store.get("P2_46"));
    p[21] = to_int(store.get("P2_98"));
    p[22] = to_int(store.get("P2_99"));
    p[24] = to_int(store.get("P2_101"));
    p[25] = to_int(store.get("P2_102"));
    return true;
}

bool Dit_Read(const char* path, SampleRow* const* rows, DitParamVector* params)
{
    if (!path || !rows || !params)
        return false;
    for (std::size_t k = 0; k < kDitRows; ++k)
        if (!rows[k])
            return false;
    if (!Dit_Extension_Ok(path))
        return false;
    const std::unique_ptr<FileSource> file = open_file(path);
    if (!file)
        return false;

    auto contents = std::make_unique<DitContents>();
    if (!Dit_Parse(*file, *contents))
        return false;

    // Everything checked: only now the caller's buffers are written.
    for (std::size_t k = 0; k < kDitRows; ++k) {
        rows[k]->column0 = contents->block2[k];
        rows[k]->column1 = contents->block1[k];
    }
    static constexpr int kReaderPositions[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 18, 19, 21, 22, 24, 25};
    auto* base = reinterpret_cast<unsigned char*>(params);
    for (int pos : kReaderPositions)
        std::memcpy(base + std::size_t(pos) * sizeof(int32_t), &contents->params[std::size_t(pos)], sizeof(int32_t));
    return true;
}

} // namespace plantsim
