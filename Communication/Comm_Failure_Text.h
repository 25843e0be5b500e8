// What a link's failure number means, in a sentence a person reads before the number. The
// numbers name the request and the step that failed (the base link: 2,000,000 + 1000 x
// function code + 100 x variant + step; the RTU link: its request number x 1000 + step),
// and the step says whether the drive answered at all.
#pragma once
#include <cstdint>
#include <string>

// The sentence of a link failure number; empty for a number that names no failed step.
std::string Comm_Failure_Sentence(int32_t code);
