// The shipped English language files against the texts the program builds in.
//
// Two checks over the sources themselves, so a new text cannot slip past them:
// - every window or message text whose built-in default is not English has a key, and the
//   English files give that key a text without CJK characters (the key table below, and
//   a scan that every source file holding such a default is accounted for);
// - a message or caption entry whose built-in default is English says the same as that
//   default, so the shipped file never shows another text than the one the code means.
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The root that every path in these tests is joined to. VADOZ_SOURCE_DIR has to reach the compiler
// as a string literal, and the tests open the sources and language files below it while they run,
// so the source tree must still be at that place on the machine that runs them.
const fs::path kShippedSrc = fs::path(VADOZ_SOURCE_DIR);

// One row of the key table. The pointers refer to string literals, so a row owns nothing and stays
// valid for the whole run.
struct Lang_Key {
    // File name only; shipped() looks for it in data/Language.
    const char* file;
    // Section name without the brackets, just as it is handed to ValueExists and ReadString.
    const char* section;
    // The complete key, with the language number at its end: "btnOk.Cap.0" for a caption, "131.0"
    // for a message. Nothing is appended later, so a row without ".0" would look for a different
    // entry.
    const char* key;
};

// The key of every built-in CJK default of a window or message.
const Lang_Key kCjkDefaultKeys[] = {
    {"Caption.ini", "GainControl_F", "StaticText1.Cap.0"},
    {"Caption.ini", "GainControl_F", "gpbxRemider.Cap.0"},
    {"Caption.ini", "GainControl_F", "btnRestore.Cap.0"},
    {"Caption.ini", "GainControl_F", "btnExit.Cap.0"},
    {"Caption.ini", "GainControl_F", "stRev1.Cap.0"},
    {"Caption.ini", "GainControl_F", "stRev2.Cap.0"},
    {"Caption.ini", "GainControl_F", "lbAutoTuningRedmine.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbSelCmdSrc.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbSetPath.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbTuneProcess.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbUpdateData.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "bbCtrlServo.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "bbSelfServo.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbAxisSta.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbCtrlMsg.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbProcessing.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "btnEmergecyStop.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbSettingTime.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbMaxOvershoot.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbMaxMotorCurrent.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbOverloadLevel.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbGainParaGroup.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "lbFilterGroup.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "btnPrev.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "btnNext.Cap.0"},
    {"Caption.ini", "GainAutoTuning_F", "btnExit.Cap.0"},
    {"Caption.ini", "SysDist_F", "Cap.0"},
    {"Caption.ini", "SysDist_F", "ckbMannual.Cap.0"},
    {"Caption.ini", "SysDist_F", "lbHzS.Cap.0"},
    {"Caption.ini", "SysDist_F", "lbHzE.Cap.0"},
    {"Caption.ini", "SysDist_F", "lbHzInc.Cap.0"},
    {"Caption.ini", "SysDist_F", "lbHzOffset.Cap.0"},
    {"Caption.ini", "SysDist_F", "lbPower.Cap.0"},
    {"Caption.ini", "SysDist_F", "cbAllowMoveMac.Cap.0"},
    {"Caption.ini", "SysDist_F", "cbFirstGroup.Cap.0"},
    {"Caption.ini", "SysDist_F", "cbSecondGroup.Cap.0"},
    {"Caption.ini", "SysDist_F", "cbThirdGroup.Cap.0"},
    {"Caption.ini", "SysDist_F", "bbSaveTestData.Cap.0"},
    {"Caption.ini", "SysDist_F", "btnWriteVi.Cap.0"},
    {"Caption.ini", "SysDist_F", "bbWritePhysicalParaToServo.Cap.0"},
    {"Caption.ini", "SysDistDlg_F", "Cap.0"},
    {"Caption.ini", "SysDistDlg_F", "stStep2_2.Cap.0"},
    {"Caption.ini", "SysDistDlg_F", "stStep2_3.Cap.0"},
    {"Caption.ini", "SysDistDlg_F", "stStep1_2.Cap.0"},
    {"Caption.ini", "SysDistDlg_F", "stStep2_4.Cap.0"},
    {"Caption.ini", "SysDistDlg_F", "stStep2_4_X.Cap.0"},
    {"Caption.ini", "SysDistDlg_F", "stStep5.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbOpen.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbSave.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbReadPara.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbWritePara.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbCmpaPara.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbCverPara.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbConfig.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbCopyPara.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbReadGroup.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbSpreadValues.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbParaPrint.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbParaDif.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbPW.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbModelInf.Cap.0"},
    {"Caption.ini", "ParaList_F", "ToolButton4.Cap.0"},
    {"Caption.ini", "ParaList_F", "ToolButton5.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbStop.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbFUP.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbParaSearch.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbHelp.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbUDG.Cap.0"},
    {"Caption.ini", "ParaList_F", "tblIncreFontSize.Cap.0"},
    {"Caption.ini", "ParaList_F", "tblDecreFontSize.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbGenManualBkF.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbDownBkF.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbDownCrisisBkF.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbnSearch.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbnGoPara.Cap.0"},
    {"Caption.ini", "ParaList_F", "tbnSearchAdd.Cap.0"},
    {"Caption.ini", "ParaList_F", "muNormalDisplay.Cap.0"},
    {"Caption.ini", "ParaList_F", "muSpreadDisplay.Cap.0"},
    {"Caption.ini", "ParaList_F", "cbxSpreadAllAx.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "tsRep.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "cbEnableRep.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "rgRep0.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "rgRep1.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "bbFindRepPoint.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "bbMinusPoint.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "stMinusInf.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "ckFFT.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "ckRMS.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "stBallBarInf.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "catePalSink.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "CategoryPanel1.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "CategoryPanel2.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "CategoryPanel3.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "stDev2_Hint.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "catePalOp.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "CategoryPanel4.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "CategoryPanel5.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "CategoryPanel6.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "grbxAlign.Cap.0"},
    {"Caption.ini", "Scope_MultiDeviceCH_F", "Label3.Cap.0"},
    {"Caption.ini", "BallBar_F", "cmbxCurveMagni.0.Cap.0"},
    {"Caption.ini", "BallBar_F", "cmbxCurveMagni.1.Cap.0"},
    {"Caption.ini", "BallBar_F", "cmbxCurveMagni.2.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_INS0.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_INS1.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_AUTO0.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_AUTO1.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_INC0.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_INC1.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_UNIT0.Cap.0"},
    {"Caption.ini", "PrMode_F", "CatePal_ZUAB.Cap.0"},
    {"Caption.ini", "PrMode_F", "bbParaHelp.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_UNIT0_L.Cap.0"},
    {"Caption.ini", "PrMode_F", "rgOPT_UNIT1.Cap.0"},
    {"Caption.ini", "PrMode_F", "CategoryPanel1_Caption.Cap.0"},
    {"Caption.ini", "PrMode_F", "CategoryPanel2_Caption.Cap.0"},
    {"Caption.ini", "PrMode_F", "CategoryPanel4_Caption.Cap.0"},
    {"Caption.ini", "PrMode_F", "cbMode.Category1.Button0_d.Cap.0"},
    {"Caption.ini", "Comm_Setting_F", "stHintMB.Cap.0"},
    {"Caption.ini", "RegeCalc_F", "CategoryPanel1.Cap.0"},
    {"Caption.ini", "RegeCalc_F", "CategoryPanel2.Cap.0"},
    {"Caption.ini", "EtherCAT_Diagnosis_F", "CategoryPanel_ServerMode.Cap.0"},
    {"Caption.ini", "EtherCAT_Diagnosis_F", "CategoryPanel_Port.Cap.0"},
    {"Caption.ini", "EtherCAT_Diagnosis_F", "CategoryPanel_Time.Cap.0"},
    {"Caption.ini", "EtherCAT_Diagnosis_F", "CategoryPanel_Status.Cap.0"},
    {"Caption.ini", "EtherCAT_Diagnosis_F", "CategoryPanel_Motion.Cap.0"},
    {"Caption.ini", "EtherCAT_Diagnosis_F", "stDetailInfo.Cap.0"},
    {"Caption.ini", "EtherCAT_Diagnosis_F", "stErrInfo.Cap.0"},
    {"Caption.ini", "ParaForm_F", "lbServoWatt.Cap.0"},
    {"Caption.ini", "ParaForm_F", "Button14.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbSaveScpAndParaFile.Cap.0"},
    {"Caption.ini", "ParaForm_F", "lbScpReadParaMsg.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbSaveScpOnly.Cap.0"},
    {"Caption.ini", "ParaForm_F", "cbScopeSaveOptionFlag.Cap.0"},
    {"Caption.ini", "ParaForm_F", "btnSaveScpOptionOk.Cap.0"},
    {"Caption.ini", "ParaForm_F", "btnSaveScpOptionCancel.Cap.0"},
    {"Caption.ini", "ParaForm_F", "lbHeadAxis.Cap.0"},
    {"Caption.ini", "ParaForm_F", "lbHeadWriteSection.Cap.0"},
    {"Caption.ini", "ParaForm_F", "tabCMP_Diff_Ax.Cap.0"},
    {"Caption.ini", "ParaForm_F", "palCMP_DA_Src.Cap.0"},
    {"Caption.ini", "ParaForm_F", "palCMP_DA_Det.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_SrcOpt.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_DetOpt.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgbCMP_DA_TargetList.Cap.0"},
    {"Caption.ini", "ParaForm_F", "tabCMP_Multi_Ax.Cap.0"},
    {"Caption.ini", "ParaForm_F", "palCMP_MA_Src.Cap.0"},
    {"Caption.ini", "ParaForm_F", "palCMP_MA_Det.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_ValType_Src.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_ValType_Det.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Src.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Det.Cap.0"},
    {"Caption.ini", "ParaForm_F", "btnCMP_MA_File_Src.Cap.0"},
    {"Caption.ini", "ParaForm_F", "btnCMP_MA_File_Det.Cap.0"},
    {"Caption.ini", "ParaForm_F", "stCMP_MA_AxHead.Cap.0"},
    {"Caption.ini", "ParaForm_F", "cbxCMP_MA_AllAx.Cap.0"},
    {"Caption.ini", "ParaForm_F", "catPalCpy_Opt1.Cap.0"},
    {"Caption.ini", "ParaForm_F", "radgrpCpySrc0.Cap.0"},
    {"Caption.ini", "ParaForm_F", "radgrpCpySrc1.Cap.0"},
    {"Caption.ini", "ParaForm_F", "catPalCpy_Opt2.Cap.0"},
    {"Caption.ini", "ParaForm_F", "catPalCpy_Opt3.Cap.0"},
    {"Caption.ini", "ParaForm_F", "ragpCopyTarget.Cap.0"},
    {"Caption.ini", "ParaForm_F", "ragpCopyTarget0.Cap.0"},
    {"Caption.ini", "ParaForm_F", "ragpCopyTarget1.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_SrcOpt0.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_SrcOpt1.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_SrcOpt2.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_DetOpt0.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_DetOpt1.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgpCMP_DA_DetOpt2.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Src0.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Src1.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Src2.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Det0.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Det1.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rbxCMP_MA_Target_Det2.Cap.0"},
    {"Caption.ini", "ParaForm_F", "rgDistSaveOption.Cap.0"},
    {"Caption.ini", "Dlg_Device_Opt_F", "Label1.Cap.0"},
    {"Caption.ini", "frmHWunit", "lbPosCode.Cap.0"},
    {"Caption.ini", "Project_F", "Cap.0"},
    {"Caption.ini", "Project_F", "lbFolderPath.Cap.0"},
    {"Caption.ini", "Project_F", "btnOk.Cap.0"},
    {"Caption.ini", "Project_F", "btnCancel.Cap.0"},
    {"Caption.ini", "Project_F", "btnOpenFolder.Cap.0"},
    {"Caption.ini", "ParaM_RD_Tool_F", "Button1.Cap.0"},
    {"Caption.ini", "ParaM_RD_Tool_F", "Button2.Cap.0"},
    {"Caption.ini", "Encoder_Tool_F", "GroupBox1.Cap.0"},
    {"Caption.ini", "Encoder_Tool_F", "Button1.Cap.0"},
    {"Caption.ini", "Encoder_Tool_F", "GroupBox2.Cap.0"},
    {"Caption.ini", "Encoder_Tool_F", "Label3.Cap.0"},
    {"Caption.ini", "Encoder_Tool_F", "Button2.Cap.0"},
    {"Caption.ini", "Encoder_Tool_F", "btCleanMsg.Cap.0"},
    {"Caption.ini", "Encoder_Tool_F", "cbAutoCleanMsg.Cap.0"},
    {"Caption.ini", "ParaSet_F", "grbxPhysicDIO.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.0.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.1.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.2.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.3.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.4.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.5.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.6.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.7.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302.8.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.0.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.1.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.2.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.3.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.4.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.5.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.6.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.7.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP302Y.8.Cap.0"},
    {"Caption.ini", "ParaSet_F", "radgrpP318_X.Cap.0"},
    {"Caption.ini", "ParaSet_F", "radgrpP318_Z.Cap.0"},
    {"Caption.ini", "ParaSet_F", "radgrpP318_A.Cap.0"},
    {"Caption.ini", "ParaSet_F", "radgrpP318_C.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.0.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.1.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.2.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.3.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.4.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.5.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.6.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.7.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.8.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.9.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_X.10.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_Y.0.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_Y.1.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_Y.2.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_Z.0.Cap.0"},
    {"Caption.ini", "ParaSet_F", "cbP5_04_Z.1.Cap.0"},
    {"Caption.ini", "NotchFilter_F", "ragrpP247_U.Cap.0"},
    {"Caption.ini", "NotchFilter_F", "ragrpP247_U0.Cap.0"},
    {"Caption.ini", "NotchFilter_F", "ragrpP247_U1.Cap.0"},
    {"Caption.ini", "NotchFilter_F", "ragrpP247_U2.Cap.0"},
    {"Message.ini", "GainControl_F", "131.0"},
    {"Message.ini", "GainControl_F", "150.0"},
    {"Message.ini", "GainControl_F", "151.0"},
    {"Message.ini", "GainControl_F", "152.0"},
    {"Message.ini", "GainAutoTuning_F", "18.0"},
    {"Message.ini", "GainAutoTuning_F", "19.0"},
    {"Message.ini", "SysDist", "96.0"},
    {"Message.ini", "SysDist", "97.0"},
    {"Message.ini", "SysDist", "54.0"},
    {"Message.ini", "SysDist", "55.0"},
    {"Message.ini", "SysDist", "56.0"},
    {"Message.ini", "SysDist", "57.0"},
    {"Message.ini", "SysDist", "58.0"},
    {"Message.ini", "SysDist", "59.0"},
    {"Message.ini", "SysDist", "60.0"},
    {"Message.ini", "SysDist", "61.0"},
    {"Message.ini", "SysDist", "62.0"},
    {"Message.ini", "SysDist", "63.0"},
    {"Message.ini", "SysDist", "64.0"},
    {"Message.ini", "SysDist", "65.0"},
    {"Message.ini", "SysDist", "66.0"},
    {"Message.ini", "SysDist", "67.0"},
    {"Message.ini", "SysDist", "68.0"},
    {"Message.ini", "PrMode_F", "90.0"},
    {"Message.ini", "PrMode_F", "54.0"},
    {"Message.ini", "PrMode_F", "55.0"},
    {"Message.ini", "CoggingTable_F", "1.0"},
    {"Message.ini", "CoggingTable_F", "2.0"},
    {"Message.ini", "AddDevice_F", "90.0"},
    {"Message.ini", "Project_F", "1.0"},
    {"Message.ini", "Para_Tool_F", "1.0"},
    {"Message.ini", "Para_Tool_F", "2.0"},
    {"Message.ini", "Para_Tool_F", "3.0"},
    {"Message.ini", "EEPROM_Tool_F", "1.0"},
    {"Message.ini", "MotorBarCodeRW_F", "1.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "lbType.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "cbxMethod.0.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "cbxMethod.1.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "cbxMethod.2.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "lbBitRange.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "lbOp.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "btnAdd.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "btnClearAll.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "btnDelete.Cap.0"},
    {"Caption.ini", "Scope_UI_VCH_Editor_F", "btnModify.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "grbFileSrc.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "btnOpenContourFile.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "grbTrim.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "grbDrawError.Cap.0"},
    {"Caption.ini", "ScopeVel_F", "lbEnlarge.Cap.0"},
    {"SysMessage.ini", "Vel_PR_Path", "0.0"},
    {"SysMessage.ini", "Vel_PR_Path", "1.0"},
    {"SysMessage.ini", "Vel_PR_Path", "2.0"},
    {"SysMessage.ini", "Vel_PR_Path", "3.0"},
    {"SysMessage.ini", "Vel_PR_Path", "4.0"},
    {"SysMessage.ini", "Vel_PR_Path", "5.0"},
    {"SysMessage.ini", "Vel_PR_Path", "6.0"},
    {"SysMessage.ini", "Vel_PR_Path", "7.0"},
    {"Caption.ini", "CoggingTable_F", "Cap.0"},
    {"Caption.ini", "PrMode_F", "labStatementRowIndex.Cap.0"},
    {"Caption.ini", "APP_About_F", "lbVersionType.Cap.0"},
    {"Caption.ini", "APP_About_F", "stVersionPrefix.Cap.0"},
    {"Message.ini", "PrMode_F", "91.0"},
    {"Message.ini", "PrMode_F", "92.0"},
};

// Source files whose CJK texts need no English entry, with the reason.
const std::map<std::string, std::string> kNotShownInEnglish = {
    {"Scope/Scope_BallBar_Plot.cpp", "the ball-bar's degree sign is U+309C by design"},
    {"analysis/CSysDist_Module_Function.cpp", "trace line of the log only"},
    {"analysis/CSysDist_Worker_Done.cpp", "trace line of the log only"},
    {"analysis/TSysDist_F_Run.cpp", "trace line of the log only"},
    {"tools/motor/TMotorSettingWizard_F_Finish.cpp", "chosen only when the language is Chinese"},
    {"tools/motor/TMotorSettingWizard_F_Frame.cpp", "chosen only when the language is Chinese"},
    {"encfwtool/app/QuelmarDlg.cpp", "the updater's own texts and its font family name"},
    {"encfwtool/app/EnableFuncition.cpp", "the updater's hidden developer page"},
    {"param/Helper_Page_G3_Rules.h", "a comment after code"},
};

// Files whose CJK defaults are keyed (their keys are in kCjkDefaultKeys).
const std::set<std::string> kKeyedFiles = {
    "GainTuning/TGainControl_F.cpp", "GainTuning/TGainAutoTuning_F.cpp", "GainTuning/CGAIN_JOG_2_POINT_BASE.cpp",
    "GainTuning/CGAIN_JOG_2_POINT_GVel_Motion.cpp", "GainTuning/CGAIN_JOG_2_POINT_WikB.cpp",
    "analysis/TSysDist_F.cpp", "analysis/TSysDist_F_Files.cpp", "analysis/TSysDist_F_Prediction.cpp",
    "analysis/TSysDistDlg_F.cpp", "param/TParaM_Editor_F.cpp", "Scope/ScopeVel_Pages_Capture.cpp", "Scope/ScopeVel.cpp",
    "Scope/ScopeVel_Page_Contour.cpp", "Scope/ScopeVel_Pages_XY.cpp", "Scope/Scope_UI_Page/TScope_MultiDeviceCH_F.cpp",
    "Scope/Scope_ui_vch_editor.cpp", "Scope/TBallBar_F.cpp", "Motion/TPrMode_F.cpp", "Motion/TPrMode_F_List.cpp",
    "Motion/TPrMode_F_Path.cpp", "device/TComm_Setting_F.cpp", "tools/regen/TRegenerative_Resistor_F.cpp",
    "tools/ecat/TEtherCAT_Diagnosis_F.cpp", "param/TParaM_Form_F_Cvt.cpp", "param/TParaM_Form_F_Pages.cpp",
    "param/TParaM_Form_F_Scope.cpp", "param/TParaM_Setting_F.cpp", "param/TParaM_Setting_F_Copy.cpp",
    "device/TDlg_Device_Opt_F.cpp", "HWconfig/TfrmHWworkSpace.cpp", "param/TCoggingTable_F.cpp", "main/TAddDevice_F.cpp",
    "main/TProject_F.cpp", "param/TParaM_RD_Tool_F.cpp", "tools/motor/TEncoder_Tool_F.cpp",
    "Motion/TPrMode_F_StatementTable.cpp", "Motion/TPrMode_F_Debug.cpp", "device/DEVICE_MODULE_PR_Transfer.cpp",
    "app/TAPP_About_F.cpp",
    "Motion/PrMode_Rules.cpp", "Motion/TPrMode_Page_ADSD_F.cpp", "param/TParaM_Form_F.cpp",
    "param/TParaM_Helper_Page_G2_F.cpp", "param/TParaM_Helper_Page_G3_F.cpp", "param/TParaM_Helper_Page_G5_F.cpp",
    "param/TParaM_Helper_Page_Notch_F.cpp", "tools/engtools/TPara_Tool_F.cpp", "tools/engtools/TEEPROM_Tool_F.cpp",
    "tools/motor/Motor_Barcode_RW_Rules.cpp",
};

// Tells whether a UTF-8 text holds a character of the two ranges below. Empty and one- or two-byte
// texts give false, because the loop needs three bytes from i on; writing the test as i + 2 <
// size() also avoids an unsigned underflow on short texts. Characters outside the ranges, such as
// the degree sign U+00B0, do not count.
bool has_cjk(const std::string& utf8)
{
    // U+3000..U+9FFF and U+FF00..U+FFEF, decoded from UTF-8 three-byte sequences.
    for (size_t i = 0; i + 2 < utf8.size(); ++i) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative
        // and put wrong high bits into the code point.
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // Only a lead byte of the form 1110xxxx starts a three-byte sequence. ASCII, continuation
        // bytes (0x80 to 0xBF) and the leads of two- and four-byte sequences are passed over, so
        // moving on by a single byte each time cannot start decoding in the middle of a character.
        if ((b0 & 0xF0) != 0xE0) continue;
        // Four bits of the lead and six of each following byte make the code point. The bytes E4
        // B8 AD give 0x4000 + 0x0E00 + 0x2D = U+4E2D, which lies in the first range.
        const unsigned cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        // One character is enough. The second range stops at U+FFEF, so the replacement character
        // U+FFFD is not taken for CJK.
        if ((cp >= 0x3000 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) return true;
    }
    return false;
}

// Reads a whole file into memory. A file that cannot be opened gives an empty string and no error,
// so to the scans it looks like a source without any text.
std::string read_text(const fs::path& p)
{
    // Binary mode keeps the bytes as they are on disk, carriage returns included; that is why the
    // argument trimming in call_args removes "\r" as well.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The product's sources: every folder but the tests, the data and the build folders.
std::vector<fs::path> list_product_sources()
{
    std::vector<fs::path> out;
    // The walk gives entries in no particular order. Callers that need a fixed order sort for
    // themselves, as defaults_of does by filling a map.
    for (auto it = fs::recursive_directory_iterator(kShippedSrc); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), kShippedSrc);
        // The first component below the root: "param" for param/a.cpp, and the file's own name for
        // a file that lies directly in the root. It is never empty, since the walk does not yield
        // the root itself.
        const std::string top = rel.begin()->string();
        // Folder names are judged by that first component only, so "build" and "build-asan" are
        // left out while a folder named tests inside param would still be walked. The
        // is_directory() test keeps a root file whose name merely begins with "build" in the list.
        if (it->is_directory() && (top == "tests" || top == "data" || top.rfind("build", 0) == 0 || top[0] == '.' ||
                                   top == "fuzz" || top == "bench")) {
            // Must be called before the iterator moves on, since the increment is what enters the
            // folder. Without it the folder would be skipped but its contents still listed.
            it.disable_recursion_pending();
            continue;
        }
        // Only these two extensions count, in lower case. Sources with another extension are
        // invisible to every scan in these tests until they are added here.
        const std::string ext = it->path().extension().string();
        // The path is stored relative to the root. Callers prepend kShippedSrc to open it and use
        // the relative form as the name in the lists and failure messages.
        if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) out.push_back(rel);
    }
    return out;
}

