// The connected drive: the layer of the device chain that opens the device's one link,
// finds the drive's station, identifies the drive and answers the simple questions every
// tool asks (stations, axes, captions, scope-stream state). It also owns the per-device
// objects the tools share: the hardware configuration of modular drives, the E-CAM store,
// the parameter-field worker and the record through which the link decodes scope packets.
#pragma once
#include "HWconfig/HWconfig_Worker.h"
#include "device/DEVICE_CMD.h"
#include "device/Device_base.h"
#include "device/Para_Landing.h"
#include "param/FatTableManager.h"
#include "platform/MessageTarget.h"
#include "stream/SCOPE_SAMPLE_DS.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CModelInfo_V2;
class CScope_Decoder;
class ECAM_DS;
class CParaM_Worker;
class CParaM_MUnit;
class CParaM_Item;
class CPARA_FIELD;
class CPARA_FIELD_WORKER;
class KvrStatements;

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

// The caller's record for the DI/DO duplicate check of PARA_Set_Value_By_Text: with
// bCheck set, a value that gives a DI or DO the function (or physical input) another one
// already has is refused with nResult -1 and the clash named in strInfo.
struct ST_DIO_DUP_CHECK {
    bool bCheck = false;
    int32_t nResult = 0;
    std::string strInfo;
};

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
    // The device's serial number: given at construction, never given to another device
    // while the program runs and never shown. A window or tool that must find its device
    // again keeps this, not the device number (given again once its device is deleted),
    // a list position or a pointer.
    uint64_t Get_Serial_No() const { return nSerialNo; }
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
    // Fills the model information (servo and motor barcodes and models) from the drive;
    // false only for a missing record or an abandoned read.
    virtual bool ReadModelInf_STD(CModelInfo_V2* info);

    // ---- alias ----
    bool DEV_Read_Device_Alias(std::string& alias);
    bool DEV_Write_Device_Alias(std::string alias);
    static constexpr int Alias_Max_Bytes = 511;

    // ---- the drive's values in the data set (DEVICE_MODULE_Landing.cpp) ----
    // Every good access of a parameter through the command layer lands in the data set:
    // a read takes the drive's value unless the item holds a change not written yet (or
    // the set holds a file's or a conversion's values, or values of the drive before its
    // link was lost and found again, which are not the drive's to replace); a
    // write takes the value and clears the mark. The data set belongs to the thread that
    // made the device (the user-interface thread): an access of that thread lands at
    // once, one of another thread waits for it (Para_Landing). The windows hear of every
    // parameter whose value or mark changed (Para_Set_Changed) only on that thread, after
    // the access, whatever thread made it.
    //
    // On the device's thread: lands what waits and sends the windows their notices. False
    // when values still wait because a parameter action holds the data set: call again.
    bool Deliver_Para_Landings();
    // Where the device's thread is woken for that (Para_Landing::Set_Wake).
    void Set_Para_Notice_Target(platform::MsgHandle target) { Landing.Set_Wake(target); }
    // While one lives, every data-set parameter the calling thread finds through the
    // device (PARA_Get_Para_ByGPID, and all that reads the set through it) is added to the
    // record with its value and mark then: what a window's showing shows.
    class Para_Lookup_Record {
    public:
        explicit Para_Lookup_Record(Para_Lookups& into);
        ~Para_Lookup_Record();
        Para_Lookup_Record(const Para_Lookup_Record&) = delete;
        Para_Lookup_Record& operator=(const Para_Lookup_Record&) = delete;

    private:
        Para_Lookups* outer_;
    };

    // The item without a word about a miss (null also for a hidden group under the
    // software protection).
    CParaM_Item* Peek_Item(int axis, int group, int index) const;

    // ---- parameter data set (not owned) ----
    void Set_ParaM_Worker(CParaM_Worker* w) { pParaM_Worker = w; }
    CParaM_Worker* Get_ParaM_Worker() const { return pParaM_Worker; }
    // The data set's model information, or null without a data set.
    CModelInfo_V2* Get_ParaM_Worker_Group_Table() const;

    HWconfig_Worker& HWC() { return HWC_Worker; }
    ECAM_DS* Get_ECAM_DS() const { return pECAM_DS; }
    CScope_Decoder& Scope_Converter() { return *ScopeConverter; }
    // The record the serial links load each scope sample into; its layout is written
    // under the link's binding lock (BASE_COMM::With_Scope_Lock) while the link holds it.
    SCOPE_SAMPLE_DS& Scope_Sample_DS() { return ScopeSampleDS; }

    int32_t Get_Scope_Sample_Rate_Type() const { return nSmpRateType; }
    int32_t Get_Motor_Resolution() const { return nMotorResolution; }
    int32_t Get_Motor_Encoder_Type() const { return nMotorEncoderType; }
    const std::string& Get_Motor_Barcode_Text() const { return MotorBarcode; }

    // ---- control-mode, capability, PR clearing, naming, model and drive-state queries ----
    // Control-mode queries: the low 8 bits of P1.001 of the axis as the data set holds it
    // (a parameter missing from the data set reads as mode 0; 12 counts as 11, modes above
    // 15 answer false). No drive traffic.
    bool IsPositionMode(int axis);
    bool IsSpeedMode(int axis);
    bool IsTorqueMode(int axis);
    bool IsPTGroupMode(int axis);
    bool IsPRMode(int axis);
    bool IsPRGroupMode(int axis);
    bool IsSGroupMode(int axis);
    bool IsTGroupMode(int axis);
    bool IsSzMode(int axis);
    bool IsTzMode(int axis);
    bool IsCANOpenMode(int axis);
    // The low 4 bits of P1.074 of the axis (data set) are exactly 1.
    bool IsFullClosedLoop(int axis);
    // P5.010 read from the drive while on-line; otherwise, or when the read fails, the
    // family's default size.
    int GetDataArraySize();
    // A single-axis drive, or a modular drive whose configuration has drive-module axes.
    bool Has_Axis();
    // Rotary drives support auto tuning; a linear-motor drive says so in bit 0 of monitor
    // item -206.
    bool Check_Support_Auto_Tune_Status();

    // PR paths and statements.
    bool Process_Map_Statements_With_Path_ID(int axis, KvrStatements* statements);
    bool PR_Clear_PR_Path(int axis);
    bool PR_Clear_PR_Statements(int axis);

    // ---- PR statement transfer, the drive's file table, file download ----
    // The statement image between the statement object and the drive's statement memory
    // (word 0 the image's length in words), ten words a request. A read takes at most
    // 1150 words and rebuilds the statements; a failed read leaves the object empty.
    bool PR_Read_Statements(int axis, KvrStatements* statements);
    // Compiles, downloads, makes the drive store the image and waits (10 ms steps, at most
    // 100 polls of P2.008) until the drive reports the store done. A failed download
    // still has the drive store what arrived, and then fails with the download's text.
    // The link's station is used whatever the axis.
    bool PR_Write_Statements(int axis, KvrStatements* statements);
    // Clears the drive's statements and zeroes every PR path (1 to 99) of statement type.
    bool PR_Delete_Path_B_Type_Paras_And_Statements();
    // The drive's file table in six requests. False on a failed request (or without a
    // link) with the device's last error text left as it was.
    bool Read_FAT_Table(FAT_Table_Words& table);
    // Fetches a file from the "/lua" folder of an Ethernet drive's FTP service into the
    // local path (replaced only by a complete transfer). Logon data: the link's IP text
    // and [Drive_FTP] Port, User ("anonymous" by default) and Password (empty by default).
    bool FTP_Download_File(const std::string& remote, const std::filesystem::path& local);

    // Parameter and I/O naming texts.
    std::string Get_Para_ID_Text(int station, int group, int index) const;
    std::string Get_Para_Name_Text(int group, int index) const;
    // The name of group.index in the dot form ("P1.001", "H1.020", "PM.005") or the dash
    // form ("P1 - 01", "H3 - 05").
    static std::string Para_Name_Text(bool dotted, int group, int index);
    std::string Get_DI_Function_Text(uint16_t value) const;
    std::string Get_DO_Function_Text(uint16_t value) const;
    // The text the parameter shows for a raw value, or "ERR".
    std::string Get_Para_Short_Text(int axis, int group, int index, int32_t raw);
    CPARA_FIELD_WORKER* Get_Para_Field_Worker();
    bool Is_UDPD_Enabled() const;
    bool Set_UDPD_Enabled(bool enabled);
    CParaM_MUnit* Get_ParaM_MUnit(int axis) const;
    bool Is_ParaM_Worker_Ready() const;

    // The parameter data set, one item at a time (no drive traffic).
    CParaM_Item* PARA_Get_Para_ByGPID(int axis, int group, int index);
    bool PARA_Get_Value_Sync_DS(int axis, int group, int index, int32_t& value, bool& modified);

    // ---- synchronised parameter access: runs between drive and data set ----
    // A run goes to or from the drive as one block command per station; the data set
    // follows, its modified mark telling whether it holds a value the drive lacks. A
    // count below 0 counts as 0. Failures leave their text as the device's last error.
    CModelInfo_V2* Get_ParaM_Worker_Model_Info() const;
    int32_t PARA_Get_Group_Count(int axis);
    int32_t PARA_Get_Group_Capacity(int axis, int group);
    bool PARA_Is_Group_Visible(int station, int group);
    bool PARA_Enable_Private_Config(int axis, bool enable);
    // False with the last error untouched for an empty run or (when it goes to the drive)
    // off-line. A write the drive refuses with an exception reply leaves the values
    // modified and lists the parameters that may not change while the servo is on in the
    // message pane.
    bool PARA_Read_Sync_DS(int axis, int group, int index, int32_t* buffer, int count);
    bool PARA_Write_Sync_DS(int axis, int group, int index, const int32_t* values, int count, bool write_to_drive);
    // Axis -1: every axis of a Vez drive, every drive-module unit of a Kip drive.
    bool PARA_Write_DS_To_Device(int axis, int group, int index, int count);
    bool PARA_Set_Value_N_Sync_DS(int axis, int group, int index, int count, const int32_t* values, bool modified);
    bool PARA_Set_Value_Sync_DS(int axis, int group, int index, int32_t value, bool modified);
    // Option 1 modified, 2 not modified, 3 modified when it was or the value changes,
    // anything else keeps the item's mark.
    bool PARA_Set_Value_Sync_DS_By_Opt(int axis, int group, int index, int32_t value, int32_t option);
    bool PARA_Get_Value_N_Sync_DS(int axis, int group, int index, int count, int32_t* values, bool* modified);
    bool PARA_Set_DI_Value_Sync_DS(int axis, int di, int32_t value, bool modified, bool write_to_drive);
    bool PARA_Get_DI_Value_Sync_DS(int axis, int di, int32_t& value, bool& modified);
    bool PARA_Set_DO_Value_Sync_DS(int axis, int number, int32_t value, bool modified, bool write_to_drive);
    bool PARA_Get_DO_Value_Sync_DS(int axis, int number, int32_t& value, bool& modified);
    // The device holds a link and the link is open.
    bool Is_Online() const;

    // ---- motor and encoder information ----
    int32_t DEV_Motor_Connected_Status(int axis);
    static std::string Get_Motor_Type_Text(int32_t type);
    std::string Get_Motor_Type_Text_By_AXID(int axis);
    std::string Get_Motor_Rate_Text() const;
    std::string Get_Mon173_Text() const;
    std::string Get_Encoder_Type_Text() const;

    // ---- parameter values, fields and texts ----
    // Action flags of the run operations PARA_Set_Values and PARA_Get_Values.
    static constexpr uint8_t ACTF_SYNC_DS = 0x01;
    static constexpr uint8_t ACTF_WITH_DP = 0x02;
    static constexpr uint8_t ACTF_DIRECT = 0x04;
    static constexpr uint8_t ACTF_CHECK_RANGE = 0x08;
    static constexpr uint8_t ACTF_SKIP_READONLY = 0x10;
    bool PARA_Get_Value_Field(int axis, int group, int index, int32_t bit_s, int32_t bit_e, uint32_t& value, bool& modified);
    bool PARA_Get_Value_Field_By_BitMask(int axis, int group, int index, int32_t mask, int32_t& value, bool& modified);
    // The number as given against the item's limits (an unsigned 32-bit parameter's values
    // above 2^31 included) and the width it keeps (CParaM_Item::Get_Width_Range). True for
    // a missing parameter: the later write is the step that reports it.
    bool PARA_Check_Value_In_Range_Sync_DS(int axis, int group, int index, int64_t value);
    bool PARA_Set_Value_As_Def_Sync_DS(int axis, int group, int index, bool modified);
    bool PARA_Is_Modify_Sync_DS(int axis, int group, int index);
    bool PARA_Is_ReadOnly_Sync_DS(int axis, int group, int index);
    bool PARA_Set_Modified_Sync_DS(int axis, int group, int index, bool modified);
    // Value by value; a number that is not finite or whose truncated value lies outside
    // -2^31 ... 2^32 - 1 is refused.
    bool PARA_Set_Values(int axis, int group, int index, int count, const double* numbers, uint8_t flags);
    // With ACTF_DIRECT and without ACTF_SYNC_DS the values read are returned, shown as
    // their items would show them; the data set stays as it was.
    bool PARA_Get_Values(int axis, int group, int index, int count, double* numbers, bool* modified, uint8_t flags);
    std::string PARA_Get_Val_Text(int axis, int group, int index, bool& modified);
    std::string PARA_Get_Min_Text(int axis, int group, int index);
    std::string PARA_Get_Max_Text(int axis, int group, int index);
    std::string PARA_Get_Value_Range_Text(int axis, int group, int index);
    std::string PARA_Get_Unit(int axis, int group, int index);
    std::string PARA_Get_Desc_Text(int axis, int group, int index);
    std::string PARA_Get_Station_ID_Text(int axis, int group, int index) const;

    // Drive state: the STO state of the axis (0 nothing to report, 1 STO state field 3,
    // 2 any other STO state, -1 a read failed) and whether a Bry or Mox drive reports 0 in
    // P0.080.
    int STO_Is_Enabled(int axis);
    bool Is_P0_080_Zero();

