// The drive's low-rate scope as it answers function 0x64: one 65-byte frame per request,
// a label byte counting modulo 256 and eight sample sets of four 16-bit words. Written
// from the drive's side: the drive samples four words per set, and a 32-bit channel is the
// word at its place with the word of the channel two places on as its high half.
//
// Words of one set, low byte first, at set bytes 0, 2, 4 and 6: channel 0, channel 2,
// channel 1, channel 3. The word of channel c in the i-th set the drive sent (counted
// from 0 over all frames, lost ones included) is word(c, i), so a test computes what a
// queue must hold without reading a frame.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace sim {

class Low_Scope_Source {
public:
    // What happens to one request (counted from 0 in the order the drive takes them).
    enum class Fault {
        None,
        Skip_Label,   // a frame is lost before this one: label and samples skip one frame
        FF_Set0,      // every word of set 0 is FF FF
        Refuse,       // exception reply (code 4): no frame, label and samples kept
    };

    // The 16-bit word of channel c (0 to 3) in set i. Channels 2 and 3 carry words with
    // the top bit set, so an unsigned and a signed reading tell apart.
    static uint16_t word(int channel, uint32_t set_index)
    {
        static const uint16_t base[4] = {0x0100, 0x0200, 0xA000, 0xF000};
        return uint16_t(base[channel & 3] + set_index * uint32_t(37 + 2 * channel));
    }
    // The set byte at which channel c's word lies.
    static int place(int channel) { return channel == 0 ? 0 : channel == 1 ? 4 : channel == 2 ? 2 : 6; }

    // Starts the label at this value (the first frame carries it).
    void set_first_label(uint8_t l) { label_ = l; }
    void plan(int request, Fault f) { plan_[request] = f; }

    // The answer PDU (station, function, data) to a 0x64 request.
    std::vector<uint8_t> answer(uint8_t station);

    int requests() const { return requests_; }
    uint32_t sets_sent() const { return next_set_; }

private:
    std::map<int, Fault> plan_;
    int requests_ = 0;
    uint8_t label_ = 0;
    uint32_t next_set_ = 0;
};

} // namespace sim