// Walks the folder tree at the first call and hands out the same list afterwards. The accounting
// test and both default scans use it; the list holds names only, so file contents are read again
// by each user.
const std::vector<fs::path>& product_sources()
{
    static const std::vector<fs::path> files = list_product_sources();
    return files;
}

// A CJK text inside a string literal of a code line (not a comment), written out or as
// an escape ("\u300c", or the UTF-8 bytes "\xEF\xBC\x9A").
bool has_cjk_escape(const std::string& source_text)
{
    static const std::regex escaped(
        R"re(\\u(3[0-9A-Fa-f]{3}|[4-9][0-9A-Fa-f]{3}|[Ff][Ff][0-9A-Ea-e][0-9A-Fa-f])|\\x[Ee][3-9]\\x|\\x[Ee][Ff]\\x[Bb][C-Ec-e])re");
    return std::regex_search(source_text, escaped);
}

// Works line by line and reports a file at its first hit. It does not parse C++: everything from
// the first quote to the end of the line is examined, so a CJK comment behind a string on the same
// line counts as well. Such a file has to be listed in kNotShownInEnglish with its reason.
bool has_cjk_literal(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        // Blank lines and lines that are entirely a // comment hold no program text. Without this
        // skip, a commented-out string would require a language key.
        if (first == std::string::npos || line.compare(first, 2, "//") == 0) continue;
        const auto q = line.find('"');
        // No quote means no literal starts here, so a CJK comment behind plain code is ignored.
        if (q == std::string::npos) continue;
        // The cut at the first quote leaves the code before it out of the check. Both spellings
        // are looked for in the rest: real UTF-8 characters and escapes, which are plain ASCII in
        // the source and which has_cjk alone would miss.
        const std::string rest = line.substr(q);
        if (has_cjk(rest) || has_cjk_escape(rest)) return true;
    }
    return false;
}

