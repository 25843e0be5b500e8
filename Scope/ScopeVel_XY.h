// The X-Y charts of the scope window: the chart frame in the window's right-hand panel
// (one channel plotted against another, up to two sets, and the contour of a contour
// test), the settings frame of one chart set, and the "X-Y Chart" tool page that holds the
// two settings frames. The chart sets themselves live in the chart frame's contour worker;
// the settings frames and the page reach them through the window.
//
// User-interface thread only. The frame draws from the channel queues; the window calls
// its drawing under the queue read guard while a capture runs.
#pragma once
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_graph_ball.h"
#include "Scope/Scope_graph_xy.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class CCXYCHART;
class CSCP_CHITEM_II;
class DEVICE_APP;
class QFrame;
class QGroupBox;
class QScrollArea;
class Scope_Qt_Canvas;
class TScopeVel_F;

namespace scopevel_xy {
// A colour as the forms store it (0x00BBGGRR) as a Qt colour.
inline QRgb Rgb_Of(int32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// A colour panel: its colour property and its background.
inline void Paint_Panel(QWidget* p, int32_t color)
{
    p->setProperty("color", color);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor(Rgb_Of(color)));
    p->setPalette(pal);
}
} // namespace scopevel_xy

// The right-hand X-Y chart panel. Mode 2 (contour) shows Panel10 with the set and
// contour read-outs; any other mode hides it. The mode is fixed at construction.
class TScopr_XY_Chart_Frame : public QWidget, public IScope_XY_Chart_Frame {
public:
    TScopr_XY_Chart_Frame(QWidget* owner, int32_t mode);
    ~TScopr_XY_Chart_Frame() override;

    void Setup(DEVICE_APP* device, IScope_UI_Form_Class* owner);
    void UI_Show_Set_Values(int32_t set, int32_t x, int32_t y) override;

    // Each returns false after a handled failure (logged, kept as the last error text).
    bool DrawDSPData(int32_t flags);
    bool DrawXYchart();
    bool DrawXYchart_Dynamic(int32_t n);
    bool DrawBackGridLine();
    bool ResetDraw();
    void Mouse_Move(int32_t index);
    bool Calc_Ec_sim_Value();
    bool ClearCanvas(int32_t flags);
    bool Do_Resize();
    void UI_Show_Contour_Panel();
    void UI_Hide_Contour_Panel();

    // Handlers, named as on the form.
    void imgALL2MouseDown(int32_t x, int32_t y);
    void imgALL2MouseMove(int32_t x, int32_t y);
    void imgALL2MouseUp();
    void imgALL2DblClick();
    void cbxXYChartShow1Click();
    void paColorClick(QLabel* panel);
    void palContourColorClick();
    void cbALL2Click();
    void cbALL3Click();

    CSCOPE_CONTOUR_WORKER& Contour_Worker() { return contour_; }
    CSCOPE_GRAPH_XY& Graph_XY() { return graph_xy_; }
    // The X-Y plot's picture as imgALL2 shows it.
    const QImage& XY_Image() const;
    IScope_UI_Form_Class* Owner() const { return pOwner; }

    QWidget* paRight = nullptr;
    QWidget* paALL2 = nullptr;
    QWidget* paALL3 = nullptr;
    QLabel* imgALL2 = nullptr;
    QLabel* imgALL3 = nullptr;
    QCheckBox* cbALL2 = nullptr;
    QCheckBox* cbALL3 = nullptr;
    QWidget* Panel10 = nullptr;
    QCheckBox* cbxXYChartShow1 = nullptr;
    QCheckBox* cbxXYChartShow2 = nullptr;
    QLabel* paXYChart_F1_Color = nullptr;
    QLabel* paXYChart_F2_Color = nullptr;
    QLabel* stF1_Val_X = nullptr;
    QLabel* stF1_Val_Y = nullptr;
    QLabel* stF2_Val_X = nullptr;
    QLabel* stF2_Val_Y = nullptr;
    QLabel* stContourErrX = nullptr;
    QLabel* stContourErrY = nullptr;
    QLabel* palContourColor = nullptr;
    QCheckBox* cbxContourErrShow = nullptr;
    QWidget* paTest = nullptr;   // the "test panel": built, never shown

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Build_Form();
    void Show_Images();
    // The sets' show flags and colours from the set panel, where the frame shows it.
    void Take_Set_Panel();
    // The failure record names the line of the call.
    bool Fail(const char* op, const std::exception& e, const std::source_location& where = std::source_location::current());

    DEVICE_APP* pDevice = nullptr;
    IScope_UI_Form_Class* pOwner = nullptr;
    CSCOPE_CONTOUR_WORKER contour_;
    std::unique_ptr<Scope_Qt_Canvas> canvas_xy_;
    std::unique_ptr<Scope_Qt_Canvas> canvas_ball_;
    CSCOPE_GRAPH_XY graph_xy_;
    CSCOPE_GRAPH_Ball graph_ball_;
};

