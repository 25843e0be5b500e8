// Field-by-field binary reading and writing for the analysis files: every field is one
// call that either moves all its bytes or fails with the field's own text. The writer
// buffers into a crash-safe whole-file guard (nothing reaches the target before the last
// field and the commit); the reader never reads, seeks or skips past the file's end.
#pragma once
#include "app/Num_Utils.h"
#include "platform/WholeFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace analysis_io {

// A failure with the text of the field or step that failed.
struct Field_Error {
    std::string text;
};


class Field_Writer {
public:
    // Creates the temporary file beside the target; false when it cannot be made.
    explicit Field_Writer(const std::string& target) : file_(target) {}
    bool Create() { return !file_.Create().empty(); }

    void bytes(const void* p, size_t n, const char* text);
    void u16(uint16_t v, const char* text);
    void i16(int16_t v, const char* text) { u16(uint16_t(v), text); }
    void u32(uint32_t v, const char* text);
    void i32(int32_t v, const char* text) { u32(uint32_t(v), text); }
    void f64(double v, const char* text);
    void zeros(size_t n, const char* text);
    // Every sample truncated to an i32, as one field.
    void i32_block(const double* values, int n, const char* text);
    void f64_block(const double* values, int n, const char* text);
    // Flushes and makes the file the target; false (the target untouched) when that fails.
    bool Commit();
    const std::string& Error() const { return file_.Error(); }

private:
    void flush(const char* text);
    platform::Whole_File file_;
    std::vector<uint8_t> buf_;
};

class Field_Reader {
public:
    ~Field_Reader() { Close(); }
    bool Open(const std::string& path);
    bool Close();   // false when the close failed
    int64_t Size() const { return size_; }
    int64_t Pos() const { return pos_; }
    int64_t Remaining_From(int64_t at) const { return at >= size_ ? 0 : size_ - at; }

    void seek(int64_t at, const std::string& text);
    void skip(int64_t n, const std::string& text);
    void bytes(void* p, size_t n, const std::string& text);
    uint16_t u16(const std::string& text);
    int16_t i16(const std::string& text) { return int16_t(u16(text)); }
    uint32_t u32(const std::string& text);
    int32_t i32(const std::string& text) { return int32_t(u32(text)); }
    double f64(const std::string& text);
    // n i32 samples (n already checked against the bytes there) as doubles into `out`,
    // and into `copy_a` and `copy_b` where given (other arrays of at least n points).
    void i32_block(double* out, int n, const std::string& text, double* copy_a = nullptr, double* copy_b = nullptr);
    void f64_block(double* out, int n, const std::string& text);

private:
    // n bytes from offset `at` of the file; false when they cannot all be read.
    bool read_at(uint8_t* p, size_t n, int64_t at);

    // The file is read through a buffer of its own that seeks and skips only move in: the
    // fields of a file's header and tables cost a read or two, not a call per field.
    static constexpr size_t kReadBuffer = size_t(1) << 16;
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t pos_ = 0;
    std::unique_ptr<uint8_t[]> buf_;
    int64_t buf_at_ = 0, buf_len_ = 0;   // the file's bytes the buffer holds
};

// The padding after L bytes of records: 1 to 16 zero bytes, never 0.
inline int padding_of(int64_t len)
{
    return int(16 - len % 16);
}

} // namespace analysis_io
