// The compensation table window's core: its grid as rows of two cells (index, value, as
// the user or a file wrote them), the check of those rows, their transfer into a table,
// and the table file, comma-separated "index,value" lines without a header.
//
// Cell texts are converted as integers by the program's integer-text rule
// (platform::parse_int_text). File bytes are in the system's ANSI code page; cells are
// UTF-8 inside the program.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class IFwTableManager;

namespace cogging_csv {

struct Row {
    std::string index, value;
    bool operator==(const Row&) const = default;
};

// The indexes a window reads or takes from a file: the drive's table registers know no
// other.
constexpr int32_t kFirstIndex = 0;
constexpr int32_t kLastIndex = 255;

// The cell as an integer; none when it is not one.
std::optional<int32_t> To_Int(const std::string& cell);

// One line split into fields: commas separate them, and so do runs of blanks and control
// characters; a field opened by a double quote runs to the next lone double quote (two in
// a row stand for one) and is taken whole, blanks and commas included. A comma at the very
// end adds an empty field; two commas in a row hold an empty field between them.
std::vector<std::string> Split_Line(const std::string& line);

// The file's lines: line ends are CR LF, LF or CR; a last line end adds no empty line.
std::vector<std::string> Split_Lines(const std::string& text);

// The first row whose value cell is empty or not an integer, as the message the window
// shows: "Table Index " + index cell + " value invalid: " + value cell. None when every
// row passes (also for no rows). The index cells are not checked.
std::optional<std::string> Check_Values(const std::vector<Row>& rows);

// Stores each row into the table (Set_Value(index, value)) in order; the first row that
// cannot be stored (a cell that is not an integer, an index outside the table's range or
// without an entry) ends the transfer. Returns the number of rows stored.
size_t Rows_To_Table(const std::vector<Row>& rows, IFwTableManager& table);

// What a table file gives the window.
struct Import {
    std::vector<Row> rows;   // the rows read, in the file's order (up to a failed line)
    // The range the file names: the index of its first and of its last line (0 and 0
    // for a file without lines).
    int32_t first = 0, last = 0;
    // Empty when the file was read whole; otherwise why it stopped (a line with fewer
    // than two fields, a first or last index that is not an integer) and `rows` holds
    // the lines before the failed one.
    std::string error;
    // Set when the file was read whole but names an index outside kFirstIndex to
    // kLastIndex: such a file is refused as a whole. The message the window shows.
    std::string refused;
};

// Reads the file's bytes (ANSI code page).
Import Parse(const std::string& bytes);

// The bytes of the file for these rows: index, ",", value and one line feed per row,
// in the ANSI code page.
std::string Text_Of(const std::vector<Row>& rows);

// Writes the rows' file to `path` through a temporary file in the same folder renamed
// over it, so an existing file is replaced only by a complete one. Raises
// platform::app_error when the file cannot be written.
void Write_File(const std::filesystem::path& path, const std::vector<Row>& rows);

// The file's bytes; raises platform::app_error when it cannot be read.
std::string Read_File(const std::filesystem::path& path);

} // namespace cogging_csv
