// The settings of the command layer that must not be spread through the code: the codes
// that open the drive's protected modes (shared with the link's frame dumps and the
// simulated drive through Comm_Settings) and the logon data of the drives' FTP service.
// None of them is ever logged.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

// The eight protected-mode codes of the command register P2.008.
struct Cmd_Reg_Codes {
    uint16_t Protected_Access = 0;
    uint16_t Hidden_Groups = 0;
    uint16_t PR_Write = 0;
    uint16_t Burn = 0;
    uint16_t Data_Array = 0;
    uint16_t Private_On = 0;
    uint16_t Private_Off = 0;
    uint16_t PM_Write = 0;
};

// The three codes that open the drive's compensation tables.
struct Table_Reg_Codes {
    uint16_t Table_Write_Mode = 0;      // to P2.008 before the cogging table's entries are written
    uint16_t DeadTime_Read_Mode = 0;    // to P2.008 before the dead-time table is read
    uint16_t Table_Keep = 0;            // to the keep register H1.042
};

// The values of the motor encoder's register window (H2.018..H2.023).
struct Encoder_Reg_Codes {
    uint16_t Access_1 = 0;          // to P2.008: opens encoder access (always written first)
    uint16_t Access_2 = 0;          // to P2.008: the second step of opening it
    uint16_t SCMD_Unlock = 0;       // data of the S_CMD write and operand of the Vel-type unlock
    uint16_t Unlock_Ack_Mask = 0;   // the bits H2.023 must hold after the Vel-type unlock
};

// The two codes written to P2.008, in this order, before the EEPROM is read.
struct Eeprom_Reg_Codes {
    uint16_t Access_1 = 0;
    uint16_t Access_2 = 0;
};

class DEVICE_CMD_Settings {
public:
    // The codes as Comm_Settings::Protection_Codes decides them (the configured
    // "ProtectCodes" of [Comm_Secret] when usable, else the built-in ones), so the codes
    // written here are the codes the frame dumps hide.
    static Cmd_Reg_Codes Codes();
    // True when v is one of the eight codes (its value is then a secret).
    static bool Is_Protection_Code(int64_t v);
    // The public codes of the command register (queries and commands with fixed values).
    static bool Is_Public_Code(uint32_t v);
    // The table codes as Comm_Settings::Table_Codes decides them ("TableCodes" of
    // [Comm_Secret] when usable, else the built-in ones); secrets like the codes above.
    static Table_Reg_Codes Table_Codes();
    static bool Is_Table_Code(int64_t v);
    // The code written to P2.008 before a software switch of the control mode, as
    // Comm_Settings::Switch_Code decides it ("SwitchCode" of [Comm_Secret], else 501).
    static int32_t Switch_Code();
    static bool Is_Switch_Code(int64_t v);
    // The digital I/O window's software-input code (also a secret).
    static bool Is_Soft_Input_Code(int64_t v);
    // The encoder window's values as Comm_Settings::Encoder_Codes decides them
    // ("EncoderCodes" of [Comm_Secret], else the built-in ones); secrets like the codes
    // above.
    static Encoder_Reg_Codes Encoder_Codes();
    // True when a write of v to group.index reveals one of them (P2.008 = an access code,
    // H2.019 = the unlock word).
    static bool Is_Encoder_Secret(int group, int index, int64_t v);
    // The two codes that open the EEPROM window of P5.011/P5.012, as
    // Comm_Settings::Eeprom_Codes decides them ("EepromCodes" of [Comm_Secret], else the
    // built-in ones); secrets like the codes above.
    static Eeprom_Reg_Codes Eeprom_Codes();


    // The drives' FTP service: [Drive_FTP] Port (default 21), User and Password (both
    // empty unless the caller names its own default).
    static uint16_t Ftp_Port();
    static std::string Ftp_User(const std::string& fallback = "");
    static std::string Ftp_Password(const std::string& fallback = "");

    // Where a read of a modular drive's hardware configuration leaves its diagnostic dump
    // of the HWC file table: [HWconfig] Read_Dump_File. Empty (the default) means no dump;
    // a relative name is taken in the user data folder.
    static std::filesystem::path HWC_Read_Dump_File();
};
