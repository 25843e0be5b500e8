#include "Communication/Comm_Failure_Text.h"

namespace {

const char* const kNoAnswer = "The drive did not answer.";
const char* const kNotSent = "The request could not be sent to the drive.";
const char* const kNotUnderstood = "The drive's answer could not be understood.";
const char* const kRefused = "The drive refused the request.";
const char* const kUnexpected = "The link failed unexpectedly.";

// The base link: 2,000,000 + 1000 x function code + 100 x variant + step.
const char* base_step(int32_t step)
{
    switch (step) {
    case 2: return kNotSent;
    case 3:
    case 4: return kNoAnswer;
    case 5:
    case 7:
    case 10:
    case 11:
    case 12:
    case 21:
    case 31: return kNotUnderstood;
    case 8: return kRefused;
    case 97:
    case 98:
    case 99: return kUnexpected;
    default: return nullptr;
    }
}

// The RTU link: its request number (4000 and up) x 1000 + a step from 202 on.
const char* rtu_step(int32_t step)
{
    switch (step) {
    case 202: return kNotSent;
    case 203:
    case 204: return kNoAnswer;
    case 206:
    case 207:
    case 209:
    case 211:
    case 212:
    case 213:
    case 214:
    case 215:
    case 221: return kNotUnderstood;
    case 208: return kRefused;
    case 297:
    case 298:
    case 299: return kUnexpected;
    default: return nullptr;
    }
}

} // namespace

std::string Comm_Failure_Sentence(int32_t code)
{
    const char* s = nullptr;
    if (code >= 2000000 && code < 3000000) s = base_step(code % 100);
    else if (code >= 4000000 && code < 5000000) s = rtu_step(code % 1000);
    return s ? s : "";
}
