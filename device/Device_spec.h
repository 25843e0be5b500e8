// DEVICE_SPEC: the capability record of one drive model. It stands at the root of the
// device class chain, so every device object is its own specification record; stand-alone
// records exist too (the specification cache, the link settings page, the export).
// Only the model tables (Spec_Setup_*) and Spec_Setup_by_DevInf fill it; everything else
// reads the members directly or through the queries below. The record holds no lock: it
// is written while it is set up and only read afterwards.
#pragma once
#include "device/CSPEC_TUNE.h"
#include "device/Device_base.h"
#include "device/ST_PARA_ID.h"

#include <string>
#include <vector>

namespace platform {
class IniFile;
}

// One connector through which a model can be reached.
struct ST_COM_HW {
    int nHW_ID = 0;
    int nCN_No = 0;
    int nLink_Type = 0;
    int nMax_Baud = 0;        // -1: the Modbus page's own list; -2: no rate (Ethernet)
    int nDef_Ptrl = 0;
    int nMB_Type_Select = 0;
    int nPort_Kind = 0;
    bool bAuto_Scan = false;
    std::string strCN_Name;
};

// The connector entry with this identifier, or nullptr. Entries live until the program
// ends.
const ST_COM_HW* Get_ST_COM_HW(int hw_id);

class DEVICE_SPEC {
public:
    // The identity the holder binds to the record; the model tables neither read nor
    // write it. Spec_Setup_by_DevInf's callers copy the identity here first.
    DEV_INF DevInf;

    // Identity and attributes
    int nSpec_ID = 0;
    int Servo_GA_ID = 0;
    int Axis_Size = 0;
    int Axis_CN_Type = 0;
    int Cfg_Fmt_Ver = 0;
    std::string strPFDD_Name;
    int nSpec_ID_SWCMW = 0;
    // 1: a parameter's description text comes from the device's parameter model instead
    // of the language files (the partner editions).
    bool Para_Desc_From_Module = false;

    // BLK_SPEC2
    bool MultiStationMode = false;
    bool Bit32_Module = false;
    bool Support_SPM = false;
    bool Support_LPM = false;
    bool Support_IPM = false;
    bool PW_Support_Protection = false;
    int PW_Min_FW_Main_Ver = 0;

    // BLK_CMD
    int cmd_Servo_On = 0;
    int cmd_Servo_Off = 0;

    // BLK_FW_SUB_FUNCTION
    bool FW_P300_EFFECT_IMMEDIATELY = false;
    bool FW_GAIN_JOG = false;
    bool FW_FULL_CLOSED_LOOP = false;
    bool FW_2_DIM_Control = false;
    bool FW_COGGING_TABLE = false;
    bool FW_DEAD_TIME_TABLE = false;
    bool FW_GANTRY_GAIN = false;
    bool FW_CANOPEN_SUPPORT = false;
    bool FW_DI7_CAP_ITEM_ONLY = false;
    bool FW_DO4_CMP_ITEM_ONLY = false;
    bool FW_P265_BIT_12 = false;
    bool FW_EIP = false;
    bool FW_ParaProtectdPW = false;
    int FW_MOTOR_BARCODE_RULE_TYPE = 0;
    int FW_SYSDIST_CH1_CMD = 0;
    int FW_SYSDIST_CH2_CMD = 0;
    int FW_DATA_ARRAY_SIZE = 0;
    int FW_POS_RESOLUTION = 0;
    double FW_GEAR_RATIO_MIN = 0.0;
    double FW_GEAR_RATIO_MAX = 0.0;
    int FW_VBUS_START_ADDR = 0;
    int FW_VBUS_SIZE = 0;
    bool FW_IP_NEED_ACTIVE = false;

    // BLK_COM: identifiers of the connector entries (Get_ST_COM_HW)
    std::vector<int> COM_HW_ID_List;

