// Whether a Modbus reply answers the request it is taken for. No framing tags an answer
// with its request, so a reply is taken only when everything the request fixes holds:
// the station, the function (or its exception form), the byte count and the frame length
// a reply to it has, and, while an answer given up on may still come, for a write the
// address, value or count it echoes. A reply of another station, another request or cut
// from two frames fails here even when its check code happens to match.
#pragma once
#include <cstdint>
#include <functional>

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
// owed: the reply came while a try was owed (BASE_COMM's ledger). Only then is a write's
// echo compared: the drive's documents compare none, but a write reported done on the echo
// of a write given up on would be a failure reported as success.
Reply_Verdict Comm_Check_Reply(const uint8_t* req, int req_len, const uint8_t* rep, int rep_len, uint8_t& exc_code,
                               bool owed);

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
};

// ---- which request a reply can answer ----
// A Modbus reply names the station that sent it and the function it answers (its
// exception form too): the answer owed to an identity request can never be a write's
// echo. The ledger of answers owed (BASE_COMM) pays a reply only to a try that asked that
// station and function, so a request the drive left unanswered (a function it does not
// know, a try it dropped) does not take the next request's answers. 0 stands for "not
// known" and matches every key.
uint32_t Comm_Key(uint8_t station, uint8_t function);
// Whether a reply with key `answer` can answer a try that asked `asked`: the same function
// and station, or a try to station 255 (a drive whose station is not known yet), or
// either key not known.
bool Comm_Key_Answers(uint32_t asked, uint32_t answer);
// The key of a Modbus frame in each framing, request or reply (0 when too short): RTU
// (station, function; also the threaded serial link's wrapping), ASCII (":" and hex),
// Modbus/TCP (after the 6-byte header), the multi-axis Ethernet drive's (after 0xFE, L
// and the type byte).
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
// reply in the threaded serial link's wrapping as its length byte gives. A function whose
// reply's length its bytes do not give starts no frame.
Reply_Cut Comm_Cut_RTU(const uint8_t* b, int n);
// A Modbus ASCII reply: ':' to CR LF (at most 513 characters), its LRC checked.
Reply_Cut Comm_Cut_ASCII(const uint8_t* b, int n);

// ---- a frame head that reaches past what came ----
// The stream links cut their frames from the bytes as the receive loop reads them: a
// marker, a length, the frame and its check. A frame cut short on the line, or a marker
// byte among its data, leaves a head whose length reaches past what came. Waiting for the
// rest of such a head holds back the whole frames behind it until enough bytes have come
// to fill its length (up to the framing's largest frame): the replies among them are then
// cut seconds late and all at once, long after the tries they answer were given up, and
// the ledger of answers owed, which pays a reply by the time it was read, pays them to
// later tries. So every stream link holds to this:
//
//   A whole frame that passes its check is cut in the pass that read its last byte,
//   whatever bytes came before it.
//
// Before a link waits for the rest of the head at `head`, it looks for a later marker in
// the n bytes of b that starts a whole frame passing its check (whole_good(frame, bytes
// from it to the end of what came)). Returns its offset, or -1 when none does (the head
// may be a frame still arriving: then the link waits). The bytes it skips are noise.
int Comm_Later_Whole_Frame(const uint8_t* b, int head, int n, uint8_t marker,
                           const std::function<bool(const uint8_t*, int)>& whole_good);
