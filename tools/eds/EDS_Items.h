// The items of the EtherNet/IP EDS generator, without Qt: the 16-bit item code of one I/O
// item (a drive parameter, a monitor item or nothing), the program-wide store of the
// sixteen input and sixteen output items, the ".edc" project file that keeps their codes,
// and the paths the generator writes.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace eds {

constexpr int Item_Count = 16;
constexpr uint16_t Empty_Code = 0xFFFF;
// The largest group and index a parameter code holds without spilling into the bits
// that mark monitor items.
constexpr int Max_Group = 13, Max_Index = 127;

// Parameter Pg.i: g * 256 + i * 2 (the parameter's register address on axis 0).
uint16_t Param_Code(int group, int index);
// Monitor item n: n + 4096, kept to 16 bits.
uint16_t Mon_Code(int number);
// Whether a chosen parameter fits a code that reads back as the same parameter.
bool Param_Fits(int group, int index);

// A code read back, by the first rule that fits: 0xFFFF the empty monitor item (-1);
// bit 12 a monitor item (code & 0x0FFF); bits 9-11 all set a negative monitor item
// ((code & 0x0FFF) - 4096); otherwise a parameter (group bits 8-11, index bits 1-7).
struct Item {
    bool monitor = false;
    int group = 0, index = 0;   // a parameter
    int number = 0;             // a monitor item
};
Item Decode(uint16_t code);

// What one generator window's frames hold, shared by every generator window.
struct Item_Store {
    std::array<uint16_t, Item_Count> In_Value{}, Out_Value{};
    std::array<std::string, Item_Count> In_Text{}, Out_Text{};
};
Item_Store& Store();

// The ".edc" project: [INFO] APP and VER, [IN_VALUE] IN_0 ... IN_15, [OUT_VALUE] OUT_0 ...
// OUT_15 as unsigned decimals. Saving into an existing file replaces these keys and keeps
// every other line; the file is written whole. False with the reason in `error`.
bool Save_Project(const std::string& path, const std::string& app_title, const Item_Store& store, std::string& error);
// Reads the codes (a missing key gives 0, a value keeps its low 16 bits; [INFO] is not
// read); the texts stay. False with the reason when the file does not exist or is unreadable.
bool Load_Project(const std::string& path, Item_Store& store, std::string& error);

// The project path of a chosen name: as chosen when it holds ".edc" in any letter case,
// else with ".edc" appended.
std::string Project_Path(const std::string& chosen);
// The EDS path of a chosen name: the file name lower-cased (the folder as chosen) when it
// holds ".eds" in any letter case, else the chosen name with ".eds" appended.
std::string Sheet_Path(const std::string& chosen);

} // namespace eds
