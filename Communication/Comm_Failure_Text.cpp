#include "Communication/Comm_Failure_Text.h"

#include <cctype>

namespace {

const char* const kNoAnswer = "The drive did not answer.";
const char* const kNotSent = "The request could not be sent to the drive.";
const char* const kNotUnderstood = "The drive's answer could not be understood.";
const char* const kRefused = "The drive refused the request.";
const char* const kUnexpected = "The link failed unexpectedly.";
const char* const kNotOpen = "The connection to the drive is not open.";

const char* const kAll[] = {kNoAnswer, kNotSent, kNotUnderstood, kRefused, kUnexpected, kNotOpen};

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

// The RTU link: its request number (4000 and up) x 1000 + a step from 202 on; the
// serial-thread link numbers its requests from 3000 the same way (and its raw send from
// 3300).
const char* rtu_step(int32_t step)
{
    switch (step) {
    case 202: return kNotSent;
    case 203:
    case 204: return kNoAnswer;
    case 205:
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
    else if (code >= 3000000 && code < 5000000) s = rtu_step(code % 1000);
    return s ? s : "";
}

bool Comm_Failure_Is_Refusal(int32_t code) { return Comm_Failure_Sentence(code) == kRefused; }

namespace {

// Where the command layer's words of a link failure stand in a text: the sentence, " (CERR#",
// the number and ")".
struct Words_At {
    size_t at = std::string::npos;
    size_t size = 0;
    const char* sentence = nullptr;
    std::string number;
};

Words_At find_words(const std::string& text, size_t from = 0)
{
    Words_At best;
    for (const char* s : kAll) {
        const std::string head = std::string(s) + " (CERR#";
        for (size_t at = text.find(head, from); at != std::string::npos; at = text.find(head, at + 1)) {
            size_t end = at + head.size();
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            if (end == at + head.size() || end >= text.size() || text[end] != ')') continue;
            if (at < best.at) {
                best.at = at;
                best.size = end + 1 - at;
                best.sentence = s;
                best.number = text.substr(at + head.size(), end - at - head.size());
            }
            break;
        }
    }
    return best;
}

} // namespace

std::string Comm_Failure_Words(int32_t code, bool link_open, const std::string& link_text)
{
    const std::string number = "CERR#" + std::to_string(code);
    const std::string sentence = link_open ? Comm_Failure_Sentence(code) : std::string(kNotOpen);
    if (sentence.empty()) return number + " " + link_text;
    // Some links begin their own text with the same number ("CERR#2100062, ...").
    std::string rest = link_text;
    if (rest.compare(0, number.size(), number) == 0 &&
        (rest.size() == number.size() || rest[number.size()] == ',' || rest[number.size()] == ' ')) {
        size_t from = number.size();
        while (from < rest.size() && (rest[from] == ',' || rest[from] == ' ')) ++from;
        rest.erase(0, from);
    }
    std::string out = sentence + " (" + number + ")";
    if (!rest.empty()) out += " " + rest;
    return out;
}

std::string Comm_Failure_Without_Words(const std::string& text)
{
    std::string out = text;
    size_t from = 0;
    for (Words_At w = find_words(out); w.sentence; w = find_words(out, from)) {
        const std::string bare = "CERR#" + w.number;
        out.replace(w.at, w.size, bare);
        from = w.at + bare.size();
    }
    return out;
}

std::string Comm_Failure_Explained(const std::string& text)
{
    std::string out = text;
    // "A :A :rest" becomes "A :rest", as often as the caller's words were repeated.
    for (size_t colon = out.find(':'); colon != std::string::npos && colon > 0; colon = out.find(':')) {
        const std::string head = out.substr(0, colon + 1);
        if (out.compare(colon + 1, head.size(), head) != 0) break;
        out.erase(0, head.size());
    }
    if (const Words_At w = find_words(out); w.sentence) return w.sentence + ("\n" + Comm_Failure_Without_Words(out));
    const size_t at = out.find("CERR#");
    if (at == std::string::npos) return out;
    size_t end = at + 5;
    while (end < out.size() && std::isdigit(static_cast<unsigned char>(out[end]))) ++end;
    if (end == at + 5 || end - (at + 5) > 9) return out;
    const std::string sentence = Comm_Failure_Sentence(int32_t(std::stol(out.substr(at + 5, end - at - 5))));
    return sentence.empty() ? out : sentence + "\n" + out;
}
