// The digital-I/O data set of one axis: the values of the axis' DI and DO setting
// parameters (function code in bits 0-7, on modular drives the physical input or output
// in bits 16-31) and the words that show and steer the digital I/O at run time. It is a
// cache: it reads from the drive and never writes to it; the switches change its words
// only, and the owner writes what changed through the device's parameter commands.
// Used by one thread (its owner's user-interface thread); no lock.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>
#include <vector>

class DEVICE_MODULE;

class C_DIO_DS {
public:
    C_DIO_DS() = default;
    ~C_DIO_DS();
    C_DIO_DS(const C_DIO_DS&) = delete;
    C_DIO_DS& operator=(const C_DIO_DS&) = delete;

    // (Re)builds the item arrays for the device's DI and DO lists, every value and mark 0.
    // The axis, the flag and the words are left as they are.
    bool Init_DS(DEVICE_MODULE* device);
    bool Free_DS();
    bool Set_DI_Item(int32_t index, int32_t value);
    bool Set_DO_Item(int32_t index, int32_t value);

    // Every DI and DO setting (one run read per run of consecutive parameters), P1.001
    // and, where the drive offers it, P0.101. A failure keeps what was read before it.
    bool Read_DIO_Items();
    // The poll: P4.006-P4.009 in one read, P3.006 and, where offered, P0.101.
    bool Read_DIO_Control_Paras();

    bool Switch_DI_P306_Bit(uint8_t bit, bool on);
    bool Switch_DI_P407_Bit(uint8_t bit, bool on);
    bool Switch_Auto_DI_P407_Bit(uint8_t bit);
    // Inverts a bit of the low 16 bits only; bit numbers 16 and above change nothing.
    bool Switch_Auto_DO_P406_Bit(uint8_t bit);
    bool Is_DI_P407_Bit_On(uint8_t bit, bool& on) const;
    bool Is_DI_P306_Bit_On(uint8_t bit) const;
    bool Get_DI_P407_Bit(uint8_t bit) const;
    bool Is_DO_P409_Bit_On(uint8_t bit) const;
    bool Get_DI_HW_Flag() const { return bDI_HW_Level_Support; }
    bool Is_DI_HW_Bit_On(uint8_t bit) const;

    // Bits 16-23 of the item's value (kind 1 DI, 2 DO); -1 for another kind (unlogged)
    // or an index out of range.
    int32_t Get_DIO_BA_Field(int32_t kind, int32_t index);
    // "DI-n" / "DO-n" for a physical input or output n, "N/A" for none, "---" otherwise.
    std::string Get_DIO_Item_Text(int32_t kind, int32_t index);

    // The other items of this set that carry the function code (bits 0-7) of the new
    // value; a header line (message 87, "Axis[n] " in front on the Kip family) and one
    // line per clash. False only when the check itself broke (nothing logged).
    bool Check_DI_Value_Duplicate(int32_t index, int32_t value, bool& found, std::vector<std::string>& lines);
    bool Check_DO_Value_Duplicate(int32_t index, int32_t value, bool& found, std::vector<std::string>& lines);
    // The items of this set that sit on the physical input (output) of the new value
    // (bits 16-31) of item index of axis `axis`; lines only, the caller adds the header.
    bool Check_Phy_DI_Value_Duplicate(int32_t axis, int32_t index, int32_t value, bool& found,
                                      std::vector<std::string>& lines);
    bool Check_Phy_DO_Value_Duplicate(int32_t axis, int32_t index, int32_t value, bool& found,
                                      std::vector<std::string>& lines);

    // The display name of the control mode in the kept P1.001 ("Pt Mode", "S  Mode" ...),
    // empty for a mode without a name on this drive.
    std::string Get_ContrlMode_Name();

    DEVICE_MODULE* pDevice = nullptr;   // not owned
    bool bDI_HW_Level_Support = false;
    int32_t nAXID = 0;
    int32_t nDI_Size = 0;
    int32_t nDO_Size = 0;
    std::vector<int32_t> pDI_Value;
    std::vector<int32_t> pDO_Value;
    std::vector<uint8_t> pDI_Modified;
    std::vector<uint8_t> pDO_Modified;
    int32_t nP101 = 0;
    uint32_t nP306 = 0;
    uint32_t nP407 = 0;
    uint32_t nP406 = 0;
    uint32_t nP409 = 0;
    uint32_t nDI_HW_Level = 0;

private:
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The device, on line; raises "The device is null!" or "The device is off-line!".
    DEVICE_MODULE& Online_Device() const;
    // Reads the runs of one list into values/marks; raises fail_text + the device's error.
    void Read_Runs(bool di, const char* fail_text);
    std::string Dup_Header() const;
    bool Check_Value_Duplicate(bool di, int32_t index, int32_t value, bool& found, std::vector<std::string>& lines);
    bool Check_Phy_Duplicate(bool di, int32_t axis, int32_t index, int32_t value, bool& found,
                             std::vector<std::string>& lines);
};
