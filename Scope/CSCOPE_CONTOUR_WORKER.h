// The contour worker of an X-Y chart frame: the two X-Y chart sets (set 1 the command
// path, set 2 the feedback path of a two-axis motion), the contour difference between
// them, the flag that the frame's files are in use and the channel indices of the command
// and feedback positions of both files. The X-Y plot draws from it; the frame owns it.
// User-interface thread only; nothing is locked.
#pragma once
#include "Scope/Scope_ds_2d.h"

#include <cstdint>
#include <string>

class CSCOPE_WORKER;

class CSCOPE_CONTOUR_WORKER {
public:
    CSCOPE_CONTOUR_WORKER();
    CSCOPE_CONTOUR_WORKER(const CSCOPE_CONTOUR_WORKER&) = delete;
    CSCOPE_CONTOUR_WORKER& operator=(const CSCOPE_CONTOUR_WORKER&) = delete;

    bool bLoadFileOk = false;   // the in-use flag
    bool bCHFound = false;
    bool bLinked = false;
    bool bSpare = false;
    int32_t nF1_CH_A = -1, nF1_CH_B = -1, nF2_CH_A = -1, nF2_CH_B = -1;
    std::string asErrText;
    CCXYCHART XYChart1;
    CCXYCHART XYChart2;
    SCOPE_CONTOUR_DIFF Contour;
    CSCOPE_WORKER* pScpWorker = nullptr;   // the window's worker, not owned

    // Clears the found and linked flags, forgets the channel indices, empties the contour
    // and resets both chart sets.
    void Reset();
    int32_t Get_XY_Chart_Count() const { return 2; }
    // Set 1 for 0, set 2 for 1, null otherwise.
    CCXYCHART* Get_XY_Chart(int32_t n);
    void Set_Load_File_Ok(bool on) { bLoadFileOk = on; }
    // Either set has both channels with their queues.
    bool Is_XY_Data_Ready() const;
    // In use, the contour computed with its arrays, all four channel indices found.
    bool Is_Contour_Ready() const;
    // The pixel of set 1 at the samples under the cursor of its X and Y channels, for a
    // plot whose rectangle starts at (left, top). False (and a trace line) without data or
    // when a cursor lies outside its samples.
    bool Get_Marker_Pos(int32_t left, int32_t top, int32_t& x, int32_t& y);
    // The window's capture controller, the worker of the first capture.
    void Set_Scope_Worker(CSCOPE_WORKER* worker) { pScpWorker = worker; }
    // The rubber band (pixels) as the new shown ranges of each set with data and of the
    // computed contour, then one common centred scale; false (logged) on a failure.
    bool Calc_Draw_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Three times the shown spans about the same centres, in the same order.
    bool Calc_ZoomIn_Area();
    // Both sets' and the contour's ranges widened to one square about their common centre
    // with a 10 % margin; false (logged) on a failure.
    bool Adjust_Draw_Center();
    // The sample under the cursor of file 1's command channel, clamped to the contour's
    // points, and Ec_sim there; false (logged) before a contour exists.
    bool Get_Current_Ec_sim_Value(int32_t& index, double& value);
};
