// The fixed data and the numeric rules of converting a parameter set between drive models
// and generations: the model codes, the status words the conversion leaves in the items,
// the upgrade types, the low-pass tables, the runs of parameters reset to the target's
// defaults, and the value rules that the upgrade's rule sets apply.
//
// The rules that can overflow are computed in 64 bits and answer "no value" instead of a
// wrapped number: a result must lie in the span a 32-bit value of either signedness holds
// (-2^31 ... 2^32 - 1), since the item's setter widens 32 bits by the target's width and
// signedness. A caller that gets no value leaves the parameter for the user to set.
#pragma once
#include "param/ParaM_Action_Options.h"

#include <array>
#include <cstdint>
#include <optional>

namespace param_convert {

// Device codes (Dev01) of the models the upgrade knows.
constexpr int32_t MODEL_Tav = 0x30004;
constexpr int32_t MODEL_Hux = 0x30005;
constexpr int32_t MODEL_Vel = 0x30007;
constexpr int32_t MODEL_Jor = 0x30008;
constexpr int32_t MODEL_Wik = 0x3000B;
// The Hux sub-model (Dev12) that no rule set covers.
constexpr int32_t HUX_SUB_WITHOUT_UPGRADE = 0x50007;

// Status words of the normal conversion.
constexpr int32_t UI_OP_CVT_COPIED = 0x7000;
constexpr int32_t UI_OP_CVT_NO_SOURCE = 0x7002;
constexpr int32_t UI_OP_CVT_MAPPING = 0x7004;
constexpr int32_t UI_OP_CVT_READ_ONLY = 0x7008;
constexpr int32_t UI_OP_CVT_ATTR_CHANGED = 0x7010;
constexpr int32_t UI_OP_CVT_OUT_OF_RANGE = 0x7040;
// Status words the upgrade adds.
constexpr int32_t UI_OP_UPG_BY_USER = 0x7100;
constexpr int32_t UI_OP_UPG_AUTO = 0x7200;

// Upgrade types (ST_PARA_CVT_OPT::nUpgradeType); a failed rule set leaves its type negated.
constexpr int32_t CVT_SP_Tav_TO_Vel = 201;
constexpr int32_t CVT_SP_Hux_TO_Wik = 202;
constexpr int32_t CVT_SP_Vel_TO_Wik = 203;
constexpr int32_t CVT_SP_Wik_TO_Vel = 204;
constexpr int32_t CVT_SP_Tav_TO_Wik = 205;
constexpr int32_t CVT_SP_NONE = 300;

// A Hux source's position resolution as its gear was set up, whatever its table says.
constexpr int64_t HUX_GEAR_RESOLUTION = 160000;

// Low-pass frequencies in hertz by a Tav P2.049 setting.
constexpr std::array<int32_t, 32> Tav_P249_TABLE = {
    2500, 2250, 2100, 2000, 1800, 1600, 1500, 1400, 1300, 1200, 1100, 1000, 950, 900, 850, 800,
    750,  700,  650,  600,  550,  500,  450,  400,  350,  300,  250,  200, 175, 150, 125, 100};

// A Wik P2.049 by a Hux P2.049 setting: 10000 / the frequency, rounded half up.
constexpr std::array<int32_t, 32> Hux_P249_TO_Wik_TABLE = {
    4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  10, 11, 11, 12, 13,
    13, 14, 15, 17, 18, 20, 22, 25, 29, 33, 40, 50, 57, 67, 80, 100};

// The target parameters a Hux-to-Wik upgrade resets to their defaults, run by run.
constexpr std::array<stGPID, 20> HUX_TO_WIK_DEFAULT_RANGES = {{
    {0, 35, 8}, {1, 17, 8}, {1, 29, 3}, {1, 33, 1}, {1, 48, 4}, {1, 60, 2}, {1, 64, 4},
    {1, 69, 7}, {1, 77, 1}, {2, 30, 2}, {2, 33, 1}, {2, 37, 4}, {2, 42, 1}, {2, 48, 1},
    {2, 50, 3}, {2, 54, 6}, {2, 63, 2}, {2, 67, 1}, {3, 5, 1},  {3, 8, 4},
}};

// The single-precision factor 104.8576 (16777216 / 160000 rounded to a float) is exactly
// this fraction; products on it are formed in integers so nothing is rounded twice.
constexpr int64_t HUX_FACTOR_NUM = 13743895;
constexpr int32_t HUX_FACTOR_SHIFT = 17;

constexpr int64_t SPAN_MIN = -(int64_t(1) << 31);
constexpr int64_t SPAN_MAX = (int64_t(1) << 32) - 1;
constexpr bool Fits_Span(int64_t v) { return v >= SPAN_MIN && v <= SPAN_MAX; }

// value * factor in 64 bits, when it fits the span.
std::optional<int64_t> Scaled(int64_t value, int64_t factor);
// value * max_t / max_s in double precision (the quotient first), truncated toward zero;
// none for a zero source maximum or a result that is not finite or outside the span.
std::optional<int64_t> Max_Ratio(int64_t value, int64_t max_s, int64_t max_t);
// trunc(value * 104.8576), or trunc(value * 104.8576 + 0.5) when rounding, on the exact
// fraction; none outside the span.
std::optional<int64_t> Hux_Factor(int32_t value, bool round_half);
// The Tav low-pass setting as the target's frequency with its decimal places; none for a
// setting outside 0 ... 31 or a result outside the span.
std::optional<int64_t> Tav_P249_To_Target(int32_t setting, int32_t decimal_places);
// The Hux low-pass setting as Wik's, the setting held to 0 ... 31.
int32_t Hux_P249_To_Wik(int32_t setting);
// P1.000 of a Tav or Jor source in the newer layout; none for a control mode the older
// layout does not have.
std::optional<int32_t> Tav_P1000(int32_t value);
// P1.000 of a Hux source in Wik's layout.
int32_t Hux_P1000(int32_t value);

} // namespace param_convert
