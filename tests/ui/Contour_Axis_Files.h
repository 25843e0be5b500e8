// Two scope files of one diagonal motion, an X and a Y drive, written by the independent
// Python writer: the command holds, then climbs at a known speed; the feedback lies a known
// distance off the path. The contour tests load them as a person does.
#pragma once
#include "tests/support/Hex_Text.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace contour_files {

inline const std::string kScopeFileWriter = std::string(VADOZ_SOURCE_DIR) + "/tests/Scope/scope_file_reference.py";

inline constexpr int kAxisSamples = 3000;
inline constexpr double kAxisSpeed = 2.0;       // units a sample along X and along Y
inline constexpr double kAxisOffset = 4.0;      // feedback = command + (-4, +4): off the diagonal
inline const double kAxisError = 8.0 / std::sqrt(2.0);

inline std::string hex_bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(b));
    return s;
}

// One axis of the motion: the command holds at `base` for `hold` samples, then climbs by
// kAxisSpeed a sample; the feedback is the command moved by `offset`. CH1 and CH3 record the
// command position (code 1), CH2 and CH4 the feedback position (code 0), each pair one
// 32-bit value.
inline double axis_cmd(int i, double base, int hold) { return base + kAxisSpeed * std::max(0, i - hold + 1); }

inline std::string axis_file_json(double base, int hold, double offset)
{
    std::ostringstream o;
    o << "{\"version\":\"2001\",\"dev\":[3,7,1],\"software\":\"" << testsupport::hex("V1.0Vadoz_Soft")
      << "\",\"fw_ver\":100,\"fw_sub\":2,\"motor\":0,\"scope_type\":503,\"scope_sec\":6,\"lt_uni\":-1,\"max_ch\":4,"
      << "\"start\":[2026,3,4,10,20,30,400,0],\"stop\":[2026,3,4,10,20,36,500,0],\"title\":\""
      << testsupport::hex("contour") << "\",\"config_lines\":[],\"groups\":[],\"channels\":[";
    for (int c = 0; c < 4; ++c) {
        const bool cmd = c % 2 == 0;
        o << (c ? "," : "") << "{\"number\":" << c + 1 << ",\"mon_type\":0,\"axis\":0,\"float\":0,\"ds\":1001,"
          << "\"mon_cmd\":" << (cmd ? 1 : 0) << ",\"flag\":4,\"scaler\":\"" << hex_bits(1.0) << "\",\"cvt\":0,"
          << "\"format\":\"" << testsupport::hex("%10.0f") << "\",\"name\":\""
          << testsupport::hex(cmd ? "Cmd PUU" : "Fdb PUU") << "\",\"tags\":\"" << std::string(kAxisSamples, '1')
          << "\",\"samples\":[";
        for (int i = 0; i < kAxisSamples; ++i) {
            const double v = axis_cmd(i, base, hold) + (cmd ? 0.0 : offset);
            o << (i ? "," : "") << '"' << hex_bits(v) << '"';
        }
        o << "]}";
    }
    o << "]}";
    return o.str();
}

inline std::string write_axis_file(const std::filesystem::path& dir, const char* name, double base, int hold, double offset)
{
    const std::filesystem::path desc = dir / (std::string(name) + ".json"), out = dir / (std::string(name) + ".scp");
    std::ofstream(desc) << axis_file_json(base, hold, offset);
    const auto r = testsupport::run_program({"/usr/bin/python3", kScopeFileWriter, "write", desc.string(), out.string()});
    EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
    return out.string();
}

} // namespace contour_files
