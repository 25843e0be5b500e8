// The model tables. Each model is data: the values it assigns, over its base table when
// it has one. A field a table does not list is not assigned and keeps what the record
// held (Spec_Setup_Init resets a few of them first). The frame every table shares, with
// its entry trace line, nested resets and one error record per level, is Run_Table.
#include "device/Device_spec.h"
#include "device/Spec_Fields.h"
#include "device/Spec_Tables.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <initializer_list>
#include <type_traits>
#include <variant>

namespace {

using D = DEVICE_SPEC;

using Spec_Value = std::variant<int, bool, double, std::string, std::vector<int>, std::vector<ST_PARA_ID>>;

// One assignment of a table. A list value replaces the list whole (emptied, then filled).
struct Spec_Set {
    Spec_Member member;
    Spec_Value value;
};
using Spec_Table = std::vector<Spec_Set>;

struct Para {
    int group;
    int idx;
    const char* name;
};

Spec_Set S(int D::*m, int v) { return {m, v}; }
Spec_Set S(bool D::*m, bool v) { return {m, v}; }
Spec_Set S(double D::*m, double v) { return {m, v}; }
Spec_Set S(std::string D::*m, const char* v) { return {m, std::string(v)}; }
Spec_Set S(std::vector<int> D::*m, std::initializer_list<int> v) { return {m, std::vector<int>(v)}; }
// Each entry's number is its place in the list.
Spec_Set S(std::vector<ST_PARA_ID> D::*m, std::initializer_list<Para> v)
{
    std::vector<ST_PARA_ID> list;
    for (const auto& p : v) list.push_back({static_cast<int>(list.size()), p.group, p.idx, p.name});
    return {m, std::move(list)};
}

void apply(DEVICE_SPEC& spec, const Spec_Table& table)
{
    for (const auto& set : table) {
        std::visit(
            [&](auto m) {
                if constexpr (!std::is_same_v<decltype(m), std::monostate>) {
                    using T = std::remove_reference_t<decltype(spec.*m)>;
                    spec.*m = std::get<T>(set.value);
                }
            },
            set.member);
    }
}

const Spec_Table VEL_SETS = {
    S(&D::Servo_GA_ID, 3), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100001), S(&D::Cfg_Fmt_Ver, 2),
    S(&D::strPFDD_Name, "R12KP"), S(&D::nSpec_ID_SWCMW, 200103), S(&D::MultiStationMode, false),
    S(&D::Bit32_Module, true), S(&D::Support_SPM, true), S(&D::Support_LPM, true), S(&D::Support_IPM, true),
    S(&D::PW_Support_Protection, true), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::cmd_Servo_On, 1),
    S(&D::cmd_Servo_Off, -1), S(&D::FW_P300_EFFECT_IMMEDIATELY, false), S(&D::FW_GAIN_JOG, true),
    S(&D::FW_FULL_CLOSED_LOOP, true), S(&D::FW_2_DIM_Control, true), S(&D::FW_COGGING_TABLE, true),
    S(&D::FW_DEAD_TIME_TABLE, true), S(&D::FW_GANTRY_GAIN, false), S(&D::FW_CANOPEN_SUPPORT, true),
    S(&D::FW_DI7_CAP_ITEM_ONLY, false), S(&D::FW_DO4_CMP_ITEM_ONLY, false), S(&D::FW_P265_BIT_12, true),
    S(&D::FW_EIP, false), S(&D::FW_ParaProtectdPW, true), S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 3),
    S(&D::FW_SYSDIST_CH1_CMD, 122), S(&D::FW_SYSDIST_CH2_CMD, 121), S(&D::FW_DATA_ARRAY_SIZE, 800),
    S(&D::FW_POS_RESOLUTION, 16777216), S(&D::FW_GEAR_RATIO_MIN, 1.0), S(&D::FW_GEAR_RATIO_MAX, 262144.0),
    S(&D::FW_VBUS_START_ADDR, 8056), S(&D::FW_VBUS_SIZE, 64), S(&D::DI_Size, 13), S(&D::DO_Size, 6),
    S(&D::DI_ITEM_0x45_DI_IDX, 8), S(&D::DI_Lang_Section_Name, "Vel_DI_Function"),
    S(&D::DO_Lang_Section_Name, "Vel_DO_Function"), S(&D::P_5_39_Y_RESERVED, false),
    S(&D::Force_DM_Positive_Group_Hidden_List, {}), S(&D::Force_DM_Negative_Group_Display_List, {-3}),
    S(&D::PM_GROUP_SUPPORTED, true), S(&D::P232_Write_Advance_In_Batch, true),
    S(&D::P3_05_X_Comm_Type_Switch, false), S(&D::Para_Name_Type, 1),
    S(&D::Para_SPM_Lang_Section_Name, "Vel_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Vel_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Vel_PARA"), S(&D::Alarm_Lang_Section_Name, "ALARM_GVel"),
    S(&D::PR_Mode_Support, true), S(&D::PR_Support_Statements, true), S(&D::PR_Index_Coord, true),
    S(&D::PR_Path_Max_Size, 99), S(&D::Scp_Spec_TypeID, 4), S(&D::Scp_Spec_COMM_Mute, 0),
    S(&D::Scp_MonList_CateID, 300), S(&D::SW_SCOPE_NODE, true), S(&D::SW_SCOPE_CONTOUR_NODE, true),
    S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, true), S(&D::SW_DIO_JOG_PANEL, true),
    S(&D::SW_ALARM_NODE, true), S(&D::SW_MONITOR_NODE, true), S(&D::SW_EDS_NODE, false),
    S(&D::SW_TUNE_MAIN_NODE, true), S(&D::SW_GAIN_TUNE_NODE, 3), S(&D::SW_GAIN_AUTO_NODE, true),
    S(&D::SW_GAIN_INERTIA_NODE, true), S(&D::SW_SYSDIST_NODE, true), S(&D::SW_ONE_TOUCH_NODE, true),
    S(&D::SW_MOTION_MAIN_NODE, true), S(&D::SW_PR_MODE_NODE, true), S(&D::SW_ECAM_NODE, true),
    S(&D::SW_CAPCMP_NODE, 7), S(&D::SW_MOTOR_WIZARD_NODE, true), S(&D::SW_ECAT_DIAG_NODE, true),
    S(&D::SW_PAR_MAIN_NODE, true), S(&D::SW_PAR_MODE, 1), S(&D::SW_PAR_GENERAL, 1), S(&D::SW_PAR_CMD_SRC, 2),
    S(&D::SW_PAR_PULSE, 1), S(&D::SW_PAR_GEAR, 1), S(&D::SW_PAR_FILTER, 1), S(&D::SW_PAR_Notch, 1),
    S(&D::SW_PAR_LIMIT, 1), S(&D::SW_PAR_HOME, 0), S(&D::SW_PAR_AIO, 1), S(&D::SW_PAR_FIELD_BUS, 1),
    S(&D::SW_PAR_POS_LOOP, 2), S(&D::SW_PAR_VEL_LOOP, 1), S(&D::SW_PAR_CUR_LOOP, 1),
    S(&D::SW_PAR_FULL_CLOSED_LOOP, 1), S(&D::SW_TOOL_MAIN_GOD, true), S(&D::SW_TOOL_COM_TOOL, true),
    S(&D::SW_TOOL_LOG_TOOL, true), S(&D::SW_TOOL_ENCODER_TOOL, true), S(&D::SW_TOOL_ENCODER_BURNER, true),
    S(&D::SW_TOOL_FW_BURNER, true), S(&D::SW_TOOL_EDS_BUILDER, false), S(&D::COM_HW_ID_List, {4, 3}),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "DI9"}, {2, 37, "DI10"}, {2, 38, "VDI11"}, {2, 39, "VDI12"},
        {2, 40, "VDI13"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 41, "DO6"}
    }),
};