    // BLK_DIO
    int DI_Size = 0;
    int DO_Size = 0;
    int DI_ITEM_0x45_DI_IDX = 0;
    std::string DI_Lang_Section_Name;
    std::string DO_Lang_Section_Name;
    std::vector<ST_PARA_ID> DI_Para_List;
    std::vector<ST_PARA_ID> DO_Para_List;

    // BLK_Parameters
    bool P_5_39_Y_RESERVED = false;
    std::vector<int> Force_DM_Positive_Group_Hidden_List;
    std::vector<int> Force_DM_Negative_Group_Display_List;
    bool PM_GROUP_SUPPORTED = false;
    bool P232_Write_Advance_In_Batch = false;
    bool P3_05_X_Comm_Type_Switch = false;
    int Para_Name_Type = 0;
    std::string Para_SPM_Lang_Section_Name;
    std::string Para_LPM_Lang_Section_Name;
    std::string Para_IPM_Lang_Section_Name;
    std::string Alarm_Lang_Section_Name;

    // BLK_PR_PATH
    bool PR_Mode_Support = false;
    bool PR_Support_Statements = false;
    bool PR_Index_Coord = false;
    int PR_Path_Max_Size = 0;

    // BLK_SCOPE
    int Scp_Spec_TypeID = 0;
    int Scp_Spec_COMM_Mute = 0;
    int Scp_MonList_CateID = 0;

    // BLK_SW_MODUDE
    bool SW_HW_CFG_NODE = false;
    bool SW_SCOPE_NODE = false;
    bool SW_SCOPE_CONTOUR_NODE = false;
    bool SW_PARA_NODE = false;
    bool SW_DIO_NODE = false;
    bool SW_DIO_JOG_PANEL = false;
    bool SW_ALARM_NODE = false;
    bool SW_MONITOR_NODE = false;
    bool SW_EDS_NODE = false;
    bool SW_TUNE_MAIN_NODE = false;
    int SW_GAIN_TUNE_NODE = 0;
    bool SW_GAIN_AUTO_NODE = false;
    bool SW_GAIN_INERTIA_NODE = false;
    bool SW_SYSDIST_NODE = false;
    bool SW_ONE_TOUCH_NODE = false;
    bool SW_MOTION_MAIN_NODE = false;
    bool SW_PR_MODE_NODE = false;
    bool SW_ECAM_NODE = false;
    int SW_CAPCMP_NODE = 0;   // bit 0 capture, bit 1 compare, bit 2 data array
    bool SW_MOTOR_WIZARD_NODE = false;
    bool SW_ECAT_DIAG_NODE = false;

    // BLK_PARA_WIZARD
    bool SW_PAR_MAIN_NODE = false;
    int SW_PAR_MODE = 0;
    int SW_PAR_GENERAL = 0;
    int SW_PAR_CMD_SRC = 0;
    int SW_PAR_PULSE = 0;
    int SW_PAR_GEAR = 0;
    int SW_PAR_FILTER = 0;
    int SW_PAR_Notch = 0;
    int SW_PAR_LIMIT = 0;
    int SW_PAR_HOME = 0;
    int SW_PAR_AIO = 0;
    int SW_PAR_FIELD_BUS = 0;
    int SW_PAR_POS_LOOP = 0;
    int SW_PAR_VEL_LOOP = 0;
    int SW_PAR_CUR_LOOP = 0;
    int SW_PAR_FULL_CLOSED_LOOP = 0;

    // BLK_SW_TOOL
    bool SW_TOOL_MAIN_GOD = false;
    bool SW_TOOL_COM_TOOL = false;
    bool SW_TOOL_LOG_TOOL = false;
    bool SW_TOOL_ENCODER_TOOL = false;
    bool SW_TOOL_ENCODER_BURNER = false;
    bool SW_TOOL_FW_BURNER = false;
    bool SW_TOOL_EDS_BUILDER = false;

    // BLK_Tuning: filled by Spec_Setup_by_DevInf from the identity, never by a table.
    CSPEC_TUNE Spec_Tune;

