// The field value rules: which bits a field edits, a field's part read out of a word, a
// number turned into the field's bits (refused when it leaves the field's bits or range),
// the parts composed into a word from the held value, and the frames' line and hex texts.
#include "param/Para_Field_Values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using para_field::Part;

CPARA_FIELD_ITEM range_field(const char* name, int32_t s, int32_t e, const char* vcl = "Edit_Can")
{
    CPARA_FIELD_ITEM f;
    f.name = name;
    f.vcl_type = vcl;
    f.BitS = s;
    f.BitE = e;
    f.min = f.max = 0;   // as read from a description without a range
    return f;
}

CPARA_FIELD_ITEM mask_field(const char* name, uint32_t mask, const char* vcl = "ComboBox")
{
    CPARA_FIELD_ITEM f;
    f.name = name;
    f.vcl_type = vcl;
    f.is_BitMask = true;
    f.BitMask = int32_t(mask);
    f.min = f.max = 0;
    return f;
}

CPARA_FIELD_ITEM all_field()
{
    CPARA_FIELD_ITEM f = range_field("ALL", 0, 1);
    f.min = f.max = -1;   // the undescribed parameter's item
    return f;
}

CPARA_FIELD_ITEM check_group(int32_t s, std::vector<int32_t> bits)
{
    CPARA_FIELD_ITEM f = range_field("C", s, s + 7, "CheckBox_Group");
    f.Item_List = std::move(bits);
    return f;
}

