// The identity of one drive: product kind, series, model sub-type, firmware version and
// sub-version, motor kind, the axis it stands for and one further value. Every decision
// whether a drive belongs to a series or family goes through the codes and tests here.
#pragma once
#include <cstdint>
#include <string>

class DEV_INF {
public:
    int16_t nDev0 = 0;     // product kind; 3 is a servo drive
    int16_t nDev1 = 0;     // series type
    int16_t nDev2 = 0;     // model sub-type within the series
    int32_t nVer = 0;      // firmware version
    int32_t nSubVer = 0;   // firmware sub-version (only its value modulo 100000 counts)
    int32_t nRL = 0;       // motor kind: 0 rotary, 2 linear, 3 IM
    int32_t nAxis_ID = 0;  // 0 the drive as a whole, 1 axis A, 2 axis B, ...
    int32_t nKpd = 0;      // carried and printed, never interpreted

    DEV_INF() = default;
    DEV_INF(const DEV_INF&) = default;
    DEV_INF& operator=(const DEV_INF&) = default;
    ~DEV_INF() { nDev0 = 0; }

    void Clear();
    void Set_Dev_ID(int16_t kind, int16_t series, int16_t sub_type);
    // Kind and series from a Dev01 code, the sub-type as given; the motor kind becomes
    // rotary and the other fields keep their values.
    void Set_Dev_ID_By_Code(int32_t dev01_code, int16_t sub_type);
    std::string Get_Text() const;
    void Debug_Print(const std::string& caption) const;

    int Get_Dev0() const { return nDev0; }
    int Get_Series_Type() const { return nDev1; }
    int Get_Dev2() const { return nDev2; }
    // (kind << 16) + series, both sign-extended: 0x30007 for a servo drive of series 7.
    int32_t Get_Dev01_Code() const;
    // (series << 16) + sub-type, both sign-extended: 0x100003 for series 0x10, sub-type 3.
    int32_t Get_Dev12_Code() const;
    int32_t Get_Sub_Version() const;
    int Get_Axis_Count() const;
    int Get_SysDist_Type_Value() const;

    bool Is_Equal(const DEV_INF& other) const;
    bool Is_Same_Series(const DEV_INF& other) const;
    bool Is_Same_Model(const DEV_INF& other) const;
    bool Is_Same_Version(const DEV_INF& other) const;

    bool Is_Gen1() const;
    bool Is_Gen2() const;
    bool Is_Not_Gen1() const;
    bool Is_Kip_Family() const;
    bool Is_Vez_Family() const;
    bool Is_Single_Axis_Type() const;
    bool Is_DovL_Family() const;
    bool Is_AB_Axis() const;
    bool Is_PROFINET_Model() const;
    bool Is_Linear_Motor() const;
    bool Is_Vel_EP() const;
    bool Is_Not_Vel_EP() const;
    bool Is_Gen2_Scope_Type() const;
    bool Is_Support_Password() const;
    bool Is_Support_Encoder_Comm() const;
    bool Use_Dot_Para_Name() const;

    std::string Get_Series_Type_Text() const;
    std::string Get_Series_Name() const;
    std::string Get_Model_Text() const;
    std::string Get_Model_Name() const;
    std::string Get_Product_Name() const;
    std::string Get_Model_Type_Text() const;
    std::string Get_Version_Text() const;
    std::string Get_Model_Ver_Text() const;
    std::string Get_Motor_Kind_Text() const;
    std::string Get_Full_Text() const;
    std::string Get_Axis_Text() const;
};
