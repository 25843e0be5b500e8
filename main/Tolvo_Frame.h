// The frames of the companion program's link: three little-endian 32-bit words (message
// number, WParam, LParam), the form a window message takes on a local socket. A reader
// takes the bytes of one connection as the socket hands them over, in pieces of any size,
// and gives back each complete frame; a frame whose number is not the companion message,
// and the bytes left over when the connection ends (a short frame), are logged and dropped.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvo {

constexpr size_t Frame_Bytes = 12;

struct Frame {
    uint32_t Msg = 0;
    uint32_t WParam = 0;
    uint32_t LParam = 0;
    bool operator==(const Frame&) const = default;
};

std::array<uint8_t, Frame_Bytes> Pack_Frame(const Frame& f);
// Exactly Frame_Bytes bytes.
Frame Unpack_Frame(const uint8_t* bytes);

using Log_Fn = std::function<void(const std::string&)>;

class Frame_Reader {
public:
    struct Item {
        Frame frame;
        bool Companion = false;   // false: another message number, logged and to be ignored
    };

    // log: where dropped frames are reported (empty: the program's log).
    explicit Frame_Reader(uint32_t companion_msg, Log_Fn log = {});

    // Takes the next bytes of the connection and returns the frames they complete, in
    // order. Every complete frame is returned (so the sender can be acknowledged), those
    // of another number marked and logged.
    std::vector<Item> Feed(const uint8_t* data, size_t size);
    // The connection ended: bytes of an unfinished frame are a short frame, logged and
    // dropped. True when there were any.
    bool Finish();
    size_t Pending() const { return fill_; }

private:
    uint32_t msg_;
    Log_Fn log_;
    std::array<uint8_t, Frame_Bytes> buf_{};
    size_t fill_ = 0;
};

} // namespace tolvo