TEST(ParaFieldValues, EditMaskNamesTheBitsAFieldEdits)
{
    CPARA_FIELD_ITEM status = range_field("S", 0, 15, "StatusGroup");
    status.Item_List = {0, 1, 2};
    struct Case {
        const char* what;
        CPARA_FIELD_ITEM f;
        uint32_t mask;
        bool valid;
    } cases[] = {
        {"ALL", all_field(), 0xFFFFFFFFu, true},
        {"status grid edits nothing", status, 0, true},
        {"check boxes: their listed bits", check_group(0, {0, 3}), 0x9, true},
        {"check boxes count from BitS", check_group(8, {1}), 0x200, true},
        {"check boxes beyond the word add nothing", check_group(0, {31, 32, -1}), 0x80000000u, true},
        {"check boxes of a mask field from its BitS", [] {
             CPARA_FIELD_ITEM f = mask_field("C", 0xF0, "CheckBox_Group");
             f.BitS = -1;
             f.Item_List = {0, 5};
             return f;
         }(), 0x10, true},
        {"mask", mask_field("M", 0x300), 0x300, true},
        {"bits 4..7", range_field("X", 4, 7), 0xF0, true},
        {"bits 0..31", range_field("W", 0, 31), 0xFFFFFFFFu, true},
        {"bit 31 alone", range_field("T", 31, 31), 0x80000000u, true},
        {"BitS -1", range_field("B", -1, 3), 0, false},
        {"BitS above BitE", range_field("B", 5, 4), 0, false},
        {"BitE 32", range_field("B", 0, 32), 0, false},
        {"huge BitE", range_field("B", 0, INT32_MAX), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(para_field::Edit_Mask(c.f), c.mask);
        EXPECT_EQ(para_field::Valid_Bits(c.f), c.valid);
    }
}

TEST(ParaFieldValues, TakeReadsAFieldOutOfTheWord)
{
    struct Case {
        const char* what;
        CPARA_FIELD_ITEM f;
        uint32_t word;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"bits 4..7 of 0x131", range_field("X", 4, 7), 0x131, true, 3},
        {"mask 0x300 of 0x301, unshifted", mask_field("M", 0x300), 0x301, true, 0x300},
        {"mask 0xF0 of 0x1234", mask_field("M", 0xF0), 0x1234, true, 0x30},
        {"ALL", all_field(), 0xDEADBEEF, true, 0xDEADBEEF},
        {"bit 31 without sign extension", range_field("T", 31, 31), 0x80000000u, true, 1},
        {"bits 16..31", range_field("H", 16, 31), 0xFFFF1234u, true, 0xFFFF},
        {"the whole word", range_field("W", 0, 31), 0xFFFFFFFFu, true, 0xFFFFFFFFu},
        {"invalid bits", range_field("B", 3, 2), 0x131, false, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t v = 77;
        EXPECT_EQ(para_field::Take(c.f, c.word, v), c.ok);
        EXPECT_EQ(v, c.value);
    }
}

TEST(ParaFieldValues, PlaceKeepsANumberInsideItsFieldOrRefusesIt)
{
    CPARA_FIELD_ITEM limited = range_field("L", 0, 7);
    limited.min = 1;
    limited.max = 5;
    CPARA_FIELD_ITEM negative_range = range_field("N", 0, 7);
    negative_range.min = -3;
    negative_range.max = 3;
    CPARA_FIELD_ITEM limited_mask = mask_field("K", 0xF0);
    limited_mask.min = 0x10;
    limited_mask.max = 0x30;
    CPARA_FIELD_ITEM all_with_range = all_field();
    all_with_range.min = 0;
    all_with_range.max = 10;
    CPARA_FIELD_ITEM radio_mask = mask_field("R", 0xF0, "RadioGroup");
    radio_mask.BitS = radio_mask.BitE = -1;
    struct Case {
        const char* what;
        CPARA_FIELD_ITEM f;
        int64_t number;
        bool ok;
        uint32_t bits;
    } cases[] = {
        {"9 into bits 4..7", range_field("X", 4, 7), 9, true, 0x90},
        {"3 into bits 8..15", range_field("Y", 8, 15), 3, true, 0x300},
        {"300 does not fit bits 8..15", range_field("Y", 8, 15), 300, false, 0},
        {"255 fits bits 8..15", range_field("Y", 8, 15), 255, true, 0xFF00},
        {"negative into a bit range", range_field("Y", 8, 15), -1, false, 0},
        {"the whole word through bits 0..31", range_field("W", 0, 31), 0xFFFFFFFFll, true, 0xFFFFFFFFu},
        {"beyond 32 bits through bits 0..31", range_field("W", 0, 31), 0x100000000ll, false, 0},
        {"bit 31", range_field("T", 31, 31), 1, true, 0x80000000u},
        {"inside min..max", limited, 5, true, 5},
        {"above max", limited, 6, false, 0},
        {"below min", limited, 0, false, 0},
        {"a negative range still needs the field's bits", negative_range, -1, false, 0},
        {"invalid bits", range_field("B", 6, 5), 1, false, 0},
        {"mask: unshifted", mask_field("M", 0xF0), 0x30, true, 0x30},
        {"mask: a bit outside", mask_field("M", 0xF0), 0x130, false, 0},
        {"mask: the number 3 lies outside 0xF0", mask_field("M", 0xF0), 3, false, 0},
        {"mask: negative", mask_field("M", 0xF0), -16, false, 0},
        {"mask with range: inside", limited_mask, 0x20, true, 0x20},
        {"mask with range: above", limited_mask, 0x40, false, 0},
        {"radio group of a mask field: not shifted by BitS", radio_mask, 0x30, true, 0x30},
        {"radio group of a mask field: outside the mask", radio_mask, 0x300, false, 0},
        {"ALL: unsigned 32-bit", all_field(), 3000000000ll, true, 3000000000u},
        {"ALL: negative", all_field(), -1, true, 0xFFFFFFFFu},
        {"ALL: the smallest", all_field(), INT32_MIN, true, 0x80000000u},
        {"ALL: beyond 32 bits", all_field(), 0x100000000ll, false, 0},
        {"ALL: below the smallest", all_field(), int64_t(INT32_MIN) - 1, false, 0},
        {"ALL: its own min and max are not the field's", all_with_range, 1000, true, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t bits = 0;
        std::string why;
        const bool ok = para_field::Place(c.f, c.number, bits, why);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(bits, c.bits);
            EXPECT_EQ(bits & ~para_field::Edit_Mask(c.f), 0u);
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find("Field " + c.f.name + ":"), std::string::npos) << why;
        }
    }
}

