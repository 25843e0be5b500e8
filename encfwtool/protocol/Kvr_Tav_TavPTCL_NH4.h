// The NH4 variant of the Tav-protocol encoder behind an older-generation drive: the Tav
// tunnel with the encoder's paged memory (pages of 256 words blanked, written with a
// confirmation per word, read and stored). It starts on a newer-generation master;
// Select_Transport (2) gives it the older drive's.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Tav_Link_Model.h"

class Kvr_Tav_TavPTCL_NH4 : public Kvr_Tav_Link_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Tav_TavPTCL_NH4();
    explicit Kvr_Tav_TavPTCL_NH4(const encfw::Encoder_Codes& codes);
    ~Kvr_Tav_TavPTCL_NH4() override;

    virtual int Is_Supported();
    // Pages first..last, 256 words each (words: (last - first + 1) * 256).
    virtual int Read_Pages_Retry(int firstPage, int lastPage, uint16_t* words);

    // One read of the acknowledge pair: 1 when both words are 0.
    int Is_Ack_Clear();

    // The operations this class performs in its own way (the others are the common ones).
    int Connect_Drive(int port, int mode, int baud, int wrapped) override;
    int Write_Tunnel_Block(int reg, int data, int index, int command) override;
    int Write_Drive_Register32(int reg, int32_t value) override;
    int Disable_Memory_Write() override;
    int Read_Barcode_B(std::wstring* text) override;
    int Write_Barcode_B(std::wstring text) override;
    int Write_Barcode_A(std::wstring text) override;
    int Read_Encoder_Word(int address, uint16_t* value) override;
    int Write_Encoder_Word(int address, int value) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Reset_Encoder_Counter_1() override;
    int Wait_Tunnel_Idle() override;
    int Read_Encoder_Counter_0(int32_t* value) override;
    int Read_Encoder_Counter_1(int32_t* value) override;
    int Read_Encoder_Counter_2(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Blank_Pages(int firstPage, int lastPage) override;
    int Clear_Table() override;
    int Blank_All_Pages() override;
    int Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage) override;
    int Write_All_Pages(const uint16_t* words) override;
    int Read_Table(int32_t* values) override;
    int Read_Encoder_Id(int32_t* value) override;
    int Read_Scope_Values(int32_t* values, int32_t* count) override;
    int Read_Ready_Bit() override;
    int Store_Pages_Checked() override;
    int Read_Whole_Pages(uint16_t* words, int firstPage, int lastPage) override;
};
