// The ball-bar window of one device (kind BallBar, form "BallBar"): the circular test of
// two axes from the X and Y position channels that the two X-Y charts of the device's
// scope window pair. It binds the charts as two sets, evaluates them with the user's
// settings (micrometre scale, magnification, centre, sample rate), shows centre, radius,
// roundness and sizes, draws the polar deviation plot off-line or in steps while the
// scope captures, and lets the user inspect points by angle or sample, set a base angle,
// zoom, drag and move the plot. The picture is CBallBar_Plot's (core); this window holds
// the controls, the two canvases and the scope window it was bound to (not owned).
//
// The device's registry keeps at most one per device; the window frees itself when
// closed, and the scope window closes it when that window closes or loads new settings.
// Threads: user-interface thread only.
#pragma once
#include "Scope/Scope_BallBar_Plot.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSCOPE_WORKER;
class DEVICE_APP;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableWidget;
class QToolButton;
class Scope_Qt_Canvas;
class TBallBar_F;
class TScopeVel_F;
class Vcl_Radio_Group;

// The plot image: shows the canvas and hands the mouse to the window.
class TBallBar_Image : public QLabel {
public:
    explicit TBallBar_Image(TBallBar_F* form);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // The plot is laid out again for the label's new size.
    void resizeEvent(QResizeEvent* e) override;

private:
    TBallBar_F* form_;
};

class TBallBar_F : public QWidget {
    Q_OBJECT
public:
    explicit TBallBar_F(QWidget* owner);
    TBallBar_F(QWidget* owner, DEVICE_APP* device);
    ~TBallBar_F() override;
    static void Register_Form();
    // The device's open ball-bar window, or null.
    static TBallBar_F* Of_Device(const DEVICE_APP* device);

    // ---- binding and data ----
    virtual bool Setup_LinkObj(DEVICE_APP* device, TScopeVel_F* scope);
    virtual bool Clear_BallBar_Data();
    virtual void Save_Background();

    void FormActivate();
    void UI_Load_Language();
    void UI_Init_Controls();
    void UI_Show_Debug_Tabs(bool show);
    void grbxCenterSetClick();
    void plColorClick(QLabel* panel);
    void FormResize();
    void Calc_Draw_Rect();
    void Clear_Canvas();
    CCBALLBAR* Get_BallBar_Set(int32_t index) { return Plot.Get_BallBar_Set(index); }
    int32_t Get_BallBar_Count() const { return Plot.Get_BallBar_Count(); }
    int32_t Get_Line_Color(int32_t index) const;
    bool Is_BallBar_Ready();
    bool Is_Scope_Running() const;
    bool Calc_Common_Draw_Range() { return Plot.Calc_Common_Draw_Range(); }
    void DrawBallBar();
    // Called by the scope window on each data notice, under its queue read guard.
    void DrawBallBar_Online(int32_t count);
    void UI_Show_BallBar_Info();

    // ---- evaluation ----
    void bbDrawBallBarClick();
    void TrackBar1Change();
    void btnSetBallBarOnlineDrawClick();
    void cbxMD_RateClick();
    void cmbxCurveMagniChange();
    void Button2Click();

    // ---- pointer and inspection (TBallBar_F_Pointer.cpp) ----
    void imgBallBarMouseDown(int32_t x, int32_t y);
    void imgBallBarMouseMove(int32_t x, int32_t y);
    void imgBallBarMouseUp(int32_t x, int32_t y);
    void imgBallBarDblClick();
    void UI_Show_Degree_Points(int32_t x, int32_t y);
    // The point of capture sample a; throws "Data index is out of range!" outside the
    // evaluated samples.
    void UI_Show_Point(int32_t a);
    void UI_Show_Point_Table(const std::vector<int32_t>& list);
    void UI_Show_Single_Point_Table(int32_t i) { UI_Show_Point_Table({i}); }
    void BitBtn2Click();
    void BitBtn1Click();
    void Button1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void StringGrid2SelectCell(int row);
    // A move or show-all tool button (0 show all, else a move of (dx, dy)).
    void Tool_Move(int32_t dx, int32_t dy, bool show_all = false);

    // A whole number typed into an edit, trimmed; throws platform::app_error for a text
    // that is none.
    static int32_t Int_Of(const QString& text);
    const QImage& Plot_Image() const;
    CBallBar_Plot& Plot_Core() { return *plot_; }
    TScopeVel_F* Scope_Form() const { return pScopeForm; }
    DEVICE_APP* Device() const { return pDevice; }

