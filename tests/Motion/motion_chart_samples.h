// PR programs for the flow-chart tests: what the flow-chart page would hand to
// KvrGraphviz::BuildDocument for an empty program and for a full one with every path type.
#pragma once
#include "Motion/KvrGraphviz.h"

#include <memory>
#include <string>

namespace motion_test {

inline std::unique_ptr<KvrGraphviz::ChartInput> empty_program(bool detail)
{
    auto in = std::make_unique<KvrGraphviz::ChartInput>();
    in->detail = detail;
    in->pathCount = 99;
    in->homingDef = 0;
    in->homingX = 2;
    in->homingY = 0;
    in->homingSpeed1Text = "100.0";
    in->homingSpeed2Text = "20.0";
    in->indexRangeText = "100000";
    return in;
}

// Paths 1 to 99 cycle through every type 0 to 15 with options, triggers and statements.
inline std::unique_ptr<KvrGraphviz::ChartInput> full_program(bool detail)
{
    auto in = empty_program(detail);
    in->homingDef = 0x10000001;   // boot, then PR#1
    in->homingOrigin = -1500;
    in->homingX = 10;
    in->homingY = 2;
    in->motorType = 2;
    in->p5_098 = 0xE0D1;           // events 1 and 3 start PR#51 and PR#63
    in->p5_099 = 0x0F0C;           // event 1 off starts PR#62
    for (int n = 1; n <= 99; ++n) {
        auto& p = in->paths[n];
        const uint32_t type = static_cast<uint32_t>(n % 16);
        const uint32_t opts = static_cast<uint32_t>((n * 7) % 16) << 4;    // Y
        const uint32_t tables = static_cast<uint32_t>(n * 0x1111) & 0xFFFF; // ACC DEC SPD DLY
        p.def = type | opts | (tables << 8);
        p.data = n * 1000 - 50000;
        p.delayText = "[" + std::to_string(n % 16) + "] " + std::to_string(n * 10);
        p.accText = "[1] 12.50 ms";
        p.decText = "[2] 7.25 ms";
        p.speedText = "3000.0rpm";
        switch (type) {
        case 7:
            p.data = (n * 13) % 120; // some jumps leave the program
            break;
        case 8:
            if (n % 3 == 0) {
                p.def = (p.def & 0xF00000FF) | 0x52700;  // P5.039 = 9: capture
                p.data = 9;
                p.valueText = "0x0009";
                in->capture[n] = 1;
            } else if (n % 3 == 1) {
                p.def = (p.def & 0xF00000FF) | 0x55800;  // P5.088: E-CAM
                p.data = 0x00330001 + (n << 16);
                p.valueText = std::to_string(p.data);
                in->ecam[n] = p.data;
            } else {
                p.def = (p.def & 0xF00000FF) | 0x0D012300; // array 0x123 from a monitor variable
                p.data = 17;
            }
            break;
        case 10:
            p.def |= (n % 2) << 26;
            in->indexPosition[n] = true;
            break;
        case 11:
            p.def = 0x0B | ((n % 2) << 5);
            p.exeTime = n * 1.5;
            p.statementNo = n / 16;
            p.targetText = n % 3 == 0 ? "FF05" : n % 3 == 1 ? "6464" : "";
            in->compare[n] = -1;
            in->ecam[n] = -5;
            break;
        default:
            break;
        }
    }
    return in;
}

// The full program with the trigger cluster's edges into the paths of the index-position
// cluster: paths 50 to 63 are the index positions, events 1 to 4 start PR#51 to PR#54 on
// and PR#55 to PR#58 off, and every fifth path's E-CAM entry starts one of them in turn.
// `dot -Tsvg` lays it out without complaint, but Graphviz 2.42 frees memory twice when it
// releases this chart's layout (gvFreeLayout).
inline std::unique_ptr<KvrGraphviz::ChartInput> trigger_into_index_program()
{
    auto in = full_program(false);
    for (int n = 1; n <= 99; ++n) {
        in->indexPosition[n] = n >= 50 && n <= 63;
        in->ecam[n] = 0;
    }
    in->p5_098 = 0x4321;
    in->p5_099 = 0x8765;
    int k = 0;
    for (int n = 1; n <= 99; n += 5) in->ecam[n] = int32_t(uint32_t(50 + k++ % 14) << 16 | 1);
    return in;
}

} // namespace motion_test
