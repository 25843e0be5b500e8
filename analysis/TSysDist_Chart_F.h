// The Bode chart of the analysis window: magnitude over a logarithmic frequency axis in
// imgMag and phase below it in imgPhs, drawn with plain painter primitives into two
// images (no antialiasing; every computed coordinate is truncated toward zero). It shows
// the worker's line A and line B with the overlays of line A (captured channels, smoothed
// magnitude, curve fit, total-inertia curve, vibration pairs), the margins and cursor
// readouts of both lines, and answers the mouse: rubber-band zoom, double-click widening,
// cursor readouts and dragging a vibration point, which refits the model.
//
// The frame owns none of the data: the lines and results belong to the bound worker.
// Colours are kept as 0x00BBGGRR values, the unit the rest of the program stores.
#pragma once
#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>

class BODE_DS;
class CSysDist_Worker;
class CurveFit_CurveFitting;
class CurveFit_JtotalCurve;
class CurveFit_PhysicalParameterCalSpectrum;
class FindGainAndPhsMargin;
class VibrationPoints;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QTabWidget;
class QFrame;

class TSysDist_Chart_F : public QWidget {
    Q_OBJECT
public:
    explicit TSysDist_Chart_F(QWidget* parent = nullptr);
    ~TSysDist_Chart_F() override;

    // One chart: shows its image and hands the mouse to the frame.
    class Chart_Image;

    struct Rect {
        int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    };

    // ---- controls (names of the form) ----
    QTabWidget* pcChart = nullptr;
    Chart_Image* imgMag = nullptr;
    Chart_Image* imgPhs = nullptr;
    QFrame* paBKColor = nullptr;
    QFrame* paImgColor = nullptr;
    QFrame* paLineColor = nullptr;
    QFrame* paALineColor = nullptr;
    QFrame* paBLineColor = nullptr;
    QCheckBox* cbShowAline = nullptr;
    QCheckBox* cbShowBline = nullptr;
    QCheckBox* cbGridLine = nullptr;
    QCheckBox* cbCH1_X = nullptr;
    QCheckBox* cbCH2_Y = nullptr;
    QCheckBox* cbCH1x = nullptr;
    QCheckBox* cbCH2y = nullptr;
    QCheckBox* ckShowSmoothMag = nullptr;
    QCheckBox* cbJTotalCurve = nullptr;
    QGroupBox* gbJTotal = nullptr;
    QLabel* stState = nullptr;
    QLabel* lbTypeInfo = nullptr;
    QGroupBox* gbxALine = nullptr;
    QGroupBox* gbxBLine = nullptr;
    QLabel *stGainMarginA = nullptr, *stGainMarginFreqA = nullptr, *stPhsMarginA = nullptr, *stPhsMarginFreqA = nullptr;
    QLabel *stGainMarginB = nullptr, *stGainMarginFreqB = nullptr, *stPhsMarginB = nullptr, *stPhsMarginFreqB = nullptr;
    QLabel *lbGainMarginA = nullptr, *lbGainMarginFreqA = nullptr, *lbPhsMarginA = nullptr, *lbPhsMarginFreqA = nullptr;
    QLabel *lbGainMarginB = nullptr, *lbGainMarginFreqB = nullptr, *lbPhsMarginB = nullptr, *lbPhsMarginFreqB = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr, *lbGainMarginDBA = nullptr, *lbPhaseMarginDegA = nullptr;
    QLabel *Label10 = nullptr, *Label11 = nullptr, *lbGainMarginDBB = nullptr, *lbPhaseMarginDegB = nullptr;
    QLabel *stHz = nullptr, *stDb = nullptr, *stDg = nullptr;
    QLabel *stHzB = nullptr, *stDbB = nullptr, *stDgB = nullptr;
    QLabel* stFrqLog = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* SaveasText2 = nullptr;
    QAction* SetALinetofront2 = nullptr;
    QAction* SetBLinetofront2 = nullptr;
    QAction* ViewModifiedPhase2 = nullptr;

    // ---- the frame's state ----
    CSysDist_Worker* Worker = nullptr;
    BODE_DS* BodeA = nullptr;
    BODE_DS* BodeB = nullptr;
    CurveFit_CurveFitting* CurveFitResult = nullptr;
    CurveFit_JtotalCurve* JTotalResult = nullptr;
    CurveFit_PhysicalParameterCalSpectrum* PhysParaResult = nullptr;
    bool Dragging = false;
    int32_t AnchorX = 0, AnchorY = 0;
    Rect PlotRect;
    Rect BandRect;
    int32_t FrontOrder = 21;
    double LogFreqMin = 0, LogFreqMax = 0;
    double MagMax = 0, MagMin = 0, MagScale = 0;
    double PhsMax = 0, PhsMin = 0, PhsScale = 0;
    double FreqScale = 0;
    std::string StatusText;

    // ---- colours of the panels (0x00BBGGRR) ----
    uint32_t Panel_Color(const QFrame* panel) const;
    void Set_Panel_Color(QFrame* panel, uint32_t color);
    static QColor To_QColor(uint32_t color);
    // The font of every text drawn on the charts: the scale's labels, the axis titles and
    // the vibration points' values.
    static QFont Label_Font();
    // The curve colours of the two channel boxes (teal, 0x8000FF).
    uint32_t nCH1xColor = 0x808000;
    uint32_t nCH2yColor = 0x8000FF;

    // ---- drawing ----
    void SetWorker(CSysDist_Worker* worker);
    bool ClearImage();
    bool DrawScale();
    bool DrawBodeImage();
    void DrawBode(BODE_DS* line, uint32_t color);
    void DrawVibrationPoints(const VibrationPoints& points);
    bool ResetRangeAndRedraw();
    void ShowMargins(const FindGainAndPhsMargin& result, bool isLineA);
    void ShowMarginLabels(bool visible);
    QImage& Mag_Image();
    QImage& Phs_Image();

    // ---- interaction (positions in image pixels; both charts share them) ----
    bool PickVibrationPoint(int x);
    int NearestIndex(const BODE_DS* line, int x) const;
    void ShowCursor(BODE_DS* line, int k);
    void Chart_Mouse_Down(int x, int y, const char* handler);
    void Chart_Mouse_Move(int x, int y, const char* handler);
    void Chart_Mouse_Up(int x, int y, const char* handler);
    void Chart_Dbl_Click(const char* handler);
    void Color_Panel_Click(QFrame* panel);
    void SaveasText2Click();
    void SetALinetofront2Click();
    void SetBLinetofront2Click();
    void ViewModifiedPhase2Click();

    static bool Has_Data(const BODE_DS* line);

private:
    void CalcFreqScale();
    void CalcMagScale();
    void CalcPhsScale();
    void DrawFreqGrid(int n, double log_max, double log_min, double ppd);
    void DrawLevelGrid(double mag_top, double mag_bottom, double mag_scale, double phs_top, double phs_bottom,
                       double phs_scale);
    void DrawOriginalData(BODE_DS* line);
    void DrawJTotalCurve(BODE_DS* line);
    void DrawFittedCurve(BODE_DS* line);
    void DrawSmoothMag(BODE_DS* line);
    void DrawVibrationPair(QPainter& p, double vf, double vdb, double pf, double pdb);
    void Draw_Band(const Rect& r);
    void Update_Images();
    QFrame* Make_Panel(const char* name, uint32_t color);
};