// The settings of one X-Y chart set: enable, colour, X and Y channel, the time range, and
// the on-line drawing range.
class TScope_XYChart_CH_UI_Frame : public QWidget, public IScope_XY_Set_UI_Frame {
public:
    explicit TScope_XYChart_CH_UI_Frame(QWidget* owner);

    void Set_XY_Set_Index(int32_t n);
    int32_t XY_Set_Index() const { return nSetIdx; }
    bool Adjust_UI_XY_Layout();
    void Set_Scope_Form(TScopeVel_F* form) { pScope_Form = form; }
    CSCOPE_WORKER* Get_Scope_Worker() const;
    bool UI_Show_CH_Source();
    // Null (logged) for a wrong axis; null with "Find CH-X is NULL!" shown for a gone
    // channel.
    CSCP_CHITEM_II* UI_Get_CH(int32_t axis);
    bool UI_Set_Start_End_Time(int32_t axis, double start, double end);
    bool UI_Get_Start_End_Time(int32_t axis, double& start, double& end);
    void UI_Show_XY_Values(int32_t x, int32_t y) override;
    bool UI_Get_Setting_To_XYCHART(CCXYCHART* chart);
    // A finished capture: an enabled set whose range ends at or before its start (as one
    // enabled before any capture reads, "0 ~ 0") takes the capture's length as its end, so
    // that it covers what was captured instead of one sample. True when it changed.
    bool Span_Empty_Range_Over_Capture();
    int32_t Get_Set_Color() const;
    void Set_Set_Color(int32_t color);

    void cbxEnableClick();
    // The frame's height to what its shown rows want.
    void Fit_Height();
    // Folds the frame to its first row, or opens it.
    void Fold(bool folded);
    void paXYChartClick();
    bool bbSetXYchatSEClick();
    void btnSetOnlineDrawClick();
    void ckbxDrawArrowClick();
    void cbxDrawArrowClick();

    QWidget* FlowPanel1 = nullptr;
    QWidget* palRow3 = nullptr;
    QCheckBox* cbxEnable = nullptr;
    QLabel* paXYChart = nullptr;
    QComboBox* cmbCH_X = nullptr;
    QComboBox* cmbCH_Y = nullptr;
    QLabel* stCH_Val_X = nullptr;
    QLabel* stCH_Val_Y = nullptr;
    QLineEdit* edChartStart_X = nullptr;
    QLineEdit* edChartEnd_X = nullptr;
    QLineEdit* edChartStart_Y = nullptr;
    QLineEdit* edChartEnd_Y = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* btAlignStartEnd = nullptr;
    QPushButton* bbSetXYchatSE = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QCheckBox* cbxDrawArrow = nullptr;
    QPushButton* ckbxDrawArrow = nullptr;
    QPushButton* btnSetOnlineDraw = nullptr;

private:
    // Error record (404) under the calling method's own name and the line of the call,
    // message-pane line, last-error text.
    void Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The chart set of this frame's index in the window's chart frame; null without them.
    CCXYCHART* Online_Chart() const;
    TScopeVel_F* pScope_Form = nullptr;
    int32_t nSetIdx = -1;
    // The first row (the tick and the colour); the rows below it show while ticked.
    QWidget* palRow1 = nullptr;
    std::vector<QWidget*> vFolded_Rows;
};

// The "X-Y Chart" tool page: X-Y charting and the ball-bar test switched on, the settings
// frames of the two sets, and the grid of the charts' drawing state.
class TScope_Page_XYchart_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_XYchart_F(QWidget* owner);
    ~TScope_Page_XYchart_F() override;

    void cbxEnableXYClick();
    void cbxEnableBallbarClick();
    bool Is_XY_Chart_Enabled() const;
    bool Is_Ballbar_Enabled() const;
    bool Create_One_XY_Set_UI_Frame(int32_t n);
    bool Free_XY_Set_UI_Frame();
    int32_t XY_Set_UI_Frame_Count() const { return int32_t(frames_.size()); }
    // These throw platform::app_error with the texts the window and the frames show.
    TScope_XYChart_CH_UI_Frame* Get_XY_Set_UI_Frame(int32_t n) const;
    CCXYCHART* Get_XY_Set_DS(int32_t n) const;
    int32_t Get_XY_Set_Color(int32_t n) const;
    bool Get_XY_Set_Settings(int32_t n);
    bool Fetch_All_Settings();
    // Every set's Span_Empty_Range_Over_Capture, when a capture has stopped.
    void Span_Empty_Ranges_Over_Capture();
    void Update_OnlineDraw_Info();
    void Show_XYchart_Info();
    void Reset_XY_Charts();
    void UI_Show_Simulator_Tab(bool shown);
    void bbRrawBallBarClick();

    QCheckBox* cbxEnableXY = nullptr;
    QCheckBox* cbxEnableBallbar = nullptr;
    QPushButton* bbRrawBallBar = nullptr;
    QCheckBox* cbxOnlyShowSelectedCH = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsSimulator = nullptr;
    QWidget* tsSet1 = nullptr;
    QWidget* tsSet2 = nullptr;
    QWidget* FlowPanel1 = nullptr;

private:
    std::vector<TScope_XYChart_CH_UI_Frame*> frames_;
};
