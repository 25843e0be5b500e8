// The one behaviour of the two Vel-protocol variant classes (DDM and LHP), which differ
// only in name. Against the ordinary Vel-protocol class: no boot-loader page transfer;
// station 255 after Connect_Drive, and a station read that must echo it; the encoder value
// and temperature come from the drive's monitor; memory write is confirmed by the
// encoder's answer; shorter pauses and half the idle budget; paged memory writes and reads.
#pragma once
#include "protocol/Kvr_Vel_Link_Model.h"

class Kvr_Vel_VelPTCL_Variant : public Kvr_Vel_Link_Model {
public:
    ~Kvr_Vel_VelPTCL_Variant() override;

    // The variants' own operations, in this order after the destructor.
    // The position read of Read_Position_And_Turn: first P0-51, then P0-52.
    virtual int Read_Turn_And_Position(int32_t* first, int32_t* second, uint16_t* status);
    virtual int Query_Encoder_Counter_0(int32_t* value);
    virtual int Query_Encoder_Counter_1(int32_t* value);
    // Command 0x60: (0xFE2C & 0xFF) * 256 + 0xFE2E; always 1.
    virtual int Read_Encoder_Revision(int32_t* value);
    // values: 128 words of memory 0x2200 to 0x227F.
    virtual int Read_Encoder_Block_2200(int32_t* values);
    // Enables memory write and writes the type's configuration word to encoder word 113
    // (nothing for a type not in the table; still 1).
    virtual int Configure_Encoder_Type(int type);
    virtual int Is_Supported();

    // The operations the variants perform in their own way (the others are the common ones).
    int Select_Transport(int kind) override;
    int Connect_Drive(int port, int mode, int baud, int wrapped) override;
    int Read_Station_Address(uint16_t* station) override;
    int Read_Monitor_Word(uint16_t* value) override;
    int Read_Encoder_Value(int32_t* value) override;
    int Read_Encoder_Temperature(int32_t* value) override;
    int Write_Tunnel_Block(int reg, int data, int index, int command) override;
    int Read_Tunnel_Generation(int32_t* raw, int32_t* generation) override;
    int Enable_Memory_Write() override;
    int Disable_Memory_Write() override;
    int Read_Barcode_A(std::wstring* text) override;
    int Write_Encoder_Word(int address, int value) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Wait_Tunnel_Idle() override;
    int Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage) override;
    int Read_Pages(uint16_t* words, int wordsPerPage, int firstPage, int lastPage) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Encoder_Memory_044C(int32_t* value) override;
    int Read_Temperature_Correction(int32_t* value) override;
    int Write_Encoder_Dword(int32_t value) override;
    int Write_Encoder_Word_112(int value) override;

protected:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_VelPTCL_Variant() = default;
    explicit Kvr_Vel_VelPTCL_Variant(const encfw::Encoder_Codes& codes) { codes_ = codes; }
};
