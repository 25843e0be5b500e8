// Calls any of the interface's 136 operations by number, with caller arrays of the sizes
// the interface's header states (each made to measure, so a write or read past one is
// caught under the sanitizers). Arguments come from an Op_Args the caller fills.
#pragma once
#include "protocol/Kvr_Model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace enctest {

constexpr int kOperations = 136;

// k elements of value V, copied from one array filled once: a copy is a block move, where
// a fill goes element by element, which in an instrumented build made the page images
// (20,480 words, several for each object) most of the fuzz target's time.
template <class T, T V> std::vector<T> filled(size_t k)
{
    static const std::vector<T> pattern(20480, V);
    if (k > pattern.size()) return std::vector<T>(k, V);
    return std::vector<T>(pattern.begin(), pattern.begin() + std::ptrdiff_t(k));
}

struct Op_Args {
    int a = 0, b = 0, c = 0, d = 0;   // plain arguments
    // Bounded arguments that set array sizes.
    int count = 2;                    // registers (0 to 48), words of memory 2200 (0 to 128)
    int wordsPerPage = 4, firstPage = 0, lastPage = 1;   // pages 0 to 9, 0 to 256 words a page
    int firstBlock = 0, lastBlock = 0;                    // at most 2 blocks
    int wordCount = 3;                                    // last word number, 0 to 600
    int points = 3, degree = 1;                           // 0 to 64 points, -1 to 70
    std::wstring text = L"AB";
    std::vector<double> xy;           // points x values, then points y values
};

