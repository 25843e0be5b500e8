// The encoder protocol object the firmware update uses: a newer-generation drive with a
// Vel-protocol encoder behind it. It implements the drive link, register and tunnel
// operations and the boot loader's page transfer.
//
// The guard codes and boot-loader keys come from the settings module (encfwtool.ini); the
// object only keeps a copy and never shows, writes or traces a value.
#pragma once
#include "protocol/Kvr_Vel_Link_Model.h"

class Kvr_Vel_VelPTCL : public Kvr_Vel_Link_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_VelPTCL();
    explicit Kvr_Vel_VelPTCL(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_VelPTCL() override;

    // The class's own operations, in this order after the destructor.
    // Command 0x60: (0xFE2C & 0xFF) * 65536 + 0xFE2E; always 1.
    virtual int Read_Encoder_Revision(int32_t* revision);
    virtual int Is_Supported();

    // A descriptor whose readability ends the master's port reads at once (a stop request);
    // kept for the masters Select_Transport makes. -1: none.
    void Set_Wake_Fd(int fd);

    int Enter_Boot_Mode_Fast() override;
    int Prepare_Boot_Monitor_Fast() override;
    int Select_Encoder_Fast(uint8_t encoderId) override;
    int Check_Encoder_Link_Fast() override;
    int Read_Boot_Status_Fast(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries) override;
    int Write_Page_Word_Fast(uint16_t wordIndex, const uint16_t* image, uint16_t page, uint8_t encoderId,
                             int* tries) override;
    int Read_Page_Words_Fast(uint16_t pairIndex, const uint16_t* image, uint16_t page, uint16_t* readBack,
                             uint8_t encoderId, int* tries) override;
    int Commit_Page_Fast(uint8_t encoderId, int* tries) override;
    int Switch_Page_Fast(uint16_t page, uint8_t encoderId, int* tries) override;
    int Load_Page_Fast(uint8_t encoderId, int* tries) override;
    int Enter_Boot_Mode() override;
    int Prepare_Boot_Monitor() override;
    int Select_Encoder(uint8_t encoderId) override;
    int Check_Encoder_Link() override;
    int Read_Boot_Status(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries) override;
    int Write_Page_Word(uint16_t wordIndex, const uint16_t* image, uint16_t page, uint8_t encoderId,
                        int* tries) override;
    int Read_Page_Words(uint16_t pairIndex, const uint16_t* image, uint16_t page, uint16_t* readBack,
                        uint8_t encoderId, int* tries) override;
    int Commit_Page(uint8_t encoderId, int* tries) override;
    int Switch_Page(uint16_t page, uint8_t encoderId, int* tries) override;
    int Load_Page(uint8_t encoderId, int* tries) override;

    int Select_Transport(int kind) override;
    int Connect_Drive(int port, int mode, int baud, int wrapped) override;
    int Read_Station_Address(uint16_t* station) override;
    int Read_Monitor_Word(uint16_t* value) override;
    int Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status) override;
    int Read_Position_And_Turn_Raw(int32_t* valueB, int32_t* valueA, uint16_t* status) override;
    int Read_Encoder_Value(int32_t* value) override;
    int Read_Encoder_Temperature(int32_t* value) override;
    int Set_Encoder_Setting_02() override;
    int Write_Tunnel_Block(int reg, int data, int index, int command) override;
    int Wait_Tunnel_Idle() override;

    // The encoder's ordinary commands. Operations that need a guard value (the memory
    // write key, the calibration and correction keys, the encoder keys) send nothing and
    // return 0 when it is not set.
    int Read_Tunnel_Generation(int32_t* raw, int32_t* generation) override;
    int Enable_Memory_Write() override;
    int Disable_Memory_Write() override;
    int Read_Barcode_A(std::wstring* text) override;
    int Write_Encoder_Word(int address, int value) override;
    int Set_Encoder_Setting_FE(int value) override;
    int Calibrate_Temperature(uint8_t* step) override;
    int Read_Encoder_Counter_0(int32_t* value) override;
    int Read_Encoder_Counter_1(int32_t* value) override;
    int Read_Encoder_Memory_Dump(int32_t* values) override;
    int Write_Table(const int32_t* values) override;
    int Write_Encoder_Block_1800(const int32_t* values) override;
    int Read_Table(int32_t* values) override;
    int Read_Encoder_Block_1800(int32_t* values) override;
    int Reset_Encoder_Counter_2() override;
    int Read_Encoder_Memory_2200(int32_t* values, int count) override;
    int Read_Monitor_18(int32_t* value) override;
    int Read_Encoder_Memory_044C(int32_t* value) override;
    int Read_Temperature_Correction(int32_t* value) override;
    int Set_Encoder_Setting_05(int value) override;
    int Write_Encoder_Dword(int32_t value) override;
    int Write_Encoder_Word_112(int value) override;
    int Write_Encoder_Word_113(int value) override;
    int Send_Encoder_Key_1() override;
    int Send_Encoder_Key_2() override;
    int Read_Encoder_Range(int firstBlock, int lastBlock, int32_t* values) override;
    int Write_Encoder_Range(int firstBlock, int wordCount, const int32_t* values) override;
    int Read_Encoder_Range_Fast(int firstBlock, int lastBlock, int32_t* values) override;
    int Read_Encoder_Parameter_07A0(int32_t* value) override;
    int Read_Encoder_Parameter_078C(int32_t* value) override;
    int Read_Encoder_Parameter_0798(int32_t* value) override;
    int Read_Encoder_Parameter_0EC4(int32_t* value) override;
    int Read_Encoder_Parameter_0EC8(int32_t* value) override;
    int Read_Encoder_Parameter_0ECC(int32_t* value) override;
    int Read_Encoder_Memory_2448(int32_t* value) override;
    int Set_Encoder_Setting_04() override;
    int Apply_Temperature_Correction() override;
    int Read_Encoder_Parameter(int address, int32_t* value) override;

private:
    int wr(int reg, int value);
    int rd(int reg, int count, int32_t* values);
    int idf1_key(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t ackPause, bool checkIndex,
                 uint32_t resultPause);
    int idf1_key_fast(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t ackPause, bool checkIndex);
    uint16_t code(encfw::Code_Role role, size_t i = 0) const;

    int wakeFd_ = -1;
};
