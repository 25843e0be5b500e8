// Field-by-field binary access of the analysis files.
#include "analysis/Bin_Field_IO.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace analysis_io {

namespace {

constexpr size_t kBufferSize = 1 << 16;
// The piece of samples converted at a time on both sides.
constexpr size_t kPieceBytes = 16384;

void put_le(uint8_t* p, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint64_t get_le(const uint8_t* p, int n)
{
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

} // namespace

void Field_Writer::flush(const char* text)
{
    if (buf_.empty()) return;
    if (!file_.Write(buf_.data(), buf_.size())) throw Field_Error{text};
    buf_.clear();
}

void Field_Writer::bytes(const void* p, size_t n, const char* text)
{
    if (buf_.size() + n > kBufferSize) flush(text);
    if (n > kBufferSize) {
        if (!file_.Write(p, n)) throw Field_Error{text};
        return;
    }
    const uint8_t* b = static_cast<const uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
}

void Field_Writer::u16(uint16_t v, const char* text)
{
    uint8_t b[2];
    put_le(b, v, 2);
    bytes(b, 2, text);
}

void Field_Writer::u32(uint32_t v, const char* text)
{
    uint8_t b[4];
    put_le(b, v, 4);
    bytes(b, 4, text);
}

void Field_Writer::f64(double v, const char* text)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    put_le(b, bits, 8);
    bytes(b, 8, text);
}

void Field_Writer::zeros(size_t n, const char* text)
{
    static const uint8_t z[64] = {};
    while (n > 0) {
        const size_t k = n < sizeof z ? n : sizeof z;
        bytes(z, k, text);
        n -= k;
    }
}

void Field_Writer::i32_block(const double* values, int n, const char* text)
{
    // Converted in cache-sized pieces that go out as they are made: a whole block's bytes
    // in a vector of their own were a second large allocation, written with zeros before
    // every sample was written over them, and a byte loop per sample.
    uint8_t b[kPieceBytes];
    const size_t total = size_t(n > 0 ? n : 0);
    for (size_t done = 0; done < total;) {
        const size_t count = std::min(total - done, sizeof b / 4);
        const double* v = values + done;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t w = uint32_t(Trunc_To_Int32(v[i], 0));
            uint8_t* q = b + 4 * i;
            q[0] = uint8_t(w), q[1] = uint8_t(w >> 8), q[2] = uint8_t(w >> 16), q[3] = uint8_t(w >> 24);
        }
        bytes(b, count * 4, text);
        done += count;
    }
}

void Field_Writer::f64_block(const double* values, int n, const char* text)
{
    std::vector<uint8_t> b(static_cast<size_t>(n > 0 ? n : 0) * 8);
    for (int i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        put_le(&b[size_t(i) * 8], bits, 8);
    }
    bytes(b.data(), b.size(), text);
}

bool Field_Writer::Commit()
{
    try {
        flush("File Close Error !");
    } catch (const Field_Error&) {
        file_.Discard();
        return false;
    }
    return file_.Commit();
}

bool Field_Reader::Open(const std::string& path)
{
    Close();
    fp_ = std::fopen(path.c_str(), "rb");
    if (!fp_) return false;
    struct stat st {};
    if (::fstat(fileno(fp_), &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    size_ = int64_t(st.st_size);
    pos_ = 0;
    return true;
}

bool Field_Reader::Close()
{
    if (!fp_) return true;
    const bool ok = std::fclose(fp_) == 0;
    fp_ = nullptr;
    return ok;
}

void Field_Reader::seek(int64_t at, const std::string& text)
{
    if (!fp_ || at < 0 || at > size_ || std::fseek(fp_, long(at), SEEK_SET) != 0) throw Field_Error{text};
    pos_ = at;
}

void Field_Reader::skip(int64_t n, const std::string& text)
{
    if (n < 0 || pos_ + n > size_) throw Field_Error{text};
    seek(pos_ + n, text);
}

void Field_Reader::bytes(void* p, size_t n, const std::string& text)
{
    if (!fp_ || int64_t(n) > size_ - pos_ || std::fread(p, 1, n, fp_) != n) throw Field_Error{text};
    pos_ += int64_t(n);
}

uint16_t Field_Reader::u16(const std::string& text)
{
    uint8_t b[2];
    bytes(b, 2, text);
    return uint16_t(get_le(b, 2));
}

uint32_t Field_Reader::u32(const std::string& text)
{
    uint8_t b[4];
    bytes(b, 4, text);
    return uint32_t(get_le(b, 4));
}

double Field_Reader::f64(const std::string& text)
{
    uint8_t b[8];
    bytes(b, 8, text);
    const uint64_t bits = get_le(b, 8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The samples are read in cache-sized pieces and converted as they come: a whole block's
// bytes in a buffer of their own would be a second large allocation, zeroed and faulted in
// for every block of every file opened.

void Field_Reader::i32_block(double* out, int n, const std::string& text)
{
    if (n <= 0) return;
    if (!fp_ || int64_t(n) * 4 > size_ - pos_) throw Field_Error{text};
    uint8_t b[kPieceBytes];
    for (size_t done = 0; done < size_t(n);) {
        const size_t count = std::min(size_t(n) - done, sizeof b / 4);
        bytes(b, count * 4, text);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* q = b + 4 * i;
            out[done + i] = double(int32_t(uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24));
        }
        done += count;
    }
}

void Field_Reader::f64_block(double* out, int n, const std::string& text)
{
    if (n <= 0) return;
    if (!fp_ || int64_t(n) * 8 > size_ - pos_) throw Field_Error{text};
    uint8_t b[kPieceBytes];
    for (size_t done = 0; done < size_t(n);) {
        const size_t count = std::min(size_t(n) - done, sizeof b / 8);
        bytes(b, count * 8, text);
        for (size_t i = 0; i < count; ++i) {
            const uint64_t bits = get_le(b + 8 * i, 8);
            std::memcpy(&out[done + i], &bits, 8);
        }
        done += count;
    }
}

} // namespace analysis_io
