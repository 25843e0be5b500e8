// The generic setting dialog: one modal dialog with many pages, through which the tools
// ask their small questions (load source, version, compare target, conversion values,
// password, gear wizard, write range, resistor, scope save). A tool opens it with a type
// number; the dialog shows that type's page, sized for it, and returns the modal result.
// The caller then reads the page's controls (public members) or calls a getter.
//
// One instance is made at program start and shared by every tool of every device; the
// controls keep their state between uses unless a page's set-up resets it. The page
// set-up runs once per opening, on the dialog's first activation: focus coming back from
// one of the dialog's own message boxes repeats nothing (no drive reads, no resets).
//
// The rules behind the pages (version texts, typed values, the resistor check, the gear)
// are core functions in param/ParaM_Form_Rules.
#pragma once
#include "app/Vcl_Dialog.h"
#include "param/ParaM_Action_Options.h"

#include <cstdint>
#include <string>

class CParaM_MUnit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class Vcl_Radio_Group;

class TParaM_Form_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TParaM_Form_F(QWidget* owner);
    ~TParaM_Form_F() override;

    // ---- opening ----
    // Shows the type's page modally with the general option record (kept until the next
    // call of this overload); the modal result, 7 when the dialog could not be opened.
    int OpenParaDlg(int type, ST_PARA_DLG_OPT* opt);
    // The same with the conversion record (types 104 and 115); the general record stays.
    int OpenParaDlg(int type, ST_PARA_CVT_OPT_II* opt);

    // ---- getters ----
    void Get_Chg_Version(int32_t& version, int32_t& sub_version);
    void Get_Cfg_Version(int32_t& version, int32_t& sub_version);
    // The gear ratio of the rotary index page for P1.044 and P1.045; false, outputs
    // untouched, for inputs that are no integers, below 1, or give terms the parameters
    // cannot hold.
    bool Get_PR_Index_Pos_Values(int64_t& p144, int64_t& p145);
    // The two numbers of the resistor page; false when a text is no integer (an output
    // read before the failing one is set).
    bool Get_P152_P153_Values(int32_t& p152, int32_t& p153);
    // The unit of the general record's data set with its layout id; null without one.
    CParaM_MUnit* Get_Opt_MUnit() const;

    int Current_Type() const { return nType; }
    int PW_State() const { return nPW_State; }
    ST_PARA_DLG_OPT* Dlg_Opt() const { return pDlgOpt; }

    // ---- activation and page set-up ----
    void FormActivate() override;
    void Show_Page(int type);

    // ---- page handlers (public so the callers' tests can drive them) ----
    void Setup_Cfg_Page();
    void Load_Cfg_Version_List();
    void Setup_Chg_Ver_Page();
    void Setup_Cmp_Page();
    void rgCmpTypeClick();
    void bbFileClick();
    void Setup_Cvt_User_Page(ST_PARA_CVT_OPT_II* opt);
    void bbParCvtUsrOKClick();
    void Read_PW_State();
    void bbNewPWClick();
    void bbClearPWClick();
    void bbResetClick();
    void bbReflashClick();
    void Setup_Pr_Idx_Page();
    void cbCaleEgearClick();
    void Show_Gear_Rows(bool shown);
    void bbCaleGearClick();
    void cbPrWriteAllClick();
    void cbPrWriteTimeClick();
    void rbtInternalResistorClick();
    void cbxServoWattTypeChange();
    void Button12Click();
    void Setup_Scope_Save_Page();
    void cbScopeSaveOptionFlagClick();
    void btnSaveScpOptionOkClick();
    void btLoad_Scp_For_XClick();
    void btLoad_Scp_For_YClick();
    void Setup_FUP_Page();
    void lbGPClick();
    void lbPNClick();
    void lbPNDblClick();
    void BitBtn10Click();
    void BitBtn9Click();
    void lbFUPDblClick();
    void lbFUPClick();
    void btnUpClick();
    void btnDownClick();
    void Add_FUP_Item(const QString& name);
    void bbShowDetailClick();

    // The result the conversion value page closed with, and whether it refused a value
    // during this opening.
    bool Cvt_Value_Refused() const { return bCvtRefused; }

    // ---- the dialog's frame ----
    QLabel* stCap = nullptr;
    QStackedWidget* pcType = nullptr;
    QPushButton* bbAct = nullptr;

    // ---- 100: message ----
    QWidget* tsMsg = nullptr;
    QLabel* stMainErr = nullptr;
    QPushButton* bbShowDetail = nullptr;
    QPlainTextEdit* meErrMsg = nullptr;
    QPushButton* BitBtn7 = nullptr;

    // ---- 101: configuration source ----
    QWidget* tsParCfg = nullptr;
    QWidget* gbCfgSrc = nullptr;
    QRadioButton* rbSpec = nullptr;
    QRadioButton* rbFile = nullptr;
    QRadioButton* rbServo = nullptr;
    QComboBox* cbSeries = nullptr;
    QComboBox* cbVer = nullptr;
    QPushButton* bbCfgLoad = nullptr;
    QPushButton* bbCfgCancel = nullptr;

    // ---- 102: compare ----
    QWidget* tsParCmp = nullptr;
    Vcl_Radio_Group* rgCmpType = nullptr;
    QPushButton* bbFile = nullptr;
    QLineEdit* edFile = nullptr;
    QWidget* gbItemCmp = nullptr;
    QCheckBox* cbAllAxis = nullptr;
    QWidget* gbCmpAxis = nullptr;
    QComboBox* cbA1 = nullptr;
    QComboBox* cbA2 = nullptr;
    Vcl_Radio_Group* rgA1Src = nullptr;
    Vcl_Radio_Group* rgA2Src = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // ---- 103: version change ----
    QWidget* tsParChgVer = nullptr;
    Vcl_Radio_Group* rdgpCvtVersion = nullptr;
    QLabel* lbOffLineCap = nullptr;
    QComboBox* cbxVersion = nullptr;
    QPushButton* bbConvert = nullptr;
    QPushButton* bbCvtCancel = nullptr;

    // ---- 104: user value of a conversion ----
    QWidget* tsParCvtUser = nullptr;
    QPlainTextEdit* reMsg = nullptr;
    QLabel* stParaName = nullptr;
    QWidget* grpbxOld = nullptr;
    QLabel *stOldName = nullptr, *stOldVal = nullptr, *stOldRange = nullptr, *stOldCode = nullptr,
           *stOldUnit = nullptr, *stOldSign = nullptr, *stOldHex = nullptr;
    QLabel *stValOrg1 = nullptr, *stValOrg2 = nullptr, *stValOrg3 = nullptr;
    QWidget* grpbxNew = nullptr;
    QLabel *stName = nullptr, *stVal = nullptr, *stRange = nullptr, *stCode = nullptr, *stUnit = nullptr,
           *stSign = nullptr, *stHex = nullptr;
    QLineEdit *edVal = nullptr, *edVal2 = nullptr, *edVal3 = nullptr;
    QLabel *stVal2 = nullptr, *stVal3 = nullptr;
    QCheckBox* cbUseDef = nullptr;
    QPushButton* bbDefault = nullptr;
    QPushButton* bbParCvtUsrOK = nullptr;

    // ---- 105: write option ----
    QWidget* tsParWrite = nullptr;
    Vcl_Radio_Group* rdgpOption = nullptr;
    QPushButton* bbWrite = nullptr;
    QPushButton* bbWriteCancel = nullptr;

    // ---- 109: E-CAM save notice ----
    QWidget* tsMsgForm = nullptr;
    QLabel* stSaveECam = nullptr;
    QLabel* stSaveECam2 = nullptr;
    QCheckBox* ckDonotShowSaveECAm = nullptr;
    QPushButton* BitBtn4 = nullptr;

    // ---- 110: password ----
    QWidget* tsSetPw = nullptr;
    Vcl_Radio_Group* rgP593 = nullptr;
    Vcl_Radio_Group* rgP594 = nullptr;
    QLabel* stPW1 = nullptr;
    QLineEdit* edPW1 = nullptr;
    QLabel* stPW2 = nullptr;
    QLineEdit* edPW2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QPushButton* bbNewPW = nullptr;
    QPushButton* bbClearPW = nullptr;
    QPushButton* bbReset = nullptr;
    QPushButton* bbReflash = nullptr;
    QPushButton* bbExit = nullptr;
    QLabel* stPwInf = nullptr;
    QWidget* palPWAdvanced = nullptr;
    QCheckBox* cbProtectMotionParameter = nullptr;

    // ---- 112: parameter pick list ----
    QWidget* tsFUP = nullptr;
    QListWidget* lbGP = nullptr;
    QListWidget* lbPN = nullptr;
    QListWidget* lbFUP = nullptr;
    QLabel* stParName = nullptr;
    QLabel* stFUPCap = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn6 = nullptr;

    // ---- 113: device model ----
    QWidget* tsAssignDev = nullptr;
    QComboBox* cbAssignDev = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;

    // ---- 114: conversion written ----
    QWidget* tsCvtWrite = nullptr;
    QLabel* stCvtWriteOK = nullptr;
    QPushButton* bbCW_OK = nullptr;
    QPushButton* bbVerDiff = nullptr;

    // ---- 115: regenerative resistor ----
    QWidget* tsCVT_P152 = nullptr;
    QWidget* gbResistorType = nullptr;
    QRadioButton* rbtInternalResistor = nullptr;
    QRadioButton* rbtExternalResistor = nullptr;
    QComboBox* cbxServoWattType = nullptr;
    QLabel* lbServoWatt = nullptr;
    QComboBox* cbxWatt_MinOhm = nullptr;
    QLabel* lbP152 = nullptr;
    QLabel* lbP153 = nullptr;
    QLineEdit* edP152 = nullptr;
    QLineEdit* edP153 = nullptr;
    QPushButton* Button12 = nullptr;

    // ---- 116: read properties ----
    QWidget* tsParaProp = nullptr;
    QCheckBox* cbReadOneShowOne = nullptr;
    QCheckBox* cbReadCogging = nullptr;
    QCheckBox* cbReadDeadtime = nullptr;
    QPushButton* Button19 = nullptr;
    QPushButton* Button20 = nullptr;

    // ---- 201: E-CAM range ----
    QWidget* tsECAM_L_range = nullptr;
    QLineEdit* edL_min = nullptr;
    QLineEdit* edL_max = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;

    // ---- 211: gain mode ----
    QWidget* tsGainMode = nullptr;
    QPushButton* bbYes = nullptr;
    QPushButton* bbNo = nullptr;

    // ---- 301: PR write range ----
    QWidget* tsPrWriteRange = nullptr;
    QCheckBox* cbPrWriteTime = nullptr;
    QCheckBox* cbPrWriteGlobal = nullptr;
    QCheckBox* cbPrWriteHome = nullptr;
    QCheckBox* cbPrWritePath = nullptr;
    QCheckBox* cbPrWriteAll = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;

    // ---- 401, 421, 422: line save; 402: line load ----
    QWidget* tbDIST_SaveOpt = nullptr;
    Vcl_Radio_Group* rgDistSaveOption = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button6 = nullptr;
    QWidget* tbDIST_OpenOpt = nullptr;
    Vcl_Radio_Group* rgDistLoadOpt = nullptr;
    QCheckBox* cbEnableCurveFitting = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button8 = nullptr;

    // ---- 423 ----
    QWidget* tsPEC_STEP1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StaticText6 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button17 = nullptr;

    // ---- 501: rotary index ----
    QWidget* tsPrIdxPos = nullptr;
    QLineEdit* edPrStartPr = nullptr;
    QLineEdit* edPrKnife = nullptr;
    QLineEdit* edPrP252 = nullptr;
    QCheckBox* cbInterval = nullptr;
    QLineEdit* edInterval = nullptr;
    Vcl_Radio_Group* rgOPT_INS = nullptr;
    Vcl_Radio_Group* rgOPT_AUTO = nullptr;
    Vcl_Radio_Group* rgPrOPT_DIR = nullptr;
    Vcl_Radio_Group* rgOPT2_SLOW = nullptr;
    Vcl_Radio_Group* rgOPT2_AUTO = nullptr;
    QComboBox* cbPr_ACC = nullptr;
    QComboBox* cbPr_DEC = nullptr;
    QComboBox* cbPr_SPD = nullptr;
    QComboBox* cbPr_DLY = nullptr;
    QCheckBox* cbDownPars = nullptr;
    QWidget* gGear = nullptr;
    QCheckBox* cbCaleEgear = nullptr;
    QLineEdit* edGA = nullptr;
    QLineEdit* edGB = nullptr;
    QPushButton* bbCaleGear = nullptr;
    QLabel* stP144 = nullptr;
    QLabel* stP145 = nullptr;
    QPushButton* bOK = nullptr;

    // ---- 701: scope save option ----
    QWidget* tabScopeSaveOption = nullptr;
    QRadioButton* rbSaveScpAndParaFile = nullptr;
    QRadioButton* rbSaveScpOnly = nullptr;
    QLabel* lbScpReadParaMsg = nullptr;
    QLabel* lbSaveOptionHint = nullptr;
    QCheckBox* cbScopeSaveOptionFlag = nullptr;
    QPushButton* btnSaveScpOptionOk = nullptr;
    QPushButton* btnSaveScpOptionCancel = nullptr;

    // ---- 702: XY chart files ----
    QWidget* tsXY_Chart_File = nullptr;
    QPushButton* btLoad_Scp_For_X = nullptr;
    QLineEdit* edXY_Chart_X_File = nullptr;
    QPushButton* btLoad_Scp_For_Y = nullptr;
    QLineEdit* edXY_Chart_Y_File = nullptr;
    QCheckBox* cbxAuto_XY_Chart_Find = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* Button13 = nullptr;

    // ---- belongs to no type ----
    QWidget* TabSheet1 = nullptr;

