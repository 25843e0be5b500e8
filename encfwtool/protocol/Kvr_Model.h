// The encoder protocol interface: every exchange with an absolute encoder's ASIC goes
// through one object of this interface, which hides the drive generation and the encoder
// protocol at the other end. The operations keep their fixed order and numbers (shown in
// the comments); a class implements what fits its pairing and keeps the default for the
// rest.
//
// Defaults take their arguments, send nothing and return 0 (Convert_To_Multibyte and
// Fit_Polynomial do nothing), so an operation a class lacks reads as a failure.
//
// Conventions: 1 is done, 0 failed; pointer arguments are outputs; nothing throws, shows
// or logs. Encoder ids are 0 to 15; page and word indexes are 16-bit, ids 8-bit; "tries"
// receives the number of the attempt under way (0 first).
//
// Caller arrays carry no length: each operation's comment below states how many elements
// it needs, from its arguments where they set it, else the most that any class uses.
// Nothing read from the drive changes how much is written.
#pragma once
#include "public/general/ConvertTool.h"
#include "public/general/MathTool.h"
#include "public/general/PublicTool.h"

#include <cstdint>
#include <string>

class Kvr_Model {
public:
    Kvr_Model() = default;
    // Deleting an object through the interface destroys it whole.
    virtual ~Kvr_Model() = default;
    Kvr_Model(const Kvr_Model&) = delete;
    Kvr_Model& operator=(const Kvr_Model&) = delete;

