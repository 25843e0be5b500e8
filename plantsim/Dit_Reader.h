// Reader of the binary .dit analysis file: two channels of time samples and the drive settings
// that the pipeline needs. Every count and offset of the file is checked against the bytes
// that are there before anything is handed to the caller.
#pragma once

#include "plantsim.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace plantsim {

inline constexpr std::size_t kDitRows = 32768;

// Random access to the bytes of one file (or of a buffer, for tests and fuzzing).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Copies n bytes from offset; false when they are not all there.
    virtual bool read(uint64_t offset, void* dst, std::size_t n) const = 0;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, void* dst, std::size_t n) const override;

private:
    const uint8_t* data_;
    std::size_t size_;
};

// What the reader hands over: the first 32768 samples of both blocks of the high-rate pair and
// the 27-value vector with the reader's 19 positions filled (the others 0).
struct DitContents {
    std::array<int32_t, kDitRows> block1{};
    std::array<int32_t, kDitRows> block2{};
    std::array<int32_t, 27> params{};
};

// The series text of a drive model code; "[error]unknown driver" for a code the reader refuses.
const char* Dit_Series_Text(uint32_t model_code);

// The parameter key of a file entry: "P2_04" for group 2 index 4, "H1_05" for group 8 index 5.
std::string Dit_Param_Key(uint16_t group, uint16_t index);

// True when the path's text after its last "." (the whole path without one) is exactly "dit".
bool Dit_Extension_Ok(const char* path);

// Walks the file's header, section table and sections; false when the file is refused.
bool Dit_Parse(const ByteSource& src, DitContents& out);

// The whole reader: path checks, parse, then the caller's rows and vector. Returns false, with
// nothing written, when the file is refused or the caller's tables are missing.
bool Dit_Read(const char* path, SampleRow* const* rows, DitParamVector* params);

} // namespace plantsim
