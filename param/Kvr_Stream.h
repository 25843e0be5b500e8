// The byte stream under the sectioned file classes: a buffered binary file or bytes held in
// memory, read and written at a position that seek and tell move and report as offsets from
// the start. Memory streams let the readers run on bytes that never were a file (tests and
// fuzz targets).
//
// The field helpers below read and write one little-endian field at a time and throw
// platform::app_error with the field's own failure text when the bytes are not there, so a
// section operation catches one exception and reports where the file broke off. Every
// count, length or skip taken from a file is checked with Need_Bytes or Skip_Bytes against
// the bytes the stream still holds before anything is allocated, looped on or sought.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Kvr_Stream {
public:
    virtual ~Kvr_Stream() = default;
    // Bytes actually read or written (fewer at the end of the data or on an error).
    virtual size_t Read(void* dst, size_t n) = 0;
    virtual size_t Write(const void* src, size_t n) = 0;
    // origin: SEEK_SET, SEEK_CUR or SEEK_END. A position past the end is allowed (as in a
    // file); a negative one fails.
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;
    // The length of the data as it stands now.
    virtual int64_t Size() = 0;
    // Writes out what is buffered and ends the stream; false when that failed.
    virtual bool Close() = 0;
    // The system's error number of the first write, seek or close that failed (0: none, or
    // a stream that is no file).
    virtual int System_Error() const { return 0; }
    // The next n bytes where the stream already holds them, the position moved past them;
    // null (and the position unchanged) when fewer follow or the stream keeps no bytes of
    // its own. The bytes stay valid until the stream is written to or goes.
    virtual const uint8_t* Take_In_Place(size_t) { return nullptr; }
    // A writer that knows how many bytes it will write in all says so before it starts; a
    // stream that grows in memory makes room for them at once.
    virtual void Expect_Size(size_t) {}

    // The bytes from the position to the end (0 when the position lies past the end).
    int64_t Remaining();

    // Bytes in memory that the stream writes at their end: the field helpers append to
    // them directly, without a call for every field (a file holds hundreds of thousands).
    // Null for every other stream, and at any other position.
    std::string* Appending() const { return appending_; }
    // The same bytes, with room for n more within what the stream gathers: a gathering
    // stream writes out what it holds first, so that its buffer never grows (a grown buffer
    // is fresh memory to fault in and copy into). Null as Appending(), and when that
    // write-out failed.
    std::string* Appending(size_t n)
    {
        if (appending_ && appending_->size() + n > spill_at_) Spill();
        return appending_;
    }
    // Told by the field helpers after they appended: a stream that gathers its bytes for a
    // file writes them out once it holds enough.
    void Appended()
    {
        if (appending_->size() >= spill_at_) Spill();
    }

protected:
    // Writes out the bytes gathered so far (the streams that gather any).
    virtual void Spill() {}

    std::string* appending_ = nullptr;
    size_t spill_at_ = SIZE_MAX;
};

// A buffered binary file (stdio). Open returns null when the file cannot be opened.
class Kvr_File_Stream final : public Kvr_Stream {
public:
    static std::unique_ptr<Kvr_File_Stream> Open(const std::string& name, const std::string& mode);
    ~Kvr_File_Stream() override;
    size_t Read(void* dst, size_t n) override;
    size_t Write(const void* src, size_t n) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() override;
    int64_t Size() override;
    bool Close() override;
    int System_Error() const override { return err_; }

private:
    explicit Kvr_File_Stream(std::FILE* f) : f_(f) {}
    // Keeps the first failure's number (the disk full, the file too large ...).
    void Note_Failure();
    std::FILE* f_;
    int err_ = 0;
};

// A file that is only written, through an open descriptor that the stream neither owns nor
// closes (a Whole_File's): the bytes are gathered in a buffer of a megabyte,
// which the field helpers append to directly, and written out before it would overflow,
// at a seek, a read, a size and at Close. A failed write-out is kept: every later write
// then fails (the field after it names itself), and so does Close, with the system's
// reason. The buffer is kept by the thread for its next stream: a new megabyte for every
// save is a megabyte of fresh pages faulted in and given back each time.
class Kvr_Fd_Stream final : public Kvr_Stream {
public:
    explicit Kvr_Fd_Stream(int fd);
    ~Kvr_Fd_Stream() override;
    size_t Read(void* dst, size_t n) override;
    size_t Write(const void* src, size_t n) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() override { return written_ + int64_t(buf_.size()); }
    int64_t Size() override;
    bool Close() override;
    int System_Error() const override { return err_; }

private:
    void Spill() override;

    int fd_;
    std::string buf_;
    int64_t written_ = 0;   // the descriptor's offset: what was written out before buf_
    int err_ = 0;
};

