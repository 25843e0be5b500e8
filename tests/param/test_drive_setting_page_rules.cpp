// The rules of the digital-input rows and of the command source, limit, general setting
// and pulse output pages without their windows: drive words to the controls they check,
// controls and held words to the word stored or written, with every bit a control does
// not own kept and a control without a choice keeping its own bits.
#include "param/Analog_IO_Rules.h"
#include "param/Drive_Setting_Page_Rules.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::optional<int32_t>>;

} // namespace

TEST(DiRowRules, RowValuesAndTextsFollowTheRowTable)
{
    // The code replaces the low byte and bit 8 carries the contact, set for A and clear for B.
    // Whatever the input held there before is lost, while high bits survive: 0x30000 with code
    // 0x16 and contact A becomes 0x30116, and 0x80000123 with code 0x17 and contact B becomes
    // 0x80000017.
    struct Case {
        di_rows::Function f;
        int32_t held;
        bool a;
        int32_t written;
    };
    const Case cases[] = {
        {di_rows::Function::SPD0, 0, true, 0x114},       {di_rows::Function::SPD1, 0, false, 0x015},
        {di_rows::Function::SPDLM, 0x1FF, true, 0x110},  {di_rows::Function::TRQLM, 0x109, false, 0x009},
        {di_rows::Function::TCM0, 0x30000, true, 0x30116}, {di_rows::Function::TCM1, int32_t(0x80000123), false, int32_t(0x80000017)},
    };
    for (const Case& c : cases) {
        const auto& row = di_rows::Row(c.f);
        EXPECT_EQ(di_rows::Row_Value(c.held, row.code, c.a), c.written) << row.name;
        EXPECT_EQ(row.function, c.f);
    }
    // Control names are compared to the letter. This one is spelled TRGLM while the function is
    // TRQLM, so it cannot be built from the function's name.
    EXPECT_STREQ(di_rows::Row(di_rows::Function::TRQLM).clear, "btnClear_TRGLM");
    EXPECT_STREQ(di_rows::Row(di_rows::Function::SPD0).ab_box, "gbxSpd0ab");
    // The code is shown in decimal with the contact from bit 8 behind it: 0x114 is 0x14, that is
    // 20, with contact A.
    EXPECT_EQ(di_rows::Default_Function_Text(0x114), "20(A)");
    EXPECT_EQ(di_rows::Default_Function_Text(0x015), "21(B)");
    EXPECT_EQ(di_rows::Input_Item_Text("DI", 0, "SPD0"), "DI1: SPD0");
}

TEST(DiRowRules, StateShowsTheHighestCarrierAndSkipsUnreadInputs)
{
    // SPD0 on inputs 2 and 5 (indexes 1 and 4): the list shows input 5.
    const Values v = {0x001, 0x114, 0x015, std::nullopt, 0x014, 0x22};
    // Positions count from 1, because 0 is the answer for a function that no input carries. The
    // contact comes from the same input as the position: input 2 holds contact A, but input 5 wins
    // with 0x014, so contact_a is false.
    EXPECT_EQ(di_rows::State_Of(v, 0x14).position, 5);
    EXPECT_FALSE(di_rows::State_Of(v, 0x14).contact_a);
    EXPECT_EQ(di_rows::State_Of(v, 0x15).position, 3);
    EXPECT_EQ(di_rows::State_Of(v, 0x16).position, 0);
    EXPECT_EQ(di_rows::State_Of({}, 0x14).position, 0);
    // The first input is DI1 at position 1, with its contact.
    EXPECT_EQ(di_rows::State_Of({0x116}, 0x16).position, 1);
    EXPECT_TRUE(di_rows::State_Of({0x116}, 0x16).contact_a);
}

TEST(DiRowRules, OtherCarriersAndTheQuestion)
{
    const Values v = {0x114, 0x000, 0x014, std::nullopt, 0x114};
    // The result holds zero-based indexes in ascending order, unlike the positions of State_Of.
    // The contact bit does not count, so 0x114 and 0x014 are the same function, and the input
    // being set is left out whether or not it carries the function yet.
    EXPECT_EQ(di_rows::Other_Carriers(v, 4, 0x14), (std::vector<int>{0, 2}));
    EXPECT_EQ(di_rows::Other_Carriers(v, 1, 0x14), (std::vector<int>{0, 2, 4}));
    EXPECT_TRUE(di_rows::Other_Carriers({0x114}, 0, 0x14).empty());
    // "No function" is no duplicate.
    EXPECT_TRUE(di_rows::Other_Carriers({0, 0, 0}, 0, 0).empty());
    // The carriers and the target are passed as indexes and worded from 1: index 1 reads DO2 and
    // index 2 reads DO3.
    EXPECT_EQ(di_rows::Duplicate_Question("DO", "BRKR", {1}, 2),
              "BRKR is also set on DO2.<br><br>Yes: take it off DO2 and write DO3.<br>No: write DO3 and leave DO2 as they are.");
}

