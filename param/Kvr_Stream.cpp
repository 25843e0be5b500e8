// The byte streams of the sectioned file classes and their field helpers.
#include "param/Kvr_Stream.h"

#include "platform/Error.h"

#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Big enough that most files go out in one write and a large one in a few, small enough
// to stay in the processor's cache while it is filled again.
constexpr size_t kGather = size_t(1024) << 10;

// The gather buffer of the thread's last stream, its pages already touched.
std::string& Spare_Gather_Buffer()
{
    thread_local std::string spare;
    return spare;
}

} // namespace

Kvr_Fd_Stream::Kvr_Fd_Stream(int fd) : fd_(fd)
{
    buf_.swap(Spare_Gather_Buffer());
    buf_.clear();
    buf_.reserve(kGather);
    spill_at_ = kGather;
    appending_ = fd_ >= 0 ? &buf_ : nullptr;
    if (fd_ < 0) err_ = EBADF;
    else written_ = int64_t(::lseek(fd_, 0, SEEK_CUR));
    if (written_ < 0) {
        err_ = errno;
        written_ = 0;
        appending_ = nullptr;
    }
}

Kvr_Fd_Stream::~Kvr_Fd_Stream()
{
    std::string& spare = Spare_Gather_Buffer();
    if (buf_.capacity() > spare.capacity()) {
        buf_.clear();
        spare.swap(buf_);
    }
}

void Kvr_Fd_Stream::Spill()
{
    const char* p = buf_.data();
    size_t left = buf_.size();
    while (err_ == 0 && left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err_ = n < 0 && errno != 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= size_t(n);
        written_ += n;
    }
    buf_.clear();
    if (err_ != 0) appending_ = nullptr;
}

size_t Kvr_Fd_Stream::Write(const void* src, size_t n)
{
    if (buf_.size() + n > spill_at_) Spill();
    if (err_ != 0) return 0;
    buf_.append(static_cast<const char*>(src), n);
    if (buf_.size() >= spill_at_) Spill();
    return err_ == 0 ? n : 0;
}

size_t Kvr_Fd_Stream::Read(void* dst, size_t n)
{
    Spill();
    if (err_ != 0) return 0;
    const ssize_t got = ::read(fd_, dst, n);
    if (got <= 0) return 0;
    written_ += got;
    return size_t(got);
}

bool Kvr_Fd_Stream::Seek(int64_t offset, int origin)
{
    Spill();
    if (err_ != 0) return false;
    const off_t to = ::lseek(fd_, off_t(offset), origin);
    if (to < 0) return false;
    written_ = int64_t(to);
    return true;
}

int64_t Kvr_Fd_Stream::Size()
{
    Spill();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return int64_t(st.st_size);
}

bool Kvr_Fd_Stream::Close()
{
    Spill();
    appending_ = nullptr;
    return err_ == 0;
}

size_t Kvr_Memory_Stream::Read(void* dst, size_t n)
{
    const int64_t pos = Position(), size = int64_t(buf_->size());
    if (pos >= size) return 0;
    const size_t k = std::min(n, size_t(size - pos));
    std::memcpy(dst, buf_->data() + pos, k);
    Move_To(pos + int64_t(k));
    return k;
}

const uint8_t* Kvr_Memory_Stream::Take_In_Place(size_t n)
{
    const int64_t pos = Position(), size = int64_t(buf_->size());
    if (pos > size || n > size_t(size - pos)) return nullptr;
    const auto* p = reinterpret_cast<const uint8_t*>(buf_->data()) + pos;
    Move_To(pos + int64_t(n));
    return p;
}

size_t Kvr_Memory_Stream::Write(const void* src, size_t n)
{
    if (!writable_) return 0;
    const int64_t pos = Position();
    const size_t end = size_t(pos) + n;
    if (size_t(pos) == buf_->size()) {
        // Written at the end, as a file being made is: appended without zeros first.
        buf_->append(static_cast<const char*>(src), n);
    } else {
        if (buf_->size() < end) buf_->resize(end, '\0');
        std::memcpy(buf_->data() + pos, src, n);
    }
    Move_To(int64_t(end));
    return n;
}

bool Kvr_Memory_Stream::Seek(int64_t offset, int origin)
{
    int64_t base = 0;
    if (origin == SEEK_CUR) base = Position();
    else if (origin == SEEK_END) base = int64_t(buf_->size());
    else if (origin != SEEK_SET) return false;
    const int64_t to = base + offset;
    // Positions beyond what any file could hold are refused like a failing fseek.
    if (to < 0 || to > (int64_t(1) << 40)) return false;
    Move_To(to);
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

void Write_Failed(std::string_view text) { throw platform::app_error(std::string(text)); }

} // namespace kvr_io
