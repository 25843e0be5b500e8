// Field-by-field binary access of the analysis files.
#include "analysis/Bin_Field_IO.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
        size_t i = Trunc_To_Int32_Le_Pairs(v, count, b);
        for (; i < count; ++i) {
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
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    size_ = int64_t(st.st_size);
    pos_ = 0;
    buf_at_ = buf_len_ = 0;
    if (!buf_) buf_ = std::make_unique<uint8_t[]>(kReadBuffer);
    return true;
}

bool Field_Reader::Close()
{
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
}

void Field_Reader::seek(int64_t at, const std::string& text)
{
    if (fd_ < 0 || at < 0 || at > size_) throw Field_Error{text};
    pos_ = at;
}

void Field_Reader::skip(int64_t n, const std::string& text)
{
    if (n < 0 || pos_ + n > size_) throw Field_Error{text};
    seek(pos_ + n, text);
}

bool Field_Reader::read_at(uint8_t* p, size_t n, int64_t at)
{
    while (n > 0) {
        const ssize_t got = ::pread(fd_, p, n, off_t(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got, n -= size_t(got), at += got;
    }
    return true;
}

void Field_Reader::bytes(void* p, size_t n, const std::string& text)
{
    if (fd_ < 0 || int64_t(n) > size_ - pos_) throw Field_Error{text};
    uint8_t* out = static_cast<uint8_t*>(p);
    while (n > 0) {
        if (pos_ >= buf_at_ && pos_ < buf_at_ + buf_len_) {
            const size_t k = std::min(n, size_t(buf_at_ + buf_len_ - pos_));
            std::memcpy(out, buf_.get() + (pos_ - buf_at_), k);
            out += k, n -= k, pos_ += int64_t(k);
        } else if (n >= kReadBuffer) {
            // A block at least as large as the buffer goes straight where it belongs.
            if (!read_at(out, n, pos_)) throw Field_Error{text};
            pos_ += int64_t(n);
            return;
        } else {
            const size_t want = size_t(std::min<int64_t>(int64_t(kReadBuffer), size_ - pos_));
            if (!read_at(buf_.get(), want, pos_)) throw Field_Error{text};
            buf_at_ = pos_, buf_len_ = int64_t(want);
        }
    }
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

// A block's bytes are read in one call straight into the upper half of the array they
// become (n doubles hold twice the n i32 of the file), then converted upward from its
// start in cache-sized pieces: each piece is moved out before the doubles written over it,
// and the doubles of a piece never reach the bytes of a later one. No buffer of its own,
// no second pass over the file's bytes, one read as a plain read of them makes; the copies
// are written from each converted piece while it is in the cache.

void Field_Reader::i32_block(double* out, int n, const std::string& text, double* copy_a, double* copy_b)
{
    if (n <= 0) return;
    if (fd_ < 0 || int64_t(n) * 4 > size_ - pos_) throw Field_Error{text};
    const size_t count = size_t(n);
    const uint8_t* const src = reinterpret_cast<const uint8_t*>(out) + 4 * count;
    try {
        bytes(reinterpret_cast<uint8_t*>(out) + 4 * count, 4 * count, text);
    } catch (...) {
        std::memset(out, 0, sizeof(double) * count);   // no file bytes left posing as samples
        throw;
    }
    int32_t piece[kPieceBytes / 4];
    constexpr size_t kPiece = sizeof piece / sizeof piece[0];
    for (size_t done = 0; done < count;) {
        const size_t k = std::min(count - done, kPiece);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(piece, src + 4 * done, 4 * k);
        } else {
            for (size_t i = 0; i < k; ++i) piece[i] = int32_t(uint32_t(get_le(src + 4 * (done + i), 4)));
        }
        double* const o = out + done;
        for (size_t i = 0; i < k; ++i) o[i] = double(piece[i]);
        if (copy_a) std::memcpy(copy_a + done, o, sizeof(double) * k);
        if (copy_b) std::memcpy(copy_b + done, o, sizeof(double) * k);
        done += k;
    }
}

void Field_Reader::f64_block(double* out, int n, const std::string& text)
{
    if (n <= 0) return;
    if (fd_ < 0 || int64_t(n) * 8 > size_ - pos_) throw Field_Error{text};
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