TEST(CommandSourceRules, GridDigitsAndCompositions)
{
    // 0x1012: U 1, Z 0, Y 1, X 2.
    const auto g = command_source_page::Grid_Of(0x1012);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->x, 2);
    EXPECT_EQ(g->z, 0);
    EXPECT_EQ(command_source_page::Y_Of(0x1012), 1);
    EXPECT_EQ(command_source_page::U_Of(0x1012), 1);
    struct Grid_Case {
        int32_t v;
        bool shown;
    };
    // The grid has radios for X 0 to 2 and Z 0 to 1 only; a word with either digit beyond that
    // checks none, so the result is empty. Y, U and bits 16 to 31 do not decide it, which is why
    // 0xFFFF0101 is still shown.
    for (const Grid_Case c : {Grid_Case{0x000, true}, {0x102, true}, {0x003, false}, {0x200, false}, {0x10F, false},
                              {int32_t(0xFFFF0101), true}})
        EXPECT_EQ(command_source_page::Grid_Of(c.v).has_value(), c.shown) << std::hex << c.v;

    using command_source_page::Grid;
    // Grid lists X first and Z second, so Grid{2, 1} on 0xABCD7FFF with filter 0 writes Z 1, Y 0
    // and X 2 as 0x102 below the held U 7. An empty grid keeps X and Z but still lets Y change.
    struct Case {
        int32_t held;
        std::optional<Grid> grid;
        int y;
        int32_t written;
    };
    const Case cases[] = {
        {0x1012, Grid{1, 1}, 3, 0x1131},
        // No radio (held X 5, Z 3): the held digits stay until the user picks one.
        {0x0305, std::nullopt, 2, 0x0325},
        // No filter chosen (-1) or one beyond the digit: Y stays.
        {0x1012, Grid{0, 0}, -1, 0x1010},
        {0x1012, Grid{0, 0}, 16, 0x1010},
        // U and bits 16-31 as held.
        {int32_t(0xABCD7FFF), Grid{2, 1}, 0, int32_t(0xABCD7102)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_source_page::Write_Value(c.held, c.grid, c.y), c.written) << std::hex << c.held;

    // The arguments after the held word are the filter set for U and then the filter for Y, the
    // reverse of the order in the function's name: 1 and 4 on 0x0012 give 0x1042. Each is skipped
    // on its own when it is -1.
    EXPECT_EQ(command_source_page::Compose_YU(0x0012, 1, 4), 0x1042);
    EXPECT_EQ(command_source_page::Compose_YU(0x5012, -1, 4), 0x5042);   // no filter set chosen
    EXPECT_EQ(command_source_page::Compose_YU(0x5012, 0, -1), 0x0012);
}

