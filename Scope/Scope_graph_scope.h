// The scope window's time plot: every shown channel of the window's capture controller
// against time, on the shared plot surface. Its layout fills the image with a band on
// each side for the value scales, its margins and plot area swap the base's colours, and
// its mouse reports every hover (no throttle). The curves are drawn from the samples held
// in the channel queues, in one of four ways (Scope_graph_scope_Curves.cpp).
//
// Reads stay within the samples a queue holds: each routine loads a queue's count once
// (acquire) and draws its range cut to 0 .. count - 1, so a receive thread may append
// while a curve is drawn.
#pragma once
#include "Scope/Scope_graph_base.h"

#include <cstdint>
#include <string>
#include <vector>

class CSCP_CHITEM_II;
struct CSCOPE_GAP_DRAW_OPT;

class CSCOPE_GRAPH_SCOPE final : public CSCOPE_GRAPH_Base {
public:
    CSCOPE_GRAPH_SCOPE();

    void OnDblClick() override;
    void OnDragOver() override;
    void OnMouseDown(int32_t X, int32_t Y) override;
    void OnMouseEnter() override;
    int32_t OnMouseMove(int32_t X, int32_t Y) override;
    int32_t OnMouseUp(bool bAnalysis) override;
    void Do_DefaultSize() override;
    void Do_Resize() override;
    void ClearCanvas() override;
    void Clear_Margins() override;
    void Draw_Zero_Line() override;
    bool Draw_CH_Marker() override;
    void Draw_Base_Line() override;
    double Draw_CH_Curve_Reverse(CSCP_CHITEM_II* ch, int32_t first, int32_t last, double x) override;

    // The grid keeps its rows and columns (nHGridY, nVGridX) for the value scale and the
    // hit test.
    bool DrawBackGridLine() override;
    void DrawTimeScale(Scope_PointF pt) override;
    // Format 1 or format 2 by nValueAxisFmt.
    void DrawMaxMinScale(Scope_PointF pt) override;
    // The grid row at the left edge within 10 pixels of pt, or -1.
    int32_t Hit_Test_CH_Marker(Scope_Point pt) override;
    // Format 1: ten divisions per channel, channels alternating left and right.
    void DrawMaxMinScale_M1_A(Scope_PointF pt);
    // Format 2: three labels per channel (top, a chosen middle row, bottom).
    void DrawMaxMinScale_M2(Scope_PointF pt);
    // The three-label scale of a second device's channels at the right edge.
    void DrawValueScale_MDS(CSCOPE_WORKER* second);

    // Curves of the plot's controller, point to point, repeated pixels skipped.
    virtual void DrawDSPData_StdContinue();                            // 23
    virtual void DrawDSPData_Reserved();                               // 24
    // Curves of the plot's controller, one span per pixel column, tags not read.
    virtual void DrawDSPData_StdContinue_Speedup();                    // 25
    // Curves of the plot's controller's virtual channels, one span per pixel column.
    virtual void DrawDSPData_VCH();                                    // 26
    // Red dashed lines at the given sample indices over the back buffer.
    virtual void Draw_Marker_Lines(const std::vector<int32_t>& positions);   // 27
    // Live scrolling: the plot moves left by the width of n new samples per channel and
    // the newest samples of each shown curve (and of a second worker's) are drawn in the
    // strip that opens on the right.
    virtual void Draw_Dynamic_Area(int32_t n, CSCOPE_WORKER* second);  // 28
    using CSCOPE_GRAPH_Base::Draw_Dynamic_Area;

    // A red line of information at the lower left of the picture.
    void Draw_Info_Text(const std::string& text);

    // Curves of any controller's channels on this plot (the multi-device scope draws its
    // clients' channels on the master's plot); its scale factors must be those of this
    // plot's rectangle.
    void DrawDSPData_StdContinue_modify_By_ScopeWorker(CSCOPE_WORKER* worker);

protected:
    // Logs a failure of operation op (code 400) and keeps its text as the last error.
    static void Fail(const char* op, const std::string& text);

private:
    // The range clamp of the two routines that prepare their own range.
    void Clamp_Ranges();
    // One channel joined by column spans (real samples) with its gap samples by opt.
    void Draw_Column_Spans(CSCP_CHITEM_II& ch, const CSCOPE_GAP_DRAW_OPT& opt);
    void Report_Progress(int32_t step);
public:
    // A stored sample as the channel shows it (a float channel's sample holds the bits of a
    // single-precision value).
    static double Shown_Value(const CSCP_CHITEM_II& ch, double v);
};