// The operation's result; for the two without one (40 and 135), 0.
inline int call_op(Kvr_Model& m, int n, Op_Args& g)
{
    uint8_t u8 = 0;
    uint16_t s16 = 0, t16 = 0;
    int32_t v = 0, w = 0;
    int tries = 0;
    std::wstring text;
    auto i32 = [](size_t k) { return filled<int32_t, 0>(k); };
    auto u16 = [](size_t k) { return filled<uint16_t, 0x1234>(k); };
    const size_t pages = size_t(g.lastPage >= g.firstPage ? g.lastPage - g.firstPage + 1 : 0);
    const size_t blocks = size_t(g.lastBlock >= g.firstBlock ? g.lastBlock - g.firstBlock + 1 : 0);
    switch (n) {
    case 0: return m.Enter_Boot_Mode_Fast();
    case 1: return m.Prepare_Boot_Monitor_Fast();
    case 2: return m.Select_Encoder_Fast(uint8_t(g.a));
    case 3: return m.Check_Encoder_Link_Fast();
    case 4: return m.Read_Boot_Status_Fast(&s16, &t16, uint8_t(g.a), &tries);
    case 5: { auto img = u16(20480); return m.Write_Page_Word_Fast(uint16_t(g.b), img.data(), uint16_t(g.c), uint8_t(g.a), &tries); }
    case 6: { auto img = u16(20480), rb = u16(20480); return m.Read_Page_Words_Fast(uint16_t(g.b), img.data(), uint16_t(g.c), rb.data(), uint8_t(g.a), &tries); }
    case 7: return m.Commit_Page_Fast(uint8_t(g.a), &tries);
    case 8: return m.Switch_Page_Fast(uint16_t(g.b), uint8_t(g.a), &tries);
    case 9: return m.Load_Page_Fast(uint8_t(g.a), &tries);
    case 10: return m.Enter_Boot_Mode();
    case 11: return m.Prepare_Boot_Monitor();
    case 12: return m.Select_Encoder(uint8_t(g.a));
    case 13: return m.Check_Encoder_Link();
    case 14: return m.Read_Boot_Status(&s16, &t16, uint8_t(g.a), &tries);
    case 15: { auto img = u16(20480); return m.Write_Page_Word(uint16_t(g.b), img.data(), uint16_t(g.c), uint8_t(g.a), &tries); }
    case 16: { auto img = u16(20480), rb = u16(20480); return m.Read_Page_Words(uint16_t(g.b), img.data(), uint16_t(g.c), rb.data(), uint8_t(g.a), &tries); }
    case 17: return m.Commit_Page(uint8_t(g.a), &tries);
    case 18: return m.Switch_Page(uint16_t(g.b), uint8_t(g.a), &tries);
    case 19: return m.Load_Page(uint8_t(g.a), &tries);
    case 20: return m.Select_Transport(g.a);
    case 21: return m.Connect_Drive(g.a, g.b, g.c, g.d);
    case 22: return m.Disconnect_Drive();
    case 23: { auto vals = i32(size_t(g.count)); return m.Read_Drive_Registers(g.a, g.count, vals.data()); }
    case 24: return m.Send_Special_Command();
    case 25: return m.Read_Station_Address(&s16);
    case 26: return m.Set_Station_Address(uint16_t(g.a));
    case 27: return m.Read_Monitor_Byte(&u8);
    case 28: return m.Read_Monitor_Word(&s16);
    case 29: return m.Read_Drive_Version(&s16);
    case 30: return m.Read_Monitor_Tenths(&v);
    case 31: return m.Set_Drive_Scope(g.a, g.b);
    case 32: return m.Start_Drive_Scope(g.a);
    case 33: return m.Write_DI_State(g.a);
    case 34: return m.Write_DO_State(g.a);
    case 35: return m.Read_DO_Status(&s16);
    case 36: return m.Write_DI_Source(g.a);
    case 37: return m.Reset_Absolute_Position();
    case 38: return m.Read_Position_And_Turn(&v, &w, &s16);
    case 39: return m.Read_Position_And_Turn_Raw(&v, &w, &s16);
    case 40: { std::vector<char> buf(g.text.size() + 1, '#'); m.Convert_To_Multibyte(g.text, buf.data()); return 0; }
    case 41: return m.Read_Alarm_Code(&s16);
    case 42: return m.Clear_Alarm();
    case 43: return m.Read_Encoder_Value(&v);
    case 44: return m.Read_Encoder_Temperature(&v);
    case 45: return m.Set_Encoder_Setting_02();
    case 46: return m.Read_Monitor_Dword(&v);
    case 47: return m.Write_Drive_Register(g.a, g.b);
    case 48: return m.Write_Tunnel_Block(0xFE24, g.a, g.b, g.c);
    case 49: return m.Write_Drive_Register32(g.a, g.b);
    case 50: return m.Write_Station_Register32(uint8_t(g.a), g.b, g.c);
    case 51: { auto vals = i32(size_t(g.count)); return m.Read_Drive_Registers_2(g.a, g.count, vals.data()); }
    case 52: return m.Stop_Drive_Scope();
    case 53: return m.Read_Tunnel_Generation(&v, &w);
    case 54: return m.Enable_Memory_Write();
    case 55: return m.Disable_Memory_Write();
    case 56: return m.Read_Barcode_B(&text);
    case 57: return m.Write_Barcode_B(g.text);
    case 58: { auto words = u16(128); return m.Write_Encoder_Table(words.data()); }
    case 59: return m.Read_Barcode_A(&text);
    case 60: return m.Write_Barcode_A(g.text);
    case 61: return m.Read_Encoder_Word(g.a, &s16);
    case 62: return m.Write_Encoder_Word(g.a, g.b);
    case 63: return m.Read_Index255(&s16);
    case 64: return m.Set_Encoder_Setting_FE(g.a);
    case 65: { auto vals = i32(8); return m.Read_Encoder_Memory_8(vals.data(), g.a); }
    case 66: return m.Reset_Encoder_Counter_1();
    case 67: { auto vals = i32(8); return m.Read_Encoder_Memory_8_Short(vals.data(), g.a); }
    case 68: return m.Reserved_Op_68(g.a);
    case 69: return m.Reserved_Op_69(g.a, g.b, g.c, g.d);
    case 70: return m.Calibrate_Temperature(&u8);
    case 71: return m.Wait_Tunnel_Idle();
    case 72: return m.Wait_Encoder_Ready(g.a);
    case 73: return m.Read_Encoder_Counter_0(&v);
    case 74: return m.Read_Encoder_Counter_1(&v);
    case 75: return m.Read_Encoder_Counter_2(&v);
    case 76: return m.Read_Encoder_Counter_3(&v);
    case 77: return m.Read_Encoder_Position(&v);
    case 78: return m.Read_Encoder_Position_B(&v);
    case 79: return m.Read_Encoder_Positions(&v, &w);
    case 80: return m.Set_Encoder_Setting_FA(g.a);
    case 81: return m.Accept_81(g.a);
    case 82: { auto vals = i32(3072); return m.Read_Encoder_Memory_Dump(vals.data()); }
    case 83: return m.Blank_Pages(g.firstPage, g.lastPage);
    case 84: return m.Clear_Table();
    case 85: return m.Blank_All_Pages();
    case 86: return m.Set_Encoder_Setting_FE_Zero();
    case 87: { auto words = u16(size_t(g.wordsPerPage) * pages); return m.Write_Pages(words.data(), g.wordsPerPage, g.firstPage, g.lastPage); }
    case 88: { auto vals = i32(64); return m.Write_Table(vals.data()); }
    case 89: { auto vals = i32(128); return m.Write_Encoder_Block_1800(vals.data()); }
    case 90: { auto words = u16(2048); return m.Write_All_Pages(words.data()); }
    case 91: { auto words = u16(size_t(g.wordsPerPage) * size_t(g.lastPage + 1)); return m.Write_Pages_Verified(words.data(), g.wordsPerPage, g.firstPage, g.lastPage); }
    case 92: { auto words = u16(size_t(g.wordsPerPage) * pages); return m.Read_Pages(words.data(), g.wordsPerPage, g.firstPage, g.lastPage); }
    case 93: { auto vals = i32(2048); return m.Read_Table(vals.data()); }
    case 94: { auto vals = i32(128); return m.Read_Encoder_Block_1800(vals.data()); }
    case 95: return m.Read_Encoder_Id(&v);
    case 96: return m.Query_Encoder_Revision(&v);
    case 97: return m.Reset_Encoder_Counter_2();
    case 98: { auto vals = i32(size_t(g.count)); return m.Read_Encoder_Memory_2200(vals.data(), g.count); }
    case 99: { auto vals = i32(8); return m.Read_Encoder_Memory_2280(vals.data()); }
    case 100: return m.Read_Monitor_18(&v);
    case 101: return m.Read_Encoder_Memory_044C(&v);
    case 102: return m.Read_Temperature_Correction(&v);
    case 103: return m.Set_Encoder_Setting_05(g.a);
    case 104: return m.Reset_Temperature_Correction();
    case 105: return m.Write_Encoder_Dword(g.a);
    case 106: return m.Write_Encoder_Word_112(g.a);
    case 107: return m.Write_Encoder_Word_113(g.a);
    case 108: { auto first = i32(41), second = i32(41); return m.Read_Scope_Frame(first.data(), second.data(), &v); }
    case 109: { auto vals = i32(32); return m.Read_Scope_Values(vals.data(), &v); }
    case 110: return m.Reserved_Op_110(g.a, g.b);
    case 111: return m.Read_Ready_Bit();
    case 112: return m.Store_Pages_Checked();
    case 113: { auto words = u16(256 * pages); return m.Read_Whole_Pages(words.data(), g.firstPage, g.lastPage); }
    case 114: return m.Send_Encoder_Key_1();
    case 115: return m.Send_Encoder_Key_2();
    case 116: { auto vals = i32(256 * blocks); return m.Read_Encoder_Range(g.firstBlock, g.lastBlock, vals.data()); }
    case 117: { auto vals = i32(size_t(g.wordCount) + 1); return m.Write_Encoder_Range(g.firstBlock, g.wordCount, vals.data()); }
    case 118: { auto vals = i32(256 * blocks); return m.Read_Encoder_Range_Fast(g.firstBlock, g.lastBlock, vals.data()); }
    case 119: return m.Read_Encoder_Parameter_07A0(&v);
    case 120: return m.Read_Encoder_Parameter_078C(&v);
    case 121: return m.Read_Encoder_Parameter_0798(&v);
    case 122: return m.Read_Encoder_Parameter_0828(&v);
    case 123: return m.Read_Encoder_Parameter_0640(&v);
    case 124: return m.Read_Encoder_Parameter_063C(&v);
    case 125: return m.Read_Encoder_Parameter_0EC4(&v);
    case 126: return m.Read_Encoder_Parameter_0EC8(&v);
    case 127: return m.Read_Encoder_Parameter_0ECC(&v);
    case 128: return m.Read_Encoder_Memory_2448(&v);
    case 129: return m.Set_Encoder_Setting_04();
    case 130: return m.Apply_Temperature_Correction();
    case 131: return m.Read_Encoder_Parameter(g.a, &v);
    case 132: return m.Send_Tunnel_Command_0D();
    case 133: return m.Run_Drive_Function();
    case 134: return m.Set_Register234_Bit7();
    case 135: {
        const size_t k = size_t(g.points);
        std::vector<double> x(k), y(k), c(size_t(g.degree >= 0 ? g.degree + 1 : 1), 7.0);
        for (size_t i = 0; i < k && i < g.xy.size(); ++i) x[i] = g.xy[i];
        for (size_t i = 0; i < k && k + i < g.xy.size(); ++i) y[i] = g.xy[k + i];
        m.Fit_Polynomial(g.points, x.data(), y.data(), g.degree, c.data());
        return 0;
    }
    default: return 0;
    }
}

} // namespace enctest
