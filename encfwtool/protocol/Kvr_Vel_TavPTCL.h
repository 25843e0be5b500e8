// The Tav-protocol encoder behind a newer-generation drive (master Vadoz_Modbus_Vel),
// reached through the drive's encoder tunnel as on the older drives, with the encoder
// boot loader's page operations as operations of its own.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Tav_Link_Model.h"

class Kvr_Vel_TavPTCL : public Kvr_Tav_Link_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_TavPTCL();
    explicit Kvr_Vel_TavPTCL(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_TavPTCL() override;

    // The boot loader's page operations, as the updater's object has them, with the
    // counted waits of every attempt as pauses.
    virtual int Spin_Enter_Boot_Mode();
    virtual int Spin_Prepare_Boot_Monitor();
    virtual int Spin_Select_Encoder(uint8_t encoderId);
    virtual int Spin_Check_Encoder_Link();
    virtual int Spin_Read_Boot_Status(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries);
    virtual int Spin_Write_Page_Word(uint16_t wordIndex, const uint16_t* image, uint16_t page, uint8_t encoderId,
                                     int* tries);
    virtual int Spin_Read_Page_Words(uint16_t pairIndex, const uint16_t* image, uint16_t page, uint16_t* readBack,
                                     uint8_t encoderId, int* tries);
    virtual int Spin_Commit_Page(uint8_t encoderId, int* tries);
    virtual int Spin_Switch_Page(uint16_t page, uint8_t encoderId, int* tries);
    virtual int Spin_Load_Page(uint8_t encoderId, int* tries);
    virtual int Read_Encoder_Revision(int32_t* revision);
    virtual int Is_Supported();
    // Pages first..last, 256 words each (words: (last - first + 1) * 256).
    virtual int Read_Page_Range(int firstPage, int lastPage, uint16_t* words);
    virtual int Reserved_Own_Op(int a, int b, int c);

    // The operations this class performs in its own way (the others are the common ones).
    int Read_Encoder_Temperature(int32_t* value) override;
    int Set_Encoder_Setting_02() override;
    int Write_Tunnel_Block(int reg, int data, int index, int command) override;
    int Write_Barcode_B(std::wstring text) override;
    int Read_Barcode_A(std::wstring* text) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress) override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Wait_Encoder_Ready(int budgetMs) override;
    int Read_Encoder_Counter_0(int32_t* value) override;
    int Read_Encoder_Counter_1(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Read_Encoder_Position(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Read_Encoder_Positions(int32_t* valueA, int32_t* valueB) override;
    int Set_Encoder_Setting_FA(int value) override;
    int Write_Table(const int32_t* values) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Encoder_Memory_2200(int32_t* values, int count) override;
    int Read_Monitor_18(int32_t* value) override;
    int Read_Temperature_Correction(int32_t* value) override;
    int Set_Encoder_Setting_05(int value) override;
    int Send_Encoder_Key_1() override;
    int Send_Encoder_Key_2() override;
    int Read_Encoder_Parameter_0EC4(int32_t* value) override;
    int Read_Encoder_Parameter_0EC8(int32_t* value) override;
    int Read_Encoder_Parameter_0ECC(int32_t* value) override;
    int Read_Encoder_Memory_2448(int32_t* value) override;
    int Set_Encoder_Setting_04() override;
    int Apply_Temperature_Correction() override;

private:
    int key_command(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t resultSpin, uint32_t resultPause,
                    bool checkIndex);
};