    // ---- controls (names of the form) ----
    TBallBar_Image* imgBallBar = nullptr;
    QLabel* lbMousePos = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tabSettings = nullptr;
    QWidget* tabDataPoint = nullptr;
    QWidget* tabData2 = nullptr;
    QWidget* tabDaraArray = nullptr;
    QWidget* tabProperty = nullptr;
    QWidget* tabOnlineDraw = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* tabRate = nullptr;
    QWidget* GroupBox2 = nullptr;
    QPushButton* bbDrawBallBar = nullptr;
    QPushButton* Button2 = nullptr;   // "D"
    QPushButton* btnSetBallBarOnlineDraw = nullptr;
    QLineEdit* edPUU_per_um = nullptr;
    QLineEdit* edDiffZoomPercentage = nullptr;
    QLineEdit* edDiffRatioPercent = nullptr;
    QLabel* stRltRatio = nullptr;
    QSlider* TrackBar1 = nullptr;
    Vcl_Radio_Group* grbxCenterSet = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* cbxMD_Rate = nullptr;
    QLineEdit* edMD_Rate = nullptr;
    QComboBox* cmbxCurveMagni = nullptr;
    QComboBox* cbFindCeterType1 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QCheckBox* cbxEraseOutside = nullptr;
    QLabel* lbMaxRatio = nullptr;
    QLabel* stSugestR = nullptr;
    QLabel* stOG_Rate = nullptr;
    QLabel* stSize_Set1 = nullptr;
    QLabel* stSize_Set2 = nullptr;
    QLabel* lbNowCenter = nullptr;
    QLabel* lbNowRadius = nullptr;
    QLabel* lbONRadius = nullptr;
    QLabel* palStdCirColr = nullptr;
    QLabel* plBallBarBackColor = nullptr;
    QLabel* plGridLineColor = nullptr;
    QLabel* palROCcolor = nullptr;
    QLabel* plBallBarLineColor1 = nullptr;
    QLabel* plBallBarLineColor2 = nullptr;
    QTableWidget* strgBall = nullptr;
    QTableWidget* StringGrid3 = nullptr;
    QLineEdit* edPT_idx = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "<<"
    QPushButton* BitBtn2 = nullptr;   // ">>"
    QTableWidget* StringGrid2 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* Button1 = nullptr;   // "show Ball DS"
    QPushButton* BitBtn3 = nullptr;   // "500>>"
    QPushButton* BitBtn4 = nullptr;   // "<<500"
    QToolButton* tbShowAll = nullptr;
    QToolButton* tbSelDrawArea = nullptr;
    QToolButton* tbDragMove = nullptr;
    QToolButton* tbMoveLeft = nullptr;
    QToolButton* tbMoveRight = nullptr;
    QToolButton* tbMoveUp = nullptr;
    QToolButton* tbMoveDown = nullptr;
    QToolButton* tbMoveLeftUp = nullptr;
    QToolButton* tbMoveLeftDown = nullptr;
    QToolButton* tbMoveRightUp = nullptr;
    QToolButton* tbMoveRightDown = nullptr;
    QToolButton* ToolButton7 = nullptr;

    // Pointer state.
    Scope_Point ptZoomStart, ptZoomEnd, ptMouseDown;
    bool bMouseDown = false;
    int32_t nMouseMode = 1;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Build();
    void Build_Settings_Tab();
    void Build_Point_Tabs();
    void Apply_Colors();
    void Refresh_Image();
    void Show_Error(const std::string& main, const std::string& detail);
    void Fill_Grid(QTableWidget* g, const std::vector<std::vector<std::string>>& cells);

    std::unique_ptr<Scope_Qt_Canvas> canvas_;
    std::unique_ptr<Scope_Qt_Canvas> bmpBackground;
    std::unique_ptr<CBallBar_Plot> plot_;
    CBallBar_Plot& Plot;
    QMetaObject::Connection scope_gone_;

public:
    DEVICE_APP* pDevice = nullptr;
    QPointer<TScopeVel_F> pScopeForm;
    CSCOPE_WORKER* pScopeWorker = nullptr;
    CCBALLBAR& BallBar_Set1;
    CCBALLBAR& BallBar_Set2;
};
