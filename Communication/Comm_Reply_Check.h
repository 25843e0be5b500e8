// Whether a Modbus reply answers the request it is taken for. No framing tags an answer
// with its request, so a reply is taken only when everything the request fixes holds:
// the station, the function (or its exception form), the byte count and the frame length
// a reply to it has, and, while an answer given up on may still come, for a write the
// address, value or count it echoes. A reply of another station, another request or cut
// from two frames fails here even when its check code happens to match.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class Reply_Verdict {
    Ok,          // the reply the request asks for
    Exception,   // the drive's exception reply to this request (code in exc_code)
    Station,     // another station answered
    Function,    // the answer to another function
    Byte_Count,  // a read reply whose byte count is not the one asked for
    Length,      // the frame is not as long as a reply to this request is
    Echo,        // a write reply that echoes another address, value or count
};

// req: the request as sent (station, function, data; without its check code), req_len
// bytes. rep: the reply's station, function and data (without its check code), rep_len
// bytes. A request to station 255 (a drive whose station is not known yet) takes the
// answer of any station. Knows the reads 0x03 and 0xFE and the writes 0x06 and 0x10; for any other
// function only the station, the function and the exception form are checked.
// owed: the reply pays an earlier try of the request (BASE_COMM's ledger). Only then is a
// write's echo compared: the drive's documents compare none, but a write reported done on
// the echo of a write given up on would be a failure reported as success. A copy of an
// earlier write's echo that comes while the next write of that station and function waits
// pays that write's waiting try and is taken: the known limit (BASE_COMM's ledger).
Reply_Verdict Comm_Check_Reply(const uint8_t* req, int req_len, const uint8_t* rep, int rep_len, uint8_t& exc_code,
                               bool owed);

// Whether a whole reply, its check code holding, is one the request takes as its answer
// (the arguments of Comm_Check_Reply, earlier: it answers an earlier try of the
// request): Ok, or the drive's exception reply to it. Another byte count or length (and
// another echo, for a reply that pays an earlier try) is the answer of another request of
// the same station and function, which the ledger pays to no try of this request.
bool Comm_Reply_Taken(const uint8_t* req, int req_len, const uint8_t* rep, int rep_len, bool earlier);

// The link's step number for a verdict other than Ok (the steps the links share:
// 206 length, 207 byte count, 208 exception, 209 function, 210 station, 213 echo).
int Comm_Reply_Step(Reply_Verdict v);

// The bytes of a Modbus ASCII frame (":" hex pairs, CR LF) into out (at most cap bytes);
// the number of bytes, the LRC byte included, or -1 when the text is not such a frame.
int Comm_ASCII_Bytes(const uint8_t* text, int n, uint8_t* out, int cap);

// ---- where a reply ends in the bytes that came ----
// A link that reads its replies itself (the Modbus serial link, the two Modbus/TCP links)
// may find an answer owed to an earlier try ahead of the one it waits for, or behind it:
// it cuts the replies from what came, one after the other, to pay each to its try.
struct Reply_Cut {
    int size = 0;        // > 0: the frame's bytes from the start; 0: more are needed; < 0: no frame starts here
    bool good = false;   // its check code holds (a framing without one: always)
    uint32_t key = 0;    // the station and function it answers (Comm_Key), 0 when not known
    // size 0: the bytes the frame still lacks as far as its head tells (the RTU and ASCII
    // cuts; at least 1): the rest of its length once the head gives it, else the bytes up
    // to where the head gives it. A reader asks for no more, so a read never waits past
    // the frame's end for bytes that are not part of it.
    int need = 0;
};

// ---- which request a reply can answer ----
// A Modbus reply names the station that sent it and the function it answers (its
// exception form too): the answer owed to an identity request can never be a write's
// echo. The ledger of answers owed (BASE_COMM) pays a reply only to a try that asked that
// station and function, so a request the drive left unanswered (a function it does not
// know, a try it dropped) does not take the next request's answers. 0 stands for "not
// known": a try of it takes a reply of any key, and a reply of it (too short to name a
// station) pays no try at all.
uint32_t Comm_Key(uint8_t station, uint8_t function);
// Whether a reply with key `answer` can answer a try that asked `asked`: the same function
// and station, or a try to station 255 (a drive whose station is not known yet), or
// either key not known (the ledger pays a reply without a key to no try before it asks).
bool Comm_Key_Answers(uint32_t asked, uint32_t answer);
// The key of a Modbus frame in each framing, read alike from a request and its reply (0
// when the frame is too short to carry a station and a function): RTU (station,
// function; also the threaded serial link's wrapping, which no plain frame of station
// 254 is taken for), ASCII (":" and hex), Modbus/TCP (after the 6-byte header), the
// multi-axis Ethernet drive's (after 0xFE, L and the type byte, its two check bytes
// behind them).
uint32_t Comm_Key_RTU(const uint8_t* b, int n);
uint32_t Comm_Key_ASCII(const uint8_t* b, int n);
uint32_t Comm_Key_MBAP(const uint8_t* b, int n);
uint32_t Comm_Key_RTU_TCP(const uint8_t* b, int n);
// A Modbus/TCP reply: the 6-byte header and the bytes its length field gives (at most a
// Modbus frame of 1,024 bytes).
Reply_Cut Comm_Cut_MBAP(const uint8_t* b, int n);
// A reply of the multi-axis Ethernet drive: 0xFE, L (two bytes, high first), the type
// byte, the Modbus reply, the two check bytes over the type byte and the reply.
Reply_Cut Comm_Cut_RTU_TCP(const uint8_t* b, int n);
// A Modbus RTU reply, its length by its function: the exception form 5 bytes, the reads
// (0x03, 0x67, 0xF0, 0xF6) 5 + their byte count, the writes (0x06, 0x10, 0xF5) 8; the
// reply in the threaded serial link's wrapping (0xFE and a length byte of 8 or 11) as its
// length byte gives; any other frame starting with 0xFE is one of station 254. A function
// whose reply's length its bytes do not give starts no frame.
Reply_Cut Comm_Cut_RTU(const uint8_t* b, int n);
// A Modbus ASCII reply: ':' to CR LF (at most 513 characters), its LRC checked. Its length
// as the head gives it (for `need`) is the RTU frame's in hexadecimal pairs, ':' and CR LF:
// 2 x (RTU length) + 1.
Reply_Cut Comm_Cut_ASCII(const uint8_t* b, int n);

