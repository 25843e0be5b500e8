#include "update/Firmware_Image.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace encfw {

void BuildCrc16Table(uint16_t table[256])
{
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
        table[i] = c;
    }
}

uint16_t CalcCrc16(const uint8_t* data, size_t length)
{
    static const auto table = [] {
        std::vector<uint16_t> t(256);
        BuildCrc16Table(t.data());
        return t;
    }();
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) crc = uint16_t((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

namespace {

// Reads up to `cap` bytes of a regular file. Anything else named like an image (a folder,
// a FIFO, a device, a socket) is refused: a FIFO without a writer would hold the open or
// the read for ever, and a device may never end. The type is checked by name before
// anything is opened, and again on the opened descriptor, so a name replaced in between
// is refused too; O_NONBLOCK keeps that open from waiting for a FIFO's writer.
bool read_regular_file(const std::filesystem::path& file, uint8_t* buf, size_t cap, size_t& got)
{
    got = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    while (ok && got < cap) {
        const ssize_t k = ::read(fd, buf + got, cap - got);
        if (k > 0) got += size_t(k);
        else if (k == 0) break;
        else if (errno != EINTR) ok = false;
    }
    ::close(fd);
    return ok;
}

} // namespace

Image_Import import_image(const std::filesystem::path& file)
{
    Image_Import r;
    const std::string name = file.string();
    std::vector<uint8_t> bytes(kImageBytes);
    size_t got = 0;
    if (!read_regular_file(file, bytes.data(), bytes.size(), got)) {
        r.status = "File: " + name + "\ncannot be read";
        return r;
    }
    if (got < kImageBytes) {
        r.status = "File: " + name + "\nhas " + std::to_string(got) + " bytes, an image needs " +
                   std::to_string(kImageBytes);
        return r;
    }
    r.words.resize(kImageWords);
    for (size_t i = 0; i < kImageWords; ++i) r.words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    r.checksum = CalcCrc16(bytes.data(), kImageBytes - 2);
    char tail[32];
    std::snprintf(tail, sizeof tail, "\nchecksum: 0x%04X", unsigned(r.checksum));
    r.status = "File: " + name + tail;
    r.ok = true;
    return r;
}

std::vector<uint8_t> image_bytes(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> b;
    b.reserve(words.size() * 2);
    for (uint16_t w : words) {
        b.push_back(uint8_t(w));
        b.push_back(uint8_t(w >> 8));
    }
    return b;
}

} // namespace encfw
