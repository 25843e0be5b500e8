// The EtherNet/IP electronic data sheet of a drive's cyclic I/O: sixteen PLC input items
// (T->O) and sixteen PLC output items (O->T), each an item code and a text. The text is
// an INI-like sheet: [File], [Device], [Device Classification], [Params] with one entry
// per item (its code as the default value, its text as the help string), [Assembly] with
// the input and output assemblies of those parameters and [Connection Manager] with the
// exclusive-owner connection between them.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace edsgen {

struct Sheet_Input {
    std::vector<uint16_t> in_codes, out_codes;
    std::vector<std::string> in_texts, out_texts;   // as many as the codes, or fewer (empty)
    std::time_t created = 0;                        // the sheet's creation time; 0: now
};

// The sheet's text, all ASCII. Texts are kept to printable characters inside their
// quotes: a double quote becomes a single one, control characters a blank, and each
// character beyond ASCII a '?'.
std::string Compose_Sheet(const Sheet_Input& in);

} // namespace edsgen
