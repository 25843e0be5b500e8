#include "device/Spec_Fields.h"

#include "app/Num_Utils.h"
#include "param/CPARAM_STORAGE.h"

#include <cmath>
#include <cstdio>
#include <limits>

const char* const SPEC_BLOCK_SEPARATOR = "--------------------------";

namespace {

#define BLK(name) Spec_Field{name, std::monostate{}, true}
#define FLD(name) Spec_Field{#name, &DEVICE_SPEC::name, true}
#define HIDDEN(name) Spec_Field{#name, &DEVICE_SPEC::name, false}

const std::vector<Spec_Field> REGISTRY = {
    BLK("BLK_SPEC1"),
    FLD(nSpec_ID),
    BLK("BLK_ATTR"),
    FLD(Servo_GA_ID), FLD(Axis_Size), FLD(Axis_CN_Type), FLD(Cfg_Fmt_Ver), FLD(strPFDD_Name),
    HIDDEN(Para_Desc_From_Module),
    BLK("BLK_SPEC_ID"),
    FLD(nSpec_ID_SWCMW),
    BLK("BLK_SPEC2"),
    FLD(MultiStationMode), FLD(Bit32_Module), FLD(Support_SPM), FLD(Support_LPM), FLD(Support_IPM),
    FLD(PW_Support_Protection), FLD(PW_Min_FW_Main_Ver),
    BLK("BLK_CMD"),
    FLD(cmd_Servo_On), FLD(cmd_Servo_Off),
    BLK("BLK_FW_SUB_FUNCTION"),
    FLD(FW_P300_EFFECT_IMMEDIATELY), FLD(FW_GAIN_JOG), FLD(FW_FULL_CLOSED_LOOP), FLD(FW_2_DIM_Control),
    FLD(FW_COGGING_TABLE), FLD(FW_DEAD_TIME_TABLE), FLD(FW_GANTRY_GAIN), FLD(FW_CANOPEN_SUPPORT),
    FLD(FW_DI7_CAP_ITEM_ONLY), FLD(FW_DO4_CMP_ITEM_ONLY), FLD(FW_P265_BIT_12), FLD(FW_EIP), FLD(FW_ParaProtectdPW),
    FLD(FW_MOTOR_BARCODE_RULE_TYPE), FLD(FW_SYSDIST_CH1_CMD), FLD(FW_SYSDIST_CH2_CMD), FLD(FW_DATA_ARRAY_SIZE),
    FLD(FW_POS_RESOLUTION), FLD(FW_GEAR_RATIO_MIN), FLD(FW_GEAR_RATIO_MAX), FLD(FW_VBUS_START_ADDR),
    FLD(FW_VBUS_SIZE), FLD(FW_IP_NEED_ACTIVE),
    BLK("BLK_COM"),
    HIDDEN(COM_HW_ID_List),
    BLK("BLK_DIO"),
    FLD(DI_Size), FLD(DI_Para_List), FLD(DO_Size), FLD(DO_Para_List), FLD(DI_ITEM_0x45_DI_IDX),
    FLD(DI_Lang_Section_Name), FLD(DO_Lang_Section_Name),
    BLK("BLK_Parameters"),
    FLD(P_5_39_Y_RESERVED), FLD(Force_DM_Positive_Group_Hidden_List), FLD(Force_DM_Negative_Group_Display_List),
    FLD(PM_GROUP_SUPPORTED), FLD(P232_Write_Advance_In_Batch), FLD(P3_05_X_Comm_Type_Switch), FLD(Para_Name_Type),
    FLD(Para_SPM_Lang_Section_Name), FLD(Para_LPM_Lang_Section_Name), FLD(Para_IPM_Lang_Section_Name),
    FLD(Alarm_Lang_Section_Name),
    BLK("BLK_PR_PATH"),
    FLD(PR_Mode_Support), FLD(PR_Support_Statements), FLD(PR_Index_Coord), FLD(PR_Path_Max_Size),
    BLK("BLK_SCOPE"),
    FLD(Scp_Spec_TypeID), FLD(Scp_Spec_COMM_Mute), FLD(Scp_MonList_CateID),
    BLK("BLK_Tuning"),
    BLK("BLK_SW_MODUDE"),
    FLD(SW_HW_CFG_NODE), FLD(SW_SCOPE_NODE), FLD(SW_SCOPE_CONTOUR_NODE), FLD(SW_PARA_NODE), FLD(SW_DIO_NODE),
    FLD(SW_DIO_JOG_PANEL), FLD(SW_ALARM_NODE), FLD(SW_MONITOR_NODE), FLD(SW_EDS_NODE), FLD(SW_TUNE_MAIN_NODE),
    FLD(SW_GAIN_TUNE_NODE), FLD(SW_GAIN_AUTO_NODE), FLD(SW_GAIN_INERTIA_NODE), FLD(SW_SYSDIST_NODE),
    FLD(SW_ONE_TOUCH_NODE), FLD(SW_MOTION_MAIN_NODE), FLD(SW_PR_MODE_NODE), FLD(SW_ECAM_NODE), FLD(SW_CAPCMP_NODE),
    FLD(SW_MOTOR_WIZARD_NODE), FLD(SW_ECAT_DIAG_NODE),
    BLK("BLK_PARA_WIZARD"),
    FLD(SW_PAR_MAIN_NODE), FLD(SW_PAR_MODE), FLD(SW_PAR_GENERAL), FLD(SW_PAR_CMD_SRC), FLD(SW_PAR_PULSE),
    FLD(SW_PAR_GEAR), FLD(SW_PAR_FILTER), FLD(SW_PAR_Notch), FLD(SW_PAR_LIMIT), FLD(SW_PAR_HOME), FLD(SW_PAR_AIO),
    FLD(SW_PAR_FIELD_BUS), FLD(SW_PAR_POS_LOOP), FLD(SW_PAR_VEL_LOOP), FLD(SW_PAR_CUR_LOOP),
    FLD(SW_PAR_FULL_CLOSED_LOOP),
    BLK("BLK_SW_TOOL"),
    FLD(SW_TOOL_MAIN_GOD), FLD(SW_TOOL_COM_TOOL), FLD(SW_TOOL_LOG_TOOL), FLD(SW_TOOL_ENCODER_TOOL),
    FLD(SW_TOOL_ENCODER_BURNER), FLD(SW_TOOL_FW_BURNER), FLD(SW_TOOL_EDS_BUILDER),
};

#undef BLK
#undef FLD
#undef HIDDEN

// A real as the export writes it: truncated toward zero to a 32-bit integer (saturated
// where the value does not fit, so that no value is undefined).
std::string real_text(double v)
{
    return std::to_string(Trunc_To_Int32(v, 0));
}

} // namespace

