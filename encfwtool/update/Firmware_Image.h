// The encoder firmware image: 40,960 bytes, ten pages of 2,048 16-bit words, each word
// from two file bytes, low byte first. Its import and the checksum shown for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace encfw {

constexpr size_t kImageBytes = 40960;
constexpr size_t kImageWords = kImageBytes / 2;
constexpr int kImagePages = 10;
constexpr int kPageWords = 2048;

// The 256-entry table of CRC-16/ARC (reflected polynomial 0xA001).
void BuildCrc16Table(uint16_t table[256]);
// CRC-16/ARC: initial value 0, reflected, no final XOR; 0xBB3D over "123456789".
uint16_t CalcCrc16(const uint8_t* data, size_t length);

struct Image_Import {
    bool ok = false;
    std::vector<uint16_t> words;   // kImageWords words when ok
    uint16_t checksum = 0;         // CRC-16/ARC of all but the last two bytes
    // The status text: the path and the checksum, or the path and why it was refused.
    std::string status;
};

// Reads the first kImageBytes bytes of the file. A file that cannot be opened or read,
// that is not a regular file (a folder, a FIFO, a device), or has fewer bytes, is refused
// (the status names the path, and the byte count for a short file); the rest of a longer
// file is ignored.
Image_Import import_image(const std::filesystem::path& file);

// The image as the file bytes, low byte first.
std::vector<uint8_t> image_bytes(const std::vector<uint16_t>& words);

} // namespace encfw
