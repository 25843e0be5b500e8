// The per-device E-CAM store: the identity of the device whose cams it holds and, for each
// of up to three axes, the creation way, the drive's E-CAM parameters, the cam table with
// its drawn curves, the inputs of the generators and the slave/master description. The
// device creates it with itself and frees it with itself; the E-CAM editor edits it. The
// free functions below move an axis to and from the drive and the store to and from its
// two cam files (.ecd settings, .ecm binary). Every operation that can fail returns false
// with its text in strLastErr (or strErr of a table or curve) and lets no error escape.
#pragma once
#include "device/Ecam_creator_ds.h"
#include "device/Device_base.h"

#include <cstdint>
#include <string>
#include <vector>

class BASE_COMM;
class DEVICE_MODULE;

// The slave/master description of one axis.
class CSLAVEINF {
public:
    std::string asUnitSlave = "mm";
    double dSlavePulse = 100000.0;
    double dMasterPulse = 100000.0;
    double dMasterV1 = 100.0;
    double dMasterV2 = 0.001;
};

// The drive's E-CAM parameters of one axis: P5-19 as a real, P5-81 .. P5-92 as read.
struct ECAM_PARA {
    double dP5_19 = 1.0;
    int32_t nP5_81 = 0, nP5_82 = 0, nP5_83 = 0, nP5_84 = 0, nP5_85 = 0, nP5_86 = 0;
    int32_t nP5_87 = 0, nP5_88 = 0, nP5_89 = 0, nP5_90 = 0, nP5_91 = 0, nP5_92 = 0;

    // P5-81 + k for k = 0 .. 11.
    int32_t& P5_8x(int k) { return this->*kMembers[k]; }
    int32_t P5_8x(int k) const { return this->*kMembers[k]; }

private:
    static constexpr int32_t ECAM_PARA::*kMembers[12] = {
        &ECAM_PARA::nP5_81, &ECAM_PARA::nP5_82, &ECAM_PARA::nP5_83, &ECAM_PARA::nP5_84,
        &ECAM_PARA::nP5_85, &ECAM_PARA::nP5_86, &ECAM_PARA::nP5_87, &ECAM_PARA::nP5_88,
        &ECAM_PARA::nP5_89, &ECAM_PARA::nP5_90, &ECAM_PARA::nP5_91, &ECAM_PARA::nP5_92};
};

// One drawn curve of a cam table.
class CURVEINF {
public:
    double dScaleX = 0;
    double dScaleY = 0;
    // The legend icon: a path under the program folder; the window loads the picture
    // (a missing file is no failure).
    std::string pIcon;
    int32_t nSize = 10;
    int32_t nFirst = 0, nLast = 0;
    double dMax = 0, dMin = 0;
    std::vector<double> pValue;
    int32_t nSpan = 0;
    int32_t nIconX = 0, nIconY = 0;
    int32_t nPname = 0;
    std::string strErr;

    bool SetSize(int32_t n);
    void Set_Draw_Range(int32_t first, int32_t last);
    void Calc_Draw_Scale(int32_t width, int32_t height);
};

// One axis's cam table: N areas, N + 1 points, and its four curves.
class CECAMTABLE {
public:
    CECAMTABLE();

    bool bArray = false;
    int32_t nPoints = 0;
    int32_t nAreas = 0;
    std::vector<double> pDeg;
    std::vector<int32_t> pPos;
    int32_t nAvgAreas = 0;
    // 1: the V0 average starts from the first velocity; anything else: from zeros.
    int32_t nAvgPad = 0;
    double dCK = 0;
    int32_t nDetail = 0;
    int32_t nCurvePoints = 0;
    CURVEINF curPos, curVel, curV0, curAcc;
    std::string strErr;

    bool Check_Area_Size(int32_t points);
    bool InitTableArray(int32_t points);
    bool CalcCurve(int32_t detail);
    bool CaleCurve_II(int32_t detail);

private:
    void Size_Curves(int32_t M);
    void Calc_V0(int64_t L, int32_t M);
    void Widen_Flat();
};

class ECAM_DS {
public:
    static constexpr int kAxes = 3;

    ECAM_DS();
    virtual ~ECAM_DS() = default;
    ECAM_DS(const ECAM_DS&) = delete;
    ECAM_DS& operator=(const ECAM_DS&) = delete;

    DEV_INF DevInf;
    int32_t nAxisCount = 1;
    int32_t nCreateType[kAxes] = {-1, -1, -1};
    int32_t nStep[kAxes] = {1, 1, 1};
    CECAMTABLE Tables[kAxes];
    ECAM_PARA Para[kAxes];
    CSPEEDSEC SpeedSec[kAxes];
    CCUTTER Cutter[kAxes];
    CCUBIC Cubic[kAxes];
    CSLAVEINF SlaveInf[kAxes];
    BASE_COMM* pLink = nullptr;
    DEVICE_MODULE* pDevice = nullptr;
    std::string strLastErr;

    void Set_Device(DEVICE_MODULE* device);
    bool Set_Area_Size(int axis, int32_t points);
    CECAMTABLE* Get_ECAM_Table(int axis);

    // Everything but the device, the link and the last error text, copied from another
    // store (a scratch store a file was read into); each cutter then points at the slave
    // information of its own axis in this store.
    void Copy_Content_From(const ECAM_DS& other);
};

// ---- drive transfer ----
// Reads the E-CAM parameters of the axis (or of every axis, -1) and then its tables.
bool ECAM_Read_From_Drive(ECAM_DS* store, int axis);
// Writes one axis's parameters, then its table; every value is checked first.
bool ECAM_Write_To_Drive(ECAM_DS* store, int axis, bool write_p583_p584);
// P5-19 between its raw drive value and the cam scale, by the parameter's configuration
// (16 words, format version of the model): read-only keeps `current`, 32-bit scales by
// 10^6, else by 10^decimal places. To_Raw fails (false) for a product that is not
// finite or does not fit 32 bits, and for a read-only parameter (nothing to write).
double ECAM_P519_From_Raw(int32_t raw, const uint16_t* cfg, int cfg_fmt_ver, double current);
bool ECAM_P519_To_Raw(double scale, const uint16_t* cfg, int cfg_fmt_ver, int32_t& raw, bool& read_only);

// ---- binary file (.ecm) ----
int32_t ECAM_Scale_Code(double scale);
double ECAM_Code_Scale(int32_t code);
bool ECAM_Save_Binary_File(ECAM_DS* store, const std::string& path, int axis, double scale);
bool ECAM_Open_Binary_File(ECAM_DS* store, const std::string& path, int axis);

// ---- settings file (.ecd) ----
bool ECAM_Save_Ini_File(ECAM_DS* store, const std::string& path);
bool ECAM_Open_Ini_File(ECAM_DS* store, const std::string& path);
bool ECAM_Open_Ini_File_V1002(ECAM_DS* store, const std::string& path);
bool ECAM_Open_Ini_File_V1001(ECAM_DS* store, const std::string& path);
