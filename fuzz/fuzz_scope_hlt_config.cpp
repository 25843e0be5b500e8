// A channel configuration file: the first eight input bytes are the frame span and rate
// that the capture set-up passes on, the rest is the file's text, read line by line as the
// file reader does. Every query runs; the only error a query may raise is the documented
// index error of a missing header field. A row joined and split again must give the same
// fields.
#include "Scope/Scope_HLT_ScopeConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

template <class F>
void may_lack_field(F f)
{
    try {
        f();
    } catch (const std::out_of_range&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t span = 16, rate = 20000;
    if (size >= 8) {
        std::memcpy(&span, data, 4);
        std::memcpy(&rate, data + 4, 4);
        data += 8;
        size -= 8;
    }
    Scope_HLT_ScopeConfig t;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    do {
        t.readNextRow(in);
    } while (in.good());

    may_lack_field([&] { (void)t.get_ch_count(); });
    may_lack_field([&] { (void)t.get_header_value(); });
    bool hllt = false;
    may_lack_field([&] {
        const int32_t code = t.get_scope_type();
        (void)Scope_HLT_ScopeConfig::convert_type_to_scp_type(code);
        hllt = t.is_hllt_type();
        (void)t.is_t30_type();
    });
    if (t.get_sample_byte_size() < 0) std::abort();
    const int32_t frame = t.calc_data_size(span, rate);
    if (!hllt && frame != 4096 && frame != 0) std::abort();

    const int32_t rows = int32_t(t.vRows.size());
    for (int32_t i = -1; i <= rows; ++i) {
        const std::string line = t.make_one_line_string(i);
        if (i < 0 || i >= rows) {
            if (!line.empty()) std::abort();
            continue;
        }
        Scope_HLT_ScopeConfig again;
        if (!again.load_one_line_string(line)) std::abort();
        if (again.vRows.at(0).vFields != t.vRows[size_t(i)].vFields) std::abort();
    }
    HLT_CFG_ROW_ITEM row;
    for (uint32_t ch = 0; ch <= uint32_t(rows); ++ch) {
        if (t.get_ch_setup(ch, row) != (ch + 1 < uint32_t(rows))) std::abort();
    }
    if (t.get_ch_setup(0xFFFFFFFFu, row)) std::abort();
    return 0;
}
