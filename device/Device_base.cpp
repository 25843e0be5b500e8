#include "device/Device_base.h"

#include "app/ErrMsg.h"
#include "device/SupportDevices.h"

#include <cstdio>

namespace {

int32_t pack16(int16_t high, int16_t low)
{
    // Unsigned arithmetic: the sum of two sign-extended halves may leave the int32 range
    // for negative values, and the packed code is defined as its 32-bit pattern.
    uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(high)) << 16;
    uint32_t l = static_cast<uint32_t>(static_cast<int32_t>(low));
    return static_cast<int32_t>(h + l);
}

const char* series_text(int type)
{
    switch (type) {
    case 1: return "Vadoz-Pol Series Type Servo";
    case 2: return "Vadoz-Nim Series Type Servo";
    case 3: return "Vadoz-Rud Series Type Servo";
    case 4: return "Vadoz-Tav Series Type Servo";
    case 5: return "Vadoz-Hux Series Type Servo";
    case 6: return "Vadoz-Vez Series Type Servo";
    case 7: return "Vadoz-Vel Series Type Servo";
    case 8: return "Vadoz-Jor Series Type Servo";
    case 9: return "Vadoz-Fen Series Type Servo";
    case 10: return "Vadoz-Lur Series Type Servo";
    case 11: return "Vadoz-Wik Series Type Servo";
    case 14: return "Halden-Vel Series Servo";
    case 15: return "Marrow2 Quarn";
    case 16: return "Vadoz-Dov Series Type Servo";
    case 17: return "Lox Series";
    case 18: return "Vadoz-Kip Series Type Servo";
    case 19: return "Vadoz-Zan Series Type Servo";
    case 20: return "Vadoz-Bry Series Type Servo";
    case 21: return "Wex Series Type Servo";
    case 22: return "Gam Series Type Servo";
    case 23: return "Vadoz-Mox Series Type Servo";
    case 24: return "Vadoz-Cav Series Type Servo";
    case 25: return "Orb";
    case 26: return "Pyx Series";
    case 27: return "Yel Series";
    case 28: return "Lur2 Series";
    case 29: return "Tovan GS Servo Series";
    case 34: return "Vadoz-Qin Series Type Servo";
    case 35: return "Vadoz-Sul Series Type Servo";
    default: return nullptr;
    }
}

} // namespace

void DEV_INF::Clear()
{
    *this = DEV_INF();
}

void DEV_INF::Set_Dev_ID(int16_t kind, int16_t series, int16_t sub_type)
{
    nDev0 = kind;
    nDev1 = series;
    nDev2 = sub_type;
}

void DEV_INF::Set_Dev_ID_By_Code(int32_t dev01_code, int16_t sub_type)
{
    uint32_t c = static_cast<uint32_t>(dev01_code);
    nDev0 = static_cast<int16_t>(c >> 16);
    nDev1 = static_cast<int16_t>(c & 0xFFFFu);
    nDev2 = sub_type;
    nRL = 0;
}

std::string DEV_INF::Get_Text() const
{
    char buf[300];
    std::snprintf(buf, sizeof buf, "ID=%d-%d-%d - VER=%d-%d  - RL=%d, nHWAX_Type=%d, nKpd=%d", nDev0, nDev1, nDev2,
                  nVer, nSubVer, nRL, nAxis_ID, nKpd);
    return buf;
}

void DEV_INF::Debug_Print(const std::string& caption) const
{
    ErrMsg::Log_Trace(caption + "     ======>>>");
    char buf[300];
    std::snprintf(buf, sizeof buf, "nDev0=%d, nDev1=%d, nDev2=%d, nVer=%d, nSubVer=%d, nKpd=%d, nRL=%d, nAxis_ID=%d ",
                  nDev0, nDev1, nDev2, nVer, nSubVer, nKpd, nRL, nAxis_ID);
    ErrMsg::Log_Trace(buf);
}

int32_t DEV_INF::Get_Dev01_Code() const { return pack16(nDev0, nDev1); }
int32_t DEV_INF::Get_Dev12_Code() const { return pack16(nDev1, nDev2); }
int32_t DEV_INF::Get_Sub_Version() const { return nSubVer % 100000; }
int DEV_INF::Get_Axis_Count() const { return nDev1 == 6 ? 3 : 1; }

int DEV_INF::Get_SysDist_Type_Value() const
{
    int32_t c = Get_Dev12_Code();
    return (c == 0x100003 || c == 0x180003 || Is_Gen2()) ? 4 : 8;
}

bool DEV_INF::Is_Equal(const DEV_INF& o) const
{
    return nDev0 == o.nDev0 && nDev1 == o.nDev1 && nDev2 == o.nDev2 && nVer == o.nVer && nSubVer == o.nSubVer &&
           nRL == o.nRL;
}

bool DEV_INF::Is_Same_Series(const DEV_INF& o) const { return nDev0 == o.nDev0 && nDev1 == o.nDev1; }
bool DEV_INF::Is_Same_Model(const DEV_INF& o) const { return Is_Same_Series(o) && nDev2 == o.nDev2; }
bool DEV_INF::Is_Same_Version(const DEV_INF& o) const
{
    return nVer == o.nVer && Get_Sub_Version() == o.Get_Sub_Version();
}

