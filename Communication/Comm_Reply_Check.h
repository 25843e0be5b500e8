// Whether a Modbus reply answers the request it is taken for. No framing tags an answer
// with its request, so a reply is taken only when everything the request fixes holds:
// the station, the function (or its exception form), the byte count and the frame length
// a reply to it has, and for a write the address, value or count it echoes. A reply of
// another station, another request or cut from two frames fails here even when its check
// code happens to match.
#pragma once
#include <cstdint>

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
Reply_Verdict Comm_Check_Reply(const uint8_t* req, int req_len, const uint8_t* rep, int rep_len, uint8_t& exc_code);

// The link's step number for a verdict other than Ok (the steps the links share:
// 206 length, 207 byte count, 208 exception, 209 function, 210 station, 213 echo).
int Comm_Reply_Step(Reply_Verdict v);

// The bytes of a Modbus ASCII frame (":" hex pairs, CR LF) into out (at most cap bytes);
// the number of bytes, the LRC byte included, or -1 when the text is not such a frame.
int Comm_ASCII_Bytes(const uint8_t* text, int n, uint8_t* out, int cap);
