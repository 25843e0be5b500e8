// The E-CAM editor of one device: a setting area led by a four-step wizard (the creation
// way, its inputs with the point table, the cam parameters, the engage settings), a chart
// of the cam with its derivatives, a polar view and information pages, a tool bar with the
// file and drive commands and, on three-axis drives, one tab per axis. The cams live in
// the device's store (ECAM_DS), which outlives the window; the window edits the selected
// axis through it. The window is freed when it closes; the device's window registry keeps
// at most one.
//
// The chart is drawn with QPainter into an image; the mouse's curve markers are drawn by
// XOR, so a move repaints only them. Qt carries no exception out of a slot: every handler
// catches what it raises and shows the text with MyShowMessage.
#pragma once
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CCUTTER;
class CECAMTABLE;
class DEVICE_APP;
class ECAM_DS;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class Vcl_Timer;

class TECAM_F : public QWidget {
    Q_OBJECT
public:
    TECAM_F(QWidget* owner, DEVICE_APP* device);
    ~TECAM_F() override;

    static TECAM_F* Of_Device(const DEVICE_APP* device);
    static constexpr const char* kOpenDialog2_Filter = "Text File (*.txt);;CSV File (*.csv);;ALL (*)";

    // ---- frame ----
    void FormActivate();
    void Hide_Setting_Pages();
    bool tcAxisChanging();
    void tcAxisChange();
    void PopupMenu1Popup();
    int Current_Axis() const;

    // ---- wizard ----
    void cbCreateTableChange();
    void Show_Step(int n);
    void bbNextClick();
    void bbPrevClick();
    void tbNewEditClick();
    void Reset_P519_Edit();
    void Start_Manual_Table();
    void Fill_PR_Choices();

    // ---- point table ----
    bool Init_Table_Grid(int axis);
    // Raises with strErrMsg's text.
    bool Get_Table_From_Grid();
    void bbCreatTableClick();
    void sgCAMtableMouseDown(int x, int y);
    void puInser1point1Click();
    void puDelete1Click();
    void puFastInputClick();
    void ImportPoint1Click();
    void ExportPoints1Click();
    void cbShowTableValsClick();
    // Row 2's texts of points 0..N-1, and back.
    std::vector<std::string> Position_Texts() const;
    void Set_Position_Texts(const std::vector<std::string>& texts);

    // ---- window and store ----
    bool CheckECAM(int axis);
    bool ShowECAM(int axis);

    // ---- files ----
    void tbSaveClick();
    void tbReadDrvClick();
    void tbOpenClick();
    bool Check_File_Device(const std::string& file);
    static constexpr const char* kSave_Filter = "E-CAM File (*.ecd);;ALL (*)";
    static constexpr const char* kSave_Filter_Ecm = "E-CAM File (*.ecm)";
    static constexpr const char* kOpen_Filter = "E-CAM File (*.ecd);;E-CAM File (*.ecm);;ALL (*)";

    // ---- downloads and switch ----
    void bbDownloadStep1Click();
    void bbDownloadStep2Click();
    void bbDownloadStep3Click();
    void bbECAM_ON_OFFClick();
    bool Set_ECAM_On(bool on);
    void Show_ECAM_Switch(bool on);
    void bbBurnToROMClick();
    void Timer2Timer();
    bool bEcamOn = false;
    bool bBurnDone = false;
    uint32_t nBurnStartTick = 0;
    uint32_t nBurnTimeout_Start = 0;

    // ---- chart ----
    void bbDrawClick();
    bool DrawCamBackground(int band);
    bool DrawCurve(int first, int last);
    bool DrawCamLabels();
    void DrawCircuitBackground();
    bool DrawCircuit();
    void imgCAMMouseDown(int x, int y);
    void imgCAMMouseMove(int x, int y);
    void imgCAMMouseUp();
    void BitBtn2Click();
    const QImage& Chart_Image() const { return imgCAM_bmp; }
    const QImage& Circuit_Image() const { return imgCircuit_bmp; }

    // ---- engage settings ----
    int32_t Engage_Word() const;
    void Show_Engage_Word(int32_t word);
    void cbP588_U_0Click();
    void cbP588_U_1Click(QCheckBox* clicked);


