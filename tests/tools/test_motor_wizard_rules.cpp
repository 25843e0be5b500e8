// The motor setting wizard's rules without its window: the step order without the
// direction page, the axis of an axis text, the unit conversions and the drive current
// bound, the key filter, the resolution texts of both drive kinds (with results that are
// not finite), the identification run's marks, completion and its stop after failed
// ticks, the finish page's rows and the save name.
#include "tools/motor/Motor_Wizard_Rules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace motor_wizard;

TEST(MotorWizardRules, StepsSkipTheDirectionPage)
{
    std::vector<int> forward{0}, back{6};
    while (forward.back() != 6) forward.push_back(Next_Step(forward.back()));
    while (back.back() != 0) back.push_back(Prev_Step(back.back()));
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, 3, 4, 6}));
    EXPECT_EQ(back, (std::vector<int>{6, 4, 3, 2, 1, 0}));
}

TEST(MotorWizardRules, AxisOfTheAxisText)
{
    const std::pair<const char*, int> cases[] = {
        {"Axis [ 3 ] X", 3}, {"[12]", 12}, {"M1 [7] [9]", 7}, {"", -2},
        {"no brackets", -2}, {"[]", -2}, {"[ x ]", -2}, {"] 3 [", -2},
    };
    for (const auto& [text, axis] : cases) EXPECT_EQ(Axis_From_Text(text), axis) << text;
}

