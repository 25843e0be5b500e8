// What a link's failure number means, in a sentence a person reads before the number. The
// numbers name the request and the step that failed (the base link: 2,000,000 + 1000 x
// function code + 100 x variant + step; the RTU and the serial-thread links: the request's
// number x 1000 + step),
// and the step says whether the drive answered at all.
#pragma once
#include <cstdint>
#include <string>

// The sentence of a link failure number; empty for a number that names no failed step.
std::string Comm_Failure_Sentence(int32_t code);

// The number says the drive answered and refused the request (an exception reply).
bool Comm_Failure_Is_Refusal(int32_t code);

// A link failure as the device command layer passes it on: what happened in words, the
// number in brackets after them ("The drive did not answer. (CERR#2003204)"), then the
// link's own text without a leading copy of the same number. A link that is not open says
// so, whatever number an earlier request left. A number without a sentence keeps the
// link's own form: "CERR#", the number, a blank and the text.
std::string Comm_Failure_Words(int32_t code, bool link_open, const std::string& link_text);

// A failure text as a person is shown it: the sentence of the first link number it carries
// ("CERR#" and the number) on a line before it, and a leading part repeated by a caller
// that added its own words to a text that already began with them ("Reading failed! :"
// twice) once only. Words the command layer already put before the number move to that
// first line, so they are said once. A text without such a number keeps its words.
std::string Comm_Failure_Explained(const std::string& text);

// The text with the command layer's words of a link failure taken out again, the number
// left as the link gives it ("... : CERR#2003204 ..."): for a detail that leads with the
// sentence itself.
std::string Comm_Failure_Without_Words(const std::string& text);
