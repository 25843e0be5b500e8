// The setting helper pages' readers of language texts and their split and composing rules
// with any bytes: alarm "HEX" values, "[n]" item numbers, "n:" axis numbers, control-mode
// codes, function and choice texts, gear texts, and every page's compositions from any
// shown value and any control states. Besides not crashing: a number read from a text
// fits the field it is for, and a composition changes no bit outside the fields its
// controls stand for.
#include "fuzz_reader.h"
#include "param/Helper_Page_G0_Rules.h"
#include "param/Helper_Page_G1_Rules.h"
#include "param/Helper_Page_G2_Rules.h"
#include "param/Helper_Page_G3_Rules.h"
#include "param/Helper_Page_G4_Rules.h"
#include "param/Helper_Page_G5_Rules.h"
#include "param/Helper_Page_Notch_Rules.h"
#include "param/Helper_Page_Rules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Reader = Fuzz_Reader;

// A composition that changed bits outside `mask` is a fault.
void keeps(uint32_t shown, uint32_t composed, uint32_t mask)
{
    // The mask names the bits a composition may change; both words are compared with those bits
    // cleared. With mask 0xFFFF, shown 0x12345678 may become 0x1234ABCD, since both leave
    // 0x12340000, but 0x1235ABCD aborts.
    if ((shown & ~mask) != (composed & ~mask)) std::abort();
}

// One text goes through every page's parser, so bytes that suit one page's syntax also reach the
// readers that must turn them down.
void shared_parsers(Reader& r)
{
    const std::string t = r.text();
    helper_page::Parse_Number(t);
    helper_page::Bracket_Number(t);
    helper_page::Colon_Number(t);
    // Finding no code is a fair answer. Only a code that was returned is held to its field: 0xFFF
    // passes, 0x1000 aborts.
    if (const auto code = helper_g4::Alarm_Code(t); code && *code > 0xFFF) std::abort();
    if (const auto code = helper_g1::P101_Code(t); code && *code > 0xFF) std::abort();
    helper_g1::Gear_Number(t);
    const helper_g2::Result f = helper_g2::Function_Code(t);
    const helper_g2::Result a = helper_g2::Axis_Number(t);
    const helper_g2::Result c = helper_g2::P230_Value(t);
    (void)f;
    (void)a;
    (void)c;
    // The hex writer gets a pattern only when the text held one, so the dereference needs this
    // test.
    if (const auto p = helper_g0::Value_Pattern(t); p) (void)helper_g0::Hex8_Text(*p);
    helper_g0::Compose_Words(t, r.text());
}

void group0(Reader& r)
{
    const uint32_t shown = r.u32();
    helper_g0::Split_P003(shown);
    helper_g0::Channel_Choice ch;
    // Each choice stays unset unless its flag is drawn, so compositions also run with only some of
    // the controls chosen. The lower bounds below zero stand for selections outside a list.
    if (r.flag()) ch.ch1_item = int64_t(int32_t(r.u32()));
    if (r.flag()) ch.ch2_item = r.small(-2, 20);
    if (r.flag()) ch.ch1_axis = r.small(-2, 20);
    if (r.flag()) ch.ch2_axis = r.small(-2, 20);
    if (const auto v = helper_g0::Compose_P003(shown, ch)) keeps(shown, *v, 0xFFFF);
    helper_g0::Split_Mapping(shown);
    helper_g0::Shown_Mapping(shown, r.small(-1, 300), [&](int32_t g) { return g * 7 - 3; });
    helper_g0::Mapping_Choice m;
    if (r.flag()) m.high_group = int64_t(int32_t(r.u32()));
    if (r.flag()) m.high_index = r.small(-1, 300);
    if (r.flag()) m.low_group = r.small(-1, 300);
    if (r.flag()) m.low_index = r.small(-1, 300);
    helper_g0::Compose_Mapping(shown, m);
    // The requested count can be negative. If it were turned into a huge unsigned size, the result
    // would exceed 80 entries and abort here.
    if (helper_g0::Bit_Values(shown, r.small(-5, 80)).size() > 80) std::abort();
    helper_g0::Monitor_Target(int32_t(r.u32()));
    helper_g0::Mapped_Value_Index(int32_t(r.u32()));
    helper_g0::Position_Of({1, 2, 3}, int64_t(int32_t(r.u32())));
}