// Returns the language file of that name, loaded at its first use and shared by all tests of the
// run. The map owns it, so the reference stays valid, and callers must only read, since a change
// would be seen by later tests. A failed load is not reported here; each test asserts loaded()
// itself.
platform::IniFile& shipped(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<platform::IniFile>> files;
    // operator[] makes an empty slot for a new name, and the null pointer in it marks a file that
    // is still to be loaded.
    auto& f = files[name];
    if (!f) f = std::make_unique<platform::IniFile>(kShippedSrc / "data/Language" / name);
    return *f;
}

} // namespace

// Goes through kCjkDefaultKeys row by row. The table is kept by hand: when a built-in CJK default
// is added, its row must be added too, because this test knows only the keys listed there.
TEST(ShippedEnglishTexts, EveryKeyOfACjkDefaultHasAnEnglishEntry)
{
    for (const Lang_Key& k : kCjkDefaultKeys) {
        // Puts file, section and key into each failure message of this round; otherwise the
        // failing row could not be told from the hundreds of others.
        SCOPED_TRACE(std::string(k.file) + " [" + k.section + "] " + k.key);
        platform::IniFile& ini = shipped(k.file);
        // An assertion, so an unreadable file ends the test at once instead of giving several
        // failures for each of its rows.
        ASSERT_TRUE(ini.loaded());
        // Checked apart from the text, so a failure shows whether the key is missing or only its
        // value is blank.
        EXPECT_TRUE(ini.ValueExists(k.section, k.key));
        // With "" as the fallback, a missing key reads as empty and fails the next check. That
        // check is needed because has_cjk is false for an empty text, so a missing or blank entry
        // would pass the CJK test alone.
        const std::string text = ini.ReadString(k.section, k.key, "");
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(has_cjk(text)) << text;
    }
}