const Spec_Table KIP_SETS = {
    S(&D::Servo_GA_ID, 3), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100999), S(&D::Cfg_Fmt_Ver, 3),
    S(&D::strPFDD_Name, "R52KP"), S(&D::nSpec_ID_SWCMW, 200103), S(&D::MultiStationMode, true),
    S(&D::Bit32_Module, true), S(&D::Support_SPM, true), S(&D::Support_LPM, true), S(&D::Support_IPM, true),
    S(&D::PW_Support_Protection, true), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::cmd_Servo_On, 1),
    S(&D::cmd_Servo_Off, -1), S(&D::FW_P300_EFFECT_IMMEDIATELY, false), S(&D::FW_GAIN_JOG, true),
    S(&D::FW_FULL_CLOSED_LOOP, true), S(&D::FW_2_DIM_Control, true), S(&D::FW_COGGING_TABLE, true),
    S(&D::FW_DEAD_TIME_TABLE, true), S(&D::FW_GANTRY_GAIN, false), S(&D::FW_CANOPEN_SUPPORT, true),
    S(&D::FW_DI7_CAP_ITEM_ONLY, false), S(&D::FW_DO4_CMP_ITEM_ONLY, false), S(&D::FW_P265_BIT_12, true),
    S(&D::FW_EIP, false), S(&D::FW_ParaProtectdPW, false), S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 3),
    S(&D::FW_SYSDIST_CH1_CMD, 122), S(&D::FW_SYSDIST_CH2_CMD, 121), S(&D::FW_DATA_ARRAY_SIZE, 800),
    S(&D::FW_POS_RESOLUTION, 16777216), S(&D::FW_GEAR_RATIO_MIN, 1.0), S(&D::FW_GEAR_RATIO_MAX, 262144.0),
    S(&D::FW_VBUS_START_ADDR, 8056), S(&D::FW_VBUS_SIZE, 64), S(&D::DI_Size, 13), S(&D::DO_Size, 6),
    S(&D::DI_ITEM_0x45_DI_IDX, 8), S(&D::DI_Lang_Section_Name, "Vel_DI_Function"),
    S(&D::DO_Lang_Section_Name, "Vel_DO_Function"), S(&D::P_5_39_Y_RESERVED, false),
    S(&D::Force_DM_Positive_Group_Hidden_List, {}), S(&D::Force_DM_Negative_Group_Display_List, {-3}),
    S(&D::PM_GROUP_SUPPORTED, true), S(&D::P232_Write_Advance_In_Batch, true),
    S(&D::P3_05_X_Comm_Type_Switch, false), S(&D::Para_Name_Type, 1),
    S(&D::Para_SPM_Lang_Section_Name, "Vel_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Vel_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Vel_PARA"), S(&D::Alarm_Lang_Section_Name, "ALARM_GVel"),
    S(&D::PR_Mode_Support, true), S(&D::PR_Support_Statements, false), S(&D::PR_Index_Coord, true),
    S(&D::PR_Path_Max_Size, 99), S(&D::Scp_Spec_TypeID, 8), S(&D::Scp_Spec_COMM_Mute, 0),
    S(&D::Scp_MonList_CateID, 301), S(&D::SW_HW_CFG_NODE, true), S(&D::SW_SCOPE_NODE, true),
    S(&D::SW_SCOPE_CONTOUR_NODE, false), S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, true),
    S(&D::SW_DIO_JOG_PANEL, true), S(&D::SW_ALARM_NODE, true), S(&D::SW_MONITOR_NODE, false),
    S(&D::SW_EDS_NODE, false), S(&D::SW_TUNE_MAIN_NODE, true), S(&D::SW_GAIN_TUNE_NODE, 3),
    S(&D::SW_GAIN_AUTO_NODE, true), S(&D::SW_GAIN_INERTIA_NODE, true), S(&D::SW_SYSDIST_NODE, true),
    S(&D::SW_ONE_TOUCH_NODE, true), S(&D::SW_MOTION_MAIN_NODE, true), S(&D::SW_PR_MODE_NODE, true),
    S(&D::SW_ECAM_NODE, false), S(&D::SW_CAPCMP_NODE, 0), S(&D::SW_MOTOR_WIZARD_NODE, true),
    S(&D::SW_ECAT_DIAG_NODE, false), S(&D::SW_PAR_MAIN_NODE, false), S(&D::SW_PAR_MODE, 1),
    S(&D::SW_PAR_GENERAL, 1), S(&D::SW_PAR_CMD_SRC, 2), S(&D::SW_PAR_PULSE, 0), S(&D::SW_PAR_GEAR, 0),
    S(&D::SW_PAR_FILTER, 1), S(&D::SW_PAR_Notch, 1), S(&D::SW_PAR_LIMIT, 1), S(&D::SW_PAR_HOME, 0),
    S(&D::SW_PAR_AIO, 0), S(&D::SW_PAR_FIELD_BUS, 0), S(&D::SW_PAR_POS_LOOP, 2), S(&D::SW_PAR_VEL_LOOP, 1),
    S(&D::SW_PAR_CUR_LOOP, 0), S(&D::SW_PAR_FULL_CLOSED_LOOP, 0), S(&D::SW_TOOL_MAIN_GOD, true),
    S(&D::SW_TOOL_COM_TOOL, true), S(&D::SW_TOOL_LOG_TOOL, true), S(&D::SW_TOOL_ENCODER_TOOL, true),
    S(&D::SW_TOOL_ENCODER_BURNER, true), S(&D::SW_TOOL_FW_BURNER, true), S(&D::SW_TOOL_EDS_BUILDER, false),
    S(&D::COM_HW_ID_List, {23}),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "DI9"}, {2, 37, "DI10"}, {2, 38, "VDI11"}, {2, 39, "VDI12"},
        {2, 40, "VDI13"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 41, "DO6"}
    }),
};

