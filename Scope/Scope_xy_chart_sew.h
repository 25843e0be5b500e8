// The capture aligner: lines up two separately recorded captures (one per axis of a
// two-axis machine) so that their samples pair up for an X-Y contour. In each capture it
// finds the command-position and feedback-position channels (32-bit, used, raw monitor
// codes 1 and 0), the sample at which the commanded position starts to move, and then
// cuts both captures to one common length, each starting at its own alignment sample.
//
// The aligner owns nothing: it works on the two capture controllers it is given, and the
// contour worker creates one on the stack for each use. User-interface thread only; the
// captures must not be running while they are cut (the controller refuses then).
#pragma once
#include <cstdint>

class CSCOPE_WORKER;

struct ST_SEW_SOURCE {
    CSCOPE_WORKER* pScpWorker = nullptr;   // not owned
    int32_t base_start = -1;               // sample index the alignment search starts from
    int32_t CH_CmdPUU_Idx = -1;            // command-position channel, -1: not found
    int32_t CH_FdbPUU_Idx = -1;            // feedback-position channel, -1: not found
    int32_t found_start = -1;              // alignment sample, -1: not found
};

class CScope_XY_Chart_Sew {
public:
    // Index 0 is file 1 (the capture shown in the scope window), index 1 file 2.
    ST_SEW_SOURCE Src[2];

    // Every operation answers true on success; the caller words the failure itself.
    bool Set_Sources(CSCOPE_WORKER* file1, CSCOPE_WORKER* file2);
    // base_start = start_ms / the capture's sample period, toward zero. False, with
    // base_start kept, for a source other than 0 or 1, a capture without channels or one
    // whose sample period is not above 0.
    bool Set_Base_Start(int32_t source, int32_t start_ms);
    bool Find_PUU_CHs();
    bool Find_PUU_CHs_Of_Source(int32_t source);
    bool Find_Align_Pos();
    // The first sample after start (0 for a negative start) whose commanded position
    // differs from the one at start. Nothing outside the stored samples is read.
    bool Find_Align_Pos_Of_Source(int32_t source, int32_t start);
    // Finds channels and alignment samples again and cuts both captures to the common
    // length; afterwards sample 0 of each is its alignment sample.
    bool Sew();

private:
    ST_SEW_SOURCE* Source(int32_t source);
};