const std::vector<Spec_Field>& Spec_Field_Registry()
{
    return REGISTRY;
}

const Spec_Field* Spec_Find_Field(const std::string& key)
{
    for (const auto& f : REGISTRY)
        if (key == f.key) return &f;
    return nullptr;
}

std::string Spec_Field_Text(const DEVICE_SPEC& spec, const Spec_Field& field)
{
    struct Visitor {
        const DEVICE_SPEC& s;
        std::string operator()(std::monostate) const { return SPEC_BLOCK_SEPARATOR; }
        std::string operator()(int DEVICE_SPEC::*m) const { return std::to_string(s.*m); }
        std::string operator()(bool DEVICE_SPEC::*m) const { return (s.*m) ? "1" : "0"; }
        std::string operator()(double DEVICE_SPEC::*m) const { return real_text(s.*m); }
        std::string operator()(std::string DEVICE_SPEC::*m) const { return s.*m; }
        std::string operator()(std::vector<int> DEVICE_SPEC::*m) const
        {
            std::string out;
            for (int g : s.*m) out += "<" + std::to_string(g) + ">";
            return out;
        }
        std::string operator()(std::vector<ST_PARA_ID> DEVICE_SPEC::*m) const
        {
            std::string out;
            for (const auto& e : s.*m) out += "<" + Para_ID_To_Str(e) + ">";
            return out;
        }
    };
    return std::visit(Visitor{spec}, field.member);
}