    /*   0 */ virtual int Enter_Boot_Mode_Fast();
    /*   1 */ virtual int Prepare_Boot_Monitor_Fast();
    /*   2 */ virtual int Select_Encoder_Fast(uint8_t encoderId);
    /*   3 */ virtual int Check_Encoder_Link_Fast();
    /*   4 */ virtual int Read_Boot_Status_Fast(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries);
    /*   5 */ virtual int Write_Page_Word_Fast(uint16_t wordIndex, const uint16_t* image, uint16_t page, uint8_t encoderId, int* tries);   // image: 20,480 words (ten pages of 2,048)
    /*   6 */ virtual int Read_Page_Words_Fast(uint16_t pairIndex, const uint16_t* image, uint16_t page, uint16_t* readBack, uint8_t encoderId, int* tries);   // image and readBack: 20,480 words each
    /*   7 */ virtual int Commit_Page_Fast(uint8_t encoderId, int* tries);
    /*   8 */ virtual int Switch_Page_Fast(uint16_t page, uint8_t encoderId, int* tries);
    /*   9 */ virtual int Load_Page_Fast(uint8_t encoderId, int* tries);
    /*  10 */ virtual int Enter_Boot_Mode();
    /*  11 */ virtual int Prepare_Boot_Monitor();
    /*  12 */ virtual int Select_Encoder(uint8_t encoderId);
    /*  13 */ virtual int Check_Encoder_Link();
    /*  14 */ virtual int Read_Boot_Status(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries);
    /*  15 */ virtual int Write_Page_Word(uint16_t wordIndex, const uint16_t* image, uint16_t page, uint8_t encoderId, int* tries);   // image: 20,480 words (ten pages of 2,048)
    /*  16 */ virtual int Read_Page_Words(uint16_t pairIndex, const uint16_t* image, uint16_t page, uint16_t* readBack, uint8_t encoderId, int* tries);   // image and readBack: 20,480 words each
    /*  17 */ virtual int Commit_Page(uint8_t encoderId, int* tries);
    /*  18 */ virtual int Switch_Page(uint16_t page, uint8_t encoderId, int* tries);
    /*  19 */ virtual int Load_Page(uint8_t encoderId, int* tries);
    /*  20 */ virtual int Select_Transport(int kind);
    /*  21 */ virtual int Connect_Drive(int port, int mode, int baud, int wrapped);
    /*  22 */ virtual int Disconnect_Drive();
    /*  23 */ virtual int Read_Drive_Registers(int start, int count, int32_t* values);   // values: count elements
    /*  24 */ virtual int Send_Special_Command();
    /*  25 */ virtual int Read_Station_Address(uint16_t* station);
    /*  26 */ virtual int Set_Station_Address(uint16_t station);
    /*  27 */ virtual int Read_Monitor_Byte(uint8_t* value);
    /*  28 */ virtual int Read_Monitor_Word(uint16_t* value);
    /*  29 */ virtual int Read_Drive_Version(uint16_t* version);
    /*  30 */ virtual int Read_Monitor_Tenths(int32_t* value);
    /*  31 */ virtual int Set_Drive_Scope(int32_t a, int32_t b);
    /*  32 */ virtual int Start_Drive_Scope(int32_t value);
    /*  33 */ virtual int Write_DI_State(int32_t value);
    /*  34 */ virtual int Write_DO_State(int32_t value);
    /*  35 */ virtual int Read_DO_Status(uint16_t* status);
    /*  36 */ virtual int Write_DI_Source(int32_t value);
    /*  37 */ virtual int Reset_Absolute_Position();
    /*  38 */ virtual int Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status);
    /*  39 */ virtual int Read_Position_And_Turn_Raw(int32_t* valueB, int32_t* valueA, uint16_t* status);
    /*  40 */ virtual void Convert_To_Multibyte(const std::wstring& text, char* buffer);   // buffer: text.size() + 1 bytes
    /*  41 */ virtual int Read_Alarm_Code(uint16_t* alarm);
    /*  42 */ virtual int Clear_Alarm();
    /*  43 */ virtual int Read_Encoder_Value(int32_t* value);
    /*  44 */ virtual int Read_Encoder_Temperature(int32_t* value);
    /*  45 */ virtual int Set_Encoder_Setting_02();
    /*  46 */ virtual int Read_Monitor_Dword(int32_t* value);
    /*  47 */ virtual int Write_Drive_Register(int reg, int value);
    /*  48 */ virtual int Write_Tunnel_Block(int reg, int data, int index, int command);
    /*  49 */ virtual int Write_Drive_Register32(int reg, int32_t value);
    /*  50 */ virtual int Write_Station_Register32(uint8_t station, int reg, int32_t value);
    /*  51 */ virtual int Read_Drive_Registers_2(int start, int count, int32_t* values);   // values: count elements
    /*  52 */ virtual int Stop_Drive_Scope();
    /*  53 */ virtual int Read_Tunnel_Generation(int32_t* raw, int32_t* generation);
    /*  54 */ virtual int Enable_Memory_Write();
    /*  55 */ virtual int Disable_Memory_Write();
    /*  56 */ virtual int Read_Barcode_B(std::wstring* text);
    /*  57 */ virtual int Write_Barcode_B(std::wstring text);
    /*  58 */ virtual int Write_Encoder_Table(const uint16_t* words);   // words: 128
    /*  59 */ virtual int Read_Barcode_A(std::wstring* text);
    /*  60 */ virtual int Write_Barcode_A(std::wstring text);
    /*  61 */ virtual int Read_Encoder_Word(int address, uint16_t* value);
    /*  62 */ virtual int Write_Encoder_Word(int address, int value);
    /*  63 */ virtual int Read_Index255(uint16_t* value);
    /*  64 */ virtual int Set_Encoder_Setting_FE(int value);
    /*  65 */ virtual int Read_Encoder_Memory_8(int32_t* values, int firstAddress);   // values: 8
    /*  66 */ virtual int Reset_Encoder_Counter_1();
    /*  67 */ virtual int Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress);   // values: 8
    /*  68 */ virtual int Reserved_Op_68(int a);
    /*  69 */ virtual int Reserved_Op_69(int a, int b, int c, int d);
    /*  70 */ virtual int Calibrate_Temperature(uint8_t* step);
    /*  71 */ virtual int Wait_Tunnel_Idle();
    /*  72 */ virtual int Wait_Encoder_Ready(int budgetMs);
    /*  73 */ virtual int Read_Encoder_Counter_0(int32_t* value);
    /*  74 */ virtual int Read_Encoder_Counter_1(int32_t* value);
    /*  75 */ virtual int Read_Encoder_Counter_2(int32_t* value);
    /*  76 */ virtual int Read_Encoder_Counter_3(int32_t* value);
    /*  77 */ virtual int Read_Encoder_Position(int32_t* value);
    /*  78 */ virtual int Read_Encoder_Position_B(int32_t* value);
    /*  79 */ virtual int Read_Encoder_Positions(int32_t* valueA, int32_t* valueB);
    /*  80 */ virtual int Set_Encoder_Setting_FA(int value);
    /*  81 */ virtual int Accept_81(int a);
    /*  82 */ virtual int Read_Encoder_Memory_Dump(int32_t* values);   // values: 3,072
    /*  83 */ virtual int Blank_Pages(int firstPage, int lastPage);
    /*  84 */ virtual int Clear_Table();
    /*  85 */ virtual int Blank_All_Pages();
    /*  86 */ virtual int Set_Encoder_Setting_FE_Zero();
    /*  87 */ virtual int Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage);   // words: wordsPerPage x (lastPage - firstPage + 1)
    /*  88 */ virtual int Write_Table(const int32_t* values);   // values: 64
    /*  89 */ virtual int Write_Encoder_Block_1800(const int32_t* values);   // values: 128
    /*  90 */ virtual int Write_All_Pages(const uint16_t* words);   // words: 2,048 (8 pages of 256)
    /*  91 */ virtual int Write_Pages_Verified(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage);   // words: wordsPerPage x (lastPage + 1): page p takes words[p x wordsPerPage + j]
    /*  92 */ virtual int Read_Pages(uint16_t* words, int wordsPerPage, int firstPage, int lastPage);   // words: wordsPerPage x (lastPage - firstPage + 1)
    /*  93 */ virtual int Read_Table(int32_t* values);   // values: 2,048
    /*  94 */ virtual int Read_Encoder_Block_1800(int32_t* values);   // values: 128
    /*  95 */ virtual int Read_Encoder_Id(int32_t* value);
    /*  96 */ virtual int Query_Encoder_Revision(int32_t* value);
    /*  97 */ virtual int Reset_Encoder_Counter_2();
    /*  98 */ virtual int Read_Encoder_Memory_2200(int32_t* values, int count);   // values: count elements
    /*  99 */ virtual int Read_Encoder_Memory_2280(int32_t* values);   // values: 8
    /* 100 */ virtual int Read_Monitor_18(int32_t* value);
    /* 101 */ virtual int Read_Encoder_Memory_044C(int32_t* value);
    /* 102 */ virtual int Read_Temperature_Correction(int32_t* value);
    /* 103 */ virtual int Set_Encoder_Setting_05(int value);
    /* 104 */ virtual int Reset_Temperature_Correction();
    /* 105 */ virtual int Write_Encoder_Dword(int32_t value);
    /* 106 */ virtual int Write_Encoder_Word_112(int value);
    /* 107 */ virtual int Write_Encoder_Word_113(int value);
    /* 108 */ virtual int Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count);   // first and second: 41 each
    /* 109 */ virtual int Read_Scope_Values(int32_t* values, int32_t* count);   // values: 32
    /* 110 */ virtual int Reserved_Op_110(int a, int b);
    /* 111 */ virtual int Read_Ready_Bit();
    /* 112 */ virtual int Store_Pages_Checked();
    /* 113 */ virtual int Read_Whole_Pages(uint16_t* words, int firstPage, int lastPage);   // words: 256 x (lastPage - firstPage + 1)
    /* 114 */ virtual int Send_Encoder_Key_1();
    /* 115 */ virtual int Send_Encoder_Key_2();
    /* 116 */ virtual int Read_Encoder_Range(int firstBlock, int lastBlock, int32_t* values);   // values: 256 x (lastBlock - firstBlock + 1)
    /* 117 */ virtual int Write_Encoder_Range(int firstBlock, int wordCount, const int32_t* values);   // values: wordCount + 1 (the last word number, counted from 0)
    /* 118 */ virtual int Read_Encoder_Range_Fast(int firstBlock, int lastBlock, int32_t* values);   // values: 256 x (lastBlock - firstBlock + 1)
    /* 119 */ virtual int Read_Encoder_Parameter_07A0(int32_t* value);
    /* 120 */ virtual int Read_Encoder_Parameter_078C(int32_t* value);
    /* 121 */ virtual int Read_Encoder_Parameter_0798(int32_t* value);
    /* 122 */ virtual int Read_Encoder_Parameter_0828(int32_t* value);
    /* 123 */ virtual int Read_Encoder_Parameter_0640(int32_t* value);
    /* 124 */ virtual int Read_Encoder_Parameter_063C(int32_t* value);
    /* 125 */ virtual int Read_Encoder_Parameter_0EC4(int32_t* value);
    /* 126 */ virtual int Read_Encoder_Parameter_0EC8(int32_t* value);
    /* 127 */ virtual int Read_Encoder_Parameter_0ECC(int32_t* value);
    /* 128 */ virtual int Read_Encoder_Memory_2448(int32_t* value);
    /* 129 */ virtual int Set_Encoder_Setting_04();
    /* 130 */ virtual int Apply_Temperature_Correction();
    /* 131 */ virtual int Read_Encoder_Parameter(int address, int32_t* value);
    /* 132 */ virtual int Send_Tunnel_Command_0D();
    /* 133 */ virtual int Run_Drive_Function();
    /* 134 */ virtual int Set_Register234_Bit7();
    /* 135 */ virtual void Fit_Polynomial(int count, const double* x, const double* y, int degree, double* coefficients);   // x and y: count; coefficients: degree + 1

    // Built in this order, destroyed in reverse; the updater takes its result-code texts
    // from the object's PublicTool.
    PublicTool publicTool;
    ConvertTool convertTool;
    MathTool mathTool;
};