    // ---- creation ways (Ecam_Ways.cpp) ----
    void Lay_Out_Way(int way);
    // The chosen way's inputs into the axis's generator, and back with the table made
    // again; `label` names the field being read when a reading raises.
    void Check_Way_Inputs(int axis, int way, std::string& label);
    void Show_Way_Inputs(int axis, int way);
    void Show_Way_Tab(int way);
    // speed areas
    void edProfile1_S1Change();
    void edPoints_S1Change();
    void edAreaNoChange();
    void bbCreateProfileTBClick();
    void edUnitChange();
    void cbPulseMClick();
    void edMaster_VChange();
    void edPulseSChange();
    // rotary cutter
    void edD1Change();
    void edLd1Change();
    void edD2Change();
    void edLd2Change();
    void edBigLChange();
    void edUnitInCutterChange();
    void cbHaveP584Click();
    void edP584Change();
    void bbSetPuClick();
    void bbCutterOkClick();
    bool Create_Cutter_I();
    bool Create_Cutter_II();
    void Show_Cutter_Result(bool two);
    void tbKChange();
    // dynamic sync and printer
    bool Check_AdjSyn_Degrees(CCUTTER& cut);
    void edPS1Change();
    void bbCreateCutIVClick();
    void bbCuterPrinterClick();
    bool Create_Cutter_III();
    bool Create_Cutter_IV();
    void veCutPtrKeyUp();
    // cubic curve
    void InitCubicVCL();
    void DrawCubicBackgrd();
    void DrawCubic();
    void bbCreateCubicClick();
    void cbAssignCMNClick();
    void sgMSelectCell(int col, int row);
    void cbPoly2CurveChange();
    void imgP3MouseDown();
    void imgP3MouseMove(int x, int y);
    void imgP3MouseUp();
    void pmInsertClick();
    void Delete1Click();
    void bbSampToTblClick();
    bool SampleFromPoly();
    void ActUnMarkExecute();
    bool Check_P519_Scale();
    void Lock_Sample_Angle(bool lock);
    const QImage& Cubic_Image() const { return imgP3_bmp; }
    // The developer's segment table builder: straight segments from the start position,
    // each to its target over its count of points, into the point table.
    void BitBtn7Click();
    // The cubic grid's hint panel follows the mouse over the direction columns.
    void sgMMouseMove(int x, int y);
    void sgMExit();
    // The step-1 page shows the figure of the chosen way only.
    void Show_Way_Figure(int way);
    void Panel8Resize();
    void cbAutoMatchWayDropDown();
    void cbAutoMatchWayCloseUp();
    void cbAutoMatchWayMouseEnter();
    // the developer's generator test
    void Button1Click();

    // speed-area page
    QLineEdit *edProfile1_S[5] = {}, *edPoints_S[5] = {};
    QLineEdit* edLead = nullptr;
    QComboBox* cbAutoMatchWay = nullptr;
    QPushButton* bbCreateProfileTB = nullptr;
    QLabel* stACCrlt = nullptr;
    QTabWidget* PageControl4 = nullptr;
    QWidget* tsTableInProfile1 = nullptr;
    QCheckBox *CheckBox2 = nullptr, *cbPulseM = nullptr;
    QLabel *lbMaster_V2_Unit = nullptr, *lbY2_Unit = nullptr, *lbV2_Unit = nullptr;
    // cutter page
    QLineEdit *edUnitInCutter = nullptr, *edGearA = nullptr, *edGearB = nullptr, *edKnifeNo = nullptr;
    QLineEdit *edD1 = nullptr, *edLd1 = nullptr, *edD2 = nullptr, *edLd2 = nullptr, *edEncoderPs = nullptr;
    QLineEdit *edPu = nullptr, *edBigL = nullptr, *edVcp = nullptr, *edK = nullptr;
    QLabel *stVcp = nullptr, *stLrange = nullptr, *stKmin = nullptr, *stKmax = nullptr, *Label12 = nullptr, *Label13 = nullptr;
    QCheckBox* cbHaveP584 = nullptr;
    QPushButton *bbSetPu = nullptr, *bbCutterOk = nullptr, *bbCreateCutIV = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QWidget *tsTableInCutter = nullptr, *tsCuttingIV = nullptr;
    QLineEdit *edPS1 = nullptr, *edPS2 = nullptr, *edPS3 = nullptr, *edPSS = nullptr;
    QLineEdit *edNN1 = nullptr, *edNN2 = nullptr, *edNN3 = nullptr;
    QLabel *stPS4 = nullptr, *stPS5 = nullptr, *stCutIVinf = nullptr;
    // printer page
    QTabWidget* pcCuPrt = nullptr;
    QWidget *tsCutPrtSketch = nullptr, *tsCutPtrTbl = nullptr, *tsCutPrtAdv = nullptr;
    QTableWidget *veCutPtr = nullptr, *veCutPtrAdv = nullptr;
    QPushButton* bbCuterPrinter = nullptr;
    // cubic page
    QTabWidget* pcPoly3Rlt = nullptr;
    QWidget *tsCubic_SGA = nullptr, *tsCubic_SGB = nullptr, *tsCubicImg = nullptr, *tsCubicSampTBL = nullptr;
    QTableWidget *sgM = nullptr, *sgM2 = nullptr;
    QComboBox* cbPoly2Curve = nullptr;
    QWidget* imgP3 = nullptr;
    QLineEdit *edMaxV = nullptr, *edMinV = nullptr, *edAssignCMN = nullptr, *edSapRate = nullptr;
    QCheckBox* cbAssignCMN = nullptr;
    QPushButton *bbCreateCubic = nullptr, *bbSampToTbl = nullptr;
    QWidget *tsPolyProp = nullptr, *StaticText20 = nullptr;
    QLineEdit* edInitPos = nullptr;
    QTableWidget* sgPolyProp = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QWidget* paHint = nullptr;
    QWidget* cbProfile1 = nullptr;
    QWidget* Panel8 = nullptr;
    QLabel* stMark = nullptr;
    QLabel *imgSpdFig = nullptr, *imgCutterFig = nullptr, *imgCubic = nullptr, *imgCutPtr = nullptr;

