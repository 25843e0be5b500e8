// The IP address a user types for a drive's network option, taken apart into its four
// numbers the way the program has always read such a list.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Splits a delimited list: blanks around a delimiter are skipped, a blank inside a part
// also ends it (the next part starts at the next non-blank), a part that begins with a
// double quote is taken whole up to its closing quote (a doubled quote inside stands for
// one), two delimiters in a row give an empty part, and a delimiter at the very end adds
// an empty part. Characters 1 to 32 count as blanks. An empty or all-blank text has no
// parts.
std::vector<std::string> Split_Delimited_Text(const std::string& text, char delimiter);

// The four numbers of a dotted address. False with `error` set: "IP input error!" when the
// text is not of exactly four parts, else the conversion's text for the first part that
// is no integer (each part is trimmed and converted by the program's integer rule). The
// numbers are not range-checked here; whoever writes them to the drive does that.
bool Parse_IP_Text(const std::string& text, std::array<int32_t, 4>& numbers, std::string& error);