const Spec_Table WIK_SETS = {
    S(&D::Servo_GA_ID, 3), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100001), S(&D::Cfg_Fmt_Ver, 2),
    S(&D::strPFDD_Name, "R41KP"), S(&D::nSpec_ID_SWCMW, 200103), S(&D::Bit32_Module, true),
    S(&D::Support_SPM, true), S(&D::Support_LPM, false), S(&D::Support_IPM, false),
    S(&D::PW_Support_Protection, false), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::FW_P300_EFFECT_IMMEDIATELY, false),
    S(&D::FW_GAIN_JOG, true), S(&D::FW_FULL_CLOSED_LOOP, false), S(&D::FW_2_DIM_Control, true),
    S(&D::FW_COGGING_TABLE, true), S(&D::FW_DEAD_TIME_TABLE, true), S(&D::FW_GANTRY_GAIN, false),
    S(&D::FW_CANOPEN_SUPPORT, true), S(&D::FW_DI7_CAP_ITEM_ONLY, false), S(&D::FW_DO4_CMP_ITEM_ONLY, false),
    S(&D::FW_P265_BIT_12, true), S(&D::FW_EIP, false), S(&D::FW_ParaProtectdPW, true),
    S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 3), S(&D::FW_SYSDIST_CH1_CMD, 122), S(&D::FW_SYSDIST_CH2_CMD, 121),
    S(&D::FW_DATA_ARRAY_SIZE, 128), S(&D::FW_POS_RESOLUTION, 16777216), S(&D::FW_GEAR_RATIO_MIN, 1.0),
    S(&D::FW_GEAR_RATIO_MAX, 262144.0), S(&D::FW_VBUS_START_ADDR, 7608), S(&D::FW_VBUS_SIZE, 512),
    S(&D::FW_IP_NEED_ACTIVE, true), S(&D::DI_Size, 13), S(&D::DO_Size, 6), S(&D::DI_ITEM_0x45_DI_IDX, 4),
    S(&D::DI_Lang_Section_Name, "Vel_DI_Function"), S(&D::DO_Lang_Section_Name, "Vel_DO_Function"),
    S(&D::P_5_39_Y_RESERVED, true), S(&D::Force_DM_Positive_Group_Hidden_List, {}),
    S(&D::Force_DM_Negative_Group_Display_List, {}), S(&D::PM_GROUP_SUPPORTED, true),
    S(&D::P232_Write_Advance_In_Batch, true), S(&D::P3_05_X_Comm_Type_Switch, false), S(&D::Para_Name_Type, 1),
    S(&D::Para_SPM_Lang_Section_Name, "Vel_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Vel_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Vel_PARA"), S(&D::Alarm_Lang_Section_Name, "ALARM_GWik"),
    S(&D::PR_Mode_Support, true), S(&D::PR_Support_Statements, false), S(&D::PR_Index_Coord, true),
    S(&D::PR_Path_Max_Size, 99), S(&D::Scp_Spec_TypeID, 4), S(&D::Scp_Spec_COMM_Mute, 0),
    S(&D::Scp_MonList_CateID, 300), S(&D::SW_SCOPE_NODE, true), S(&D::SW_SCOPE_CONTOUR_NODE, true),
    S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, true), S(&D::SW_DIO_JOG_PANEL, true),
    S(&D::SW_ALARM_NODE, true), S(&D::SW_MONITOR_NODE, true), S(&D::SW_EDS_NODE, false),
    S(&D::SW_TUNE_MAIN_NODE, true), S(&D::SW_GAIN_TUNE_NODE, 3), S(&D::SW_GAIN_AUTO_NODE, true),
    S(&D::SW_GAIN_INERTIA_NODE, true), S(&D::SW_SYSDIST_NODE, true), S(&D::SW_ONE_TOUCH_NODE, true),
    S(&D::SW_MOTION_MAIN_NODE, true), S(&D::SW_PR_MODE_NODE, true), S(&D::SW_ECAM_NODE, false),
    S(&D::SW_CAPCMP_NODE, 5), S(&D::SW_MOTOR_WIZARD_NODE, false), S(&D::SW_ECAT_DIAG_NODE, true),
    S(&D::SW_PAR_MAIN_NODE, true), S(&D::SW_PAR_MODE, 1), S(&D::SW_PAR_GENERAL, 1), S(&D::SW_PAR_CMD_SRC, 2),
    S(&D::SW_PAR_PULSE, 1), S(&D::SW_PAR_GEAR, 1), S(&D::SW_PAR_FILTER, 1), S(&D::SW_PAR_Notch, 1),
    S(&D::SW_PAR_LIMIT, 1), S(&D::SW_PAR_HOME, 0), S(&D::SW_PAR_AIO, 1), S(&D::SW_PAR_FIELD_BUS, 1),
    S(&D::SW_PAR_POS_LOOP, 2), S(&D::SW_PAR_VEL_LOOP, 1), S(&D::SW_PAR_CUR_LOOP, 1),
    S(&D::SW_PAR_FULL_CLOSED_LOOP, 0), S(&D::SW_TOOL_MAIN_GOD, true), S(&D::SW_TOOL_COM_TOOL, true),
    S(&D::SW_TOOL_LOG_TOOL, true), S(&D::SW_TOOL_ENCODER_TOOL, true), S(&D::SW_TOOL_ENCODER_BURNER, true),
    S(&D::SW_TOOL_FW_BURNER, true), S(&D::SW_TOOL_EDS_BUILDER, false), S(&D::COM_HW_ID_List, {4, 3}),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "DI9"}, {2, 37, "DI10"}, {2, 38, "VDI11"}, {2, 39, "VDI12"},
        {2, 40, "VDI13"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 41, "DO6"}
    }),
};

