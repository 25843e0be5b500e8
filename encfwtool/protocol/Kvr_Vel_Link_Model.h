// What the encoder classes behind a newer-generation drive's Vel link have in common: the
// drive's master, the guard settings, and the operations they all perform alike. The
// ordinary Vel-protocol class and the variants' class derive from this one and override
// only what they do in their own way.
//
// The guard codes and boot-loader keys come from the settings module (encfwtool.ini); the
// object only keeps a copy and never shows, writes or traces a value.
#pragma once
#include "modbus/Vadoz_Modbus.h"
#include "protocol/Kvr_Model.h"
#include "protocol/Vel_Ops.h"
#include "settings/Encoder_Codes.h"

#include <memory>

class Kvr_Vel_Link_Model : public virtual Kvr_Model {
public:
    // The guard codes and keys the operations send.
    void Set_Codes(const encfw::Encoder_Codes& codes) { codes_ = codes; }
    // The master in use (tests look at its port).
    Vadoz_Modbus& Master() { return *master_; }

    int Disconnect_Drive() override;
    int Read_Drive_Registers(int start, int count, int32_t* values) override;
    int Send_Special_Command() override;
    int Set_Station_Address(uint16_t station) override;
    int Read_Monitor_Byte(uint8_t* value) override;
    int Read_Drive_Version(uint16_t* version) override;
    int Read_Monitor_Tenths(int32_t* value) override;
    int Set_Drive_Scope(int32_t a, int32_t b) override;
    int Start_Drive_Scope(int32_t value) override;
    int Write_DI_State(int32_t value) override;
    int Write_DO_State(int32_t value) override;
    int Read_DO_Status(uint16_t* status) override;
    int Write_DI_Source(int32_t value) override;
    int Reset_Absolute_Position() override;
    // Writes at most text.size() + 1 bytes: whole characters of the ANSI code page, then a
    // zero, so a buffer of that size never overflows whatever the characters.
    void Convert_To_Multibyte(const std::wstring& text, char* buffer) override;
    int Read_Alarm_Code(uint16_t* alarm) override;
    int Clear_Alarm() override;
    int Read_Monitor_Dword(int32_t* value) override;
    int Write_Drive_Register(int reg, int value) override;
    int Write_Station_Register32(uint8_t station, int reg, int32_t value) override;
    int Read_Drive_Registers_2(int start, int count, int32_t* values) override;
    int Stop_Drive_Scope() override;
    int Read_Barcode_B(std::wstring* text) override;
    // The barcode writes refuse (0, nothing sent) a text that the ANSI code page cannot
    // hold or whose bytes exceed the 18 that nine words keep.
    int Write_Barcode_B(std::wstring text) override;
    int Write_Encoder_Table(const uint16_t* words) override;
    int Write_Barcode_A(std::wstring text) override;
    int Read_Encoder_Word(int address, uint16_t* value) override;
    int Read_Index255(uint16_t* value) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Reset_Encoder_Counter_1() override;
    int Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress) override;
    int Wait_Encoder_Ready(int budgetMs) override;
    int Read_Encoder_Counter_2(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Read_Encoder_Position(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Read_Encoder_Positions(int32_t* valueA, int32_t* valueB) override;
    int Set_Encoder_Setting_FA(int value) override;
    int Accept_81(int a) override;
    int Clear_Table() override;
    int Set_Encoder_Setting_FE_Zero() override;
    int Read_Encoder_Id(int32_t* value) override;
    int Read_Encoder_Memory_2280(int32_t* values) override;
    int Reset_Temperature_Correction() override;
    int Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count) override;

protected:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_Link_Model();

    encfw::vel::Link link() { return {*this, *master_, codes_}; }

    std::shared_ptr<Vadoz_Modbus_Port> master_;
    encfw::Encoder_Codes codes_;
};
