// A Nikon-protocol encoder behind a newer-generation drive. The drive side is the
// family's; the encoder side mixes the newer protocol's command words (counters,
// positions, settings, memory reads) with Nikon commands of its own for encoder words and
// registers, and adds the sine table, the identification bytes, register 234's bit 7, a
// drive function and a least-squares fit. It has no boot-loader page transfer.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Tav_Link_Model.h"

class Kvr_Vel_NikonPTCL : public Kvr_Tav_Link_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_NikonPTCL();
    explicit Kvr_Vel_NikonPTCL(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_NikonPTCL() override;

    // Memory words 0x2200 to 0x227F (values: 128).
    virtual int Read_Encoder_Block_2200(int32_t* values);
    virtual int Is_Supported();

    // The operations this class performs in its own way (the others are the common ones).
    int Enable_Memory_Write() override;
    int Disable_Memory_Write() override;
    int Read_Barcode_B(std::wstring* text) override;
    // Refused (0, nothing sent) when the text takes more than 18 bytes of the ANSI code
    // page or has a character it cannot hold.
    int Write_Barcode_B(std::wstring text) override;
    int Read_Barcode_A(std::wstring* text) override;
    int Write_Barcode_A(std::wstring text) override;
    int Read_Encoder_Word(int address, uint16_t* value) override;
    int Write_Encoder_Word(int address, int value) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Reset_Encoder_Counter_1() override;
    int Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress) override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Wait_Tunnel_Idle() override;
    int Wait_Encoder_Ready(int budgetMs) override;
    int Read_Encoder_Counter_0(int32_t* value) override;
    int Read_Encoder_Counter_1(int32_t* value) override;
    int Read_Encoder_Counter_2(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Read_Encoder_Position(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Read_Encoder_Positions(int32_t* valueA, int32_t* valueB) override;
    int Set_Encoder_Setting_FA(int value) override;
    int Clear_Table() override;
    int Set_Encoder_Setting_FE_Zero() override;
    // The sine table: 32 values (element i in encoder word 163 - i).
    int Write_Table(const int32_t* values) override;
    int Read_Table(int32_t* values) override;
    int Read_Encoder_Id(int32_t* value) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Encoder_Memory_2280(int32_t* values) override;
    int Read_Encoder_Memory_044C(int32_t* value) override;
    int Read_Temperature_Correction(int32_t* value) override;
    int Reset_Temperature_Correction() override;
    int Write_Encoder_Dword(int32_t value) override;
    // 41 values each from a 168-byte frame (second[40] lies past the frame: 0).
    int Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count) override;
    int Send_Tunnel_Command_0D() override;
    int Run_Drive_Function() override;
    int Set_Register234_Bit7() override;
    void Fit_Polynomial(int count, const double* x, const double* y, int degree, double* coefficients) override;
};
