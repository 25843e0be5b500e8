// The settings of the drive links that must not be spread through the code: the
// parameters of the identification-object unscrambler, the USB ids of the drive's own
// adapter, the drive's protection codes, and the port map. Each is read from APP.ini
// when present and falls back to its built-in default. None of them is ever logged.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Comm_Scrambler_Params {
    int nKeyRotation = 0;     // right rotation of the seed within 16 bits
    uint16_t nKeyAddend = 0;
    uint8_t nByteAddend = 0;
    int nByteShift = 0;
};

class Comm_Settings {
public:
    static Comm_Scrambler_Params Scrambler();
    // The drive's own USB adapter and the CP210x bridge.
    static uint16_t Drive_USB_VID();
    static uint16_t Drive_USB_PID();
    static uint16_t CP210x_VID() { return 0x10C4; }
    static uint16_t CP210x_PID() { return 0xEA60; }
    // The eight codes that open the drive's protected modes (written to the command
    // register P2.008), in the order protected access, hidden groups, PR write, burn, data
    // array, private on, private off, PM write. This is the one place that decides them:
    // the command layer writes these and the frame dumps hide these. The "ProtectCodes"
    // list of [Comm_Secret] serves when it is eight distinct non-zero 16-bit values apart
    // from the register's public codes; any other list is not used and the built-in codes
    // serve instead.
    static std::array<uint16_t, 8> Protection_Codes();
    // True when v is one of the codes above (its value is then a secret).
    static bool Is_Protection_Code(uint32_t v);
    // The public codes of the command register (queries and commands with fixed values).
    static bool Is_Public_Code(uint32_t v);
    // The three codes that open the drive's compensation tables, in the order table write
    // mode (to P2.008), dead-time read mode (to P2.008), keep the table (to the keep
    // register H1.042). The "TableCodes" list of [Comm_Secret] serves when it is three
    // distinct non-zero 16-bit values apart from the register's public codes and the eight
    // codes above; otherwise the built-in codes serve. Secrets like the codes above.
    static std::array<uint16_t, 3> Table_Codes();
    static bool Is_Table_Code(uint32_t v);
    // The code written to the command register P2.008 before the control mode is switched
    // by software (the two-point jog and the system analysis switch the drive this way).
    // "SwitchCode" of [Comm_Secret] serves when it is a non-zero 16-bit value that is none
    // of the codes above nor another public code; otherwise the built-in 501. A secret
    // like the codes above.
    static uint16_t Switch_Code();
    static bool Is_Switch_Code(uint32_t v);
    // The code written to P2.008 before the digital I/O window changes the drive's
    // software-controlled inputs (P4.007, P3.006). "SoftInputCode" of [Comm_Secret] serves
    // when it is a non-zero 16-bit value that is none of the codes above nor another
    // public code; otherwise the built-in one. A secret like the codes above: never
    // logged, and hidden in the frame dumps of its writes to P2.008.
    static uint16_t Soft_Input_Code();
    static bool Is_Soft_Input_Code(uint32_t v);
    // The four values of the motor encoder's register window, in the order encoder-access
    // code 1 and code 2 (to P2.008), the unlock word of the encoder's barcode area (written
    // as data to the encoder's S_CMD address and as the operand of the unlock command), and
    // the unlock acknowledgement mask (the bits the drive sets in H2.023 after the unlock).
    // The "EncoderCodes" list of [Comm_Secret] serves when it is four distinct non-zero
    // 16-bit values apart from the register's public codes, the protection codes, the
    // table codes and the switch code; otherwise the built-in codes serve. Secrets like
    // the codes above.
    static std::array<uint16_t, 4> Encoder_Codes();
    // True when v is encoder-access code 1 or 2 (a secret when written to P2.008).
    static bool Is_Encoder_Access_Code(uint32_t v);
    // True when v is the unlock word (a secret when written to the window's H2.019).
    static bool Is_Encoder_Unlock_Word(uint32_t v);
    // The two codes written to P2.008, one after the other, before the drive's EEPROM is
    // read through P5.011/P5.012. The "EepromCodes" list of [Comm_Secret] serves when it is
    // two distinct non-zero 16-bit values apart from the register's public codes, the
    // protection codes, the table codes, the switch code and the encoder codes; otherwise
    // the built-in codes serve. Secrets like the codes above.
    static std::array<uint16_t, 2> Eeprom_Codes();
    static bool Is_Eeprom_Code(uint32_t v);
    // Registers every "number = path" entry of [PortMap] in APP.ini with the serial-port
    // layer, so those ports open by number.
    static void Load_Port_Map();
};
