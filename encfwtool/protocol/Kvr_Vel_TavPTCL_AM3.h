// The AM3 variant of the Tav-protocol encoder behind a newer-generation drive: the newer
// drive's Tav tunnel with the encoder's data at other parameters, a page blank, the
// revision query and six parameter reads, and the calibration in the newer command
// words. It offers no boot-loader operations.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Tav_Link_Model.h"

class Kvr_Vel_TavPTCL_AM3 : public Kvr_Tav_Link_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_TavPTCL_AM3();
    explicit Kvr_Vel_TavPTCL_AM3(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_TavPTCL_AM3() override;

    // Page 0x22, words 0 to 127 as the registers read (values: 128).
    virtual int Read_Encoder_Block_2200(int32_t* values);
    virtual int Is_Supported();
    // Pages first..last, 256 words each (words: (last - first + 1) * 256).
    virtual int Read_Pages_Retry(int firstPage, int lastPage, uint16_t* words);

    // The operations this class performs in its own way (the others are the common ones).
    int Read_Encoder_Temperature(int32_t* value) override;
    int Set_Encoder_Setting_02() override;
    int Enable_Memory_Write() override;
    int Write_Barcode_B(std::wstring text) override;
    int Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress) override;
    int Read_Encoder_Counter_0(int32_t* value) override;
    int Read_Encoder_Counter_1(int32_t* value) override;
    int Read_Encoder_Counter_2(int32_t* value) override;
    int Read_Encoder_Position(int32_t* value) override;
    int Read_Encoder_Position_B(int32_t* value) override;
    int Read_Encoder_Positions(int32_t* valueA, int32_t* valueB) override;
    int Set_Encoder_Setting_FE_Zero() override;
    int Write_Table(const int32_t* values) override;
    int Query_Encoder_Revision(int32_t* value) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Monitor_18(int32_t* value) override;
    int Set_Encoder_Setting_05(int value) override;
    int Send_Encoder_Key_1() override;
    int Send_Encoder_Key_2() override;
    int Read_Encoder_Parameter_07A0(int32_t* value) override;
    int Read_Encoder_Parameter_078C(int32_t* value) override;
    int Read_Encoder_Parameter_0798(int32_t* value) override;
    int Read_Encoder_Parameter_0828(int32_t* value) override;
    int Read_Encoder_Parameter_0640(int32_t* value) override;
    int Read_Encoder_Parameter_063C(int32_t* value) override;
    int Read_Encoder_Parameter_0EC4(int32_t* value) override;
    int Read_Encoder_Parameter_0EC8(int32_t* value) override;
    int Read_Encoder_Parameter_0ECC(int32_t* value) override;

private:
    // The addresses operations 119 to 121 read; fixed for the object's life.
    uint32_t parameter1_ = 0x0850, parameter2_ = 0x0830, parameter3_ = 0x0844;
};
