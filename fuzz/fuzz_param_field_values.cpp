// The field value rules with random fields and words: a field's part taken out of a word,
// a number placed into the field, and parts composed into the held word. A composed word
// differs from the held one only in bits some part edits; a placed number never sets a
// bit outside the field; nothing shifts by a negative count or by 32 or more (the
// sanitizer's shift checks catch that).
#include "fuzz_temp_folders.h"
#include "param/Para_Field_Values.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads the input front to back; zeros once it is used up.
struct Bytes {
    const uint8_t* p;
    size_t n;
    template <class T>
    T take()
    {
        T v{};
        const size_t k = n < sizeof v ? n : sizeof v;
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
    bool empty() const { return n == 0; }
};

CPARA_FIELD_ITEM random_field(Bytes& in)
{
    static const char* kinds[] = {"Edit_Can", "ComboBox", "CheckBox_Group", "RadioGroup", "StatusGroup", ""};
    CPARA_FIELD_ITEM f;
    const uint8_t shape = in.take<uint8_t>();
    f.name = (shape & 0x80) ? "ALL" : std::string(1, char('A' + (shape & 7)));
    f.vcl_type = kinds[(shape >> 3) % 6];
    f.is_BitMask = shape & 0x40;
    // Small bit numbers mostly, any 32-bit number sometimes.
    const uint8_t how = in.take<uint8_t>();
    if (how & 1) {
        f.BitS = in.take<int32_t>();
        f.BitE = in.take<int32_t>();
    } else {
        f.BitS = int8_t(in.take<uint8_t>()) % 40;
        f.BitE = int8_t(in.take<uint8_t>()) % 40;
    }
    f.BitMask = in.take<int32_t>();
    f.min = (how & 2) ? in.take<int32_t>() : 0;
    f.max = (how & 2) ? in.take<int32_t>() : 0;
    f.dec_type = (how & 4) ? 2 : 1;
    const uint8_t items = in.take<uint8_t>() % 8;
    for (uint8_t k = 0; k < items; ++k) f.Item_List.push_back((how & 8) ? in.take<int32_t>() : int8_t(in.take<uint8_t>()));
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    const uint32_t held = in.take<uint32_t>();
    std::vector<para_field::Part> parts;
    std::vector<CPARA_FIELD_ITEM> fields;
    while (!in.empty() && fields.size() < 6) {
        CPARA_FIELD_ITEM f = random_field(in);
        const uint32_t word = in.take<uint32_t>();
        const int64_t number = in.take<int64_t>() >> (in.take<uint8_t>() % 64);
        const uint32_t edits = para_field::Edit_Mask(f);
        if (!f.is_BitMask && f.name != "ALL" && f.vcl_type != "StatusGroup" && f.vcl_type != "CheckBox_Group")
            check((edits != 0) == para_field::Valid_Bits(f));

        uint32_t value = 0;
        if (para_field::Take(f, word, value)) {
            if (f.name == "ALL") check(value == word);
            else if (f.is_BitMask) check((value & ~uint32_t(f.BitMask)) == 0);
            else {
                check(para_field::Valid_Bits(f));
                const int width = f.BitE - f.BitS + 1;
                const uint32_t low = width == 32 ? 0xFFFFFFFFu : (uint32_t(1) << width) - 1;
                check(value == ((word >> f.BitS) & low));
            }
        } else {
            check(!para_field::Valid_Bits(f));
        }

        uint32_t bits = 0;
        std::string why;
        if (para_field::Place(f, number, bits, why)) {
            check(why.empty());
            if (f.name != "ALL") {
                CPARA_FIELD_ITEM plain = f;
                plain.vcl_type.clear();   // the bits of its range or mask
                check((bits & ~para_field::Edit_Mask(plain)) == 0);
                if (!(f.min == 0 && f.max == 0)) check(number >= f.min && number <= f.max);
            }
        } else {
            check(!why.empty());
        }
        (void)para_field::Hex_Text(f, value);
        parts.push_back({f.name, edits, bits & edits});
        fields.push_back(std::move(f));
    }

    uint32_t word = 0;
    std::string why;
    if (para_field::Compose(held, parts, word, why)) {
        uint32_t any = 0;
        for (const auto& p : parts) {
            check((any & p.edits) == 0);   // accepted parts never share a bit
            any |= p.edits;
            check((word & p.edits) == p.bits);
        }
        check(((word ^ held) & ~any) == 0);   // bits no part edits keep the held value
    } else {
        check(!why.empty());
    }
    const int lines = para_field::Radio_Lines(int(in.take<int16_t>()), double(in.take<int16_t>()) / 4.0,
                                              double(in.take<uint8_t>()) / 64.0, int(in.take<int16_t>()));
    check(lines >= 1 && lines <= 1000);
    return 0;
}