const Spec_Table DOV_L_SETS = {
    S(&D::Servo_GA_ID, 3), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100001), S(&D::Cfg_Fmt_Ver, 2),
    S(&D::strPFDD_Name, "R46KP"), S(&D::nSpec_ID_SWCMW, 200103), S(&D::Bit32_Module, true),
    S(&D::Support_SPM, true), S(&D::Support_LPM, false), S(&D::Support_IPM, false),
    S(&D::PW_Support_Protection, false), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::FW_P300_EFFECT_IMMEDIATELY, false),
    S(&D::FW_GAIN_JOG, true), S(&D::FW_FULL_CLOSED_LOOP, false), S(&D::FW_2_DIM_Control, false),
    S(&D::FW_COGGING_TABLE, false), S(&D::FW_DEAD_TIME_TABLE, true), S(&D::FW_GANTRY_GAIN, false),
    S(&D::FW_CANOPEN_SUPPORT, true), S(&D::FW_DI7_CAP_ITEM_ONLY, false), S(&D::FW_DO4_CMP_ITEM_ONLY, false),
    S(&D::FW_P265_BIT_12, true), S(&D::FW_EIP, false), S(&D::FW_ParaProtectdPW, false),
    S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 3), S(&D::FW_SYSDIST_CH1_CMD, 122), S(&D::FW_SYSDIST_CH2_CMD, 121),
    S(&D::FW_DATA_ARRAY_SIZE, 0), S(&D::FW_POS_RESOLUTION, 16777216), S(&D::FW_GEAR_RATIO_MIN, 1.0),
    S(&D::FW_GEAR_RATIO_MAX, 262144.0), S(&D::FW_VBUS_START_ADDR, 7608), S(&D::FW_VBUS_SIZE, 0),
    S(&D::COM_HW_ID_List, {14, 13}), S(&D::DI_Size, 9), S(&D::DO_Size, 6), S(&D::DI_ITEM_0x45_DI_IDX, 8),
    S(&D::DI_Lang_Section_Name, "Vel_DI_Function"), S(&D::DO_Lang_Section_Name, "Vel_DO_Function"),
    S(&D::P_5_39_Y_RESERVED, true), S(&D::Force_DM_Positive_Group_Hidden_List, {}),
    S(&D::Force_DM_Negative_Group_Display_List, {}), S(&D::PM_GROUP_SUPPORTED, false),
    S(&D::P232_Write_Advance_In_Batch, true), S(&D::P3_05_X_Comm_Type_Switch, true), S(&D::Para_Name_Type, 1),
    S(&D::Para_SPM_Lang_Section_Name, "Vel_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Vel_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Vel_PARA"), S(&D::Alarm_Lang_Section_Name, "ALARM_GWik"),
    S(&D::PR_Mode_Support, false), S(&D::PR_Support_Statements, false), S(&D::PR_Index_Coord, false),
    S(&D::PR_Path_Max_Size, 0), S(&D::Scp_Spec_TypeID, 5), S(&D::Scp_Spec_COMM_Mute, 1),
    S(&D::Scp_MonList_CateID, 302), S(&D::SW_SCOPE_NODE, true), S(&D::SW_SCOPE_CONTOUR_NODE, true),
    S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, true), S(&D::SW_DIO_JOG_PANEL, true),
    S(&D::SW_ALARM_NODE, true), S(&D::SW_MONITOR_NODE, true), S(&D::SW_EDS_NODE, false),
    S(&D::SW_TUNE_MAIN_NODE, true), S(&D::SW_GAIN_TUNE_NODE, 3), S(&D::SW_GAIN_AUTO_NODE, true),
    S(&D::SW_GAIN_INERTIA_NODE, true), S(&D::SW_SYSDIST_NODE, true), S(&D::SW_ONE_TOUCH_NODE, false),
    S(&D::SW_MOTION_MAIN_NODE, true), S(&D::SW_PR_MODE_NODE, false), S(&D::SW_ECAM_NODE, false),
    S(&D::SW_CAPCMP_NODE, 4), S(&D::SW_MOTOR_WIZARD_NODE, false), S(&D::SW_ECAT_DIAG_NODE, false),
    S(&D::SW_PAR_MAIN_NODE, true), S(&D::SW_PAR_MODE, 1), S(&D::SW_PAR_GENERAL, 1), S(&D::SW_PAR_CMD_SRC, 2),
    S(&D::SW_PAR_PULSE, 1), S(&D::SW_PAR_GEAR, 1), S(&D::SW_PAR_FILTER, 1), S(&D::SW_PAR_Notch, 1),
    S(&D::SW_PAR_LIMIT, 1), S(&D::SW_PAR_HOME, 0), S(&D::SW_PAR_AIO, 1), S(&D::SW_PAR_FIELD_BUS, 1),
    S(&D::SW_PAR_POS_LOOP, 2), S(&D::SW_PAR_VEL_LOOP, 1), S(&D::SW_PAR_CUR_LOOP, 1),
    S(&D::SW_PAR_FULL_CLOSED_LOOP, 0), S(&D::SW_TOOL_MAIN_GOD, true), S(&D::SW_TOOL_COM_TOOL, true),
    S(&D::SW_TOOL_LOG_TOOL, true), S(&D::SW_TOOL_ENCODER_TOOL, true), S(&D::SW_TOOL_ENCODER_BURNER, true),
    S(&D::SW_TOOL_FW_BURNER, true), S(&D::SW_TOOL_EDS_BUILDER, false),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "DI9"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 41, "DO6"}
    }),
};

const Spec_Table QUARN_SETS = {
    S(&D::Servo_GA_ID, 3), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100001), S(&D::Cfg_Fmt_Ver, 2),
    S(&D::strPFDD_Name, "R12KP"), S(&D::nSpec_ID_SWCMW, 200103), S(&D::Para_Desc_From_Module, true),
    S(&D::Bit32_Module, true), S(&D::Support_SPM, true), S(&D::Support_LPM, false), S(&D::Support_IPM, false),
    S(&D::PW_Support_Protection, true), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::FW_P300_EFFECT_IMMEDIATELY, false),
    S(&D::FW_GAIN_JOG, true), S(&D::FW_FULL_CLOSED_LOOP, true), S(&D::FW_2_DIM_Control, true),
    S(&D::FW_COGGING_TABLE, true), S(&D::FW_DEAD_TIME_TABLE, true), S(&D::FW_GANTRY_GAIN, false),
    S(&D::FW_CANOPEN_SUPPORT, false), S(&D::FW_DI7_CAP_ITEM_ONLY, true), S(&D::FW_DO4_CMP_ITEM_ONLY, true),
    S(&D::FW_P265_BIT_12, false), S(&D::FW_EIP, true), S(&D::FW_ParaProtectdPW, true),
    S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 3), S(&D::FW_SYSDIST_CH1_CMD, 122), S(&D::FW_SYSDIST_CH2_CMD, 121),
    S(&D::FW_DATA_ARRAY_SIZE, 800), S(&D::FW_POS_RESOLUTION, 16777216), S(&D::FW_GEAR_RATIO_MIN, 1.0),
    S(&D::FW_GEAR_RATIO_MAX, 262144.0), S(&D::FW_VBUS_START_ADDR, 8056), S(&D::FW_VBUS_SIZE, 64),
    S(&D::COM_HW_ID_List, {4}), S(&D::DI_Size, 13), S(&D::DO_Size, 6), S(&D::DI_ITEM_0x45_DI_IDX, 8),
    S(&D::DI_Lang_Section_Name, "Vel_DI_Function"), S(&D::DO_Lang_Section_Name, "Vel_DO_Function"),
    S(&D::P_5_39_Y_RESERVED, false), S(&D::Force_DM_Positive_Group_Hidden_List, {}),
    S(&D::Force_DM_Negative_Group_Display_List, {}), S(&D::PM_GROUP_SUPPORTED, true),
    S(&D::P232_Write_Advance_In_Batch, true), S(&D::P3_05_X_Comm_Type_Switch, false), S(&D::Para_Name_Type, 1),
    S(&D::Para_SPM_Lang_Section_Name, "Vel_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Vel_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Vel_PARA"), S(&D::Alarm_Lang_Section_Name, "ALARM_MR2"),
    S(&D::PR_Mode_Support, true), S(&D::PR_Support_Statements, true), S(&D::PR_Index_Coord, true),
    S(&D::PR_Path_Max_Size, 99), S(&D::Scp_Spec_TypeID, 6), S(&D::Scp_Spec_COMM_Mute, 0),
    S(&D::Scp_MonList_CateID, 300), S(&D::SW_SCOPE_NODE, true), S(&D::SW_SCOPE_CONTOUR_NODE, false),
    S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, true), S(&D::SW_DIO_JOG_PANEL, true),
    S(&D::SW_ALARM_NODE, true), S(&D::SW_MONITOR_NODE, true), S(&D::SW_EDS_NODE, true),
    S(&D::SW_TUNE_MAIN_NODE, true), S(&D::SW_GAIN_TUNE_NODE, 3), S(&D::SW_GAIN_AUTO_NODE, true),
    S(&D::SW_GAIN_INERTIA_NODE, true), S(&D::SW_SYSDIST_NODE, false), S(&D::SW_ONE_TOUCH_NODE, true),
    S(&D::SW_MOTION_MAIN_NODE, true), S(&D::SW_PR_MODE_NODE, true), S(&D::SW_ECAM_NODE, true),
    S(&D::SW_CAPCMP_NODE, 7), S(&D::SW_MOTOR_WIZARD_NODE, false), S(&D::SW_ECAT_DIAG_NODE, false),
    S(&D::SW_PAR_MAIN_NODE, true), S(&D::SW_PAR_MODE, 1), S(&D::SW_PAR_GENERAL, 1), S(&D::SW_PAR_CMD_SRC, 2),
    S(&D::SW_PAR_PULSE, 1), S(&D::SW_PAR_GEAR, 1), S(&D::SW_PAR_FILTER, 1), S(&D::SW_PAR_Notch, 1),
    S(&D::SW_PAR_LIMIT, 1), S(&D::SW_PAR_HOME, 0), S(&D::SW_PAR_AIO, 1), S(&D::SW_PAR_FIELD_BUS, 1),
    S(&D::SW_PAR_POS_LOOP, 2), S(&D::SW_PAR_VEL_LOOP, 1), S(&D::SW_PAR_CUR_LOOP, 1),
    S(&D::SW_PAR_FULL_CLOSED_LOOP, 1), S(&D::SW_TOOL_MAIN_GOD, false), S(&D::SW_TOOL_COM_TOOL, false),
    S(&D::SW_TOOL_LOG_TOOL, false), S(&D::SW_TOOL_ENCODER_TOOL, false), S(&D::SW_TOOL_ENCODER_BURNER, false),
    S(&D::SW_TOOL_FW_BURNER, false), S(&D::SW_TOOL_EDS_BUILDER, true),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "EDI9"}, {2, 37, "EDI10"}, {2, 38, "EDI11"},
        {2, 39, "EDI12"}, {2, 40, "EDI13"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 41, "DO6"}
    }),
};