// ---- a frame head that reaches past what came ----
// The stream links (HCT, HCTL, HLLT, HLT) cut their frames from the bytes as the receive
// loop reads them: a marker, a length (or a scope frame's known size), the frame and its
// check. A head whose length reaches past what came is, as the framing has it, a frame
// still arriving: the loop waits for the rest of it, and the bytes that came of it are
// never searched for a frame of their own (a marker byte, a length and a run of zeros in
// a scope frame's data pass the HCT and HLLT checks as a whole reply).
//
// The one departure from that wait: a head is given up (its marker skipped and the bytes
// behind it cut again) once it cannot be a frame still arriving, because its check failed
// once its bytes came, or because it is still short when more time has passed since its
// first byte came than its whole length takes on the line plus the link's gap (the
// longest a drive's frame stalls on that line: each link states its gap and its measure).
// The wait of the framing alone held the replies behind a frame cut short on the line
// until that frame's length was filled (up to 4,101 bytes), and then cut them all at
// once, seconds late, to be paid to later tries: one read took another's value. A real
// frame delayed past the gap is lost, counted as the framing counts a frame that fails
// its check. The time is measured from the head's first byte, not from the last byte
// that came: replies coming one behind the other, less than a gap apart, would else
// hold a false head (and the replies behind it) until its length was filled.
//
// With that, every stream link holds to these (its fuzz target checks them, cutting at
// random points with the loops' clock):
//   (a) every whole frame that passes its check, and whose bytes all came within its
//       line time plus the gap of its first, is cut whole and once, however its bytes are
//       split into reads and whatever bytes its data hold;
//   (b) a whole frame behind a false or cut-short head is cut no later than the gap, plus
//       the time that head's length takes on the line, after its own last byte came.

// When the bytes waiting in a receive loop's buffer came: the reads that brought them,
// oldest first, by the clock of the loops (platform::tick_count). A byte is given the time
// of the read that brought it or a later one, never an earlier one, so a head is never
// given up early: reads of one tick are kept as one, and when more reads are pending than
// it keeps (a head is given up within its gap, so few are), the newest two become one of
// the later's time.
class Comm_Byte_Times {
public:
    // The buffer holds `held` bytes now, read by `tick`: those past the ones already
    // known came then. Fewer than known: the buffer was emptied meanwhile, all came now.
    void Came(int held, uint32_t tick);
    // n bytes were taken off the front of the buffer.
    void Cut(int n);
    // The time the byte at `offset` came (the time of the latest read when not known).
    uint32_t At(int offset) const;
    int Held() const { return int(end_ - base_); }
    void Clear()
    {
        first_ = count_ = 0;
        base_ = end_ = 0;
    }

private:
    struct Read {
        uint64_t end;   // the bytes up to here (counted since the start) came by...
        uint32_t tick;  // ...this time
    };
    static constexpr int kReads = 256;
    const Read& at(int i) const { return reads_[size_t((first_ + i) % kReads)]; }
    Read& at(int i) { return reads_[size_t((first_ + i) % kReads)]; }
    // Apart from the link's buffers, so that it moves none of them.
    std::vector<Read> reads_ = std::vector<Read>(kReads);
    int first_ = 0, count_ = 0;
    uint64_t base_ = 0;   // the count of the byte now at the front of the buffer
    uint64_t end_ = 0;    // the count past the last byte held
};

// Whether the head at `offset`, a frame of `size` bytes in all, can no longer be a frame
// still arriving at `now`: its first byte came longer ago than its size takes on the
// line (`us_per_byte` microseconds a byte; 0 on a network) plus `gap_ms`.
bool Comm_Head_Given_Up(const Comm_Byte_Times& t, int offset, int size, uint32_t now, uint32_t us_per_byte,
                        uint32_t gap_ms);
// Microseconds a byte takes on a serial line of these settings (start bit, data bits,
// parity, stop bits).
uint32_t Comm_Serial_Byte_Us(int baud, int data_bits, char parity, int stop_bits);
