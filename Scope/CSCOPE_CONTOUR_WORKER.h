// The contour worker of an X-Y chart frame: the two X-Y chart sets (set 1 the command
// path, set 2 the feedback path of a two-axis motion), the contour difference between
// them, the flag that the frame's files are in use and the channel indices of the command
// and feedback positions of both files. The X-Y plot draws from it; the frame owns it.
// File 1 (the X drive) becomes the window worker's channels, file 2 (the Y drive) its
// virtual channels, kept also as a worker of its own. The contour error is computed once
// a millisecond over a time range cut to the samples all four channels hold, and can be
// saved as a text table written whole or not at all.
// User-interface thread only; nothing is locked.
#pragma once
#include "Scope/Scope_ds_2d.h"

#include <cstdint>
#include <memory>
#include <string>

class CSCOPE_WORKER;
class CScope_XY_Chart_Sew;

class CSCOPE_CONTOUR_WORKER {
public:
    CSCOPE_CONTOUR_WORKER();
    ~CSCOPE_CONTOUR_WORKER();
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
    std::unique_ptr<CSCOPE_WORKER> pFile2Worker;   // file 2 as loaded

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

    void Set_Scope_Worker(CSCOPE_WORKER* worker) { pScpWorker = worker; }
    // File 0 or 1, axis 0 (CH_A, command) or 1 (CH_B, feedback); -1 for other arguments.
    int32_t Get_CH_Index(int32_t file, int32_t axis) const;
    bool Is_Matched_CH_Found() const { return bCHFound; }
    bool Is_Data_Trimmed() const { return bLinked; }
    bool Is_File1_CH_Found() const { return nF1_CH_A >= 0 && nF1_CH_B >= 0; }
    bool Is_File2_CH_Found() const { return nF2_CH_A >= 0 && nF2_CH_B >= 0; }

    // Loads file 1 into the window worker and file 2 into the file 2 worker and the window
    // worker's virtual channels. False with the reason in asErrText (and the log).
    bool Load_From_File(const std::string& file1, const std::string& file2);
    // Finds the command (code 1) and feedback (code 0) position channels in both files and
    // shows every used 32-bit channel of those codes, hiding the other used 32-bit ones.
    // The indices are kept also when the search fails; false with the reason in asErrText.
    bool Auto_Find_CH_Of_PUU();
    // Aligns both captures at the first commanded motion after the given starts (whole ms),
    // cuts them in place to one length, renews file 2 as virtual channels and binds the
    // chart sets. A second trim works on the data the first one cut. False with the reason
    // in asErrText, the message pane and the log.
    bool Trim_Data(double start1_ms, double start2_ms);
    // Binds the four channels to the chart sets without cutting the captures; always true.
    bool Link_CH_Items();
    // Both sets' sample ranges from the times and their common extremes.
    bool Set_Draw_Range_by_ms(double start_ms, double end_ms);
    // The contour over start..end ms. Refused (a line in the message pane, false) for an
    // end before the start, a capture below 1 kHz (no samples per millisecond), missing
    // channels or no samples in the range; the range is cut to the samples all four
    // channels hold.
    bool Calc_Contour(double start_ms, double end_ms, int32_t enlarge);
    // One square range about the common centre of both sets and the contour, 10 % margin.
    bool Adjust_Draw_Center();
    bool Calc_Draw_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool Calc_ZoomIn_Area();
    // The contour error at the cursor of file 1's command channel (clamped to the points).
    bool Get_Current_Ec_sim_Value(int32_t& index, double& value);
    // The contour as a text table, written whole or not at all.
    bool Save_as_Txt_File(const std::string& name);

private:
    void Bind_Charts();
    void Copy_Found_Indices(const CScope_XY_Chart_Sew& sew);
};
