// The Tav-protocol encoder behind an older-generation drive, reached through that drive's
// master (Vadoz_Modbus_Tav) and the drive's encoder tunnel: small tunnel codes in the
// command register, encoder command bytes or word numbers in the data register.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Tav_Link_Model.h"

class Kvr_Tav_TavPTCL : public Kvr_Tav_Link_Model {
public:
    // Builds an older-generation master; nothing is sent and no port opened.
    Kvr_Tav_TavPTCL();
    explicit Kvr_Tav_TavPTCL(const encfw::Encoder_Codes& codes);
    ~Kvr_Tav_TavPTCL() override;

    // Page 0x22, words 0 to 127 (values: 128).
    virtual int Read_Encoder_Block_2200(int32_t* values);
    virtual int Is_Supported();

    // The operations this class performs in its own way (the others are the common ones).
    int Send_Special_Command() override;
    int Enable_Memory_Write() override;
    int Read_Barcode_A(std::wstring* text) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Read_Encoder_Counter_0(int32_t* value) override;
    int Read_Encoder_Counter_1(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Write_Table(const int32_t* values) override;
    int Reset_Encoder_Counter_2() override;
    // 16 values each from a 69-byte frame (second[15] lies past the frame: 0).
    int Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count) override;
    int Read_Scope_Values(int32_t* values, int32_t* count) override;
};
