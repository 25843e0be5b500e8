// One channel of a scope capture: what the drive samples for it (monitor-source kind, raw
// code, axis and the command word composed from them), how its samples are typed and
// shown, its texts, its sample queue and the view state the scope window and the analysis
// windows keep in it. A plain class: the capture controller creates one per channel slot
// and one per virtual channel; the decoder and the low-rate poller push into its queue.
#pragma once
#include "Scope/Scope_spec.h"
#include "stream/CQueue_Short.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ScopeItemParserDLL { struct SCOPE_MONITEM_SET_DS; }

// Bits of nChFlag.
constexpr int32_t SCP_CH_FLAG_ADDRESS = 1;
constexpr int32_t SCP_CH_FLAG_EXT = 2;
constexpr int32_t SCP_CH_FLAG_32BIT = 4;

// One monitor-item description as the channel frames hand it over.
struct SCP_MON_ITEM_DESC {
    int16_t nAxis = 0;
    int32_t nMonType = 0;
    int32_t nMonCmdRaw = 0;
    std::string asName;    // UTF-8
    std::string asOther;   // carried, not used
};

// One channel row of the channel configuration file, as the capture controller hands it
// to Setup_By_HLT_Setting.
struct SCP_HLT_CH_SETTING {
    std::string strMonType;     // row field 1
    std::string strAxis;        // row field 2
    std::string strMonItem;     // row field 3
    std::string strDataType;    // row field 4
    std::string strSampleHZK;   // row field 5, empty when the row has fewer than six fields
    const CSOPCE_SPEC* pScpSpec = nullptr;
};

// The scope-type groups the command word composition tells apart.
bool Is_Plain_Code_Scope_Type(int32_t scope_type);    // 0, 1, 2, 3, 101
bool Is_Wide_Address_Scope_Type(int32_t scope_type);  // 201, 202, 203, 211, 302, 303
bool Is_Axis_Code_Scope_Type(int32_t scope_type);     // 402, 403, 404, 405, 411
int32_t Compose_Mon_Cmd(int32_t scope_type, int32_t kind, int32_t code, int32_t axis);

class CSCP_CHITEM_II {
public:
    CSCP_CHITEM_II();
    ~CSCP_CHITEM_II();
    CSCP_CHITEM_II(const CSCP_CHITEM_II&) = delete;
    CSCP_CHITEM_II& operator=(const CSCP_CHITEM_II& src);

    int32_t nMonType = 0;
    int32_t nMonCmdRaw = 0;
    int32_t nMonCmdRipe = 0;
    int32_t nChFlag = 0;
    int16_t nDataType = 1001;
    int16_t nSampleHZK = -1;
    double dHZ_Tms = -1.0;
    int32_t nDataTypeWordSize = -1;
    int32_t nQueSize = -1;
    std::string m_strMonType;
    std::string m_strMonItem;
    std::string m_strDataType;
    std::string m_strSampleHZK;
    int32_t nCH_Idx = 0;
    int16_t nAxis = 0;
    int32_t ScpType = 0;
    int32_t nMotorType = 0;
    bool Used = false;
    bool Show = true;
    bool FloatType = false;
    int32_t CvtType = 0;
    double Scaler = 1.0;
    std::unique_ptr<CQueue_Short> DataQue;   // never null
    std::string asChName;                    // UTF-8
    std::string asFormat = "%10.0f";
    std::string asMonItemSection;
    std::string asMemo;
    std::string asAddrAlias;                 // the linker-map symbol of an address channel
    const ScopeItemParserDLL::SCOPE_MONITEM_SET_DS* pMonItemList = nullptr;   // not owned
    int32_t nColor = 0;
    double dBaseValue = 0.0;
    double dBaseValueSaved = 0.0;
    int32_t nCurIndex = 0;
    int32_t start = 0;
    int32_t end = 0;
    int32_t nCurX = -1;
    int32_t nCurY = -1;
    int32_t nBaseIndex = 0;
    int32_t nBaseIndexSaved = 0;
    double Max = 0.0;
    double min = 0.0;
    double dx = 0.0;
    double dY = 0.0;
    double dCurValue = 0.0;
    int32_t FFT_start = 0;
    int32_t FFT_end = 0;
    int32_t RMS_s = 0;
    int32_t RMS_e = 0;
    int32_t RMS_idx = 0;

    // Flags.
    bool Set_CH_Flag(int32_t flags);
    int32_t Get_CH_Flag() const { return nChFlag; }
    bool Is_Address_CH() const { return (nChFlag & SCP_CH_FLAG_ADDRESS) != 0; }
    bool Is_EXT() const { return (nChFlag & SCP_CH_FLAG_EXT) != 0; }
    bool Is_32bit() const { return (nChFlag & SCP_CH_FLAG_32BIT) != 0; }
    void Set_EXT(bool on);
    void Set_32bit(bool on);

    // Monitor selection.
    int32_t Get_MonType() const { return nMonType; }
    bool Set_MonCmd(int32_t code);
    int32_t Get_MonCmd() const { return nMonCmdRaw; }
    bool Setup_Mon_Item_Short(int16_t axis, int32_t kind, int32_t code);
    bool Setup_Mon_Item(SCP_MON_ITEM_DESC item);
    int32_t Make_MonCmdRipe(int32_t scope_type);
    bool Is_Same_Mon_Source(const CSCP_CHITEM_II* other, bool& same) const;

    // Set-up from one channel row of the channel configuration file: monitor selection,
    // data type, scale, format and rate. False for an unknown data type ("int8" and
    // "uint8" included) and for a normal-kind row without monitor-item list; the fields
    // written before the failure keep their new values.
    bool Setup_By_HLT_Setting(int32_t slot, SCP_HLT_CH_SETTING row);

    // Samples. A queue without buffer, or a cursor or range outside the samples held, gives
    // 0.0 with tag 0 (Find_Max_Min: false, outputs untouched); nothing outside is read.
    bool Is_Data_Exist() const;
    int32_t Get_CvtType() const { return CvtType; }
    double Get_Next_Data(bool& valid);
    double Get_Next_Scaled_Data(bool& valid);
    bool Find_Max_Min(bool whole, double& minimum, double& maximum);

    // Texts. The value and relative texts are at most 125 characters; they use asFormat
    // only when Is_Usable_Format accepts it, else "%10.0f".
    int32_t Get_Current_Value();
    std::string Get_Current_Value_Text();
    std::string Get_Value_Text();
    std::string Get_Current_Value_Hex_Text();
    std::string Get_CH_File_Label() const;
    std::string Get_CH_Label() const;
    void Show_Debug_Info() const;

    // True for a printf format of one double: exactly one conversion f, e, E, g or G with
    // optional flags, width and precision (neither above 125), every other percent sign
    // doubled. Formats come from catalogue files and the channel frame.
    static bool Is_Usable_Format(const std::string& format);
};