    bool bCutterBusy = false;
    bool bDiaLock = false;
    bool bP3Drag = false;
    bool bP3Marked = false;
    int nP3Point = 0;
    int nP3Marked = 0;
    double dP3Angle = 0, dP3Pos = 0;
    int nP3SelCol = -1, nP3SelRow = -1;
    bool bDragFailShown = false;


    // ---- array reads, password and information pages (Ecam_Pages.cpp) ----
    void Build_Load_Group();
    void paPosLineClick(QWidget* panel);
    void Panel6Click();
    QWidget* Panel6 = nullptr;
    void bbRAryClick();
    bool Read_Capture_Array();
    bool Read_Data_Array();
    void edFromAreaNoChange();
    void tbPWClick();
    void btInfReflashClick();
    QWidget* gbLoadFromTable = nullptr;
    QRadioButton *rbLoadFromAryAdr = nullptr, *rbLoadFromCap = nullptr;
    QLineEdit *edAdr = nullptr, *edSize = nullptr, *edFromAreaNo = nullptr;
    QPushButton* bbRAry = nullptr;
    QLabel* stCAPinf = nullptr;

    // ---- controls ----
    QToolBar* ToolBar1 = nullptr;
    QToolButton *tbOpen = nullptr, *tbSave = nullptr, *tbNewEdit = nullptr, *tbReadDrv = nullptr;
    QToolButton *ToolButton1 = nullptr, *tbPW = nullptr, *ToolButton6 = nullptr;
    QTabBar* tcAxis = nullptr;
    // The axis tabs' place on the tool bar: the bar shows or hides them by it.
    QAction* tcAxisAction = nullptr;
    QStackedWidget* pcSetting = nullptr;
    QWidget *tsBlank = nullptr, *tsTable = nullptr, *tsProfile1 = nullptr, *tsCutting = nullptr, *tsCubic = nullptr;
    QWidget *tbCutPrint = nullptr, *tsStep2 = nullptr, *tsStep3 = nullptr, *TabSheet6 = nullptr, *TabSheet2 = nullptr;
    QComboBox* cbCreateTable = nullptr;
    QWidget* paTable = nullptr;
    QTableWidget* sgCAMtable = nullptr;
    QLineEdit *edP581 = nullptr, *edAreaNo = nullptr, *edP583 = nullptr, *edP584 = nullptr;
    QLineEdit *edP585 = nullptr, *edP586 = nullptr, *edP587 = nullptr, *edP590 = nullptr, *edP591 = nullptr;
    QLineEdit *edP519 = nullptr, *edP589 = nullptr, *edP592V = nullptr, *ed_nS = nullptr, *edNNS = nullptr;
    QComboBox* cbP519 = nullptr;
    QPushButton* bbCreatTable = nullptr;
    QLabel* stEditTableHint = nullptr;
    QLabel* stSizeHint = nullptr;
    QComboBox *gbP588_Y = nullptr, *gbP588_Z = nullptr, *cbP588_BA = nullptr;
    QCheckBox *cbP588_U_0 = nullptr, *cbP588_U_1 = nullptr, *cbP588_U_2 = nullptr, *cbP588_U_8 = nullptr;
    QButtonGroup* rgP588_U2 = nullptr;
    QPushButton *bbDownloadStep2 = nullptr, *bbDownloadStep3 = nullptr, *bbECAM_ON_OFF = nullptr;
    QCheckBox *cbSecLine = nullptr, *cbCircuitPlusOffset = nullptr;
    QPushButton *bbPrev = nullptr, *bbNext = nullptr;
    QLabel* stStepInf = nullptr;
    QWidget* imgCAM = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton *BitBtn11 = nullptr, *Button1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget *tsInfo = nullptr, *tsCircuitPic = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
    QCheckBox *ckY = nullptr, *ckY1 = nullptr, *ckY2 = nullptr, *ckY_V0 = nullptr;
    QWidget *paPosLine = nullptr, *paPosY1Line = nullptr, *paPosY2Line = nullptr, *paPosY1_0Line = nullptr;
    QLabel *stX = nullptr, *stY = nullptr, *stV = nullptr, *stA = nullptr, *stY2 = nullptr, *stV2 = nullptr;
    QLabel *lbNewV = nullptr, *Label14 = nullptr, *stVm2_Fnt = nullptr, *stMaster_V2 = nullptr;
    QLineEdit *edUnit = nullptr, *edPulseS = nullptr, *edPulseM = nullptr, *edMaster_V = nullptr;
    QWidget* imgCircuit = nullptr;
    QTableWidget* sgInf = nullptr;
    QPushButton* btInfReflash = nullptr;
    QCheckBox *cbDrawSmooth = nullptr, *cbShowPointPos = nullptr, *cbShowTableVals = nullptr, *cbCutPtrModifyY = nullptr;
    QLineEdit *edSmoothNo = nullptr, *ed_nDetailY_No = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* gbK = nullptr;
    QSlider* tbK = nullptr;
    QPushButton *bbDraw = nullptr, *BitBtn2 = nullptr;
    QWidget* palRAM_act = nullptr;
    QPushButton *bbDownloadStep1 = nullptr, *bbBurnToROM = nullptr;
    QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr, *PopupMenu3 = nullptr;
    QAction *puFastInput = nullptr, *puInser1point1 = nullptr, *puDelete1 = nullptr, *ImportPoint1 = nullptr,
            *ExportPoints1 = nullptr;
    QAction *actShowDebugVCL = nullptr, *ActionShowTableVA = nullptr, *ActUnMark = nullptr;
    Vcl_Timer* Timer2 = nullptr;