TEST(ParaFieldValues, ComposeReplacesOnlyTheEditedBitsOfTheHeldWord)
{
    const auto part = [](const CPARA_FIELD_ITEM& f, uint32_t bits) {
        return Part{f.name, para_field::Edit_Mask(f), bits};
    };
    CPARA_FIELD_ITEM status = range_field("S", 0, 15, "StatusGroup");
    status.Item_List = {0, 1};
    const CPARA_FIELD_ITEM x = range_field("X", 0, 7);
    const CPARA_FIELD_ITEM boxes = check_group(8, {0, 1});
    struct Case {
        const char* what;
        uint32_t held;
        std::vector<Part> parts;
        bool ok;
        uint32_t word;
        const char* names;   // both names in the refusal
    } cases[] = {
        {"edit 5 and box bit 9: 517", 0, {part(x, 5), part(boxes, 0x200)}, true, 517, ""},
        {"bits nobody edits keep their value", 0xFFFF0000u, {part(x, 5), part(boxes, 0x200)}, true, 0xFFFF0205u, ""},
        {"an unchecked box clears its bit", 0x300, {part(boxes, 0x200)}, true, 0x200, ""},
        {"a box group leaves its unlisted bits", 0xFC00, {part(boxes, 0)}, true, 0xFC00, ""},
        {"the status grid keeps its bits", 0x3, {part(status, 0), part(x, 0x40)}, true, 0x40, ""},
        {"status beside x: x's bits replaced, the rest held", 0xAB03, {part(status, 0), part(x, 1)}, true, 0xAB01, ""},
        {"ALL alone", 0x1234, {part(all_field(), 0xCAFE)}, true, 0xCAFE, ""},
        {"no parts: the held word", 0x5A5A, {}, true, 0x5A5A, ""},
        {"parts 1 and 1 are refused, not added into 2", 0, {part(x, 1), part(range_field("Z", 0, 3), 1)}, false, 7, "X Z"},
        {"ALL beside another field", 0, {part(x, 1), part(all_field(), 1)}, false, 7, "X ALL"},
        {"a bit outside a part's edits is dropped", 0, {Part{"Q", 0x0F, 0xFF}}, true, 0x0F, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t word = 7;
        std::string why;
        EXPECT_EQ(para_field::Compose(c.held, c.parts, word, why), c.ok);
        EXPECT_EQ(word, c.word);
        if (!c.ok) {
            const std::string names = c.names;
            const std::string a = names.substr(0, names.find(' ')), b = names.substr(names.find(' ') + 1);
            EXPECT_NE(why.find(a), std::string::npos) << why;
            EXPECT_NE(why.find(b), std::string::npos) << why;
        }
    }
}

TEST(ParaFieldValues, RadioLinesAndHexTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Lines {
        int longest;
        double points, scale;
        int width, lines;
    } lines[] = {
        {10, 10, 1.0, 420, 2},     // the longest text counts as 40 bytes at least
        {40, 10, 1.0, 420, 2},
        {100, 10, 1.0, 420, 3},    // 3.5 rounds down
        {100, 10, 2.0, 420, 6},
        {40, 10, 1.0, 20, 1},      // no room (not laid out): one line
        {40, 10, 1.0, 0, 1},
        {40, 10, 1.0, -300, 1},
        {40, nan, 1.0, 420, 1},
        {40, 10, -1.0, 420, 1},
        {1 << 30, 1e6, 1e6, 21, 1000},
    };
    for (const auto& l : lines)
        EXPECT_EQ(para_field::Radio_Lines(l.longest, l.points, l.scale, l.width), l.lines)
            << l.longest << " " << l.points << " " << l.scale << " " << l.width;

    struct Hex {
        CPARA_FIELD_ITEM f;
        uint32_t value;
        const char* text;
    } hexes[] = {
        {range_field("X", 0, 15), 0xABCD, "0x0ABCD"},   // a 16-bit field: five digits
        {range_field("X", 0, 3), 5, "0x05"},            // a 4-bit field: two
        {range_field("X", 4, 11), 0x1F, "0x01F"},
        {range_field("X", 0, 31), 0xFFFFFFFFu, "0x0FFFFFFFF"},
        {mask_field("M", 0xF0), 0x30, "0x30"},          // BitS = BitE = -1: one digit at least
        {range_field("X", 9, 2), 7, "0x7"},
    };
    for (const auto& h : hexes) EXPECT_EQ(para_field::Hex_Text(h.f, h.value), h.text);
}

} // namespace

// A typed text outside the field's range that more digits can still bring inside is
// unfinished: the edit frame waits for the next key instead of having its owner refuse it.
TEST(ParaFieldValues, UnfinishedNumbersAreThoseMoreDigitsCanBringIntoTheRange)
{
    CPARA_FIELD_ITEM up = range_field("U", 0, 15);
    up.min = 10;
    up.max = 200;
    CPARA_FIELD_ITEM whole = all_field();   // takes any number: nothing to wait for
    whole.min = 10;
    whole.max = 200;
    CPARA_FIELD_ITEM free_field = range_field("F", 0, 7);   // no range given
    struct Case {
        const CPARA_FIELD_ITEM* f;
        const char* text;
        bool unfinished;
    } cases[] = {
        {&up, "1", true},        // on the way to 15
        {&up, "2", true},        // to 20..29 or 200
        {&up, "3", true},        // to 30..39
        {&up, "15", false},      // inside: nothing to wait for
        {&up, "201", false},     // beyond the maximum: more digits only make it larger
        {&up, "300", false},
        {&up, " 1 ", true},      // blanks around are no part of the number
        {&up, "-", false},       // a field's part is never negative
        {&up, "-1", false},
        {&up, "1x", false},      // not a number: refused at once
        {&up, "0x1", false},     // hexadecimal texts are taken as they stand
        {&up, "0", true},        // 015 is 15
        {&whole, "1", false},
        {&free_field, "1", false},
        {&up, "12345678901", false},   // more digits than a 32-bit number holds
    };
    for (const Case& c : cases)
        EXPECT_EQ(para_field::Unfinished_Number(*c.f, c.text), c.unfinished) << c.f->name << " \"" << c.text << '"';
}
