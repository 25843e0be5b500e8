// What a link's failure number means, in a sentence a person reads before the number. The
// numbers name the request and the step that failed (the base link: 2,000,000 + 1000 x
// function code + 100 x variant + step; the RTU link: its request number x 1000 + step),
// and the step says whether the drive answered at all.
#pragma once
#include <cstdint>
#include <string>

// The sentence of a link failure number; empty for a number that names no failed step.
std::string Comm_Failure_Sentence(int32_t code);

// A failure text as a person is shown it: the sentence of the first link number it carries
// ("CERR#" and the number) on a line before it, and a leading part repeated by a caller
// that added its own words to a text that already began with them ("Reading failed! :"
// twice) once only. A text without such a number keeps its words.
std::string Comm_Failure_Explained(const std::string& text);