private:
    // The page builders (one per concern file).
    void Build_Small_Pages();
    void Build_Cfg_Pages();
    void Build_Cvt_Pages();
    void Build_PW_Page();
    void Build_Pr_Pages();
    void Build_Scope_Pages();
    QWidget* Add_Page(const char* name);
    QPushButton* Result_Button(QWidget* page, const char* cls, const char* name, const QString& text, int result);

    int Open(int type);
    // Sets the type's page and size (and its set-up); the sizes scaled by the display.
    void Set_Page(QWidget* page, int height, int width);
    void Size_Cvt_Write_Page();
    // The open kind of the current opening: 1 the general record, 2 the conversion record.
    int nOpenKind = 0;
    bool bActivated = true;   // the current opening's first activation has run

    // The device of the general record; null without one.
    Device* Opt_Device() const;
    bool Opt_On_Line() const;
    // The maximum of a parameter of the record's data set (its unit), else the default.
    int64_t Opt_Para_Max(int32_t gid, int32_t pid, int64_t def) const;

    int nType = 0;
    ST_PARA_DLG_OPT* pDlgOpt = nullptr;       // not owned
    ST_PARA_CVT_OPT_II* pCvtOpt = nullptr;    // not owned
    int nPW_State = 0;
    bool bCvtRefused = false;
    bool bPrWriteBusy = false;   // the write range boxes are being set by code
};

// The dialog made at program start (null before and after).
extern TParaM_Form_F* ParaM_Form_F;
