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
    bool load_file(const std::filesystem::path& path);
    bool save_as_csv_file(const std::filesystem::path& path) const;
    void readNextRow(std::istream& in);
    bool load_one_line_string(std::string line);
    std::string make_one_line_string(int32_t row) const;
    int32_t get_ch_count() const;
    int32_t get_scope_type() const;
    int32_t get_header_value() const;
    static int32_t convert_type_to_scp_type(int32_t code);
    bool is_hllt_type() const;
    bool is_t30_type() const;
    int32_t get_sample_byte_size() const;
    int32_t calc_data_size(int32_t frame_span, int32_t rate_hz) const;
    bool get_ch_setup(uint32_t ch, HLT_CFG_ROW_ITEM& row) const;
};
