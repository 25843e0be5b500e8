// The encoder protocol object the firmware update uses: a newer-generation drive with a
// Vel-protocol encoder behind it. It implements the drive link, register and tunnel
// operations and the boot loader's page transfer.
//
// The guard codes and boot-loader keys come from the settings module (encfwtool.ini); the
// object only keeps a copy and never shows, writes or traces a value.
#pragma once
#include "modbus/Vadoz_Modbus.h"
#include "protocol/Kvr_Model.h"
#include "settings/Encoder_Codes.h"

#include <memory>

class Kvr_Vel_VelPTCL : public virtual Kvr_Model {
public:
    // Builds a newer-generation master; nothing is sent and no port opened.
    Kvr_Vel_VelPTCL();
    explicit Kvr_Vel_VelPTCL(const encfw::Encoder_Codes& codes);
    ~Kvr_Vel_VelPTCL() override;

    // The guard codes and keys the operations send.
    void Set_Codes(const encfw::Encoder_Codes& codes) { codes_ = codes; }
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
    int Read_Position_And_Turn_Raw(int32_t* valueB, int32_t* valueA, uint16_t* status) override;
    // Writes at most text.size() + 1 bytes: whole characters of the ANSI code page, then a
    // zero, so a buffer of that size never overflows whatever the characters.
    void Convert_To_Multibyte(const std::wstring& text, char* buffer) override;
    int Read_Alarm_Code(uint16_t* alarm) override;
    int Clear_Alarm() override;
    int Read_Encoder_Value(int32_t* value) override;
    int Read_Encoder_Temperature(int32_t* value) override;
    int Set_Encoder_Setting_02() override;
    int Read_Monitor_Dword(int32_t* value) override;
    int Write_Drive_Register(int reg, int value) override;
    int Write_Tunnel_Block(int reg, int data, int index, int command) override;
    int Write_Station_Register32(uint8_t station, int reg, int32_t value) override;
    int Read_Drive_Registers_2(int start, int count, int32_t* values) override;
    int Stop_Drive_Scope() override;
    int Wait_Tunnel_Idle() override;
    int Wait_Encoder_Ready(int budgetMs) override;

    // The master in use (tests look at its port).
    Vadoz_Modbus& Master() { return *master_; }

private:
    int wr(int reg, int value);
    int rd(int reg, int count, int32_t* values);
    int monitor_read(int item, bool afterIdle, int32_t words[2]);
    int position_head(uint16_t* status);
    int idf1_key(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t ackPause, bool checkIndex,
                 uint32_t resultPause);
    int idf1_key_fast(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t ackPause, bool checkIndex);
    uint16_t code(encfw::Code_Role role, size_t i = 0) const;

    std::shared_ptr<Vadoz_Modbus> master_;
    Vadoz_Modbus_Port* port_ = nullptr;   // the same master, for its port
    encfw::Encoder_Codes codes_;
    int wakeFd_ = -1;
};