// The opposite direction to the key table: it starts from what the files contain, so it also
// covers entries that no row names, and Unit.ini, which the table does not mention at all.
TEST(ShippedEnglishTexts, EveryShippedEnglishEntryIsFreeOfCjk)
{
    for (const char* name : {"Caption.ini", "Message.ini", "SysMessage.ini", "Unit.ini"}) {
        platform::IniFile& ini = shipped(name);
        ASSERT_TRUE(ini.loaded()) << name;
        for (const std::string& sec : ini.ReadSections())
            for (const auto& [key, value] : ini.ReadSectionValues(sec)) {
                // Language 0 is English: keys ending ".0" (messages, captions) and plain keys.
                const bool other_language = key.size() > 2 && key[key.size() - 2] == '.' && key.back() != '0';
                // "Cap.1" has a dot before its last character and does not end in 0, so it belongs
                // to another language and is skipped. "Cap.0", "cbP302.1.Cap.0" and a plain key
                // without such an ending are checked. The size test comes first so that very short
                // keys are never indexed before their start.
                if (!other_language) EXPECT_FALSE(has_cjk(value)) << name << " [" << sec << "] " << key << "=" << value;
            }
    }
}

// Compares the lists with the sources both ways: a source with a CJK literal must stand in one of
// the two lists, and a file in kKeyedFiles must still hold one. The accounting is by file, so a
// further text in a file already listed needs its own row in kCjkDefaultKeys.
TEST(ShippedEnglishTexts, EverySourceWithACjkDefaultIsAccountedFor)
{
    std::set<std::string> seen;
    for (const fs::path& rel : product_sources()) {
        if (!has_cjk_literal(read_text(kShippedSrc / rel))) continue;
        // Forward slashes on every platform, because the lists are written that way; the native
        // form would not match on Windows.
        const std::string r = rel.generic_string();
        // Recorded before the check, so `seen` holds every source with a CJK literal, listed or
        // not, for the loop at the end.
        seen.insert(r);
        EXPECT_TRUE(kKeyedFiles.count(r) || kNotShownInEnglish.count(r))
            << r << " holds a CJK text without an English key";
    }
    // A file whose CJK texts are gone leaves the lists as well.
    for (const std::string& f : kKeyedFiles) EXPECT_TRUE(seen.count(f)) << f << " no longer holds a CJK text";
}