const Spec_Table BELLIS_SETS = {
    S(&D::Servo_GA_ID, 3), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100001), S(&D::Cfg_Fmt_Ver, 2),
    S(&D::strPFDD_Name, "R12KP"), S(&D::nSpec_ID_SWCMW, 200103), S(&D::Para_Desc_From_Module, true),
    S(&D::Bit32_Module, true), S(&D::Support_SPM, true), S(&D::Support_LPM, false), S(&D::Support_IPM, false),
    S(&D::PW_Support_Protection, true), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::FW_P300_EFFECT_IMMEDIATELY, false),
    S(&D::FW_GAIN_JOG, true), S(&D::FW_FULL_CLOSED_LOOP, true), S(&D::FW_2_DIM_Control, true),
    S(&D::FW_COGGING_TABLE, true), S(&D::FW_DEAD_TIME_TABLE, true), S(&D::FW_GANTRY_GAIN, false),
    S(&D::FW_CANOPEN_SUPPORT, false), S(&D::FW_DI7_CAP_ITEM_ONLY, true), S(&D::FW_DO4_CMP_ITEM_ONLY, true),
    S(&D::FW_P265_BIT_12, false), S(&D::FW_EIP, false), S(&D::FW_ParaProtectdPW, true),
    S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 3), S(&D::FW_SYSDIST_CH1_CMD, 122), S(&D::FW_SYSDIST_CH2_CMD, 121),
    S(&D::FW_DATA_ARRAY_SIZE, 800), S(&D::FW_POS_RESOLUTION, 16777216), S(&D::FW_GEAR_RATIO_MIN, 1.0),
    S(&D::FW_GEAR_RATIO_MAX, 262144.0), S(&D::FW_VBUS_START_ADDR, 8056), S(&D::FW_VBUS_SIZE, 64),
    S(&D::COM_HW_ID_List, {4, 3}), S(&D::DI_Size, 13), S(&D::DO_Size, 6), S(&D::DI_ITEM_0x45_DI_IDX, 8),
    S(&D::DI_Lang_Section_Name, "Vel_DI_Function"), S(&D::DO_Lang_Section_Name, "Vel_DO_Function"),
    S(&D::P_5_39_Y_RESERVED, false), S(&D::Force_DM_Positive_Group_Hidden_List, {}),
    S(&D::Force_DM_Negative_Group_Display_List, {}), S(&D::PM_GROUP_SUPPORTED, true),
    S(&D::P232_Write_Advance_In_Batch, true), S(&D::P3_05_X_Comm_Type_Switch, false), S(&D::Para_Name_Type, 1),
    S(&D::Para_SPM_Lang_Section_Name, "Vel_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Vel_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Vel_PARA"), S(&D::Alarm_Lang_Section_Name, "ALARM_GVel"),
    S(&D::PR_Mode_Support, true), S(&D::PR_Support_Statements, true), S(&D::PR_Index_Coord, true),
    S(&D::PR_Path_Max_Size, 99), S(&D::Scp_Spec_TypeID, 7), S(&D::Scp_Spec_COMM_Mute, 0),
    S(&D::Scp_MonList_CateID, 300), S(&D::SW_SCOPE_NODE, true), S(&D::SW_SCOPE_CONTOUR_NODE, false),
    S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, true), S(&D::SW_DIO_JOG_PANEL, true),
    S(&D::SW_ALARM_NODE, true), S(&D::SW_MONITOR_NODE, true), S(&D::SW_EDS_NODE, false),
    S(&D::SW_TUNE_MAIN_NODE, true), S(&D::SW_GAIN_TUNE_NODE, 3), S(&D::SW_GAIN_AUTO_NODE, true),
    S(&D::SW_GAIN_INERTIA_NODE, true), S(&D::SW_SYSDIST_NODE, true), S(&D::SW_ONE_TOUCH_NODE, true),
    S(&D::SW_MOTION_MAIN_NODE, true), S(&D::SW_PR_MODE_NODE, true), S(&D::SW_ECAM_NODE, true),
    S(&D::SW_CAPCMP_NODE, 7), S(&D::SW_MOTOR_WIZARD_NODE, false), S(&D::SW_ECAT_DIAG_NODE, false),
    S(&D::SW_PAR_MAIN_NODE, true), S(&D::SW_PAR_MODE, 1), S(&D::SW_PAR_GENERAL, 1), S(&D::SW_PAR_CMD_SRC, 2),
    S(&D::SW_PAR_PULSE, 1), S(&D::SW_PAR_GEAR, 1), S(&D::SW_PAR_FILTER, 1), S(&D::SW_PAR_Notch, 1),
    S(&D::SW_PAR_LIMIT, 1), S(&D::SW_PAR_HOME, 0), S(&D::SW_PAR_AIO, 1), S(&D::SW_PAR_FIELD_BUS, 1),
    S(&D::SW_PAR_POS_LOOP, 2), S(&D::SW_PAR_VEL_LOOP, 1), S(&D::SW_PAR_CUR_LOOP, 1),
    S(&D::SW_PAR_FULL_CLOSED_LOOP, 1), S(&D::SW_TOOL_MAIN_GOD, false), S(&D::SW_TOOL_COM_TOOL, false),
    S(&D::SW_TOOL_LOG_TOOL, false), S(&D::SW_TOOL_ENCODER_TOOL, false), S(&D::SW_TOOL_ENCODER_BURNER, false),
    S(&D::SW_TOOL_FW_BURNER, false), S(&D::SW_TOOL_EDS_BUILDER, false),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "DI9"}, {2, 37, "DI10"}, {2, 38, "VDI11"}, {2, 39, "VDI12"},
        {2, 40, "VDI13"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 41, "DO6"}
    }),
};

