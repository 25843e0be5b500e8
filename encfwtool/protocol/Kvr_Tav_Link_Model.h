// What the Tav-tunnel encoder classes have in common: the link to the drive (its master,
// the guard settings) and the operations most of them perform alike. Each class derives
// from this one and overrides only the operations its protocol or variant does in its own
// way; an operation none of them shares stays at the interface's default.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Model.h"
#include "protocol/Tav_Link.h"

class Kvr_Tav_Link_Model : public virtual Kvr_Model {
public:
    void Set_Codes(const encfw::Encoder_Codes& codes) { link_.codes = codes; }
    Vadoz_Modbus& Master() { return link_.m(); }

    int Select_Transport(int kind) override;
    int Connect_Drive(int port, int mode, int baud, int wrapped) override;
    int Disconnect_Drive() override;
    int Read_Drive_Registers(int start, int count, int32_t* values) override;
    int Send_Special_Command() override;
    int Read_Station_Address(uint16_t* station) override;
    int Set_Station_Address(uint16_t station) override;
    int Read_Monitor_Byte(uint8_t* value) override;
    int Read_Monitor_Word(uint16_t* value) override;
    int Read_Drive_Version(uint16_t* version) override;
    int Read_Monitor_Tenths(int32_t* value) override;
    int Set_Drive_Scope(int32_t a, int32_t b) override;
    int Start_Drive_Scope(int32_t value) override;
    int Write_DI_State(int32_t value) override;
    int Write_DO_State(int32_t value) override;
    int Read_DO_Status(uint16_t* status) override;
    int Write_DI_Source(int32_t value) override;
    int Reset_Absolute_Position() override;
    int Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status) override;
    void Convert_To_Multibyte(const std::wstring& text, char* buffer) override;
    int Read_Alarm_Code(uint16_t* alarm) override;
    int Clear_Alarm() override;
    int Read_Encoder_Value(int32_t* value) override;
    int Read_Encoder_Temperature(int32_t* value) override;
    int Read_Monitor_Dword(int32_t* value) override;
    int Write_Drive_Register(int reg, int value) override;
    int Write_Tunnel_Block(int reg, int data, int index, int command) override;
    int Write_Station_Register32(uint8_t station, int reg, int32_t value) override;
    int Read_Drive_Registers_2(int start, int count, int32_t* values) override;
    int Stop_Drive_Scope() override;
    int Read_Tunnel_Generation(int32_t* raw, int32_t* generation) override;
    int Enable_Memory_Write() override;
    int Disable_Memory_Write() override;
    int Read_Barcode_B(std::wstring* text) override;
    int Write_Barcode_B(std::wstring text) override;
    int Write_Encoder_Table(const uint16_t* words) override;
    int Read_Barcode_A(std::wstring* text) override;
    int Write_Barcode_A(std::wstring text) override;
    int Read_Encoder_Word(int address, uint16_t* value) override;
    int Write_Encoder_Word(int address, int value) override;
    int Read_Index255(uint16_t* value) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Reset_Encoder_Counter_1() override;
    int Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress) override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Wait_Tunnel_Idle() override;
    int Wait_Encoder_Ready(int budgetMs) override;
    int Read_Encoder_Counter_2(int32_t* value) override;
    int Read_Encoder_Position(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Read_Encoder_Positions(int32_t* valueA, int32_t* valueB) override;
    int Set_Encoder_Setting_FA(int value) override;
    int Accept_81(int a) override;
    int Clear_Table() override;
    int Set_Encoder_Setting_FE_Zero() override;
    int Read_Table(int32_t* values) override;
    int Read_Encoder_Id(int32_t* value) override;
    int Read_Encoder_Memory_2280(int32_t* values) override;
    int Read_Encoder_Memory_044C(int32_t* value) override;
    int Read_Temperature_Correction(int32_t* value) override;
    int Reset_Temperature_Correction() override;
    int Write_Encoder_Dword(int32_t value) override;
    int Write_Encoder_Word_112(int value) override;
    int Write_Encoder_Word_113(int value) override;
    // 32 values each from a 136-byte frame.
    int Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count) override;

protected:
    // older: the link of an older-generation drive (its master), else a newer one's.
    explicit Kvr_Tav_Link_Model(bool older) : link_(older) {}

    encfw::tav::Link link_;
};