namespace {

// One read found in the sources: where it stands, which entry it asks for and the English text it
// falls back on. `section` and `key` name the entry as the language file spells it, and `text` is
// what stands between the quotes in the source, with escapes left as written.
struct Default_Use {
    std::string file, section, key, text;
};

// The arguments of a call whose "(" is at `open`, split at the top-level commas (string
// literals and nested brackets kept whole), each trimmed; empty when the call is not closed.
// A plain scan: regular expressions over every source are far too slow in a sanitizer build.
std::vector<std::string> call_args(const std::string& text, size_t open)
{
    // The list stays local until the closing bracket is found. `Get_Msg("A", 3, "x,y")` gives the
    // three arguments "A", 3 and "x,y", the strings still in their quotes. A call without
    // arguments gives one empty string, not an empty list.
    std::vector<std::string> out;
    std::string cur;
    // Counts the brackets opened inside the call. Zero means directly between the call's own
    // parentheses, the only level where a comma separates arguments.
    int depth = 0;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        // A literal is copied in one go, so commas and brackets within it neither split the
        // argument nor change the depth.
        if (c == '"') {
            const size_t start = i;
            // Stops at the closing quote. The character behind a backslash is stepped over, so an
            // escaped quote does not end the string. If the text ends first, substr cuts the
            // length to what is there and the outer loop finishes with an empty result.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            cur += text.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[') ++depth;
        // The decrement runs only for a closing bracket. At depth 0 that bracket ends the call;
        // deeper, it lowers the depth and the character is then added to the argument like any
        // other.
        if ((c == ')' || c == '}' || c == ']') && depth-- == 0) {
            out.push_back(cur);
            for (std::string& a : out) {
                // For an argument of blanks alone find_first_not_of gives npos and erase clears
                // the string; the next line then computes npos + 1 = 0 and erases from the start
                // of the empty string, which is allowed.
                a.erase(0, a.find_first_not_of(" \t\r\n"));
                a.erase(a.find_last_not_of(" \t\r\n") + 1);
            }
            return out;
        }
        if (c == ',' && depth == 0) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return {};
}

// The text of one string literal argument ("abc"), false for anything else.
bool literal(const std::string& arg, std::string& text)
{
    // The length test rejects a lone quote character, which would otherwise be its own first and
    // last character. A literal with a prefix or wrapped in a macro starts with another character
    // and is rejected too.
    if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return false;
    for (size_t i = 1; i + 1 < arg.size(); ++i) {
        // Steps over the escaped character, so \" inside the text is accepted while a bare quote
        // means the argument is made of several literals, as in "a" "b". Those begin and end with
        // a quote as well, so the outer test cannot tell them apart.
        if (arg[i] == '\\') ++i;
        else if (arg[i] == '"') return false;   // two literals joined
    }
    // Set only on success, so callers may read it only after a true result. The quotes are dropped
    // and escapes are not decoded.
    text = arg.substr(1, arg.size() - 2);
    return true;
}

// The cast is required: isalnum is undefined for negative values other than EOF, and the bytes of
// UTF-8 texts are negative where char is signed.
bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The positions of `name(` in the text where name is a whole identifier.
std::vector<size_t> calls_of(const std::string& text, const std::string& name)
{
    // Each result is the position of the opening parenthesis, just what call_args expects.
    // "IniCfg::Get_Msg(" is found because ':' is no identifier character, while "My_Get_Msg(" is
    // not. Declarations and definitions are found as well; the callers sort them out by their
    // arguments.
    std::vector<size_t> out;
    const std::string needle = name + "(";
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1))
        if (p == 0 || !identifier_char(text[p - 1])) out.push_back(p + name.size());
    return out;
}

