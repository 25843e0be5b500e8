// The companion link's frame reader (see Tolvo_Frame.h).
#include "main/Tolvo_Frame.h"

#include "app/ErrMsg.h"

#include <algorithm>

namespace tolvo {

namespace {

void put32(uint8_t* p, uint32_t v)
{
    // Shifting keeps the byte order independent of the host. 604817 is 0x00093A91 and becomes 91
    // 3A 09 00.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const uint8_t* p)
{
    uint32_t v = 0;
    // Starts with the highest byte, p[3], so that each shift moves the earlier bytes up; it undoes
    // put32.
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

} // namespace

std::array<uint8_t, Frame_Bytes> Pack_Frame(const Frame& f)
{
    std::array<uint8_t, Frame_Bytes> out{};
    put32(out.data(), f.Msg);
    put32(out.data() + 4, f.WParam);
    put32(out.data() + 8, f.LParam);
    return out;
}

Frame Unpack_Frame(const uint8_t* bytes)
{
    return Frame{get32(bytes), get32(bytes + 4), get32(bytes + 8)};
}

Frame_Reader::Frame_Reader(uint32_t companion_msg, Log_Fn log) : msg_(companion_msg), log_(std::move(log))
{
    if (!log_) log_ = [](const std::string& text) { ErrMsg::Log_Trace(text); };
}

std::vector<Frame_Reader::Item> Frame_Reader::Feed(const uint8_t* data, size_t size)
{
    std::vector<Item> out;
    while (size > 0) {
        // fill_ is below Frame_Bytes whenever the loop gets here, so take is at least 1 and the
        // loop ends. Pieces of 7 and 10 bytes: the first leaves fill_ at 7, the second gives 5
        // bytes to complete the frame, and its other 5 start the next one.
        const size_t take = std::min(size, Frame_Bytes - fill_);
        std::copy(data, data + take, buf_.begin() + static_cast<std::ptrdiff_t>(fill_));
        fill_ += take;
        data += take;
        size -= take;
        if (fill_ < Frame_Bytes) break;
        fill_ = 0;
        Item item{Unpack_Frame(buf_.data()), false};
        item.Companion = item.frame.Msg == msg_;
        if (!item.Companion)
            log_("Companion link: message " + std::to_string(item.frame.Msg) + " (WParam=" +
                 std::to_string(item.frame.WParam) + ") is not the companion message " + std::to_string(msg_) +
                 ", ignored");
        out.push_back(item);
    }
    return out;
}

bool Frame_Reader::Finish()
{
    // A connection that ends exactly between two frames is a normal end and logs nothing.
    if (fill_ == 0) return false;
    log_("Companion link: short frame of " + std::to_string(fill_) + " bytes at the end of a connection, ignored");
    fill_ = 0;
    return true;
}

} // namespace tolvo
