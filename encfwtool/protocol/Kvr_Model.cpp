#include "protocol/Kvr_Model.h"

// The interface's defaults: nothing sent, failure reported.
int Kvr_Model::Enter_Boot_Mode_Fast() { return 0; }
int Kvr_Model::Prepare_Boot_Monitor_Fast() { return 0; }
int Kvr_Model::Select_Encoder_Fast(uint8_t) { return 0; }
int Kvr_Model::Check_Encoder_Link_Fast() { return 0; }
int Kvr_Model::Read_Boot_Status_Fast(uint16_t*, uint16_t*, uint8_t, int*) { return 0; }
int Kvr_Model::Write_Page_Word_Fast(uint16_t, const uint16_t*, uint16_t, uint8_t, int*) { return 0; }
int Kvr_Model::Read_Page_Words_Fast(uint16_t, const uint16_t*, uint16_t, uint16_t*, uint8_t, int*) { return 0; }
int Kvr_Model::Commit_Page_Fast(uint8_t, int*) { return 0; }
int Kvr_Model::Switch_Page_Fast(uint16_t, uint8_t, int*) { return 0; }
int Kvr_Model::Load_Page_Fast(uint8_t, int*) { return 0; }
int Kvr_Model::Enter_Boot_Mode() { return 0; }
int Kvr_Model::Prepare_Boot_Monitor() { return 0; }
int Kvr_Model::Select_Encoder(uint8_t) { return 0; }
int Kvr_Model::Check_Encoder_Link() { return 0; }
int Kvr_Model::Read_Boot_Status(uint16_t*, uint16_t*, uint8_t, int*) { return 0; }
int Kvr_Model::Write_Page_Word(uint16_t, const uint16_t*, uint16_t, uint8_t, int*) { return 0; }
int Kvr_Model::Read_Page_Words(uint16_t, const uint16_t*, uint16_t, uint16_t*, uint8_t, int*) { return 0; }
int Kvr_Model::Commit_Page(uint8_t, int*) { return 0; }
int Kvr_Model::Switch_Page(uint16_t, uint8_t, int*) { return 0; }
int Kvr_Model::Load_Page(uint8_t, int*) { return 0; }
int Kvr_Model::Select_Transport(int) { return 0; }
int Kvr_Model::Connect_Drive(int, int, int, int) { return 0; }
int Kvr_Model::Disconnect_Drive() { return 0; }
int Kvr_Model::Read_Drive_Registers(int, int, int32_t*) { return 0; }
int Kvr_Model::Send_Special_Command() { return 0; }
int Kvr_Model::Read_Station_Address(uint16_t*) { return 0; }
int Kvr_Model::Set_Station_Address(uint16_t) { return 0; }
int Kvr_Model::Read_Monitor_Byte(uint8_t*) { return 0; }
int Kvr_Model::Read_Monitor_Word(uint16_t*) { return 0; }
int Kvr_Model::Read_Drive_Version(uint16_t*) { return 0; }
int Kvr_Model::Read_Monitor_Tenths(int32_t*) { return 0; }
int Kvr_Model::Set_Drive_Scope(int32_t, int32_t) { return 0; }
int Kvr_Model::Start_Drive_Scope(int32_t) { return 0; }
int Kvr_Model::Write_DI_State(int32_t) { return 0; }
int Kvr_Model::Write_DO_State(int32_t) { return 0; }
int Kvr_Model::Read_DO_Status(uint16_t*) { return 0; }
int Kvr_Model::Write_DI_Source(int32_t) { return 0; }
int Kvr_Model::Reset_Absolute_Position() { return 0; }
int Kvr_Model::Read_Position_And_Turn(int32_t*, int32_t*, uint16_t*) { return 0; }
int Kvr_Model::Read_Position_And_Turn_Raw(int32_t*, int32_t*, uint16_t*) { return 0; }
void Kvr_Model::Convert_To_Multibyte(const std::wstring&, char*) {}
int Kvr_Model::Read_Alarm_Code(uint16_t*) { return 0; }
int Kvr_Model::Clear_Alarm() { return 0; }
int Kvr_Model::Read_Encoder_Value(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Temperature(int32_t*) { return 0; }
int Kvr_Model::Set_Encoder_Setting_02() { return 0; }
int Kvr_Model::Read_Monitor_Dword(int32_t*) { return 0; }
int Kvr_Model::Write_Drive_Register(int, int) { return 0; }
int Kvr_Model::Write_Tunnel_Block(int, int, int, int) { return 0; }
int Kvr_Model::Write_Drive_Register32(int, int32_t) { return 0; }
int Kvr_Model::Write_Station_Register32(uint8_t, int, int32_t) { return 0; }
int Kvr_Model::Read_Drive_Registers_2(int, int, int32_t*) { return 0; }
int Kvr_Model::Stop_Drive_Scope() { return 0; }
int Kvr_Model::Read_Tunnel_Generation(int32_t*, int32_t*) { return 0; }
int Kvr_Model::Enable_Memory_Write() { return 0; }
int Kvr_Model::Disable_Memory_Write() { return 0; }
int Kvr_Model::Read_Barcode_B(std::wstring*) { return 0; }
int Kvr_Model::Write_Barcode_B(std::wstring) { return 0; }
int Kvr_Model::Write_Encoder_Table(const uint16_t*) { return 0; }
int Kvr_Model::Read_Barcode_A(std::wstring*) { return 0; }
int Kvr_Model::Write_Barcode_A(std::wstring) { return 0; }
int Kvr_Model::Read_Encoder_Word(int, uint16_t*) { return 0; }
int Kvr_Model::Write_Encoder_Word(int, int) { return 0; }
int Kvr_Model::Read_Index255(uint16_t*) { return 0; }
int Kvr_Model::Set_Encoder_Setting_FE(int) { return 0; }
int Kvr_Model::Read_Encoder_Memory_8(int32_t*, int) { return 0; }
int Kvr_Model::Reset_Encoder_Counter_1() { return 0; }
int Kvr_Model::Read_Encoder_Memory_8_Short(int32_t*, int) { return 0; }
int Kvr_Model::Reserved_Op_68(int) { return 0; }
int Kvr_Model::Reserved_Op_69(int, int, int, int) { return 0; }
int Kvr_Model::Calibrate_Temperature(uint8_t*) { return 0; }
int Kvr_Model::Wait_Tunnel_Idle() { return 0; }
int Kvr_Model::Wait_Encoder_Ready(int) { return 0; }
int Kvr_Model::Read_Encoder_Counter_0(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Counter_1(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Counter_2(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Counter_3(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Position(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Position_B(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Positions(int32_t*, int32_t*) { return 0; }
int Kvr_Model::Set_Encoder_Setting_FA(int) { return 0; }
int Kvr_Model::Accept_81(int) { return 0; }
int Kvr_Model::Read_Encoder_Memory_Dump(int32_t*) { return 0; }
int Kvr_Model::Blank_Pages(int, int) { return 0; }
int Kvr_Model::Clear_Table() { return 0; }
int Kvr_Model::Blank_All_Pages() { return 0; }
int Kvr_Model::Set_Encoder_Setting_FE_Zero() { return 0; }
int Kvr_Model::Write_Pages(const uint16_t*, int, int, int) { return 0; }
int Kvr_Model::Write_Table(const int32_t*) { return 0; }
int Kvr_Model::Write_Encoder_Block_1800(const int32_t*) { return 0; }
int Kvr_Model::Write_All_Pages(const uint16_t*) { return 0; }
int Kvr_Model::Write_Pages_Verified(const uint16_t*, int, int, int) { return 0; }
int Kvr_Model::Read_Pages(uint16_t*, int, int, int) { return 0; }
int Kvr_Model::Read_Table(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Block_1800(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Id(int32_t*) { return 0; }
int Kvr_Model::Query_Encoder_Revision(int32_t*) { return 0; }
int Kvr_Model::Reset_Encoder_Counter_2() { return 0; }
int Kvr_Model::Read_Encoder_Memory_2200(int32_t*, int) { return 0; }
int Kvr_Model::Read_Encoder_Memory_2280(int32_t*) { return 0; }
int Kvr_Model::Read_Monitor_18(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Memory_044C(int32_t*) { return 0; }
int Kvr_Model::Read_Temperature_Correction(int32_t*) { return 0; }
int Kvr_Model::Set_Encoder_Setting_05(int) { return 0; }
int Kvr_Model::Reset_Temperature_Correction() { return 0; }
int Kvr_Model::Write_Encoder_Dword(int32_t) { return 0; }
int Kvr_Model::Write_Encoder_Word_112(int) { return 0; }
int Kvr_Model::Write_Encoder_Word_113(int) { return 0; }
int Kvr_Model::Read_Scope_Frame(int32_t*, int32_t*, int32_t*) { return 0; }
int Kvr_Model::Read_Scope_Values(int32_t*, int32_t*) { return 0; }
int Kvr_Model::Reserved_Op_110(int, int) { return 0; }
int Kvr_Model::Read_Ready_Bit() { return 0; }
int Kvr_Model::Store_Pages_Checked() { return 0; }
int Kvr_Model::Read_Whole_Pages(uint16_t*, int, int) { return 0; }
int Kvr_Model::Send_Encoder_Key_1() { return 0; }
int Kvr_Model::Send_Encoder_Key_2() { return 0; }
int Kvr_Model::Read_Encoder_Range(int, int, int32_t*) { return 0; }
int Kvr_Model::Write_Encoder_Range(int, int, const int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Range_Fast(int, int, int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_07A0(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_078C(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_0798(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_0828(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_0640(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_063C(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_0EC4(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_0EC8(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Parameter_0ECC(int32_t*) { return 0; }
int Kvr_Model::Read_Encoder_Memory_2448(int32_t*) { return 0; }
int Kvr_Model::Set_Encoder_Setting_04() { return 0; }
int Kvr_Model::Apply_Temperature_Correction() { return 0; }
int Kvr_Model::Read_Encoder_Parameter(int, int32_t*) { return 0; }
int Kvr_Model::Send_Tunnel_Command_0D() { return 0; }
int Kvr_Model::Run_Drive_Function() { return 0; }
int Kvr_Model::Set_Register234_Bit7() { return 0; }
void Kvr_Model::Fit_Polynomial(int, const double*, const double*, int, double*) {}