const Spec_Table TAV_SETS = {
    S(&D::Servo_GA_ID, 2), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100001), S(&D::Cfg_Fmt_Ver, 2),
    S(&D::strPFDD_Name, "R27KP"), S(&D::nSpec_ID_SWCMW, 200101), S(&D::Bit32_Module, true),
    S(&D::Support_SPM, true), S(&D::Support_LPM, false), S(&D::Support_IPM, false),
    S(&D::PW_Support_Protection, true), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::cmd_Servo_On, 1),
    S(&D::cmd_Servo_Off, -1), S(&D::FW_P300_EFFECT_IMMEDIATELY, false), S(&D::FW_GAIN_JOG, true),
    S(&D::FW_FULL_CLOSED_LOOP, false), S(&D::FW_2_DIM_Control, false), S(&D::FW_COGGING_TABLE, false),
    S(&D::FW_DEAD_TIME_TABLE, false), S(&D::FW_GANTRY_GAIN, false), S(&D::FW_CANOPEN_SUPPORT, false),
    S(&D::FW_DI7_CAP_ITEM_ONLY, false), S(&D::FW_DO4_CMP_ITEM_ONLY, false), S(&D::FW_P265_BIT_12, false),
    S(&D::FW_EIP, false), S(&D::FW_ParaProtectdPW, true), S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 2),
    S(&D::FW_SYSDIST_CH1_CMD, 119), S(&D::FW_SYSDIST_CH2_CMD, 118), S(&D::FW_DATA_ARRAY_SIZE, 800),
    S(&D::FW_POS_RESOLUTION, 1280000), S(&D::FW_GEAR_RATIO_MIN, 0.02), S(&D::FW_GEAR_RATIO_MAX, 25600.0),
    S(&D::DI_Size, 14), S(&D::DO_Size, 5), S(&D::DI_Lang_Section_Name, "Tav_DI_Function"),
    S(&D::DO_Lang_Section_Name, "Tav_DO_Function"), S(&D::P_5_39_Y_RESERVED, false),
    S(&D::Force_DM_Positive_Group_Hidden_List, {}), S(&D::Force_DM_Negative_Group_Display_List, {}),
    S(&D::PM_GROUP_SUPPORTED, false), S(&D::P232_Write_Advance_In_Batch, true),
    S(&D::P3_05_X_Comm_Type_Switch, false), S(&D::Para_Name_Type, 0),
    S(&D::Para_SPM_Lang_Section_Name, "Tav_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Tav_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Tav_PARA"), S(&D::Alarm_Lang_Section_Name, ""),
    S(&D::PR_Mode_Support, true), S(&D::PR_Support_Statements, false), S(&D::PR_Index_Coord, false),
    S(&D::PR_Path_Max_Size, 63), S(&D::Scp_Spec_TypeID, 1), S(&D::SW_SCOPE_NODE, true),
    S(&D::SW_SCOPE_CONTOUR_NODE, false), S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, false),
    S(&D::SW_DIO_JOG_PANEL, true), S(&D::SW_ALARM_NODE, false), S(&D::SW_MONITOR_NODE, false),
    S(&D::SW_EDS_NODE, false), S(&D::SW_TUNE_MAIN_NODE, false), S(&D::SW_GAIN_TUNE_NODE, 0),
    S(&D::SW_GAIN_AUTO_NODE, false), S(&D::SW_GAIN_INERTIA_NODE, false), S(&D::SW_SYSDIST_NODE, false),
    S(&D::SW_ONE_TOUCH_NODE, false), S(&D::SW_MOTION_MAIN_NODE, false), S(&D::SW_PR_MODE_NODE, false),
    S(&D::SW_ECAM_NODE, false), S(&D::SW_CAPCMP_NODE, 0), S(&D::SW_MOTOR_WIZARD_NODE, false),
    S(&D::SW_ECAT_DIAG_NODE, false), S(&D::SW_PAR_MAIN_NODE, false), S(&D::SW_PAR_MODE, 0),
    S(&D::SW_PAR_GENERAL, 0), S(&D::SW_PAR_CMD_SRC, 0), S(&D::SW_PAR_PULSE, 0), S(&D::SW_PAR_GEAR, 0),
    S(&D::SW_PAR_FILTER, 0), S(&D::SW_PAR_Notch, 0), S(&D::SW_PAR_LIMIT, 0), S(&D::SW_PAR_HOME, 0),
    S(&D::SW_PAR_AIO, 0), S(&D::SW_PAR_FIELD_BUS, 0), S(&D::SW_PAR_POS_LOOP, 0), S(&D::SW_PAR_VEL_LOOP, 0),
    S(&D::SW_PAR_CUR_LOOP, 0), S(&D::SW_PAR_FULL_CLOSED_LOOP, 0), S(&D::SW_TOOL_MAIN_GOD, true),
    S(&D::SW_TOOL_COM_TOOL, true), S(&D::SW_TOOL_LOG_TOOL, true), S(&D::SW_TOOL_ENCODER_TOOL, true),
    S(&D::SW_TOOL_ENCODER_BURNER, true), S(&D::SW_TOOL_FW_BURNER, true), S(&D::SW_TOOL_EDS_BUILDER, false),
    S(&D::COM_HW_ID_List, {24, 13}),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "EDI9"}, {2, 37, "EDI10"}, {2, 38, "EDI11"},
        {2, 39, "EDI12"}, {2, 40, "EDI13"}, {2, 41, "EDI14"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}
    }),
};