    // Every member that neither Spec_Setup_Init nor a table sets starts at zero here, so
    // a fresh record never holds an undefined value.
    DEVICE_SPEC();
    DEVICE_SPEC(const DEVICE_SPEC&) = delete;
    DEVICE_SPEC& operator=(const DEVICE_SPEC&) = delete;
    ~DEVICE_SPEC() = default;

    // Resets nSpec_ID, strPFDD_Name, the servo commands, Para_Desc_From_Module,
    // MultiStationMode, SW_HW_CFG_NODE and FW_IP_NEED_ACTIVE; nothing else.
    bool Spec_Setup_Init();

    // The model tables. Each resets the record (directly or through its base table) and
    // sets its model's values; a field a table does not assign keeps what it held.
    bool Spec_Setup_Vel();
    bool Spec_Setup_Vel_EP();
    bool Spec_Setup_Bry();
    bool Spec_Setup_Tovan();
    bool Spec_Setup_Mox();
    bool Spec_Setup_Kip();
    bool Spec_Setup_Pyx();
    bool Spec_Setup_Lur2();
    bool Spec_Setup_Wik();
    bool Spec_Setup_Wik_LA();
    bool Spec_Setup_Dov();
    bool Spec_Setup_Yel();
    bool Spec_Setup_Qin();
    bool Spec_Setup_Dov_L();
    bool Spec_Setup_Cav();
    bool Spec_Setup_Cav_L();
    bool Spec_Setup_Sul();
    bool Spec_Setup_GamCUT();
    bool Spec_Setup_Quarn();
    bool Spec_Setup_Bellis();
    bool Spec_Setup_Tav();
    bool Spec_Setup_Hux();

    // Sets the record up for an identity: the model table of its SPEC ID, then the tuning
    // descriptors. The caller copies the identity into DevInf first.
    bool Spec_Setup_by_DevInf(const DEV_INF& inf);

    // The developer export: every exported model, one INI section each, and a CSV table
    // made from the INI file. The record ends holding the last model exported.
    bool Generate_INI_file(const std::string& file_name);
    bool Write_Spec_Section(platform::IniFile& ini, const std::string& section);
    bool Spec_INI_To_CSV(const std::string& ini_file_name, const std::string& csv_file_name);
    // The file the developer window offers for the export: the setting
    // [DevSpec] ExportFile of APP.ini, by default Dev_Spec.ini in the user data folder.
    static std::string Get_Default_Export_File();

    // Queries. n counts from 0; a false result leaves the out-arguments untouched.
    int Get_DI_Para_List_Size() const;
    int Get_DO_Para_List_Size() const;
    bool Get_DI_Para(int n, int& group, int& index) const;
    bool Get_DO_Para(int n, int& group, int& index) const;
    // Block n of the list's runs of neighbouring parameters (same group, index + 1):
    // group, first index and count; count 0 when there is no block n; false only when
    // n is not a position of the list.
    bool Get_DI_Para_Info(int n, int& group, int& first_index, int& count) const;
    bool Get_DO_Para_Info(int n, int& group, int& first_index, int& count) const;
    bool Is_DI_Para(int group, int index) const;
    bool Is_DO_Para(int group, int index) const;
    bool Is_Positive_Group_Hidden(int group) const;
    bool Is_Negative_Group_Display(int group) const;
    bool Is_PM_Group_Display() const;
    bool Get_Notch_HZ_Para(int n, int& group, int& index) const;
    bool Get_Notch_DB_Para(int n, int& group, int& index) const;
    bool Get_Notch_Q_Para(int n, int& group, int& index) const;
    bool Is_Support_CapCmp() const;
    bool Is_Support_Capture() const;
    bool Is_Support_Compare() const;
    bool Is_Support_Data_Array() const;
    static bool Is_PR_Control_Mode(int control_mode);
    static int Baud_To_Baud_Index(int baud);
};
