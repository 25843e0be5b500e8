// The typed IP address of a drive's network option: the delimited-list split and the
// four numbers taken from it.
#include "device/IP_Text.h"

#include <gtest/gtest.h>

namespace {

using Parts = std::vector<std::string>;

TEST(IPText, SplitFollowsTheDelimitedListRules)
{
    const struct {
        const char* text;
        Parts parts;
    } cases[] = {
        {"192.168.1.10", {"192", "168", "1", "10"}},
        {"  192 . 168 .1.  10  ", {"192", "168", "1", "10"}},   // blanks around a dot skipped
        {"19 2.168.1.10", {"19", "2", "168", "1", "10"}},       // a blank inside a part ends it
        {"1\t2.3", {"1", "2", "3"}},
        {"192.168.1.10.", {"192", "168", "1", "10", ""}},       // a trailing dot adds a part
        {"192.168.1.10. ", {"192", "168", "1", "10"}},          // ... only at the very end
        {"1..2", {"1", "", "2"}},
        {".1", {"", "1"}},
        {".", {"", ""}},
        {"\"1 9\".2", {"1 9", "2"}},                            // a quoted part taken whole
        {"\"a\"\"b\".c", {"a\"b", "c"}},                        // a doubled quote inside
        {"\"1.2", {"1.2"}},                                     // an unclosed quote takes the rest
        {"\"1\"2.3", {"1", "2", "3"}},
        {"1\"2.3", {"1\"2", "3"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split_Delimited_Text(c.text, '.'), c.parts) << "[" << c.text << "]";
    // A NUL inside the text ends it.
    EXPECT_EQ(Split_Delimited_Text(std::string("1.2\0.3.4", 8), '.'), (Parts{"1", "2"}));
    EXPECT_EQ(Split_Delimited_Text("a,b ,c", ','), (Parts{"a", "b", "c"}));
}

TEST(IPText, FourNumbersOrTheReason)
{
    const struct {
        const char* text;
        bool ok;
        std::array<int32_t, 4> numbers;
        const char* error;
    } cases[] = {
        {"192.168.1.10", true, {192, 168, 1, 10}, ""},
        {" 10 . 0 . 0 . 1 ", true, {10, 0, 0, 1}, ""},
        {"\" 7 \".0x10.$ff.-1", true, {7, 16, 255, -1}, ""},   // trimmed, the integer rule
        {"256.300.-5.1000", true, {256, 300, -5, 1000}, ""},   // no range test here
        {"192.168.1", false, {}, "IP input error!"},
        {"192.168.1.10.", false, {}, "IP input error!"},
        {"192.168.1 0.10", false, {}, "IP input error!"},
        {"", false, {}, "IP input error!"},
        {"192.168.a.10", false, {}, "'a' is not a valid integer value"},
        {"192..1.10", false, {}, "'' is not a valid integer value"},
        {"1.2.3.99999999999", false, {}, "'99999999999' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        std::array<int32_t, 4> got{-7, -7, -7, -7};
        std::string error;
        EXPECT_EQ(Parse_IP_Text(c.text, got, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(got, c.numbers) << c.text;
        } else {
            EXPECT_EQ(error, c.error) << c.text;
            EXPECT_EQ(got, (std::array<int32_t, 4>{-7, -7, -7, -7})) << c.text;   // untouched
        }
    }
}

} // namespace