// The section a read names: a literal, or a constant of the file that holds the read
// ("S = \"...\"", "S[] = \"...\"", "S{\"...\"}"), a QString constant taken as text with
// ".toStdString()" as well; "" when it is neither.
std::string section_of(const std::string& text, std::string arg)
{
    // For the argument S.toStdString() in a file containing `S = "Foo"`, the literal test fails,
    // the suffix is cut off, the first form matches and "Foo" is returned. Only the given text is
    // searched, so a constant defined in another file gives "".
    std::string lit;
    if (literal(arg, lit)) return lit;
    const std::string as_text = ".toStdString()";
    // The strict comparison makes sure that a name is left once the suffix is removed.
    if (arg.size() > as_text.size() && arg.compare(arg.size() - as_text.size(), as_text.size(), as_text) == 0)
        arg.resize(arg.size() - as_text.size());
    for (const char* form : {" = \"", "[] = \"", "{\""}) {
        const size_t p = text.find(arg + form);
        // Only the first place of each form is looked at. If it is the tail of a longer name, such
        // as kS for S, the next form is tried.
        if (p == std::string::npos || (p > 0 && identifier_char(text[p - 1]))) continue;
        // This find cannot fail, as each form ends in a quote that was just matched. Adding 1
        // gives the first character of the section name.
        const size_t q = text.find('"', p + arg.size()) + 1;
        const size_t e = text.find('"', q);
        if (e != std::string::npos) return text.substr(q, e - q);
    }
    return {};
}

