// The channel configuration of a streaming scope capture ("MyScopeConfig.csv"): a table of
// comma-separated text rows, row 0 the header (channel count, scope type code, frame span),
// each further row one channel (kind, axis, item code, data type, optional rate in kHz).
// Fields are kept byte for byte; each query checks the positions it reads.
#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

struct HLT_CFG_ROW_ITEM {
    std::vector<std::string> vFields;
};

class Scope_HLT_ScopeConfig {
public:
    std::vector<HLT_CFG_ROW_ITEM> vRows;

    void clear() { vRows.clear(); }
    // Replaces the table by the file's lines (LF or CR LF ends a line); the remainder after
    // the last line end is one more line, so a file that ends in a line end gives a last
    // row of one empty field. Each line read is shown as "B:" + row in the message pane.
    // False when the file cannot be opened (the table then empty).
    bool load_file(const std::filesystem::path& path);
    // Every row and a CR LF after each. Written whole or not at all: into a new file in
    // the target's folder, then renamed over the target; false on any failure, and a file
    // already there is then left as it was.
    bool save_as_csv_file(const std::filesystem::path& path) const;
    // Reads up to the next LF (or the end) and appends that line's row.
    void readNextRow(std::istream& in);
    // Splits at every comma, nothing quoted or trimmed; an empty line or a trailing comma
    // gives a last empty field.
    bool load_one_line_string(std::string line);
    // Row i joined with commas; empty for an index that names no row.
    std::string make_one_line_string(int32_t row) const;

    // Header queries. Missing header fields raise std::out_of_range: get_ch_count without
    // rows or field 1, get_header_value without rows, get_scope_type (and the two type
    // tests) without field 2. get_scope_type of an empty table is 0, get_header_value
    // without field 3 is 0.
    int32_t get_ch_count() const;
    int32_t get_scope_type() const;
    int32_t get_header_value() const;
    static int32_t convert_type_to_scp_type(int32_t code);   // -1 for a code of no type
    bool is_hllt_type() const;   // code 32 or more (the T30 code 48 included)
    bool is_t30_type() const;    // code 48
    // Bytes of one sample over all channels of an HLLT code, 4096 for the others, 0 on any
    // failure (missing fields or rows, an unknown data type).
    int32_t get_sample_byte_size() const;
    // Bytes of one frame: sample bytes x span x rate / 1000 for an HLLT code, else 4096;
    // 0 on failure or when the size lies outside the 32-bit range.
    int32_t calc_data_size(int32_t frame_span, int32_t rate_hz) const;
    // A copy of channel ch's row (row ch + 1); false, row untouched, when there is none.
    bool get_ch_setup(uint32_t ch, HLT_CFG_ROW_ITEM& row) const;
};
