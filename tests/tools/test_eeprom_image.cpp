// The EEPROM image decoder on images packed by Python's struct module from the field
// table (words two to a little-endian 32-bit value, low half first): header fields, data
// words and the check word with their value numbers, odd and zero data counts, a data
// count pointing past the values read, and images that are not valid.
#include "tests/support/Peer_Process.h"
#include "tools/engtools/EEPROM_Image.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Packs the words as Python's struct does and gives the 32-bit values back.
std::vector<int32_t> python_image(const std::vector<unsigned>& words)
{
    std::string list;
    for (unsigned w : words) list += std::to_string(w) + ",";
    static const char* const Packer =
        "import struct,sys\n"
        "w=[int(x) for x in sys.argv[1].split(',') if x]\n"
        "w+= [0]*(len(w)%2)\n"
        "b=b''.join(struct.pack('<HH',w[i],w[i+1]) for i in range(0,len(w),2))\n"
        "print(' '.join(str(v) for v in struct.unpack('<%di'%(len(b)//4),b)))\n";
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c", Packer, list});
    EXPECT_EQ(r.exit_code, 0) << r.describe;
    std::istringstream in(r.out);
    std::vector<int32_t> values;
    for (long long v; in >> v;) values.push_back(int32_t(v));
    return values;
}

struct Row {
    std::string name;
    int word;   // -1: not inside the image
    int value_index;
};

} // namespace

TEST(EepromImage, DecodesFieldsAndValueNumbersFromPackedImages)
{
    const std::vector<Row> header = {{"MAGIC", 0x4C47, 0}, {"VER_HEADER", 1, 0}, {"TYPES", 2, 1},
                                     {"CRC_HEADER", 3, 1}, {"ID", 4, 2},        {"VER_DATA", 5, 2}};
    struct Case {
        const char* what;
        std::vector<unsigned> words;   // from DATA_NUM on
        std::vector<Row> rest;
    };
    const Case cases[] = {
        {"four data words",
         {4, 10, 11, 12, 13, 0xBEEF},
         {{"DATA_NUM", 4, 3}, {"DATA[0]", 10, 3}, {"DATA[1]", 11, 4}, {"DATA[2]", 12, 4}, {"DATA[3]", 13, 5},
          {"CRC_DATA", 0xBEEF, 5}}},
        // After an odd count the check word skips the unused low half.
        {"three data words",
         {3, 10, 11, 12, 0xAAAA, 0xBEEF},
         {{"DATA_NUM", 3, 3}, {"DATA[0]", 10, 3}, {"DATA[1]", 11, 4}, {"DATA[2]", 12, 4}, {"CRC_DATA", 0xBEEF, 5}}},
        {"no data words", {0, 0, 0, 0}, {{"DATA_NUM", 0, 3}}},
        // The count points past the values read: only the words held are listed, then the
        // check word, marked missing and never read.
        {"count past the image",
         {5, 10, 11, 12},
         {{"DATA_NUM", 5, 3}, {"DATA[0]", 10, 3}, {"DATA[1]", 11, 4}, {"DATA[2]", 12, 4}, {"CRC_DATA", -1, 6}}},
        // The largest count on the smallest valid image: five values, no data word held.
        {"largest count on five values",
         {65535, 0, 0, 0},
         {{"DATA_NUM", 65535, 3}, {"DATA[0]", 0, 3}, {"DATA[1]", 0, 4}, {"DATA[2]", 0, 4}, {"CRC_DATA", -1, 32771}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned> words = {0x4C47, 1, 2, 3, 4, 5};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const std::vector<int32_t> values = python_image(words);
        ASSERT_TRUE(eeprom::Is_Valid(values));
        std::vector<Row> want = header;
        want.insert(want.end(), c.rest.begin(), c.rest.end());
        const std::vector<eeprom::Field> got = eeprom::Decode(values);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i].name);
            EXPECT_EQ(got[i].name, want[i].name);
            EXPECT_EQ(got[i].present, want[i].word >= 0);
            if (want[i].word >= 0) {
                EXPECT_EQ(got[i].word, want[i].word);
            }
            EXPECT_EQ(got[i].value_index, want[i].value_index);
        }
    }
}

TEST(EepromImage, ImagesWithoutTheMagicOrWithFourValuesAreNotValid)
{
    struct Case {
        const char* what;
        std::vector<unsigned> words;
    };
    const Case cases[] = {
        {"erased", {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"magic in the high half", {0, 0x4C47, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"four values", {0x4C47, 1, 2, 3, 4, 5, 0, 0}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int32_t> values = python_image(c.words);
        EXPECT_FALSE(eeprom::Is_Valid(values));
        EXPECT_TRUE(eeprom::Decode(values).empty());
    }
}