protected:
    // Reads group.index of the axis from the data set (0 when missing) and answers
    // test(value); a raised error is recorded under op and answers false.
    bool DS_Value_Test(int axis, int group, int index, const char* op, bool (*test)(int32_t value));

public:

    // ---- hardware configuration access ----
    // The device's own configuration (never null; the device keeps it).
    HWconfig_Worker* Get_HWC_Worker();
    // Reads the drive's HWC files into the caller's worker and builds its modules; the
    // device's own configuration is not touched.
    bool HWC_Read_Info(HWconfig_Worker& target);
    // The device's configuration becomes a sorted copy of the source, or empty for null.
    bool HWC_Set_Info(const HWconfig_Worker* source);
    // Stations of the real axes of the drive modules, last module first.
    bool HWC_Get_All_DM_Axis_ID_List(std::vector<int>& list);
    // Axis captions in the same order; with the alarm flag and an open link each carries
    // the axis's alarm state; with the all-modules flag every module's units are listed.
    bool HWC_Get_All_DM_Axis_Text_List(std::vector<std::string>& list, bool withAlarm, bool allModules);
    int HWC_Get_Max_DI_Count();
    int HWC_Get_Max_DO_Count();

    // ---- motor encoder brand and barcode ----
    // The encoder brand (company code) of the axis; the out code is written only on success.
    bool Read_Encoder_Brand(int axis, int32_t& brand);
    // The motor barcode of the axis as a text (its characters up to the first zero byte);
    // empty unless the read succeeded. A failed read keeps the device's last error text;
    // the reason is in the program's shared last-error text.
    virtual bool Read_Motor_Barcode(int axis, std::string& barcode);
    // The same into the caller's buffer of `size` bytes (at least 25: 24 characters and a
    // terminating zero), zero-filled first.
    bool Read_Motor_Barcode_In_Char(int axis, int size, char* buffer);
    // The text of a brand code; "---" when the name lookup fails.
    std::string Get_Encoder_Company_Text(int32_t brand);
    // The axis drives a linear motor (motor kind 2).
    bool Is_Linear_Motor_Axis(int axis);
    // The motor type of the axis (2 a linear motor): on the Kip family PM.000 of the axis
    // in the data set (0 for the power and control modules 100 and 200 and for a missing
    // item), on other drives the motor kind of the identity read from the drive.
    int32_t DEV_Get_Motor_Type_By_AXID(int axis);

    // Test seam of the E-CAM store's creation (the constructor's failure path).
    static bool (*Fail_ECAM_Create)();

    // ---- digital-I/O setting parameters: recognition, duplicates, replacement ----
    // A DI (DO) index is the place in the model's DI_Para_List (DO_Para_List); texts show it + 1.
    // The setting value holds the function code in bits 0-7 and, on modular drives, the
    // physical input or output in bits 16-31. The control and power modules (stations 200
    // and 100 of a Kip drive) carry no DI or DO settings.
    using DEVICE_SPEC::Get_DI_Para;
    using DEVICE_SPEC::Get_DO_Para;
    bool DIO_Is_DI_Para(int axis, int group, int index);
    bool DIO_Is_DO_Para(int axis, int group, int index);
    // True with index -1 for a parameter that configures no DI (DO); false only for the
    // module stations of a Kip drive.
    bool DIO_Cvt_DI_GPID_To_DI_Idx(int axis, int group, int index, int32_t& number);
    bool DIO_Cvt_DO_GPID_To_DO_Idx(int axis, int group, int index, int32_t& number);
    // The data-set item of the DI's (DO's) setting parameter, or null.
    CParaM_Item* Get_DI_Para(int axis, int32_t number);
    CParaM_Item* Get_DO_Para(int axis, int32_t number);
    // Every pair of DIs of the axis that share a non-zero function code, one piece each.
    bool Check_If_DI_Item_Duplicated_In_ParaSys(int axis, std::string& text);
    // Whether the new value would give DI (DO) `number` a function code or physical input
    // another one already has; true when the check ran.
    bool DIO_Check_NewDIValue_Duplicated_in_ParaSys(int axis, int32_t number, int32_t value, bool& duplicate,
                                                    std::string& text);
    bool DIO_Check_NewDOValue_Duplicated_in_ParaSys(int axis, int32_t number, int32_t value, bool& duplicate,
                                                    std::string& text);
    // The physical part (bits 16-31) against every DI (DO) of every drive-module axis;
    // false on drives outside the Kip family.
    bool DIO_Check_New_PhysicDI_Duplicated_In_ParaSys(int axis, int32_t number, int32_t physic, bool& duplicate,
                                                      std::string& text);
    bool DIO_Check_New_PhysicDO_Duplicated_In_ParaSys(int axis, int32_t number, int32_t physic, bool& duplicate,
                                                      std::string& text);
    // Reads every DI (DO) setting from the drive and gives those whose function code is
    // old_code the new code (other bits kept). Only with write is anything changed, in
    // the drive and the data set; found tells whether any input (output) carried the code.
    // Errors of single inputs are collected and become the failure text at the end.
    bool PARA_DI_All_Write_NewValue_For_OldValue(int axis, uint8_t new_code, int32_t old_code, bool write,
                                                 bool& found, std::string& text);
    bool PARA_DO_All_Write_NewValue_For_OldValue(int axis, uint8_t new_code, int32_t old_code, bool write,
                                                 bool& found, std::string& text);
    // Warn: function 0x45 goes to a DI of the required DI's group other than that DI.
    bool DIO_Check_DI_0x45(int group, int index, uint8_t value);
    // Fills the run-time value lists of a parameter's physical DI/DO fields: 0 (none) up
    // to the hardware configuration's input (output) count.
    bool Get_Physic_DI_Table(CPARA_FIELD& field);

    // ---- choice lists of the digital-I/O, monitor, control-mode and PR pages ----
    // (DEVICE_MODULE_DIO_Tables.cpp) Codes from an item table of the description file,
    // each named from the system-message file (its number when unnamed); the time lists
    // are the items of field "Z" (ACC/DEC) or "B" (delay) of P6.000 of the axis, with
    // " (<value>ms)" of the parameter each item names when values are asked for. No
    // field worker gives an empty list and true; false only for an unexpected failure.
    bool Get_DI_Item_List(std::vector<std::string>& list);
    bool Get_DO_Item_List(std::vector<std::string>& list);
    bool Get_MON_Item_List(std::vector<std::string>& list);
    bool Get_CTRL_Item_List(std::vector<std::string>& list);
    bool Get_ACCDEC_Item_List(std::vector<std::string>& list, int32_t axis, bool with_values);
    bool Get_DLY_Item_List(std::vector<std::string>& list, int32_t axis, bool with_values);

    // ---- parameter text entry ----
    // Text to raw value by the parameter's format: decimal places, hexadecimal display,
    // P5.019's own scale. A number whose truncated value lies outside -2^31 .. 2^32 - 1 is
    // refused; inside, the truncated number itself is the result (its low 32 bits are what
    // a drive register takes).
    bool PARA_FMT_CVT_Text_To_Value(int axis, int group, int index, int64_t& value, const std::string& text);
    // The text the parameter shows for a raw value (the data set is not changed).
    bool PARA_FMT_CVT_Value_To_Text(int axis, int group, int index, int64_t value, std::string& text);
    // Parameters whose limits only warn in the message pane.
    bool PARA_Is_Limit_Warning_Only(int group, int index) const;
    // Converts, checks DI/DO duplicates (with check->bCheck), checks the limits, stores
    // the value in the data set and, with write_to_drive, writes it through the guards
    // (on-line, servo off for no-fly items, PM or hidden groups opened, which stay open).
    // A number beyond the minimum or maximum is refused before anything is stored, with
    // or without write_to_drive: false, the range text as the last error and in the
    // message pane. So is one the item's width cannot hold, also on a warning-only
    // parameter, with the width's range (CParaM_Item::Width_Refusal). The warning-only parameters store (and write) it, with the range
    // text in the pane. Modified option: 1 modified, 2 not, 3 when the value changes,
    // else modified.
    bool PARA_Set_Value_By_Text(int axis, int group, int index, const std::string& text, bool write_to_drive,
                                int32_t modified_option, ST_DIO_DUP_CHECK* check = nullptr);
    // Whether PARA_Set_Value_By_Text would take the text: the conversion by the
    // parameter's format and its limits (a warning-only parameter takes any number). Nothing
    // is stored, and the limit texts go to the last error only (not to the message pane);
    // false with the reason as the last error. A write of one value to several axes checks
    // every axis first.
    bool PARA_Check_Value_By_Text(int axis, int group, int index, const std::string& text);

