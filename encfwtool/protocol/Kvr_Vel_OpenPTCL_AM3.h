// The open protocol's AM3 variant behind a newer-generation drive: the open-protocol
// encoder whose temperature calibration takes the newer protocol's command words, with a
// shorter tunnel wait, another position parameter and fewer counters.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Tav_Link_Model.h"

class Kvr_Vel_OpenPTCL_AM3 : public Kvr_Tav_Link_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_OpenPTCL_AM3();
    explicit Kvr_Vel_OpenPTCL_AM3(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_OpenPTCL_AM3() override;

    // Take an argument and do nothing.
    virtual int Accept_Own_1(int a);
    virtual int Accept_Own_2(int a);
    // Tunnel code 6: (first & 0xFF) * 256 + third result word; always 1.
    virtual int Read_Encoder_Revision(int32_t* revision);
    // Bank 0x22, words 0 to 127 (values: 128).
    virtual int Read_Encoder_Block_2200(int32_t* values);
    virtual int Is_Supported();

    // The operations this class performs in its own way (the others are the common ones).
    int Send_Special_Command() override;
    int Enable_Memory_Write() override;
    int Disable_Memory_Write() override;
    // Sends nothing: barcode A is not written through this protocol.
    int Write_Barcode_A(std::wstring text) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Reset_Encoder_Counter_1() override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Wait_Tunnel_Idle() override;
    int Wait_Encoder_Ready(int budgetMs) override;
    int Read_Encoder_Counter_2(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Read_Encoder_Position(int32_t* value) override;
    int Set_Encoder_Setting_FA(int value) override;
    int Write_Table(const int32_t* values) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Encoder_Memory_044C(int32_t* value) override;
    int Read_Temperature_Correction(int32_t* value) override;
    int Write_Encoder_Dword(int32_t value) override;
};
