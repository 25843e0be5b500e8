// The E-CAM table generators: speed areas (CSPEEDSEC), cubic curves through user points
// (CCUBIC with its CUBIC_NODE points), rotary cutters and their synchronisation tables
// (CCUTTER), the plain node list a sampled curve fills (ECAM_TABLE_PRIME_DS) and the
// developer reports of a generator run. Plain members that the editor, the files and the
// self-tests read and write directly; each run validates its inputs, checks its
// arithmetic (a floating-point fault raises with the run time's text instead of leaving an
// infinite or undefined value) and reports a failure as false with the text in strErrMsg.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

class CSLAVEINF;

// A cam table can hold up to 720 areas, 721 points.
constexpr int32_t kECAM_Max_Points = 721;

// ---- node list of a generated table ----
struct PRIME_NODE {
    int32_t nDeg = 0;
    int32_t nPos = 0;
};

class ECAM_TABLE_PRIME_DS {
public:
    int32_t nScale = 1;
    std::vector<PRIME_NODE> Node_List;

    bool Clear();
    bool Add_Node(int32_t nDeg, int32_t nPos);
    int32_t Get_Size() const { return int32_t(Node_List.size()); }
    // Formats the dump lines and sends them nowhere.
    void Debug_Print(const std::string& caption) const;
};

// ---- speed areas ----
class CSPEEDSEC {
public:
    int32_t nTotN = 0;
    int32_t nS1 = 0, nS2 = 0, nS3 = 0, nS4 = 0, nS5 = 0;
    int32_t nSs = 0;
    int32_t nLead = 0;
    int32_t cbAutoMatchWay = 0;
    double dPulseM = 0, dPulseS = 0;
    double dAuto_Rlt = 0;
    double dAutoP584 = 0, dAutoP583 = 0;
    double dAcc = 0, dDec = 0, dSum = 0;
    std::vector<double> SPD;
    double dCONST_SPD = 0;
    std::vector<double> dSPD0;
    std::vector<double> dVV;
    std::vector<double> dPOS;
    std::string strErrMsg;

    bool Free_Tables();
    bool Set_Area_Points(int32_t tot, int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5);
    bool Set_Auto_Match(int32_t way, double pulse_m, double pulse_s, double p583, double p584);
    bool Calc_SpeedSec_Node_Table(int32_t lead, int32_t ss);
    bool CaleSpeedSec();
    void Debug_Print(const std::string& caption) const;

private:
    void Run();
};

// ---- cubic curve ----
struct CUBIC_NODE {
    double dThea = 0;
    double dRpos = 0;
    double dM1 = 0;
    double dOtD = 0;
    double dM2 = 0;
    double dInD = 0;
    int32_t nType = 0;
};

class CCUBIC {
public:
    CCUBIC();

    int32_t nTotN = 0;
    int32_t nCMN = 0;
    int32_t nTotCM = 0;
    int32_t nSampleDeg = 1;
    std::vector<CUBIC_NODE> pNodeA;
    std::vector<CUBIC_NODE> pNodeB;
    bool bAutoCMN = true;
    double dMax = 100.0;
    double dMin = -100.0;
    double dScaleX = 0;
    double dScaleY = 0;
    std::string strErrMsg;

    bool Free_Nodes();
    // Refuses a count below 0 or above 721.
    bool Init_NodeA(int32_t n);
    bool CalePointB_Type();
    bool FindMaxMin();
    // Raises "Division by zero" for a 0 degree step among unequal steps.
    bool Find_Common_Step();
    bool Insert(int32_t index, CUBIC_NODE node);
    bool Delete(int32_t index);
    bool To_Prime_Table(ECAM_TABLE_PRIME_DS& list, int32_t scale);
    void Debug_Print(const std::string& caption) const;

    // The slope that a direction in degrees gives (0 for level and vertical directions).
    static double Direction_Slope(double deg);
    // The position of segment i (from point i to i + 1) over m steps at step u, by the
    // segment's kind; a kind other than 2 and 3 is a straight line.
    double Segment_Value(int32_t i, int32_t m, int32_t u) const;

private:
    // The failure record names the line of the call.
    bool Fail(const char* method, const std::string& text,
              const std::source_location& where = std::source_location::current());
};

// ---- rotary cutter ----
class CCUTTER {
public:
    std::string asUnit;
    int32_t nCreateType = 0;
    int32_t nGA = 1, nGB = 1;
    int32_t nKnife = 0;
    double dDR1 = 0, dDR2 = 0;
    double knifeDiameter = 0.0, encoderDiameter = 0.0;
    double dENDpls = 0, dPUU = 0;
    double dBigL = 0, dVcp = 0;
    int32_t nP584check = 0;
    int32_t nBigKPos = 0;
    int32_t nTotN = 0;
    int32_t nScureSy = 0, nACCSy = 0, nSYNSy = 0;
    int32_t ns1 = 0, ns2 = 0, ns3 = 0, nsS = 0;
    int32_t nPL = 0, nBL = 0;
    int32_t nNodeSize = 0;
    int32_t nP584_Rlt = 0;
    double dPitch = 0;
    double dMaxL = 3.0;
    double dMinL = 0.3;
    double dK = 0, dKmin = 0, dKmax = 0;
    double dVm = 1, dR = 0;
    std::vector<double> pNode;
    double dd1 = 0;
    double dBaseStep = 0;
    bool bCutPtrModifyY = false;
    CSLAVEINF* pSlaveInf = nullptr;
    std::string strErrMsg;

    bool CalcuateCutterTable_I(bool bAutoK);
    bool CalcuateCutterTable_II(bool bAutoK);
    std::string Get_LeadRange();
    bool Input_And_Check_Degree_For_AdjSyn(double S1, double S3, double SS);
    bool Cutting_AdjSyn();
    bool Cutting_PrinterSyn();
    void Debug_Print(const std::string& caption) const;

private:
    void Table_Checks(int32_t type);
    void Master_Scaling(bool printer);
    // The step profile over N + 1 points, smoothed by the S-curve window.
    std::vector<double> Step_Profile(double base, double a) const;
    // The failure record names the line of the call.
    bool Fail(const char* method, const std::string& text,
              const std::source_location& where = std::source_location::current());
};

// ---- self-test reports ----
// The report folder: a user setting; the default "ECAM" under the user data folder's
// temporary folder. Report names are joined to it with platform::safe_join.
std::string ECAM_Report_Folder();
bool ECAM_Report_Path(const std::string& name, std::string& out);
bool ECAM_Test_SpeedSec(const std::string& path, const CSPEEDSEC& spd);
bool ECAM_Test_Cubic(const std::string& path, const CCUBIC& cubic);
bool ECAM_Test_Cutter(const std::string& path, const CCUTTER& cutter);