bool DEV_INF::Is_Gen1() const { return nDev1 >= 1 && nDev1 <= 3; }
bool DEV_INF::Is_Gen2() const
{
    switch (nDev1) {
    case 4: case 5: case 6: case 8: case 9: case 10: return true;
    default: return false;
    }
}
bool DEV_INF::Is_Not_Gen1() const { return nDev1 >= 4; }
bool DEV_INF::Is_Kip_Family() const { return nDev1 == 18 || nDev1 == 26 || nDev1 == 28; }
bool DEV_INF::Is_Vez_Family() const { return nDev1 == 6 || nDev1 == 10; }
bool DEV_INF::Is_Single_Axis_Type() const { return !Is_Vez_Family() && !Is_Kip_Family(); }
bool DEV_INF::Is_DovL_Family() const
{
    return ((nDev1 == 16 || nDev1 == 24) && nDev2 % 10 == 3) || nDev1 == 35;
}
bool DEV_INF::Is_AB_Axis() const { return nAxis_ID == 1 || nAxis_ID == 2; }
bool DEV_INF::Is_PROFINET_Model() const { return nDev2 % 10 == 9; }
bool DEV_INF::Is_Linear_Motor() const { return nRL == 2; }

bool DEV_INF::Is_Vel_EP() const
{
    int32_t v = nVer / 100;
    return nDev1 == 7 && v >= 101 && v <= 103 && (nSubVer / 1000) % 10 == 6;
}
bool DEV_INF::Is_Not_Vel_EP() const { return !Is_Vel_EP(); }

bool DEV_INF::Is_Gen2_Scope_Type() const
{
    return (nDev1 == 4 && nVer >= 1003) || nDev1 == 6 || nDev1 == 8 || nDev1 == 9;
}

bool DEV_INF::Is_Support_Password() const
{
    if (Is_Gen1()) return false;
    if (Is_Gen2()) return Get_Dev01_Code() == 0x30004 && nVer >= 1026;
    return true;
}

bool DEV_INF::Is_Support_Encoder_Comm() const
{
    int32_t c = Get_Dev01_Code();
    if (c == 0x30004) {
        int digit = (Get_Sub_Version() / 1000) % 10;
        if (digit == 5 || digit == 6) return true;
    }
    if (c == 0x30007 || c == 0x3000B || c == 0x30013 || c == 0x3000D || c == 0x30014) return true;
    return Get_Dev12_Code() == 0x80013;
}

bool DEV_INF::Use_Dot_Para_Name() const { return true; }

std::string DEV_INF::Get_Series_Type_Text() const
{
    if (nDev0 != 3) return "Not Vadoz Servo Product!";
    if (const char* t = series_text(nDev1)) return t;
    return "Unknown Series Type Servo[" + std::to_string(nDev0) + "],[" + std::to_string(nDev1) + "],[" +
           std::to_string(nDev2) + "]";
}

std::string DEV_INF::Get_Series_Name() const
{
    std::string name = "Unknown";
    if (nDev0 != 3) return name;
    SupportDevices_Get_Series_Name(nDev1, name);
    return name;
}

std::string DEV_INF::Get_Model_Text() const
{
    if (nDev0 != 3) return "Unknown devices! (Not Servo devices!)";
    if (nDev1 == 16 && nDev2 % 10 == 3) return "Dov-L";
    if (nDev1 == 24 && nDev2 % 10 == 3) return "Cav-L";
    if (nDev1 == 7 && nDev2 == 5) return "Vel-EP";
    std::string name = "Unknown";
    SupportDevices_Get_Series_Name(nDev1, name);
    return name;
}

std::string DEV_INF::Get_Model_Name() const
{
    const std::string text = Get_Model_Text();
    std::string name = text;
    SupportDevices_Get_Model_Name(text, nDev2, name);
    return name;
}

std::string DEV_INF::Get_Product_Name() const
{
    if (nDev0 != 3) return "Unknown Device! Not Servo devices!";
    return "Vadoz-" + Get_Model_Name() + " Servo";
}

std::string DEV_INF::Get_Model_Type_Text() const
{
    int32_t c = Get_Dev12_Code();
    if (c == 0x100003) return "Dov-L-V";
    if (c == 0x180003) return "Cav-L-V";
    return Get_Model_Text() + "-V";
}

std::string DEV_INF::Get_Version_Text() const
{
    return "Ver" + std::to_string(nVer) + "-Sub" + std::to_string(Get_Sub_Version());
}

std::string DEV_INF::Get_Model_Ver_Text() const
{
    return Get_Model_Type_Text() + "er" + std::to_string(nVer) + "-Sub" + std::to_string(Get_Sub_Version());
}

std::string DEV_INF::Get_Motor_Kind_Text() const
{
    switch (nRL) {
    case 0: return "SPM";
    case 2: return "LM";
    case 3: return "IM";
    default: return "Morto-" + std::to_string(nRL);
    }
}

std::string DEV_INF::Get_Full_Text() const
{
    return Get_Model_Name() + "-" + Get_Version_Text() + "-" + Get_Motor_Kind_Text();
}

std::string DEV_INF::Get_Axis_Text() const
{
    switch (nAxis_ID) {
    case 0: return "";
    case 1: return "Axis[A]";
    case 2: return "Axis[B]";
    default: return "Axis[" + std::to_string(nAxis_ID) + "]";
    }
}