TEST(MotorWizardRules, UnitConversionsAndTheDriveCurrentBound)
{
    EXPECT_DOUBLE_EQ(To_Stored(14.142135623730951, 1, Unit_Kind::Current), 10.0);
    EXPECT_DOUBLE_EQ(To_Stored(2.0, 1, Unit_Kind::Constant), 2.0 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(To_Stored(0.5, 1, Unit_Kind::Inertia), 5000.0);
    for (int idx : {0, -1, 2}) EXPECT_DOUBLE_EQ(To_Stored(0.5, idx, Unit_Kind::Inertia), 0.5) << idx;

    // A drive rated current of 10 A.
    const std::pair<double, bool> bound[] = {{10, true}, {10.01, false}, {1.25, true}, {1.24, false}};
    for (const auto& [v, ok] : bound) EXPECT_EQ(Within_Drive_Current(v, 10), ok) << v;
    EXPECT_TRUE(Within_Drive_Current(To_Stored(14.14, 1, Unit_Kind::Current), 10));
    EXPECT_EQ(Drive_Current_Bound_Text("H1-20"), "> H1-20 or < 1/8H1-20");

    EXPECT_EQ(Drive_Current_Text(3, 1), "4.2");
    EXPECT_EQ(Drive_Current_Text(3, 0), "3");
    EXPECT_EQ(Drive_Current_Text(2.54, 0), "2.5");
}

TEST(MotorWizardRules, KeyFilterTakesDigitsBackspaceAndOneSeparator)
{
    struct Case {
        char32_t key;
        const char* text;
        bool comma;
        bool passes;
    };
    const Case cases[] = {
        {U'7', "12", false, true}, {8, "12", false, true},   {U'.', "12", false, true}, {U'.', "1.2", false, false},
        {U',', "12", false, false}, {U',', "12", true, true}, {U',', "1,2", true, false}, {U'-', "", false, false},
        {U'e', "", false, false},  {U'٣', "", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Key_Passes(c.key, c.text, c.comma), c.passes) << int(c.key) << " " << c.text;
}

TEST(MotorWizardRules, ResolutionTextsOfBothDriveKinds)
{
    struct Case {
        const char* name;
        Resolution_Input in;
        Resolution_Texts want;
    };
    auto in = [](auto f) {
        Resolution_Input r;
        f(r);
        return r;
    };
    const Case cases[] = {
        {"vel-ep pulse", in([](auto& r) { r.vel_ep = true; r.pulse_option = true; r.a = 2500; }),
         {"pulse/rev(single phase)", "10000", "pulse/rev"}},
        {"vel-ep sincos", in([](auto& r) { r.vel_ep = true; r.sincos_option = true; r.a = 512; r.b = 7; }),
         {"period/rev", "65536", "pulse/rev"}},
        {"vel-ep serial", in([](auto& r) { r.vel_ep = true; r.serial_resolution = true; r.a = 17; }),
         {"bits", "131072", "pulse/rev"}},
        {"vel-ep plain", in([](auto& r) { r.vel_ep = true; r.a = 1000; }), {"pulse/rev", "1000", "pulse/rev"}},
        {"vel-ep linear", in([](auto& r) { r.vel_ep = true; r.motor_kind = 2; r.a = 1000; }), {"??", "---", "um/pulse"}},
        {"cn5 rotary", in([](auto& r) { r.u_digit = 1; r.a = 2500; }), {"pulse/rev(single phase)", "10000", "pulse/rev"}},
        {"cn2 sincos", in([](auto& r) { r.signal_selectable = true; r.x_digit = 1; r.a = 512; r.b = 7; }),
         {"period/rev(single phase)", "65536", "pulse/rev"}},
        {"cn2 other x", in([](auto& r) { r.signal_selectable = true; r.x_digit = 3; r.a = 512; }), {"??", "---", "pulse/rev"}},
        {"bry sincos", in([](auto& r) { r.bry = true; r.sincos_option = true; r.u_digit = 2; r.a = 3; r.b = 1; }),
         {"period/rev(single phase)", "6", "pulse/rev"}},
        {"serial", in([](auto& r) { r.serial_resolution = true; r.a = 20; }), {"bit/rev", "1048576", "pulse/rev"}},
        {"plain", in([](auto& r) { r.a = 2500; }), {"pulse/rev", "10000", "pulse/rev"}},
        {"u 5", in([](auto& r) { r.u_digit = 5; r.a = 2500; }), {"??", "---", "pulse/rev"}},
        {"linear cn5", in([](auto& r) { r.motor_kind = 2; r.u_digit = 1; r.a = 5000; }), {"0.001um/pulse", "5", "um/pulse"}},
        {"linear sincos", in([](auto& r) { r.motor_kind = 2; r.signal_selectable = true; r.x_digit = 1; r.a = 20; r.b = 3; }),
         {"0.001um/period(single phase)", "0.0025", "um/pulse"}},
        {"linear plain", in([](auto& r) { r.motor_kind = 2; r.a = 1234; }), {"0.001um/pulse", "1.234", "um/pulse"}},
        {"linear u 7", in([](auto& r) { r.motor_kind = 2; r.u_digit = 7; }), {"??", "---", "um/pulse"}},
        {"other kind", in([](auto& r) { r.motor_kind = 3; r.a = 5; }), {"??", "---", "pulse/rev"}},
        // 2^a and a x 2^b beyond a double: no text of an infinite number
        {"serial huge", in([](auto& r) { r.serial_resolution = true; r.a = 5000; }), {"bit/rev", "---??", "pulse/rev"}},
        {"sincos huge", in([](auto& r) { r.signal_selectable = true; r.x_digit = 1; r.a = 3; r.b = 2000; }),
         {"period/rev(single phase)", "---??", "pulse/rev"}},
        {"linear tiny", in([](auto& r) { r.motor_kind = 2; r.signal_selectable = true; r.x_digit = 1; r.a = 3; r.b = 2000; }),
         {"0.001um/period(single phase)", "0", "um/pulse"}},
    };
    for (const Case& c : cases) {
        const Resolution_Texts t = Resolution_Units(c.in);
        EXPECT_EQ(t.unit, c.want.unit) << c.name;
        EXPECT_EQ(t.value, c.want.value) << c.name;
        EXPECT_EQ(t.bits, c.want.bits) << c.name;
    }
}

TEST(MotorWizardRules, IdentificationMarksCompletionAndFailedTicks)
{
    const std::pair<int32_t, unsigned> marks[] = {{29, Mark_None}, {30, Mark_Electric}, {31, Mark_None},
                                                  {45, Mark_Hall_Phase}, {65, Mark_Uvw_Phase}, {70, Mark_Hall_Phase},
                                                  {80, Mark_Hall_Para}, {100, Mark_None}};
    for (const auto& [p, m] : marks) EXPECT_EQ(Stage_Marks(p), m) << p;
    EXPECT_FALSE(Is_Complete(99));
    EXPECT_TRUE(Is_Complete(100));
    EXPECT_TRUE(Is_Complete(101));

    Failed_Ticks f;
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(f.Failed()) << i;
    f.Good();   // a good tick starts the count again
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(f.Failed()) << i;
    EXPECT_TRUE(f.Failed());
    EXPECT_EQ(f.Count(), 10);
    f.Start();
    EXPECT_EQ(f.Count(), 0);
    EXPECT_EQ(Alarm_Key(0x9), "AL009");
    EXPECT_EQ(Alarm_Key(0x3A5), "AL3A5");
}

TEST(MotorWizardRules, FinishListRowsAndSaveName)
{
    auto range = [](int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    };
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    EXPECT_EQ(Para_List_Indexes(2, true), join(range(0, 24), range(45, 53)));
    EXPECT_EQ(Para_List_Indexes(0, true), join(range(0, 24), range(28, 40)));
    EXPECT_EQ(Para_List_Indexes(0, false), join(range(0, 24), range(28, 38)));

    const std::pair<const char*, const char*> names[] = {
        {"/tmp/motor", "/tmp/motor.pmc"}, {"/tmp/MOTOR.PMC", "/tmp/MOTOR.PMC"}, {"motor.pmc.bak", "motor.pmc.bak"},
        {"motor.pm", "motor.pm.pmc"},
    };
    for (const auto& [chosen, saved] : names) EXPECT_EQ(Pmc_Save_Name(chosen), saved);
}
