// One snapshot of a drive's EtherCAT slave diagnosis and the texts and yes/no tests the
// diagnosis window shows from it. The drive keeps its diagnosis in an address space of
// 16-bit registers read with the F-E request; every item is 32 bits wide, low register
// first, so items lie two addresses apart. The high byte of an address names the group
// (0x00 GP0, 0x01 GP1, 0x02 GP2), the low byte halved the item's index in it. The sync
// managers (0x0038) and FMMUs (0x0040) lie in group 0's range but are read and kept apart.
// Used on the user-interface thread only; the reads serialise their use of the link.
#pragma once
#include <cstdint>
#include <string>

class DEVICE_MODULE;

class ECAT_DIAGNOSIS_DS {
public:
    static constexpr int GP0_Size = 28, GP1_Size = 10, GP2_Size = 10, SM_Size = 4, FMMU_Size = 12;
    // Entries a direction holds; a larger count from the drive is taken as this many.
    static constexpr int Max_PDO_Entries = 10;

    // Diagnosis addresses the window names.
    static constexpr uint16_t Addr_ControlWord = 0x010A, Addr_StatusWord = 0x010C;
    static constexpr uint16_t Addr_Mode = 0x0200, Addr_Mode_Display = 0x0202;

    DEVICE_MODULE* pDevice = nullptr;
    int32_t Servo_Mode = 0;
    uint32_t GP0[GP0_Size] = {};
    uint32_t GP1[GP1_Size] = {};
    uint32_t GP2[GP2_Size] = {};
    uint32_t SM[SM_Size] = {};
    uint32_t FMMU[FMMU_Size] = {};

    bool Set_Device(DEVICE_MODULE* device);
    // One diagnosis run; true when the mandatory reads succeeded. A failure's text goes to
    // the message window.
    bool Read_All_Diagnosis_Data();
    // Fills the store from words as the F-E read delivers them (two per item, low first),
    // in the order of a run: P1.001 (two words), GP0, GP1 items 0-6, GP2 items 0-8, SM,
    // FMMU. Missing words leave their items as they are. For decoding recorded answers.
    void Load_Words(const uint16_t* words, size_t count);
    bool Reset_Servo_Mode();
    int32_t Get_Value(uint16_t addr) const;
    bool Set_Value(uint16_t addr, int32_t value);
    void Set_AL_Code(int32_t code);

    // ---- tests ----
    bool Is_ECAT_Mode() const;
    bool Is_Port0_Link() const;
    bool Is_Port1_Link() const;
    bool Is_Sync_Active() const;
    bool Is_AL_Error() const;
    bool Is_Max_Torque_Zero() const;
    bool Is_Max_Speed_Zero() const;
    bool Is_Quick_Stop() const;
    bool Is_RxPDO_Empty() const;
    bool Is_TxPDO_Empty() const;
    bool Is_Mode_Not_Set() const;
    bool Is_Mode_Display_Not_Set() const;
    bool Is_RxPDO_Length_OK() const;
    bool Is_TxPDO_Length_OK() const;

    // ---- numbers ----
    int32_t Get_RxPDO_Count() const;
    int32_t Get_TxPDO_Count() const;
    int32_t Get_RxPDO_Bytes() const;
    int32_t Get_TxPDO_Bytes() const;
    int32_t Get_SM_Length(int i) const;

    // ---- texts ----
    std::string Get_Servo_Mode_Text() const;
    std::string Get_Port0_Text() const;
    std::string Get_Port1_Text() const;
    std::string Get_Sync_State_Text() const;
    std::string Get_Timing1_Text() const;
    std::string Get_Timing2_Text() const;
    std::string Get_RxPDO_Object_Text() const;
    std::string Get_TxPDO_Object_Text() const;
    std::string Get_RxPDO_Count_Text() const;
    std::string Get_TxPDO_Count_Text() const;
    std::string Get_RxPDO_Name(int n) const;
    std::string Get_TxPDO_Name(int n) const;
    std::string Get_RxPDO_OD_Text(int n) const;
    std::string Get_RxPDO_Sub_Text(int n) const;
    std::string Get_RxPDO_Len_Text(int n) const;
    std::string Get_TxPDO_OD_Text(int n) const;
    std::string Get_TxPDO_Sub_Text(int n) const;
    std::string Get_TxPDO_Len_Text(int n) const;
    std::string Get_Station_ID_Text() const;
    std::string Get_Station_Alias_Text() const;
    std::string Get_Comm_Error_Text() const;
    std::string Get_ESM_State_Text() const;
    std::string Get_AL_Error_Text() const;
    std::string Get_AL_Code_Hex() const;
    std::string Get_AL_Code_Text() const;
    std::string Get_ControlWord_Text() const;
    std::string Get_StatusWord_Text() const;
    std::string Get_Quick_Stop_Text() const;
    std::string Get_Mode_Text() const;
    std::string Get_Mode_Display_Text() const;
    std::string Get_Max_Torque_Text() const;
    std::string Get_Torque_Cmd_Text() const;
    std::string Get_Max_Speed_Text() const;
    std::string Get_Speed_Cmd_Text() const;
    std::string Get_Motion_Item6_Text() const;
    std::string Get_Motion_Item7_Text() const;
    std::string Get_Motion_Item8_Text() const;
    static std::string Get_Bit_Text(uint16_t addr, int n);
    std::string Get_SM_Start_Text(int i) const;
    std::string Get_SM_Length_Text(int i) const;
    std::string Get_FMMU_Logical_Text(int i) const;
    std::string Get_FMMU_Physical_Text(int i) const;

private:
    uint32_t item(uint16_t addr) const { return uint32_t(Get_Value(addr)); }
    // The count as the sums and texts use it: 0 … Max_PDO_Entries.
    static int usable_count(int32_t count);
    static int32_t pdo_bytes(const uint32_t* entries, int32_t count);
    std::string entry_text(bool rx, int n, int shift, uint32_t mask, const char* format) const;
};
