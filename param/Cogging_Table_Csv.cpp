#include "param/Cogging_Table_Csv.h"

#include "param/FwTableManager.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace cogging_csv {

namespace {

// A NUL is a byte of the line like a letter: it ends no field, so a damaged line's field
// fails as no number instead of passing cut short. (The typed IP text's splitter,
// Split_Delimited_Text, ends its text at a NUL: that text was always a NUL-ended string.)
bool is_blank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; }

} // namespace

std::optional<int32_t> To_Int(const std::string& cell)
{
    int v = 0;
    if (!platform::parse_int_text(cell, v)) return std::nullopt;
    return int32_t(v);
}

std::vector<std::string> Split_Line(const std::string& line)
{
    std::vector<std::string> out;
    const size_t n = line.size();
    size_t p = 0;
    auto skip_blanks = [&] {
        while (p < n && is_blank(line[p])) ++p;
    };
    skip_blanks();
    while (p < n) {
        std::string field;
        if (line[p] == '"') {
            ++p;
            while (p < n) {
                if (line[p] == '"') {
                    if (p + 1 < n && line[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += line[p++];
            }
        } else {
            const size_t b = p;
            while (p < n && !is_blank(line[p]) && line[p] != ',') ++p;
            field = line.substr(b, p - b);
        }
        out.push_back(std::move(field));
        skip_blanks();
        if (p < n && line[p] == ',') {
            if (p + 1 == n) out.emplace_back();
            ++p;
            skip_blanks();
        }
    }
    return out;
}

std::vector<std::string> Split_Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t b = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.push_back(text.substr(b, i - b));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        b = i + 1;
    }
    if (b < text.size()) out.push_back(text.substr(b));
    return out;
}

std::optional<std::string> Check_Values(const std::vector<Row>& rows)
{
    for (const Row& r : rows)
        if (r.value.empty() || !To_Int(r.value)) return "Table Index " + r.index + " value invalid: " + r.value;
    return std::nullopt;
}

size_t Rows_To_Table(const std::vector<Row>& rows, IFwTableManager& table)
{
    size_t stored = 0;
    try {
        for (const Row& r : rows) {
            const auto value = To_Int(r.value);
            const auto index = To_Int(r.index);
            if (!value || !index) break;
            table.Set_Value(*index, *value);
            ++stored;
        }
    } catch (const platform::app_error&) {
        // The rows before the failed one stay stored.
    }
    return stored;
}

Import Parse(const std::string& bytes)
{
    Import im;
    const std::vector<std::string> lines = Split_Lines(platform::to_utf8(bytes, platform::ansi_code_page()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Split_Line(lines[i]);
        if (fields.size() < 2) {
            im.error = "Line " + std::to_string(i + 1) + " of the file has fewer than two fields!";
            return im;
        }
        if (i == 0 || i + 1 == lines.size()) {
            const auto index = To_Int(fields[0]);
            if (!index) {
                im.error = "'" + fields[0] + "' is not a valid integer value";
                return im;
            }
            (i == 0 ? im.first : im.last) = *index;
            if (lines.size() == 1) im.last = *index;
        }
        im.rows.push_back({fields[0], fields[1]});
    }
    // The range and every index given as a number must be ones the drive's table registers
    // know: the window writes the range's indexes to them.
    for (const Row& r : im.rows) {
        const auto index = To_Int(r.index);
        if (index && (*index < kFirstIndex || *index > kLastIndex)) {
            im.refused = "Table Index " + r.index + " is out of range (" + std::to_string(kFirstIndex) + " ~ " +
                         std::to_string(kLastIndex) + ")! The file is not imported.";
            break;
        }
    }
    return im;
}

std::string Text_Of(const std::vector<Row>& rows)
{
    std::string text;
    for (const Row& r : rows) text += r.index + "," + r.value + "\n";
    return platform::from_utf8(text, platform::ansi_code_page());
}

void Write_File(const std::filesystem::path& path, const std::vector<Row>& rows)
{
    std::string why;
    if (!platform::write_whole_file(path.string(), Text_Of(rows), &why))
        throw platform::app_error("Cannot create file \"" + path.string() + "\". " + why);
}

std::string Read_File(const std::filesystem::path& path)
{
    std::ifstream is(path, std::ios::binary);
    if (!is) throw platform::app_error("Cannot open file \"" + path.string() + "\".");
    std::ostringstream ss;
    ss << is.rdbuf();
    if (is.bad()) throw platform::app_error("Cannot read file \"" + path.string() + "\".");
    return ss.str();
}

} // namespace cogging_csv