void group1(Reader& r)
{
    const uint32_t shown = r.u32();
    helper_g1::Split_P100(shown);
    keeps(shown, helper_g1::Compose_P100(shown, r.small(-2, 8), r.small(-2, 20), r.small(-1, 20), r.small(-2, 4)),
          0xFFFF);
    const bool hux = r.flag();
    std::optional<uint32_t> code;
    // The code can be missing in two ways: the flag is not drawn, or the drawn text does not
    // parse. Compose_P101 has to cope with both.
    if (r.flag()) code = helper_g1::P101_Code(r.text());
    keeps(shown, helper_g1::Compose_P101(shown, code, r.small(-2, 3), r.small(-2, 3), hux), 0xFFFF);
    keeps(shown, helper_g1::Compose_XY(shown, r.small(-2, 5), r.small(0, 5), r.small(-2, 5), r.small(0, 5), r.flag()),
          0xFF);
    // Only bits 0 to 6 belong to these controls, so a shown value of 0x80 must still have bit 7
    // set afterwards.
    keeps(shown, helper_g1::Compose_P132(shown, r.small(-2, 4), r.small(-2, 4), r.small(-2, 4), hux), 0x7F);
    keeps(shown,
          helper_g1::Compose_P174(shown, r.small(-2, 4), r.small(-2, 4), r.small(-2, 4), r.small(-2, 20),
                                  int32_t(r.u32())),
          0xFFFF);
    helper_g1::P174_Y_Item(r.u32());
    // All five texts are drawn before use because Read_Gear_Edits and Check_Gear_Set work on the
    // same set.
    std::array<std::string, 5> texts;
    for (std::string& t : texts) t = r.text();
    helper_g1::Read_Gear_Edits(texts);
    std::array<helper_g1::Gear_Entry, 5> entries;
    // The limits are drawn independently, so the lower one can lie above the upper one. No value
    // fits such an applied entry, and Check_Gear_Set must then report an error or the range test
    // below aborts. Braced initialisers are evaluated left to right, which fixes the order in
    // which the bytes are taken.
    for (size_t i = 0; i < 5; ++i) entries[i] = {texts[i], int64_t(int32_t(r.u32())), int64_t(r.u32()), r.flag()};
    const helper_g1::Gear_Check check = helper_g1::Check_Gear_Set(entries, double(r.small(0, 10)) / 100.0, double(r.u32()));
    if (!check.error)
        for (size_t i = 0; i < 5; ++i)
            if (entries[i].applied && (check.values[i] < entries[i].min || check.values[i] > entries[i].max)) std::abort();
    // The divisor starts at 1, so the ratio is always finite; it can be negative.
    helper_g1::Ratio_Text(double(int32_t(r.u32())) / double(r.small(1, 100)));
}

