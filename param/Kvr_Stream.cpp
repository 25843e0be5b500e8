// The byte streams of the sectioned file classes and their field helpers.
#include "param/Kvr_Stream.h"

#include "platform/Error.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

int64_t Kvr_Stream::Remaining()
{
    const int64_t pos = Tell();
    const int64_t size = Size();
    return (pos < 0 || size <= pos) ? 0 : size - pos;
}

std::unique_ptr<Kvr_File_Stream> Kvr_File_Stream::Open(const std::string& name, const std::string& mode)
{
    std::FILE* f = std::fopen(name.c_str(), mode.c_str());
    if (!f) return nullptr;
    // A folder opens for reading on POSIX systems but is no file.
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return std::unique_ptr<Kvr_File_Stream>(new Kvr_File_Stream(f));
}

Kvr_File_Stream::~Kvr_File_Stream()
{
    if (f_) std::fclose(f_);
}

size_t Kvr_File_Stream::Read(void* dst, size_t n) { return f_ ? std::fread(dst, 1, n, f_) : 0; }

void Kvr_File_Stream::Note_Failure()
{
    if (err_ == 0) err_ = errno != 0 ? errno : EIO;
}

size_t Kvr_File_Stream::Write(const void* src, size_t n)
{
    if (!f_) return 0;
    errno = 0;
    const size_t done = std::fwrite(src, 1, n, f_);
    if (done < n) Note_Failure();
    return done;
}

bool Kvr_File_Stream::Seek(int64_t offset, int origin)
{
    if (!f_) return false;
    // A seek writes out what is buffered first, and that may be where the disk is full.
    errno = 0;
    const bool ok = ::fseeko(f_, off_t(offset), origin) == 0;
    if (!ok && offset >= 0) Note_Failure();
    return ok;
}

int64_t Kvr_File_Stream::Tell() { return f_ ? int64_t(::ftello(f_)) : -1; }

int64_t Kvr_File_Stream::Size()
{
    if (!f_) return 0;
    std::fflush(f_);
    struct stat st {};
    if (::fstat(::fileno(f_), &st) != 0) return 0;
    return int64_t(st.st_size);
}

bool Kvr_File_Stream::Close()
{
    if (!f_) return true;
    errno = 0;
    const int rc = std::fclose(f_);
    f_ = nullptr;
    if (rc != 0) Note_Failure();
    return rc == 0;
}

size_t Kvr_Memory_Stream::Read(void* dst, size_t n)
{
    const int64_t size = int64_t(buf_->size());
    if (pos_ >= size) return 0;
    const size_t k = std::min(n, size_t(size - pos_));
    std::memcpy(dst, buf_->data() + pos_, k);
    pos_ += int64_t(k);
    return k;
}

const uint8_t* Kvr_Memory_Stream::Take_In_Place(size_t n)
{
    const int64_t size = int64_t(buf_->size());
    if (pos_ > size || n > size_t(size - pos_)) return nullptr;
    const auto* p = reinterpret_cast<const uint8_t*>(buf_->data()) + pos_;
    pos_ += int64_t(n);
    return p;
}

size_t Kvr_Memory_Stream::Write(const void* src, size_t n)
{
    if (!writable_) return 0;
    const size_t end = size_t(pos_) + n;
    if (size_t(pos_) == buf_->size()) {
        // Written at the end, as a file being made is: appended without zeros first.
        buf_->append(static_cast<const char*>(src), n);
        pos_ = int64_t(end);
        return n;
    }
    if (buf_->size() < end) buf_->resize(end, '\0');
    std::memcpy(buf_->data() + pos_, src, n);
    pos_ = int64_t(end);
    return n;
}

bool Kvr_Memory_Stream::Seek(int64_t offset, int origin)
{
    int64_t base = 0;
    if (origin == SEEK_CUR) base = pos_;
    else if (origin == SEEK_END) base = int64_t(buf_->size());
    else if (origin != SEEK_SET) return false;
    const int64_t to = base + offset;
    // Positions beyond what any file could hold are refused like a failing fseek.
    if (to < 0 || to > (int64_t(1) << 40)) return false;
    pos_ = to;
    return true;
}

namespace kvr_io {

void Read_Bytes(Kvr_Stream& s, void* dst, size_t n, std::string_view text)
{
    if (s.Read(dst, n) != n) throw platform::app_error(std::string(text));
}

const uint8_t* Read_Block(Kvr_Stream& s, size_t n, std::vector<uint8_t>& spare, std::string_view text)
{
    if (const uint8_t* p = s.Take_In_Place(n)) return p;
    spare.resize(n);
    Read_Bytes(s, spare.data(), n, text);
    return spare.data();
}

uint8_t Read_U8(Kvr_Stream& s, std::string_view text)
{
    uint8_t b = 0;
    Read_Bytes(s, &b, 1, text);
    return b;
}

uint16_t Read_U16(Kvr_Stream& s, std::string_view text)
{
    uint8_t b[2];
    Read_Bytes(s, b, 2, text);
    return uint16_t(b[0] | b[1] << 8);
}

int16_t Read_I16(Kvr_Stream& s, std::string_view text) { return int16_t(Read_U16(s, text)); }

uint32_t Read_U32(Kvr_Stream& s, std::string_view text)
{
    uint8_t b[4];
    Read_Bytes(s, b, 4, text);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

int32_t Read_I32(Kvr_Stream& s, std::string_view text) { return int32_t(Read_U32(s, text)); }

void Skip_Bytes(Kvr_Stream& s, int64_t n, std::string_view text)
{
    if (n < 0 || n > s.Remaining() || !s.Seek(n, SEEK_CUR)) throw platform::app_error(std::string(text));
}

void Need_Bytes(Kvr_Stream& s, uint64_t n, std::string_view text)
{
    if (n > uint64_t(s.Remaining())) throw platform::app_error(std::string(text));
}

void Write_Bytes(Kvr_Stream& s, const void* src, size_t n, std::string_view text)
{
    if (n && s.Write(src, n) != n) throw platform::app_error(std::string(text));
}

void Write_U16(Kvr_Stream& s, uint16_t v, std::string_view text)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Write_Bytes(s, b, 2, text);
}

void Write_U32(Kvr_Stream& s, uint32_t v, std::string_view text)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Write_Bytes(s, b, 4, text);
}

} // namespace kvr_io