// Bytes in memory, shared with whoever made the stream so that written bytes can be taken
// out after the stream is closed. A read-only stream refuses writes.
class Kvr_Memory_Stream final : public Kvr_Stream {
public:
    explicit Kvr_Memory_Stream(std::shared_ptr<std::string> bytes, bool writable = false)
        : buf_(std::move(bytes)), writable_(writable)
    {
        Move_To(0);
    }
    size_t Read(void* dst, size_t n) override;
    size_t Write(const void* src, size_t n) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() override { return Position(); }
    int64_t Size() override { return int64_t(buf_->size()); }
    bool Close() override { return true; }
    const uint8_t* Take_In_Place(size_t n) override;
    void Expect_Size(size_t n) override
    {
        if (writable_) buf_->reserve(n);
    }

private:
    // While the stream appends (Appending() set), its position is the end of its bytes,
    // however many the helpers appended; else pos_.
    int64_t Position() const { return appending_ ? int64_t(buf_->size()) : pos_; }
    void Move_To(int64_t to)
    {
        pos_ = to;
        appending_ = writable_ && to == int64_t(buf_->size()) ? buf_.get() : nullptr;
    }

    std::shared_ptr<std::string> buf_;
    bool writable_;
    int64_t pos_ = 0;
};

namespace kvr_io {

// Each throws platform::app_error(text) when the field cannot be read or written whole.
// The text is only made into a string then: the helpers run once per field of a file.
void Read_Bytes(Kvr_Stream& s, void* dst, size_t n, std::string_view text);
// The next n bytes: in place where the stream holds them (the records of a loaded file are
// decoded where they lie, not copied out first), else read into `spare`. Valid until the
// stream is written to or `spare` changes.
const uint8_t* Read_Block(Kvr_Stream& s, size_t n, std::vector<uint8_t>& spare, std::string_view text);
uint8_t Read_U8(Kvr_Stream& s, std::string_view text);
uint16_t Read_U16(Kvr_Stream& s, std::string_view text);
int16_t Read_I16(Kvr_Stream& s, std::string_view text);
uint32_t Read_U32(Kvr_Stream& s, std::string_view text);
int32_t Read_I32(Kvr_Stream& s, std::string_view text);
// Moves forward over n reserved bytes; fails when n is negative or the stream holds fewer
// than n bytes after the position (a skip never moves backwards or past the end).
void Skip_Bytes(Kvr_Stream& s, int64_t n, std::string_view text);
// Fails unless at least n bytes follow the position: the check of a count read from the
// stream before it is allocated or looped on.
void Need_Bytes(Kvr_Stream& s, uint64_t n, std::string_view text);

// n little-endian 16-bit words from their bytes: a plain copy on a little-endian machine
// (the byte-by-byte form is not made one by the compiler, and files have thousands).
inline void Words_From_LE(uint16_t* dst, const uint8_t* src, size_t n)
{
    if constexpr (std::endian::native == std::endian::little) {
        if (n) std::memcpy(dst, src, 2 * n);
    } else {
        for (size_t i = 0; i < n; ++i) dst[i] = uint16_t(src[2 * i] | src[2 * i + 1] << 8);
    }
}

// N consecutive little-endian words (16 or 32 bits) in one read.
template <size_t N> std::array<uint16_t, N> Read_U16_Array(Kvr_Stream& s, std::string_view text)
{
    uint8_t b[2 * N];
    Read_Bytes(s, b, sizeof b, text);
    std::array<uint16_t, N> w;
    Words_From_LE(w.data(), b, N);
    return w;
}

template <size_t N> std::array<uint32_t, N> Read_U32_Array(Kvr_Stream& s, std::string_view text)
{
    uint8_t b[4 * N];
    Read_Bytes(s, b, sizeof b, text);
    std::array<uint32_t, N> w{};
    for (size_t i = 0; i < N; ++i)
        w[i] = uint32_t(b[4 * i]) | uint32_t(b[4 * i + 1]) << 8 | uint32_t(b[4 * i + 2]) << 16 |
               uint32_t(b[4 * i + 3]) << 24;
    return w;
}

// Throws platform::app_error(text): a field that could not be written whole.
[[noreturn]] void Write_Failed(std::string_view text);

inline void Write_Bytes(Kvr_Stream& s, const void* src, size_t n, std::string_view text)
{
    if (std::string* to = s.Appending(n)) {
        // A field of a few bytes goes in byte by byte, inline: appended as a run, each
        // cost a call into the library.
        const char* p = static_cast<const char*>(src);
        if (n <= 8)
            for (size_t i = 0; i < n; ++i) to->push_back(p[i]);
        else
            to->append(p, n);
        s.Appended();
        return;
    }
    if (n && s.Write(src, n) != n) Write_Failed(text);
}

inline void Write_U16(Kvr_Stream& s, uint16_t v, std::string_view text)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Write_Bytes(s, b, 2, text);
}

inline void Write_U32(Kvr_Stream& s, uint32_t v, std::string_view text)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Write_Bytes(s, b, 4, text);
}

} // namespace kvr_io