protected:
    void Para_Accessed(Para_Access kind, int axis, int group, int index, int count, const int32_t* values) override;
    // The windows' notice of the parameters whose value or mark changed in the data set,
    // on the device's thread; the device's last error stays as it was.
    virtual void Para_Set_Changed(const std::vector<Para_Ref>& /*changed*/) {}
    // The data set's runs store through this: PARA_Set_Value_N_Sync_DS (its result), with
    // every parameter whose value or mark it changed noted for the windows (with `always`
    // every parameter of the run: a write the drive refused, whose values the set may hold
    // already, typed on a page, while a window shows what the drive holds) and the access
    // `seq` noted as the parameter's latest.
    bool Store_Run_Noted(int axis, int group, int index, int count, const int32_t* values, bool modified, uint64_t seq,
                         bool always = false);
    Para_Landing Landing;

    // The failure idiom: keeps the text, writes the error record under the calling
    // method's own name and the line of the call, returns false.
    bool Mod_Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method itself (a shared step reporting for the
    // method that runs it, a lambda).
    bool Mod_Fail(const std::string& method, const std::string& text, int line);
    // How a table list shows each code's text: as the language gives it, always behind
    // "[code] ", or behind "[code] " only when the language has a text for the code.
    enum class Item_Numbering { None, Always, Language_Texts };
    bool Table_Item_List(const char* method, const char* table, const char* section, Item_Numbering numbering,
                         std::vector<std::string>& list);
    bool Field_Item_List(const char* method, const char* field, std::vector<std::string>& list, int32_t axis,
                         bool with_values);
    // The message-pane diagnostic of a run write the drive refused.
    void Post_Write_Refusal(int axis, int group, int index, int count);
    bool Set_IO_Value(bool di, int axis, int number, int32_t value, bool modified, bool write_to_drive);
    bool Get_IO_Value(bool di, int axis, int number, int32_t& value, bool& modified);
    // The DI (di) or DO forms of the duplicate checks of a new setting value: one function
    // code on two of the axis' settings, one physical input or output behind two settings
    // across the drive modules. Failures are reported under the public operation's name.
    bool DIO_Check_New_Value(bool di, const char* method, int axis, int32_t number, int32_t value, bool& duplicate,
                             std::string& text);
    bool DIO_Check_New_Physic(bool di, const char* method, int axis, int32_t number, int32_t physic,
                              bool& duplicate, std::string& text);
    // The DI (di) or DO form of the replacement of a function code on every input
    // (output); failures are reported under the public operation's name.
    bool DIO_Replace_Function_Code(bool di, const char* method, int axis, uint8_t new_code, int32_t old_code,
                                   bool write, bool& found, std::string& text);
    // The item, or a raised "<name> the parameter doesn't exist!".
    CParaM_Item* Find_Item(int axis, int group, int index);
    // The unit a typed value of the axis goes to (a single-axis drive's only unit), or a
    // raised reason.
    CParaM_MUnit* Entry_Unit(int axis);
    // The range texts of a number beyond the item's limits: a refusal in `range`, or for
    // a warning-only parameter the texts in `warnings` (range left empty).
    void Limit_Texts(const CParaM_Item& item, int group, int index, int64_t value, std::string& range,
                     std::vector<std::string>& warnings);
    static bool Is_TCP_Type(int type) { return type == 5 || type == 9 || type == 10 || type == 11; }

private:
    // One access's value into its item, on the device's thread with the set held; true
    // when the item's value or mark changed.
    bool Land_Item(const Para_Ref& key, int32_t value, Para_Landing::Kind kind);
    // Adds the parameter found to the calling thread's Para_Lookup_Record, when one lives.
    static void Note_Lookup(int axis, int group, int index, const CParaM_Item& item);

    const uint64_t nSerialNo;

public:
    int32_t nDevNo = 0;
    std::string DevName;
    DEV_INF ReadDevInf;
    DEV_INF PrevDevInf;
    std::string MotorBarcode;
    bool bConnecting = false;
    int32_t nSmpRateType = 0;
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
    // Made with the device and freed with it, never replaced: the link's receive thread may
    // hold it until the destructor has taken it off the link. Held by pointer so that
    // what names the device does not compile the decoder.
    const std::unique_ptr<CScope_Decoder> ScopeConverter;
    SCOPE_SAMPLE_DS ScopeSampleDS;
    ECAM_DS* pECAM_DS = nullptr;
};