    // ---- shared members ----
    DEVICE_APP* pDevice = nullptr;
    uint64_t nDeviceSerial = 0;
    ECAM_DS* pECAM = nullptr;
    CECAMTABLE* pCurTable = nullptr;
    std::string strErrMsg;
    int nLeft = 30, nTop = 15, nRight = 498, nBottom = 235;
    int rcCircuit[4] = {0, 0, 0, 0};
    int nGridDiv = 4;
    bool bDrawn = false;
    bool bMouseDown = false;
    bool bShowTableVA = false;
    bool bShowing = false;
    int nSelCol = 0;
    int nSmoothNo = 0;
    std::vector<double> pSmoothBuf;
    double dPressY = 0;
    int nWizardStep = 0;
    int nP3Row = 1;
    double dCK = 0;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Build();
    void Build_Setting_Area(QWidget* parent);
    void Build_Chart_Area(QWidget* parent);
    void Set_Cell(int col, int row, const QString& text);
    QString Cell(int col, int row) const;
    void Draw_Icon(int which);
    QColor Curve_Colour(int which) const;
    void Repaint_Images();
    template <class F> void Guarded(const char* what, F body);
    // Drive access at the window's own registers (axis part from the axis, none for axis
    // 0); each raises its text with the link's error on a failure.
    bool Supported() const;
    bool Go_On_Line();
    int32_t Read_P(int axis, int group, int index, const std::string& fail);
    void Write_P(int axis, int group, int index, int count, const int32_t* v, const std::string& fail);

    QImage imgCAM_bmp;
    QImage imgCircuit_bmp;
    // The polar view's disc with its sectors, painted once per image size and number of
    // areas: hundreds of pies and arcs that would otherwise be painted on every Draw.
    QImage imgCircuitSectors;
    // The chart's background as last painted, with what it was painted from: the point
    // marks (one triangle per point) and the grid's division.
    QImage imgCAMBackground;
    std::vector<double> vBackgroundDegs;
    bool bBackgroundMarks = false;
    int nBackgroundGridDiv = -1;
    int nCircuitSectorsAreas = -1;
    // The polar view's sine and cosine of every sample's angle, kept while the number of
    // samples stays.
    std::vector<double> vPolarSin, vPolarCos;
    QImage imgP3_bmp;
    QPoint ptP3Marker{-100, -100};
    void Build_Way_Pages();
    void Place_Table(QWidget* holder);
    QString Cell_Of(QTableWidget* t, int col, int row) const;
    void Set_Cell_Of(QTableWidget* t, int col, int row, const QString& text);
    void Draw_P3_Marker();
    void Make_Icons();
    void Place_Shared_Editors(int way);
    int nStep2Row583 = -1, nStep2Row584 = -1;
    // The colour panels and Panel6 take their clicks here.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window's array reads: the values of the data array from `start` on, through the
    // address register and the data registers, each access asked once.
    bool Read_Array_Into_Table(int axis, int32_t start, int n);
    QImage icons[3];
    int nCurAxis = 0;
};