// The project files a source includes ("#include \"a/b.h\"", from the source root or
// beside the file), those they include in turn, and so on.
std::set<std::string> included_by(const std::string& rel, const std::map<std::string, std::string>& texts)
{
    // Holds the files already queued, which makes files that include each other end the loop
    // instead of running on forever.
    std::set<std::string> seen;
    std::vector<std::string> todo{rel};
    while (!todo.empty()) {
        const std::string cur = todo.back();
        todo.pop_back();
        const auto it = texts.find(cur);
        // Applies to a start file that is not in the map; names are queued below only after they
        // were found there.
        if (it == texts.end()) continue;
        const std::string& text = it->second;
        const std::string folder = fs::path(cur).parent_path().generic_string();
        for (size_t p = text.find("#include \""); p != std::string::npos; p = text.find("#include \"", p + 1)) {
            // 10 is the length of `#include "`, so q is the first character of the name. System
            // headers in angle brackets do not match the search text and are left out.
            const size_t q = p + 10;
            const size_t e = text.find('"', q);
            if (e == std::string::npos) break;
            const std::string name = text.substr(q, e - q);
            // Both places are tried and both count if both exist. For device/a.cpp including "b.h"
            // the candidates are b.h and device/b.h.
            for (const std::string& c : {name, folder.empty() ? name : folder + "/" + name}) {
                // Resolves "..", so param/../device/a.h becomes device/a.h, the spelling of the
                // map's keys. Without this such a header would go unnoticed.
                const std::string n = fs::path(c).lexically_normal().generic_string();
                // insert() tells by its second value whether the name is new, so each file is
                // queued only once.
                if (texts.count(n) && seen.insert(n).second) todo.push_back(n);
            }
        }
    }
    // A circle of includes can bring the start file back in. It is removed because the result
    // stands for the other files only; the caller adds the file's own wrappers separately.
    seen.erase(rel);
    return seen;
}

// Reads with a literal English default through one lookup of the language tables: the
// lookup itself, IniCfg::<reader>(section, key, "text"), the section a literal or a
// constant of the same file, and the one-line wrappers over it (msg(n, "text") over
// Get_Msg(kSection, n, def)). A wrapper counts in the file that defines it and in every
// file that includes that file, as the compiler sees it. `key_of` turns the key argument
// into the entry's key, or "" when the read is not one to check.
template <class Key_Of>
std::vector<Default_Use> defaults_of(const std::vector<std::string>& readers, Key_Of key_of)
{
    // All sources are kept in memory by relative path, since following the includes needs the
    // texts of other files too. The map also fixes the order of the results.
    std::map<std::string, std::string> texts;
    for (const fs::path& rel : product_sources()) texts[rel.generic_string()] = read_text(kShippedSrc / rel);

    std::vector<Default_Use> out;
    const auto add = [&](const std::string& rel, const std::string& sec, const std::string& key_arg,
                         const std::string& def_arg) {
        std::string def;
        const std::string key = key_of(key_arg);
        // The order of these tests matters: literal() fills `def`, and the two CJK checks after it
        // look at that text. Reads whose section or key could not be worked out are dropped
        // silently, and CJK defaults are left to the key table.
        if (sec.empty() || key.empty() || !literal(def_arg, def) || has_cjk(def) || has_cjk_escape(def)) return;
        out.push_back({rel, sec, key, def});
    };

    // The direct reads, and each file's wrappers: name and section.
    std::map<std::string, std::set<std::pair<std::string, std::string>>> wrappers_of;
    // This pass must finish over all files before the wrappers' calls are looked up, because a
    // file can include a header that comes later in the map's order.
    for (const auto& [rel, text] : texts) {
        for (const std::string& reader : readers) {
            // A cheap search that spares most files the closer scan.
            if (text.find(reader + "(") == std::string::npos) continue;
            for (size_t open : calls_of(text, reader)) {
                const auto args = call_args(text, open);
                // A direct read has section, key and default. A declaration with three parameters
                // gets through here, but it has no literal as its third argument and is dropped by
                // the wrapper test.
                if (args.size() != 3) continue;
                std::string key_text;
                if (literal(args[2], key_text)) {
                    // The section constant is looked up in the file that contains the read.
                    add(rel, section_of(text, args[0]), args[1], args[2]);
                    continue;
                }
                // A wrapper: "T name(int n, const char* def) { return IniCfg::reader(S, n, def); }".
                const size_t line = text.rfind('\n', open) + 1;
                // The line up to the reader's parenthesis, for instance `std::string msg(int n,
                // const char* def) { return IniCfg::Get_Msg`. On the first line of a file rfind
                // gives npos, and npos + 1 is 0, the start of the text.
                const std::string head = text.substr(line, open - line);
                const std::string scope = "IniCfg::" + reader;
                // The line must contain a return and end in the qualified reader name. The size
                // test comes before the compare, whose start position would otherwise underflow on
                // a short line.
                if (head.find("return ") == std::string::npos || head.size() < scope.size() ||
                    head.compare(head.size() - scope.size(), scope.size(), scope) != 0)
                    continue;
                // The first parenthesis of the line opens the wrapper's parameter list. If the
                // body stands on its own line there is none before the reader, and the read is not
                // taken as a wrapper.
                const size_t name_end = head.find('(');
                if (name_end == std::string::npos) continue;
                size_t name_start = name_end;
                while (name_start > 0 && identifier_char(head[name_start - 1])) --name_start;
                // In the line above, walking back from the parenthesis stops at the blank and
                // leaves "msg". A lambda has "]" before its parameters and gives an empty name,
                // which the next test drops.
                const std::string name = head.substr(name_start, name_end - name_start);
                if (name.empty() || name == reader) continue;
                // The section is resolved here, while the text of the defining file is at hand,
                // because its constant is looked for in that file and not in those that call the
                // wrapper.
                wrappers_of[rel].insert({name, section_of(text, args[0])});
            }
        }
    }

    // The wrappers' calls in the files that see them: their own and those that include them.
    for (const auto& [rel, text] : texts) {
        // Pairs of wrapper name and section. A wrapper reached by several ways counts once, but if
        // two visible headers define the same name with different sections, each call is checked
        // under both.
        std::set<std::pair<std::string, std::string>> seen;
        if (const auto own = wrappers_of.find(rel); own != wrappers_of.end()) seen = own->second;
        for (const std::string& header : included_by(rel, texts))
            if (const auto w = wrappers_of.find(header); w != wrappers_of.end()) seen.insert(w->second.begin(), w->second.end());
        for (const auto& [name, sec] : seen)
            for (size_t w : calls_of(text, name)) {
                const auto wargs = call_args(text, w);
                // A wrapper call has only key and default. The wrapper's own definition matches
                // the search as well, but its first argument reads like "int n", which key_of
                // turns into "", so add drops it.
                if (wargs.size() == 2) add(rel, sec, wargs[0], wargs[1]);
            }
    }
    return out;
}