const Spec_Table HUX_SETS = {
    S(&D::Servo_GA_ID, 2), S(&D::Axis_Size, 1), S(&D::Axis_CN_Type, 100001), S(&D::Cfg_Fmt_Ver, 2),
    S(&D::strPFDD_Name, "R33KP"), S(&D::nSpec_ID_SWCMW, 200102), S(&D::Bit32_Module, true),
    S(&D::Support_SPM, true), S(&D::Support_LPM, false), S(&D::Support_IPM, false),
    S(&D::PW_Support_Protection, false), S(&D::PW_Min_FW_Main_Ver, 0), S(&D::cmd_Servo_On, 1),
    S(&D::cmd_Servo_Off, 0), S(&D::FW_P300_EFFECT_IMMEDIATELY, true), S(&D::FW_GAIN_JOG, true),
    S(&D::FW_FULL_CLOSED_LOOP, false), S(&D::FW_2_DIM_Control, false), S(&D::FW_COGGING_TABLE, false),
    S(&D::FW_DEAD_TIME_TABLE, false), S(&D::FW_GANTRY_GAIN, false), S(&D::FW_CANOPEN_SUPPORT, false),
    S(&D::FW_DI7_CAP_ITEM_ONLY, false), S(&D::FW_DO4_CMP_ITEM_ONLY, false), S(&D::FW_P265_BIT_12, false),
    S(&D::FW_EIP, false), S(&D::FW_ParaProtectdPW, true), S(&D::FW_MOTOR_BARCODE_RULE_TYPE, 2),
    S(&D::FW_SYSDIST_CH1_CMD, 119), S(&D::FW_SYSDIST_CH2_CMD, 118), S(&D::FW_DATA_ARRAY_SIZE, 800),
    S(&D::FW_POS_RESOLUTION, 160000), S(&D::FW_GEAR_RATIO_MIN, 0.02), S(&D::FW_GEAR_RATIO_MAX, 25600.0),
    S(&D::DI_Size, 9), S(&D::DO_Size, 6), S(&D::DI_Lang_Section_Name, "Tav_DI_Function"),
    S(&D::DO_Lang_Section_Name, "Tav_DO_Function"), S(&D::P_5_39_Y_RESERVED, false),
    S(&D::Force_DM_Positive_Group_Hidden_List, {}), S(&D::Force_DM_Negative_Group_Display_List, {}),
    S(&D::PM_GROUP_SUPPORTED, false), S(&D::P232_Write_Advance_In_Batch, true),
    S(&D::P3_05_X_Comm_Type_Switch, false), S(&D::Para_Name_Type, 0),
    S(&D::Para_SPM_Lang_Section_Name, "Tav_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Tav_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Tav_PARA"), S(&D::Alarm_Lang_Section_Name, ""),
    S(&D::PR_Mode_Support, false), S(&D::PR_Support_Statements, false), S(&D::PR_Index_Coord, false),
    S(&D::PR_Path_Max_Size, 0), S(&D::Scp_Spec_TypeID, 2), S(&D::SW_SCOPE_NODE, true),
    S(&D::SW_SCOPE_CONTOUR_NODE, false), S(&D::SW_PARA_NODE, true), S(&D::SW_DIO_NODE, false),
    S(&D::SW_DIO_JOG_PANEL, true), S(&D::SW_ALARM_NODE, false), S(&D::SW_MONITOR_NODE, false),
    S(&D::SW_EDS_NODE, false), S(&D::SW_TUNE_MAIN_NODE, false), S(&D::SW_GAIN_TUNE_NODE, 0),
    S(&D::SW_GAIN_AUTO_NODE, false), S(&D::SW_GAIN_INERTIA_NODE, false), S(&D::SW_SYSDIST_NODE, false),
    S(&D::SW_ONE_TOUCH_NODE, false), S(&D::SW_MOTION_MAIN_NODE, false), S(&D::SW_PR_MODE_NODE, false),
    S(&D::SW_ECAM_NODE, false), S(&D::SW_CAPCMP_NODE, 0), S(&D::SW_MOTOR_WIZARD_NODE, false),
    S(&D::SW_ECAT_DIAG_NODE, false), S(&D::SW_PAR_MAIN_NODE, false), S(&D::SW_PAR_MODE, 0),
    S(&D::SW_PAR_GENERAL, 0), S(&D::SW_PAR_CMD_SRC, 0), S(&D::SW_PAR_PULSE, 0), S(&D::SW_PAR_GEAR, 0),
    S(&D::SW_PAR_FILTER, 0), S(&D::SW_PAR_Notch, 0), S(&D::SW_PAR_LIMIT, 0), S(&D::SW_PAR_HOME, 0),
    S(&D::SW_PAR_AIO, 0), S(&D::SW_PAR_FIELD_BUS, 0), S(&D::SW_PAR_POS_LOOP, 0), S(&D::SW_PAR_VEL_LOOP, 0),
    S(&D::SW_PAR_CUR_LOOP, 0), S(&D::SW_PAR_FULL_CLOSED_LOOP, 0), S(&D::SW_TOOL_MAIN_GOD, true),
    S(&D::SW_TOOL_COM_TOOL, true), S(&D::SW_TOOL_LOG_TOOL, true), S(&D::SW_TOOL_ENCODER_TOOL, true),
    S(&D::SW_TOOL_ENCODER_BURNER, true), S(&D::SW_TOOL_FW_BURNER, true), S(&D::SW_TOOL_EDS_BUILDER, false),
    S(&D::COM_HW_ID_List, {24, 13}),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "EDI9"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 36, "DO6"}
    }),
};
// Variants: only what each changes over its base.

const Spec_Table VEL_EP_SETS = {
    S(&D::strPFDD_Name, "R12QT"),
    S(&D::Support_SPM, true), S(&D::Support_LPM, false), S(&D::Support_IPM, false),
    S(&D::COM_HW_ID_List, {26}),
    S(&D::Force_DM_Positive_Group_Hidden_List, {6, 7}), S(&D::Force_DM_Negative_Group_Display_List, {-3}),
    S(&D::Para_SPM_Lang_Section_Name, "Vel_EP_PARA"), S(&D::Para_LPM_Lang_Section_Name, "Vel_EP_PARA"),
    S(&D::Para_IPM_Lang_Section_Name, "Vel_EP_PARA"), S(&D::Alarm_Lang_Section_Name, "ALARM_Vel_EP"),
    S(&D::SW_DIO_JOG_PANEL, false), S(&D::SW_MOTION_MAIN_NODE, false), S(&D::SW_PR_MODE_NODE, false),
    S(&D::SW_ECAM_NODE, false), S(&D::SW_CAPCMP_NODE, 0), S(&D::SW_ECAT_DIAG_NODE, true),
    S(&D::SW_PAR_MAIN_NODE, false), S(&D::SW_PAR_MODE, 0), S(&D::SW_PAR_CMD_SRC, 0), S(&D::SW_PAR_AIO, 0),
    S(&D::SW_PAR_FIELD_BUS, 0), S(&D::SW_PAR_FULL_CLOSED_LOOP, 0),
};

const Spec_Table BRY_SETS = {
    S(&D::Axis_CN_Type, 200002), S(&D::strPFDD_Name, "R58KP"), S(&D::Scp_Spec_TypeID, 9), S(&D::SW_CAPCMP_NODE, 4),
};

const Spec_Table TOVAN_SETS = {
    S(&D::strPFDD_Name, "R69KP"), S(&D::Para_Desc_From_Module, true), S(&D::SW_TOOL_MAIN_GOD, false),
};

// Six inputs and four outputs. DI_ITEM_0x45_DI_IDX keeps the Vel value 8, which names no
// input of this model, so the pulse-inhibition check never reports for it.
const Spec_Table MOX_SETS = {
    S(&D::Axis_CN_Type, 200002), S(&D::SW_CAPCMP_NODE, 6), S(&D::DI_Size, 6), S(&D::DO_Size, 4),
    S(&D::DI_Lang_Section_Name, "Vel_DI_Function"), S(&D::DO_Lang_Section_Name, "Vel_DO_Function"),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"}
    }),
    S(&D::DO_Para_List, {{2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}}),
};

const Spec_Table NO_SETS = {};

const Spec_Table DOV_SETS = {
    S(&D::strPFDD_Name, "R46KP"), S(&D::Scp_Spec_COMM_Mute, 0), S(&D::SW_CAPCMP_NODE, 4),
};

const Spec_Table YEL_SETS = {
    S(&D::FW_DATA_ARRAY_SIZE, 0), S(&D::PR_Support_Statements, false), S(&D::Scp_Spec_COMM_Mute, 1),
    S(&D::SW_ECAM_NODE, false), S(&D::SW_CAPCMP_NODE, 0), S(&D::SW_MOTOR_WIZARD_NODE, false),
    S(&D::SW_ECAT_DIAG_NODE, false), S(&D::SW_PAR_PULSE, 0),
};

const Spec_Table QIN_SETS = {
    S(&D::FW_FULL_CLOSED_LOOP, true), S(&D::SW_PAR_FULL_CLOSED_LOOP, 1),
};

