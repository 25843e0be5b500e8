// The connected drive: the layer of the device chain that opens the device's one link,
// finds the drive's station, identifies the drive and answers the simple questions every
// tool asks (stations, axes, captions, scope-stream state). It also owns the per-device
// objects the tools share: the hardware configuration of modular drives, the E-CAM store,
// the parameter-field worker and the record through which the link decodes scope packets.
#pragma once
#include "HWconfig/HWconfig_Worker.h"
#include "Motion/ECAM_DS.h"
#include "Scope/CScope_Decoder.h"
#include "device/DEVICE_CMD.h"
#include "device/Device_base.h"
#include "platform/MessageTarget.h"

#include <cstdint>
#include <string>
#include <vector>

class CParaM_Worker;
class CPARA_FIELD_WORKER;

// Caller codes of DisConnect (they only mark the log).
namespace discon_caller {
constexpr int Project_Clear = 9990101;
constexpr int Project_Tree = 9990111;
constexpr int Link_Window = 9990201;
constexpr int Main_Online = 9990301;
constexpr int Main_Offline = 9990302;
constexpr int Add_Device_1 = 9990401;
constexpr int Add_Device_2 = 9990402;
constexpr int Connect_No_Station = 9990501;
} // namespace discon_caller

class DEVICE_MODULE : public DEVICE_CMD {
public:
    DEVICE_MODULE();
    ~DEVICE_MODULE() override;

    // ---- the chain's virtual operations ----
    void Set_Station(int station) override;
    virtual void FormupCom();
    virtual void SetDevInf(DEV_INF inf);
    virtual bool Set_Dev_No(int number);
    virtual int Get_Dev_No() const;
    virtual bool Connect();
    virtual bool DisConnect(int caller);

    // ---- stations and axes ----
    int Get_Axis_Num() const { return 1; }
    int Get_Station_No() const { return ComInf.nStat; }
    int Get_Para_Station_No() const;
    int Get_Axis_Count();
    bool Get_All_Axis_List(std::vector<int32_t>& list);
    int HWC_Get_Axis_Count();

    // ---- name, identity, captions ----
    void Set_Dev_Name(const std::string& name) { DevName = name; }
    const std::string& Get_Dev_Name() const { return DevName; }
    const DEV_INF& Get_Read_DevInf() const { return ReadDevInf; }
    const DEV_INF& Get_Prev_DevInf() const { return PrevDevInf; }
    std::string Get_Dev_Title_Text() const;
    std::string Get_Dev_Title_Text_With_State() const;
    std::string GetControlModeString(int axis, int source);

    // ---- scope-stream state ----
    bool Is_Comm_Scope_Running() const;
    bool Is_Scope_Running() const;
    bool Can_Run_Low_Scope() const;
    bool Set_Link_Receiver(platform::MsgHandle wnd, uint32_t msg);
    bool SCP_Stop_Scope() { return true; }
    bool Read_Scope_Sample_Rate_Type(int axis, int32_t& type);

    // ---- Dov-L connection routines ----
    bool Connect_Scan_DovL();
    bool Connect_Scan_Modbus_DovL(int port, int& baud_idx, int& ptrl_idx, bool switch_p3_005);

    // ---- information reads ----
    bool ReadDeviceInformation();
    bool Read_Dev_ID_Ver_Motor(DEV_INF& out);
    bool Read_Detail_Device_Info();
    // Model information (servo and motor barcodes and models); see the definition.
    virtual bool ReadModelInf_STD(const void* group_table);
    // The motor barcode of an axis; see the definition.
    virtual bool Read_Motor_Barcode(int axis, std::string& barcode);

    // ---- alias ----
    bool DEV_Read_Device_Alias(std::string& alias);
    bool DEV_Write_Device_Alias(std::string alias);
    static constexpr int Alias_Max_Bytes = 511;

    // ---- parameter data set (not owned) ----
    void Set_ParaM_Worker(CParaM_Worker* w) { pParaM_Worker = w; }
    CParaM_Worker* Get_ParaM_Worker() const { return pParaM_Worker; }
    const void* Get_ParaM_Worker_Group_Table() const { return nullptr; }

    HWconfig_Worker& HWC() { return HWC_Worker; }
    ECAM_DS* Get_ECAM_DS() const { return pECAM_DS; }
    CScope_Decoder& Scope_Converter() { return ScopeConverter; }

    int32_t Get_Scope_Sample_Rate_Type() const { return nScopeSampleRateType; }
    int32_t Get_Motor_Resolution() const { return nMotorResolution; }
    int32_t Get_Motor_Encoder_Type() const { return nMotorEncoderType; }
    const std::string& Get_Motor_Barcode_Text() const { return MotorBarcode; }

    // Test seam of the E-CAM store's creation (the constructor's failure path).
    static bool (*Fail_ECAM_Create)();

protected:
    bool Mod_Fail(const std::string& method, const std::string& text, int line);
    static bool Is_TCP_Type(int type) { return type == 5 || type == 9 || type == 10 || type == 11; }

public:
    int32_t nDevNo = 0;
    std::string DevName;
    DEV_INF ReadDevInf;
    DEV_INF PrevDevInf;
    std::string MotorBarcode;
    bool bConnecting = false;
    int32_t nScopeSampleRateType = 0;
    int32_t nMotorResolution = 0;
    int32_t nMotorEncoderType = 0;

protected:
    CParaM_Worker* pParaM_Worker = nullptr;
    CPARA_FIELD_WORKER* pParaFieldWorker = nullptr;
    HWconfig_Worker HWC_Worker;

public:
    bool bPW_AutoSet = false;
    int32_t nPW_Setting1 = 0;
    int32_t nPW_Setting2 = -1;
    int32_t nPW_Password = 0;
    int32_t nPW_Confirm = 0;

protected:
    CScope_Decoder ScopeConverter;
    ECAM_DS* pECAM_DS = nullptr;
};