// Message reads: the key is the message number.
std::vector<Default_Use> message_defaults()
{
    // Only a plain decimal number can be tied to an entry: 12 becomes "12.0", the English text of
    // message 12. A variable, a named constant or an expression gives "", and the read is left
    // out.
    return defaults_of({"Get_Msg"}, [](const std::string& arg) {
        const bool number = !arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos;
        return number ? arg + ".0" : std::string();
    });
}

// Caption reads (IniCfg::Get_Caption, Get_Form_Caption, PrWin_Cap("key", "text")); the
// key "Cap" is the form's own caption.
std::vector<Default_Use> caption_defaults()
{
    // The key must be a literal: "btnOk" becomes "btnOk.Cap.0". Keys put together at run time give
    // "" and are not checked.
    return defaults_of({"Get_Caption", "Get_Form_Caption"}, [](const std::string& arg) {
        std::string key;
        // The empty string is written as std::string() because a lambda without a declared return
        // type must deduce the same type from every return.
        if (!literal(arg, key)) return std::string();
        return key == "Cap" ? std::string("Cap.0") : key + ".Cap.0";
    });
}

// Reads whose own default differs on purpose from the message the number names.
const std::set<std::tuple<std::string, std::string, std::string>> kOwnDefaults = {
    // The motor wizard's write report; the message is the editor's short "OK!".
    {"ParaList_F", "28.0", "Write Parameters to Device OK !"},
    // Short button and title texts where the caption file holds the longer node or
    // button text of the same key.
    {"PrMode_F", "Cap.0", "PR Mode"},
    {"PrMode_F", "bbDownload.Cap.0", "Download"},
    {"ProjectTreeNode", "DIONode.Cap.0", "Digital IO / Jog"},
};

// The shipped file's text of a read, against the read's English default.
size_t Compare_Defaults(platform::IniFile& ini, const std::vector<Default_Use>& uses)
{
    // Counts reads, not entries: a message read in three places counts three times. The callers
    // hold it against a minimum, so a run that compared next to nothing does not pass.
    size_t compared = 0;
    for (const Default_Use& u : uses) {
        // The text is part of the exception, so it lapses as soon as the default in the code is
        // reworded, and the read is compared again.
        if (kOwnDefaults.count({u.section, u.key, u.text})) continue;
        // An entry the file does not have cannot contradict the default. Without this test
        // ReadString would return "" and report a difference.
        if (!ini.ValueExists(u.section, u.key)) continue;
        ++compared;
        // The reader trims values, so a default's outer blanks are not the file's concern.
        const auto trim = [](std::string s) {
            // "  OK " becomes "OK". Only blanks are removed, not tabs. A text of blanks alone
            // becomes empty in this line, and the next one does no harm, since npos + 1 is 0.
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        // An expectation and not an assertion, so one run lists every differing text with its
        // source file and entry.
        EXPECT_EQ(ini.ReadString(u.section, u.key, ""), trim(u.text)) << u.file << " [" << u.section << "] " << u.key;
    }
    return compared;
}

} // namespace

// Collects the numbered message reads with an English default, direct or through a wrapper, and
// holds each against Message.ini. Reads without a shipped entry and those in kOwnDefaults are not
// compared.
TEST(ShippedEnglishTexts, MessageEntriesSayWhatTheirEnglishDefaultsSay)
{
    platform::IniFile& ini = shipped("Message.ini");
    ASSERT_TRUE(ini.loaded());
    const auto uses = message_defaults();
    // The scan must find the reads it is meant to check.
    ASSERT_GT(uses.size(), 100u);
    // The lower limits guard against a test that passes because it found nothing, for instance
    // after a reader is renamed or the wrappers change their form. If many reads are removed on
    // purpose, the limits have to be lowered with them.
    EXPECT_GT(Compare_Defaults(ini, uses), 30u);
}

// The same comparison for captions, against Caption.ini. The key comes from a string literal here,
// not from a number, and two reader functions are scanned instead of one.
TEST(ShippedEnglishTexts, CaptionEntriesSayWhatTheirEnglishDefaultsSay)
{
    platform::IniFile& ini = shipped("Caption.ini");
    ASSERT_TRUE(ini.loaded());
    const auto uses = caption_defaults();
    // An assertion, as comparing makes little sense when the scan found too few reads. The limits
    // are lower than those for messages and serve the same end.
    ASSERT_GT(uses.size(), 20u);
    EXPECT_GT(Compare_Defaults(ini, uses), 5u);
}
