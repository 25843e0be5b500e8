// The RHM variant of the Tav-protocol encoder behind a newer-generation drive: the newer
// drive's Tav tunnel with a 64-word signed table in page 0x10, several older-drive forms,
// the calibration in the newer command words, and an own operation that sets up and
// starts the drive's scope. It offers no boot-loader operations.
//
// The guard values come from the settings module (encfwtool.ini); the object keeps a copy
// and never shows, writes or traces one. An operation whose setting is missing sends
// nothing and returns 0.
#pragma once
#include "protocol/Kvr_Tav_Link_Model.h"

class Kvr_Vel_TavPTCL_RHM : public Kvr_Tav_Link_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_TavPTCL_RHM();
    explicit Kvr_Vel_TavPTCL_RHM(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_TavPTCL_RHM() override;

    // Page 0x22, words 0 to 127 as the registers read (values: 128).
    virtual int Read_Encoder_Block_2200(int32_t* values);
    // Sets up and starts the drive's scope and leaves it so; only `error` is used: 24 when
    // the set-up failed, 25 when the start failed (untouched on success).
    virtual int Start_Scope(int a, int b, int c, int* error, int e);

    // The operations this class performs in its own way (the others are the common ones).
    int Send_Special_Command() override;
    int Write_Barcode_A(std::wstring text) override;
    int Read_Encoder_Memory_8(int32_t* values, int firstAddress) override;
    int Reset_Encoder_Counter_1() override;
    int Read_Encoder_Counter_0(int32_t* value) override;
    int Read_Encoder_Counter_1(int32_t* value) override;
    int Read_Encoder_Counter_3(int32_t* value) override;
    int Clear_Table() override;
    int Write_Table(const int32_t* values) override;
    int Read_Table(int32_t* values) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Temperature_Correction(int32_t* value) override;
};
