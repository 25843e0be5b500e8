// The compensation table file import with any bytes as the file, then what the window does
// with an accepted file: the range from its first and last index, a fresh table, the rows
// stored, the grid check and the file written back. Besides not crashing: an accepted file
// names only indexes the drive's table registers know, and the rows written back split
// into the same two fields when their cells hold no separator and only ASCII (other
// characters go through the ANSI code page and back, and a byte sequence the code page
// does not know comes back as another text).
#include "param/Cogging_Table_Csv.h"
#include "param/FwTableManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool plain(const std::string& cell)
{
    if (cell.empty() || cell.front() == '"') return false;
    for (char c : cell)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F || c == ',') return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const cogging_csv::Import im = cogging_csv::Parse(bytes);
    if (!im.error.empty() || !im.refused.empty()) return 0;
    if (im.first < cogging_csv::kFirstIndex || im.first > cogging_csv::kLastIndex ||
        im.last < cogging_csv::kFirstIndex || im.last > cogging_csv::kLastIndex)
        std::abort();
    CoggingTableManager table;
    table.Set_Index_Range(im.first, im.last);
    table.Alloc_Table();
    const size_t stored = cogging_csv::Rows_To_Table(im.rows, table);
    if (stored > im.rows.size()) std::abort();
    (void)cogging_csv::Check_Values(im.rows);
    const std::string text = cogging_csv::Text_Of(im.rows);
    const auto lines = cogging_csv::Split_Lines(text);
    if (lines.size() != im.rows.size()) std::abort();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& r = im.rows[i];
        if (!plain(r.index) || !plain(r.value)) continue;
        const auto fields = cogging_csv::Split_Line(lines[i]);
        if (fields.size() != 2 || fields[0] != r.index || fields[1] != r.value) std::abort();
    }
    return 0;
}