TEST(LimitRules, OneRuleForTheSwitchesAndTheLiveValueText)
{
    // Speed replaces the whole lowest digit with 0 or 1, but torque owns only bit 4. So 0x00EF
    // with both on becomes 0x00F1: the F turns into 1, while bits 5 to 7 of the E stay and bit 4
    // is added.
    struct Case {
        int32_t held;
        bool speed, torque;
        int32_t value;
    };
    const Case cases[] = {
        {0x0012, false, true, 0x0010},  {0x0012, true, false, 0x0001},  {0x00EF, true, true, 0x00F1},
        {0x12340000, false, false, 0x12340000}, {int32_t(0xFFFFFFFF), false, false, int32_t(0xFFFFFFE0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limit_page::Compose_P1_002(c.held, c.speed, c.torque), c.value) << std::hex << c.held;
    EXPECT_TRUE(limit_page::Speed_On(0x11));
    EXPECT_FALSE(limit_page::Torque_On(0x0F));

    // The sign needs care for values between -9 and -1: -5 / 10 is 0 and would lose its minus.
    // INT32_MIN has no positive counterpart in 32 bits, so negating it before formatting would
    // overflow.
    struct Text_Case {
        int32_t raw;
        const char* text;
    };
    for (const Text_Case c : {Text_Case{-25, "-2.5"}, {1234, "123.4"}, {0, "0.0"}, {-5, "-0.5"}, {7, "0.7"},
                              {INT32_MIN, "-214748364.8"}, {INT32_MAX, "214748364.7"}})
        EXPECT_EQ(limit_page::Tenths_Text(c.raw), c.text) << c.raw;
}

TEST(LimitRules, TabsFollowTheModeGroups)
{
    // The speed limit tab belongs to S, Sz, T and Tz, the torque limit tab to PT, PR, S and Sz.
    // Only the speed modes get both, and without a mode neither is shown.
    struct Case {
        bool pt, pr, s, sz, t, tz;
        bool speed, torque;
    };
    const Case cases[] = {
        {true, false, false, false, false, false, false, true},   // PT only
        {false, true, false, false, false, false, false, true},   // PR
        {false, false, true, false, false, false, true, true},    // S
        {false, false, false, true, false, false, true, true},    // Sz
        {false, false, false, false, true, false, true, false},   // T
        {false, false, false, false, false, true, true, false},   // Tz
        {false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const auto t = limit_page::Tabs_For(c.pt, c.pr, c.s, c.sz, c.t, c.tz);
        EXPECT_EQ(t.speed, c.speed);
        EXPECT_EQ(t.torque, c.torque);
    }
}

TEST(GeneralSettingRules, RotationAndBrakeValues)
{
    // Rotation owns the whole digit at bits 8 to 11, so a held E or F there is replaced and not
    // merged: 0x0E05 becomes 0x0105.
    EXPECT_EQ(general_page::Compose_Rotation(0x0E05, true), 0x0105);
    EXPECT_EQ(general_page::Compose_Rotation(0x0F05, false), 0x0005);
    EXPECT_EQ(general_page::Compose_Rotation(int32_t(0xFFFFFFFF), false), int32_t(0xFFFFF0FF));
    EXPECT_TRUE(general_page::Reverse_Of(0x100));
    EXPECT_FALSE(general_page::Reverse_Of(0x200));
    // The brake word is output code 8 with the contact in bit 8. The flag works the other way
    // round from Row_Value: false sets the bit and true clears it. Bits above the contact stay, as
    // 0x20000 turning into 0x20008 shows.
    EXPECT_EQ(general_page::Brake_Value(0, false), 0x108);
    EXPECT_EQ(general_page::Brake_Value(0x1FF, true), 0x008);
    EXPECT_EQ(general_page::Brake_Value(0x20000, true), 0x20008);
}

TEST(PulseOutputRules, DigitsLogicAndTheWantedPulses)
{
    // Y 2 shows forward (bit 4 clear); writing forward stores Y 0, the other digits kept.
    EXPECT_FALSE(pulse_page::Reverse_Of(0x1221));
    EXPECT_EQ(pulse_page::Compose_P1_003_Y(0x1221, false), 0x1201);
    EXPECT_EQ(pulse_page::Compose_P1_003_Y(0x1201, true), 0x1211);
    EXPECT_EQ(pulse_page::Source_Of(0x0021), 2);
    EXPECT_EQ(pulse_page::Compose_P1_074_Y(0x0021, 1), 0x0011);
    // -1 stands for no choice and 16 does not fit one digit; both leave the held Y as it is, so no
    // carry reaches the next digit.
    EXPECT_EQ(pulse_page::Compose_P1_074_Y(0x0021, -1), 0x0021);
    EXPECT_EQ(pulse_page::Compose_P1_074_Y(0x0021, 16), 0x0021);

    using pulse_page::Logic;
    // The current logic is kept while the chosen source still allows it, and otherwise falls back
    // to Dual. Item 0 rules out ByPass and items 1 and 2 rule out Single, so the returned logic is
    // one whose button is enabled.
    struct Case {
        int item;
        Logic current;
        bool bypass, dual, single;
        Logic logic;
    };
    const Case cases[] = {
        {0, Logic::ByPass, false, true, true, Logic::Dual},
        {0, Logic::Single, false, true, true, Logic::Single},
        {1, Logic::Single, true, true, false, Logic::Dual},
        {2, Logic::ByPass, true, true, false, Logic::ByPass},
    };
    for (const Case& c : cases) {
        const auto r = pulse_page::Logic_For_Source(c.item, c.current);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->bypass_enabled, c.bypass) << c.item;
        EXPECT_EQ(r->dual_enabled, c.dual) << c.item;
        EXPECT_EQ(r->single_enabled, c.single) << c.item;
        EXPECT_EQ(r->logic, c.logic) << c.item;
    }
    EXPECT_FALSE(pulse_page::Logic_For_Source(-1, Logic::Single));
    // These are the same numbers that Calc_Output_Pulse stores below, 1 for Dual and 0 for Single,
    // so a written choice reads back as itself. Another value selects no logic.
    EXPECT_EQ(pulse_page::Logic_Of_P1_097(1), Logic::Dual);
    EXPECT_EQ(pulse_page::Logic_Of_P1_097(0), Logic::Single);
    EXPECT_FALSE(pulse_page::Logic_Of_P1_097(2));

    const auto dual = pulse_page::Calc_Output_Pulse(" 2500 ", Logic::Dual);
    EXPECT_EQ(dual.p1_046, 2500);
    EXPECT_EQ(dual.p1_097, 1);
    const auto single = pulse_page::Calc_Output_Pulse("2500", Logic::Single);
    EXPECT_EQ(single.p1_046, 2500);
    EXPECT_EQ(single.p1_097, 0);
    EXPECT_FALSE(pulse_page::Calc_Output_Pulse("2500", Logic::ByPass).p1_046);
    // The text must be one whole decimal integer within 32 bits; only surrounding blanks are
    // tolerated, as in the 2500 above. The message quotes the text as typed, even when it is
    // empty.
    for (const char* bad : {"", "abc", "12a", "+-5", "99999999999", "1.5"}) {
        const auto r = pulse_page::Calc_Output_Pulse(bad, Logic::Dual);
        EXPECT_FALSE(r.p1_046) << bad;
        EXPECT_EQ(r.error, "'" + std::string(bad) + "' is not a valid integer value");
    }
}

TEST(ShippedPageTexts, FunctionNamesAndMonitorItemsAsThePagesAssumeThem)
{
    const platform::IniFile sys(std::string(VADOZ_SOURCE_DIR) + "/data/Language/SysMessage.ini");
    // The rows' functions by their codes, and the brake output.
    for (auto f : {di_rows::Function::SPDLM, di_rows::Function::SPD0, di_rows::Function::SPD1, di_rows::Function::TRQLM,
                   di_rows::Function::TCM0, di_rows::Function::TCM1}) {
        // Keys are the decimal code followed by .0, so SPD0 with code 0x14 is looked up as 20.0. A
        // missing key returns the empty default and fails the comparison.
        const auto& row = di_rows::Row(f);
        EXPECT_EQ(sys.ReadString("Vel_DI_Function", std::to_string(row.code) + ".0", ""), row.name);
    }
    EXPECT_EQ(sys.ReadString("Vel_DI_Function", "67.0", ""), "GNUM0");
    EXPECT_EQ(sys.ReadString("Vel_DI_Function", "68.0", ""), "GNUM1");
    EXPECT_EQ(sys.ReadString("Vel_DO_Function", "8.0", ""), "BRKR");
    // The monitor items are numbered 0, 1, 2 ... in file order, each with its maximum.
    const std::vector<std::string> keys = sys.ReadSection("Vel_P0-03");
    // Eight is also the number of positions for which Mon_Max_Of has a source. Adding or
    // reordering items in the file without changing that table would pair an item with another
    // one's maximum and unit.
    ASSERT_EQ(keys.size(), 8u);
    for (size_t n = 0; n < keys.size(); ++n) {
        EXPECT_EQ(keys[n], std::to_string(n) + ".0");
        EXPECT_NE(analog_page::Mon_Max_Of(int(n)).source, analog_page::Max_Source::None) << n;
    }
    // The filter sets list sixteen filters each, one per Y digit.
    const platform::IniFile unit(std::string(VADOZ_SOURCE_DIR) + "/data/Language/Unit.ini");
    // A filter's list position is written as the Y digit, which holds 0 to 15. A seventeenth entry
    // would be position 16, which Write_Value ignores.
    EXPECT_EQ(unit.ReadSection("P1-000_U_0").size(), 16u);
    EXPECT_EQ(unit.ReadSection("P1-000_U_1").size(), 16u);
}