void group2(Reader& r)
{
    const uint32_t shown = r.u32();
    helper_g2::Split_Dio(shown);
    helper_g2::Dio_Controls c;
    if (r.flag()) c.function = r.text();
    c.contact = r.small(-2, 3);
    c.axis_shown = r.flag();
    c.axis_text = r.text();
    c.terminal_shown = r.flag();
    c.terminal = r.small(-2, 300);
    // A refused composition has no value to compare, so ok() comes first. In an accepted one the
    // top byte must survive.
    if (const helper_g2::Result v = helper_g2::Compose_Dio(shown, c); v.ok()) keeps(shown, *v.value, 0x00FFFFFF);
    keeps(shown, helper_g2::Compose_P227(shown, r.small(-2, 12), r.small(-2, 4)), 0xFF);
    std::vector<bool> boxes(size_t(r.small(0, 40)));
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i] = r.flag();
    // Five boxes give (1 << 5) - 1 = 0x1F. Shifting a 32-bit one by 32 or more is undefined, so
    // from 32 boxes on the mask is set to all ones directly. With no boxes the mask is 0 and the
    // composed value must equal the shown one.
    const uint32_t bm = boxes.size() >= 32 ? 0xFFFFFFFFu : (1u << boxes.size()) - 1u;
    keeps(shown, helper_g2::Compose_Boxes(shown, boxes), bm);
    std::vector<helper_g2::Bit_Choice> bits;
    uint32_t mask = 0;
    // The mask is built from the same bit list as the choices, so the check follows P266_Bits when
    // that list changes.
    for (int b : helper_g2::P266_Bits) {
        bits.push_back({b, r.small(-2, 3)});
        mask |= 1u << b;
    }
    keeps(shown, helper_g2::Compose_Bits(shown, bits), mask);
    helper_g2::Box_Checked(shown, size_t(r.small(0, 100)));
    helper_g2::Whole_Value_Of_Item(r.small(-3, 10));
    helper_g2::Item_Of(r.u32(), r.small(-1, 20));
    helper_g2::P294_Wrap_Pane_Line(size_t(r.u32()));
    helper_g2::Function_Index({r.text(), r.text()}, r.u32());
}

void group4(Reader& r)
{
    const uint32_t v = r.u32();
    helper_g4::Split_P405(int64_t(int32_t(v)));
    helper_g4::P405_Text(r.small(-2, 6), r.text());
    if (helper_g4::Bit_Row(v, r.small(-5, 80)).size() > 80) std::abort();
    // The remainder keeps the last argument between 0 and 4999, while the first two may be
    // negative.
    helper_g4::Place_Grid(r.small(-5, 80), r.small(-5, 80), int32_t(r.u32() % 5000));
    helper_g4::P410_Item(int64_t(int32_t(v)));
    std::vector<helper_g4::Alarm_Entry> alarms;
    const int n = r.small(0, 5);
    for (int i = 0; i < n; ++i) alarms.push_back({r.text(), r.u32() & 0xFFFF});
    helper_g4::Match_Alarms(alarms, v);
    std::vector<std::string> sections{r.text(), r.text()};
    const std::string hex = r.text();
    // The callback gives every section the same two hex texts, so entries differ only by the
    // section name in the third.
    helper_g4::Build_Alarm_List(sections, r.text(), [&](const std::string& s) {
        return helper_g4::Alarm_Texts{hex, hex, s};
    });
}

// Composing what a showing split out gives the shown value back.
void round_trip(uint32_t shown, uint32_t composed)
{
    // Stricter than keeps: all 32 bits must match, with no field exempt.
    if (shown != composed) std::abort();
}