// 17 inputs and 12 outputs: the Wik ones and the edition's own in group 8.
const Spec_Table WIK_LA_SETS = {
    S(&D::DI_Size, 17), S(&D::DO_Size, 12),
    S(&D::DI_Lang_Section_Name, "Vel_DI_Function"), S(&D::DO_Lang_Section_Name, "Vel_DO_Function"),
    S(&D::DI_Para_List, {
        {2, 10, "DI1"}, {2, 11, "DI2"}, {2, 12, "DI3"}, {2, 13, "DI4"}, {2, 14, "DI5"}, {2, 15, "DI6"},
        {2, 16, "DI7"}, {2, 17, "DI8"}, {2, 36, "DI9"}, {2, 37, "DI10"}, {2, 38, "VDI11"}, {2, 39, "VDI12"},
        {2, 40, "VDI13"}, {8, 20, "DI14"}, {8, 21, "DI15"}, {8, 22, "DI16"}, {8, 23, "DI17"}
    }),
    S(&D::DO_Para_List, {
        {2, 18, "DO1"}, {2, 19, "DO2"}, {2, 20, "DO3"}, {2, 21, "DO4"}, {2, 22, "DO5"}, {2, 41, "DO6"},
        {8, 24, "DO7"}, {8, 25, "DO8"}, {8, 26, "DO9"}, {8, 27, "DO10"}, {8, 28, "DO11"}, {8, 29, "DO12"}
    }),
};

const Spec_Table CAV_SETS = {
    S(&D::strPFDD_Name, "R63QG"), S(&D::SW_PR_MODE_NODE, true),
};

const Spec_Table CAV_L_SETS = {
    S(&D::strPFDD_Name, "R63QD"), S(&D::PR_Index_Coord, true), S(&D::PR_Path_Max_Size, 63),
    S(&D::SW_GAIN_AUTO_NODE, false), S(&D::SW_SYSDIST_NODE, false), S(&D::SW_MOTION_MAIN_NODE, true),
    S(&D::SW_PR_MODE_NODE, true), S(&D::SW_PAR_PULSE, 0), S(&D::SW_PAR_AIO, 0),
};

// Sul's scope type 10 lies beyond the types 1 to 9 of the other models; kept as the
// model defines it.
const Spec_Table SUL_SETS = {
    S(&D::COM_HW_ID_List, {15}), S(&D::Scp_Spec_TypeID, 10), S(&D::Scp_Spec_COMM_Mute, 1),
};

const Spec_Table GAMCUT_SETS = {
    S(&D::Para_Desc_From_Module, true),
};

// How a table runs.
struct Table_Frame {
    const char* method;        // for the error record: "DEVICE_SPEC::" + method
    const char* entry_line;    // written to the trace log first; nullptr: none
    bool runs_init;            // false only for Qin, whose base resets the record
    bool (DEVICE_SPEC::*base)();
    const char* base_failed;   // the message when the base table fails
    const Spec_Table* sets;
    int line;
};

const char* const BASE_FAILED = "Setup base failed!";

Spec_Table_Fault_Hook g_fault_hook = nullptr;

bool Run_Table(DEVICE_SPEC& spec, const Table_Frame& f)
{
    if (f.entry_line) ErrMsg::Log_Trace(f.entry_line);
    try {
        if (f.runs_init) spec.Spec_Setup_Init();
        if (f.base && !(spec.*f.base)()) throw platform::app_error(f.base_failed);
        if (g_fault_hook) g_fault_hook(f.method);
        apply(spec, *f.sets);
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg::Last_Err_Text = e.what();
        ErrMsg::Log_Err(400, e.what(), "", std::string("DEVICE_SPEC::") + f.method, f.line);
        return false;
    }
}

} // namespace

void Set_Spec_Table_Fault_Hook(Spec_Table_Fault_Hook hook)
{
    g_fault_hook = hook;
}

#define COMPLETE(name, entry, sets) \
    bool DEVICE_SPEC::name() { return Run_Table(*this, {#name, entry, true, nullptr, nullptr, &sets, __LINE__}); }
#define VARIANT(name, entry, base, fail, sets) \
    bool DEVICE_SPEC::name() { return Run_Table(*this, {#name, entry, true, &DEVICE_SPEC::base, fail, &sets, __LINE__}); }

COMPLETE(Spec_Setup_Vel, "Enter DEVICE_SPEC::Spec_Setup_Vel()", VEL_SETS)
VARIANT(Spec_Setup_Vel_EP, nullptr, Spec_Setup_Vel, BASE_FAILED, VEL_EP_SETS)
VARIANT(Spec_Setup_Bry, nullptr, Spec_Setup_Vel, BASE_FAILED, BRY_SETS)
VARIANT(Spec_Setup_Tovan, nullptr, Spec_Setup_Vel, BASE_FAILED, TOVAN_SETS)
VARIANT(Spec_Setup_Mox, nullptr, Spec_Setup_Vel, BASE_FAILED, MOX_SETS)
COMPLETE(Spec_Setup_Kip, "Enter DEVICE_SPEC::Spec_Setup_Kip()", KIP_SETS)
VARIANT(Spec_Setup_Pyx, nullptr, Spec_Setup_Kip, BASE_FAILED, NO_SETS)
VARIANT(Spec_Setup_Lur2, nullptr, Spec_Setup_Kip, BASE_FAILED, NO_SETS)
COMPLETE(Spec_Setup_Wik, "Enter DEVICE_SPEC::Spec_Setup_Wik()", WIK_SETS)
VARIANT(Spec_Setup_Wik_LA, "Enter DEVICE_SPEC::Spec_Setup_Wik_LA()", Spec_Setup_Wik, BASE_FAILED, WIK_LA_SETS)
VARIANT(Spec_Setup_Dov, "Enter DEVICE_SPEC::Spec_Setup_Dov()", Spec_Setup_Wik, BASE_FAILED, DOV_SETS)
VARIANT(Spec_Setup_Yel, nullptr, Spec_Setup_Dov, "Yel Setup base failed!", YEL_SETS)
COMPLETE(Spec_Setup_Dov_L, "Enter DEVICE_SPEC::Spec_Setup_Dov_L()", DOV_L_SETS)
VARIANT(Spec_Setup_Cav, "Enter DEVICE_SPEC::Spec_Setup_Cav()", Spec_Setup_Dov, BASE_FAILED, CAV_SETS)
VARIANT(Spec_Setup_Cav_L, nullptr, Spec_Setup_Dov_L, BASE_FAILED, CAV_L_SETS)
VARIANT(Spec_Setup_Sul, "Enter Spec_Setup_Sul()", Spec_Setup_Cav, BASE_FAILED, SUL_SETS)
VARIANT(Spec_Setup_GamCUT, nullptr, Spec_Setup_Dov, BASE_FAILED, GAMCUT_SETS)
COMPLETE(Spec_Setup_Quarn, "Enter DEVICE_SPEC::Spec_Setup_Quarn()", QUARN_SETS)
COMPLETE(Spec_Setup_Bellis, "Enter DEVICE_SPEC::Spec_Setup_Bellis()", BELLIS_SETS)
COMPLETE(Spec_Setup_Tav, "Enter DEVICE_SPEC::Spec_Setup_Tav()", TAV_SETS)
COMPLETE(Spec_Setup_Hux, "Enter DEVICE_SPEC::Spec_Setup_Hux ()", HUX_SETS)

// Qin alone leaves the reset to its base.
bool DEVICE_SPEC::Spec_Setup_Qin()
{
    return Run_Table(*this, {"Spec_Setup_Qin", nullptr, false, &DEVICE_SPEC::Spec_Setup_Dov, "Qin Setup base failed!",
                             &QIN_SETS, __LINE__});
}