void groups358(Reader& r)
{
    const uint32_t shown = r.u32();
    const helper_g3::Drive_Kind kind = helper_g3::Kind_Of(int32_t(r.u32()), r.flag());
    // Split and compose must use the same kind. A shown value that matches no list item has to
    // come through unchanged too, not be replaced by some default item.
    round_trip(shown, helper_g3::Compose_P301(shown, kind, helper_g3::Split_P301(shown)));
    round_trip(shown, helper_g3::Compose_P302(shown, kind, helper_g3::Split_P302(shown)));
    round_trip(shown, helper_g3::Compose_P303(shown, helper_g3::Split_P303(shown)));
    round_trip(shown, helper_g3::Compose_P318(shown, helper_g3::Split_P318(shown)));
    // Items outside the lists have no expected result here; these calls only have to return.
    helper_g3::Compose_P301(shown, kind, {r.small(-3, 20), r.small(-3, 20), r.small(-3, 20)});
    helper_g3::Compose_P318(shown, {r.small(-3, 20), r.small(-3, 20), r.small(-3, 20), r.small(-3, 20)});
    const std::array<std::string, 4> digits{r.text(), r.text(), r.text(), r.text()};
    const helper_g3::P309_Result p309 =
        helper_g3::Compose_P309(shown, {digits[0], digits[1], digits[2], digits[3]});
    if (p309.value) keeps(shown, *p309.value, 0xFFFF);
    const std::array<std::string, 4> split309 = helper_g3::Split_P309(shown);
    const helper_g3::P309_Result back =
        helper_g3::Compose_P309(shown, {split309[0], split309[1], split309[2], split309[3]});
    // Digits that Split_P309 wrote itself must be accepted, so a refusal is a failure. This test
    // also guards the dereference below.
    if (!back.value) std::abort();
    round_trip(shown, *back.value);
    round_trip(shown, helper_g8::Compose_P805(shown, helper_g8::Split_P805(shown)));
    helper_g8::Compose_P805(shown, r.small(-3, 40));
    helper_g8::Split_P803(shown);

    round_trip(shown, helper_g5::Compose_P503(shown, helper_g5::Split_P503(shown)));
    round_trip(shown, helper_g5::Compose_P515(shown, helper_g5::Split_P515(shown)));
    round_trip(shown, helper_g5::Compose_P598(shown, helper_g5::Split_P598(shown)));
    helper_g5::P503_Item_Text(r.small(-3, 10), int64_t(int32_t(r.u32())), r.text());
    helper_g5::P504_Lists lists{r.small(-3, 20), r.small(-3, 20), r.small(-3, 20), r.flag(), r.flag()};
    lists = helper_g5::Follow_P504(shown, lists);
    helper_g5::Compose_P504(shown, helper_g5::Split_P504(shown, lists));
    helper_g5::P539_Controls c539 = helper_g5::Split_P539(shown);
    c539.u = r.text();
    // A result may not carry both a value and a refusal.
    if (const auto v = helper_g5::Compose_P539(shown, c539); v.value && v.refused) std::abort();
    helper_g5::P559_Controls c559 = helper_g5::Split_P559(shown);
    c559.cba = r.text();
    c559.u1 = r.flag();
    if (const auto v = helper_g5::Compose_P559(shown, c559); v.value) keeps(shown, *v.value, 0x0FFFFFFF);
    // The item count comes from an arbitrary number and is passed to both split and compose, so
    // the two agree on the list's length.
    const int ba_items = helper_g5::P588_BA_Items(int(int32_t(r.u32())));
    helper_g5::P588_Controls c588 = helper_g5::Split_P588(shown, ba_items);
    c588.ba = r.small(-3, 300);
    c588.u2_item = r.small(-3, 5);
    helper_g5::Enable_P588(c588);
    helper_g5::Compose_P588(shown, c588, ba_items);
}

void notch(Reader& r)
{
    // Widening to 64 bits before the shift keeps the value positive: the largest, 0xFFFFFFFF
    // shifted by 20, stays below 2 to the power 52.
    const helper_notch::Layout layout = helper_notch::Layout_Of(int64_t(r.u32()) << r.small(0, 20));
    if (layout.notches > helper_notch::Notch_Count || layout.manual > helper_notch::Notch_Count ||
        layout.width > helper_notch::Notch_Count)
        std::abort();
    helper_notch::Applied_Indices(layout);
    helper_notch::Notch_Of(int(int32_t(r.u32())));
    helper_notch::Manual_Bit(int(int32_t(r.u32())));
    const uint32_t held = r.u32();
    helper_notch::Split_P247(held);
    helper_notch::P247_Controls c;
    // The first flag decides whether the box is set at all and the second gives its state, so
    // untouched boxes keep their initial state.
    for (auto& m : c.manual)
        if (r.flag()) m = r.flag();
    if (r.flag()) c.x = int(int32_t(r.u32()));
    if (r.flag()) c.u = r.small(-3, 20);
    // Mask 0xF1FF covers bits 0 to 8 and 12 to 15. Bits 9 to 11 and the upper half must survive,
    // so a held 0x0E00 keeps those three bits.
    keeps(held, helper_notch::Compose_P247(held, c), 0xF1FF);
}

} // namespace

// One reader runs through all the groups, each starting where the previous one stopped. Adding,
// removing or reordering a read changes what every later group gets from a stored input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r(data, size);
    shared_parsers(r);
    group0(r);
    group1(r);
    group2(r);
    group4(r);
    groups358(r);
    notch(r);
    return 0;
}
