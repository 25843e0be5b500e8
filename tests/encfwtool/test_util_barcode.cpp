// PublicTool's part-code data and the operations on barcodes, type codes and names.
#include "public/general/PublicTool.h"

#include "tests/support/Step_Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

bool code_chars(const std::string& s)
{
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'))) return false;
    return true;
}

struct ListRow {
    const char* name;
    const PublicTool::CodeList* list;
    size_t entries;
    int32_t type;
};

std::vector<ListRow> type_lists(const PublicTool& t)
{
    return {
        {"100", &t.List100, 3, 100}, {"101", &t.List101, 6, 101}, {"110", &t.List110, 3, 110},
        {"111", &t.List111, 5, 111}, {"230", &t.List230, 1, 230}, {"231", &t.List231, 1, 231},
        {"240", &t.List240, 1, 240}, {"241", &t.List241, 1, 241}, {"102", &t.List102, 1, 102},
        {"103", &t.List103, 3, 103}, {"112", &t.List112, 1, 112}, {"113", &t.List113, 5, 113},
        {"122", &t.List122, 2, 122}, {"123", &t.List123, 2, 123}, {"132", &t.List132, 2, 132},
        {"133", &t.List133, 2, 133}, {"163", &t.List163, 1, 163}, {"166", &t.List166, 6, 166},
        {"140", &t.List140, 1, 140}, {"142", &t.List142, 1, 142}, {"146", &t.List146, 6, 146},
        {"148", &t.List148, 6, 148}, {"147", &t.List147, 1, 147}, {"200", &t.List200, 2, 200},
    };
}

std::string barcode(const std::string& code8, size_t len = 18)
{
    std::string b = code8;
    while (b.size() < len) b += static_cast<char>('0' + b.size() % 10);
    return b;
}

TEST(PublicToolData, ListsHoldTheirCountsOfWellFormedDistinctCodes)
{
    PublicTool t;
    std::set<std::string> distinct;
    for (const auto& r : type_lists(t)) {
        EXPECT_EQ(r.list->size(), r.entries) << "list " << r.name;
        for (const auto& c : *r.list) {
            EXPECT_EQ(c.size(), 8u) << c;
            EXPECT_TRUE(code_chars(c)) << c;
            EXPECT_TRUE(distinct.insert(c).second) << c << " twice";
        }
    }
    for (const auto* p : {&t.Prefix162, &t.Prefix165, &t.Prefix161, &t.Prefix164, &t.Prefix167}) {
        EXPECT_EQ(p->size(), 5u);
        EXPECT_TRUE(code_chars(*p));
        EXPECT_TRUE(distinct.insert(*p).second) << *p << " twice";
    }
    for (const auto* c : {&t.Code210, &t.Code220}) {
        EXPECT_EQ(c->size(), 8u);
        EXPECT_TRUE(code_chars(*c));
        EXPECT_TRUE(distinct.insert(*c).second) << *c << " twice";
    }
    EXPECT_EQ(distinct.size(), 70u);

    // The pair list: 17 entries of a listed part code and one of three type codes, which
    // in the order of first appearance occur 5, 2 and 10 times.
    ASSERT_EQ(t.PairList.size(), 17u);
    std::vector<std::string> order;
    std::map<std::string, int> count;
    for (const auto& e : t.PairList) {
        ASSERT_EQ(e.size(), 14u) << e;
        EXPECT_EQ(e[8], ',');
        const std::string part = e.substr(0, 8), type = e.substr(9);
        EXPECT_TRUE(code_chars(part) && code_chars(type)) << e;
        EXPECT_TRUE(distinct.count(part)) << part << " is not a listed part code";
        if (count[type]++ == 0) order.push_back(type);
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(count[order[0]], 5);
    EXPECT_EQ(count[order[1]], 2);
    EXPECT_EQ(count[order[2]], 10);

    // The prefix relations that make the classification order matter.
    EXPECT_EQ(t.List163[0].compare(0, 5, t.Prefix162), 0);
    int under165 = 0;
    for (const auto& c : t.List166) under165 += c.compare(0, 5, t.Prefix165) == 0 ? 1 : 0;
    EXPECT_EQ(under165, 5);
}

TEST(PublicToolBarcode, EveryListedCodeIsClassifiedAsItsList)
{
    PublicTool t;
    for (const auto& r : type_lists(t))
        for (const auto& c : *r.list) {
            int32_t type = -1;
            EXPECT_TRUE(t.GetBarcodeType(barcode(c), type)) << c;
            EXPECT_EQ(type, r.type) << c;
        }
    const std::pair<std::string, int32_t> singles[] = {
        {t.Prefix162 + "ZZZ", 162}, {t.Prefix165 + "ZZZ", 165}, {t.Prefix161 + "ZZZ", 161},
        {t.Prefix164 + "ZZZ", 164}, {t.Prefix167 + "ZZZ", 167}, {t.Code210, 210}, {t.Code220, 220}};
    for (const auto& [code, expected] : singles) {
        int32_t type = -1;
        EXPECT_TRUE(t.GetBarcodeType(barcode(code), type)) << code;
        EXPECT_EQ(type, expected) << code;
    }
}

TEST(PublicToolBarcode, FormatAndClassificationEdges)
{
    PublicTool t;
    const std::string known = t.List100[0];
    struct Case {
        const char* name;
        std::string code;
        bool format, classified;
        int32_t type;   // after the call; 77 = untouched
    };
    const Case cases[] = {
        {"17 characters", barcode(known, 17), true, false, 77},
        {"18, lower case late", barcode(known, 17) + "a", false, false, 77},
        {"18, lower case early", "v" + barcode(known).substr(1), false, false, 77},
        {"unknown part code", barcode("QQQQQQQQ"), true, false, 0},
        {"22 characters", barcode(known, 22), true, true, 100},
        {"22, blank at the end", barcode(known, 21) + " ", false, false, 77},
        {"16 characters", barcode(known, 16), false, false, 77},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.CheckBarcodeFormat(c.code), c.format) << c.name;
        int32_t type = 77;
        EXPECT_EQ(t.GetBarcodeType(c.code, type), c.classified) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    EXPECT_TRUE(t.IsAllDigits(""));
    EXPECT_TRUE(t.IsAllDigits("0123456789"));
    EXPECT_FALSE(t.IsAllDigits("12a"));
    EXPECT_FALSE(t.IsAllDigits("-1"));
    EXPECT_TRUE(t.IsInList(t.PairList, known));            // compared on the first 8 characters
    EXPECT_FALSE(t.IsInList(t.PairList, known + ","));
    EXPECT_FALSE(t.IsInList({}, known));
}

TEST(PublicToolBarcode, PairValueAndPairing)
{
    PublicTool t;
    const std::string first = t.PairList[0].substr(0, 8), firstType = t.PairList[0].substr(9);
    const std::string second = t.PairList[1].substr(0, 8), secondType = t.PairList[1].substr(9);
    const std::string third = t.PairList[2].substr(0, 8), thirdType = t.PairList[2].substr(9);

    struct Case {
        std::string code;
        double value;
    };
    const Case cases[] = {
        {barcode(first), 50.0}, {barcode(second), 15.0}, {barcode(third), 15.0},
        {barcode("QQQQQQQQ"), 15.0},   // no entry matches: the last miss sets it
        {first, 50.0},                 // eight characters are enough
        {"V146K0", 99.0},              // under 8: untouched
    };
    for (const auto& c : cases) {
        double v = 99.0;
        EXPECT_TRUE(t.GetPairValue(c.code, v));
        EXPECT_EQ(v, c.value) << c.code;
    }

    struct Pair {
        std::string code, type;
        bool found;
    };
    const Pair pairs[] = {
        {barcode(first), firstType, true},  {barcode(first), thirdType, false}, {barcode(third), thirdType, true},
        {barcode(second), secondType, true}, {"V146K0", firstType, false},      {barcode(first), "", false},
    };
    for (const auto& p : pairs) {
        bool found = !p.found;
        EXPECT_TRUE(t.IsPairedWithType(p.code, p.type, found));
        EXPECT_EQ(found, p.found) << p.code << " / " << p.type;
    }
}

TEST(PublicToolTypes, ParametersPerType)
{
    PublicTool t;
    struct Row {
        int32_t type;
        uint16_t sel;
        int32_t q1, q2, q3, q4;
        double q5;
        int32_t q6, q7;
    };
    const Row rows[] = {
        {241, 0, 20000, 16384, 16777216, 128, 15.0, 16, 16},  {105, 0, 16000, 5000, 5120000, 128, 15.0, 16, 16},
        {145, 0, 20000, 8192, 4194304, 32, 50.0, 0, 7},        {143, 0, 20000, 32768, 16777216, 32, 200.0, 0, 7},
        {164, 0, 16000, 2048, 5120000, 2048, 50.0, 0, 7},      {163, 0, 16000, 2048, 5120000, 256, 40.0, 0, 7},
        {165, 0, 16000, 2048, 5120000, 256, 30.0, 0, 7},       {167, 4, 16000, 20000, 5120000, 256, 100.0, 0, 15},
        {167, 5, 16000, 20000, 5120000, 256, 100.0, 0, 3},     {190, 9, 16000, 40000, 5120000, 64, 200.0, 16, 16},
        {200, 0, 20000, 16000, 16777216, 256, 500.0, 16, 16},  {220, 0, 16000, 213333, 5120000, 64, 600.0, 16, 21},
    };
    for (const auto& r : rows) {
        int32_t q1 = 0, q2 = 0, q3 = 0, q4 = 0, q6 = 0, q7 = 0;
        double q5 = 0;
        ASSERT_TRUE(t.GetTypeParameters(r.type, r.sel, q1, q2, q3, q4, q5, q6, q7)) << r.type;
        EXPECT_EQ(std::vector<int32_t>({q1, q2, q3, q4, q6, q7}), std::vector<int32_t>({r.q1, r.q2, r.q3, r.q4, r.q6, r.q7}))
            << r.type << "/" << r.sel;
        EXPECT_EQ(q5, r.q5) << r.type;
    }
    for (int32_t unknown : {0, 106, 122, 140, 160, 175, 210}) {
        int32_t q = 5;
        double d = 5.0;
        EXPECT_FALSE(t.GetTypeParameters(unknown, 0, q, q, q, q, d, q, q)) << unknown;
        EXPECT_EQ(q, 5);
        EXPECT_EQ(d, 5.0);
    }
}

TEST(PublicToolTypes, MasksPauseOnlyForKnownTypes)
{
    PublicTool t;
    testsupport::Step_Clock clock;
    const std::pair<int32_t, uint16_t> known[] = {{100, 15}, {104, 15}, {230, 15}, {101, 47}, {231, 47}, {110, 31},
                                                  {240, 31}, {115, 63}, {241, 63}, {122, 7},  {123, 39}, {132, 23},
                                                  {133, 55}};
    for (const auto& [type, mask] : known) {
        clock.sleeps.clear();
        uint16_t m = 0;
        EXPECT_TRUE(t.GetTypeMask(type, m));
        EXPECT_EQ(m, mask) << type;
        EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{150}) << type;
    }
    for (int32_t type : {106, 140, 0}) {
        clock.sleeps.clear();
        uint16_t m = 9;
        EXPECT_FALSE(t.GetTypeMask(type, m));
        EXPECT_EQ(m, 9);
        EXPECT_TRUE(clock.sleeps.empty()) << type;
    }
}

TEST(PublicToolTypes, MaskChecksByStage)
{
    PublicTool t;
    struct Case {
        int32_t value, stage, type;
        bool ok;
    };
    const Case cases[] = {
        {0, 0, 122, true},   {6, 1, 122, false},  {7, 1, 122, true},   {0, 1, 100, true},
        {14, 2, 102, false}, {15, 2, 104, true},  {1, 2, 110, true},   {30, 3, 114, false},
        {31, 3, 110, true},  {22, 3, 132, false}, {23, 3, 132, true},  {0, 3, 133, true},
        {46, 4, 105, false}, {47, 4, 101, true},  {62, 4, 113, false}, {63, 4, 115, true},
        {38, 4, 123, false}, {39, 4, 123, true},  {54, 4, 133, false}, {55, 4, 133, true},
        {0, 4, 100, true},   {15, 5, 100, false}, {15, -1, 100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.CheckTypeMask(c.value, c.stage, c.type), c.ok) << c.value << " " << c.stage << " " << c.type;
}

TEST(PublicToolTypes, MarkersAndRemapping)
{
    PublicTool t;
    struct Case {
        int32_t type;
        uint8_t marker;
        bool ok;
    };
    const Case cases[] = {
        {100, '1', true},  {101, '!', false}, {110, '!', true},  {111, '1', false}, {102, 'x', true},
        {113, '!', false}, {112, '1', false}, {122, 6, false},   {123, 7, true},    {132, 1, false},
        {133, 0, true},    {163, 4, true},    {163, 5, false},   {140, 0, true},    {148, 200, true},
        {160, 0, true},    {167, 9, true},    {175, 0, true},    {241, 0, true},    {106, '1', false},
        {149, 0, false},   {0, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(t.CheckTypeMarker(c.type, c.marker), c.ok) << c.type << " " << int(c.marker);

    const std::vector<std::pair<int32_t, int32_t>> full = {{100, 102}, {101, 103}, {110, 112}, {111, 113},
                                                           {164, 176}, {167, 175}, {102, 102}, {5, 5}};
    for (auto [in, out] : full) {
        int32_t v = in;
        EXPECT_TRUE(t.RemapTypeCode(v));
        EXPECT_EQ(v, out) << in;
        v = in;
        EXPECT_TRUE(t.RemapTypeCodeShort(v));
        EXPECT_EQ(v, (in == 164 || in == 167) ? in : out) << in;
    }
}

TEST(PublicToolNames, FramingBaudAndOutputNames)
{
    PublicTool t;
    const std::pair<const char*, int32_t> modes[] = {{"ASCII_7N2", 0}, {"ASCII_7E1", 1}, {"ASCII_7O1", 2}, {"ASCII_8N2", 3},
                                                     {"ASCII_8E1", 4}, {"ASCII_8O1", 5}, {"ASCII_8N1", 6}, {"RTU_8N2", 10},
                                                     {"RTU_8E1", 11},  {"RTU_8O1", 12},  {"RTU_8N1", 6},   {"rtu_8n2", 6}};
    for (const auto& [name, mode] : modes) {
        int32_t m = -1;
        EXPECT_TRUE(t.GetModbusMode(name, m));
        EXPECT_EQ(m, mode) << name;
    }
    const std::pair<const char*, int32_t> bauds[] = {{"BaudRate_4800", 4800},     {"BaudRate_9600", 9600},
                                                     {"BaudRate_38400", 38400},   {"BaudRate_57600", 57600},
                                                     {"BaudRate_115200", 115200}, {"BaudRate_921600", 921600},
                                                     {"BaudRate_19200", 115200},  {"", 115200}};
    for (const auto& [name, baud] : bauds) {
        int32_t b = -1;
        EXPECT_TRUE(t.GetBaudRate(name, b));
        EXPECT_EQ(b, baud) << name;
    }
    struct Out {
        const char* name;
        int32_t address, yAddress;
    };
    const Out outs[] = {
        {"Y0", 1280, 1280},   {"Y7", 1287, 1287},  {"Y43", 1315, 1315}, {"y0", 1281, 1281},
        {"Y10", 1281, 1281},  {"M", 1281, 1281},   {"MX", 0, 1281},     {"M12", 12, 1281},
        {"M1a2", 12, 1281},   {"M2147483647", 2147483647, 1281},        {"M2147483648", 1281, 1281},
        {"M99999999999999999999", 1281, 1281},     {"X3", 1281, 1281},  {"", 1281, 1281},
    };
    for (const auto& o : outs) {
        int32_t a = -1, y = -1;
        EXPECT_TRUE(t.GetOutputAddress(o.name, a));
        EXPECT_TRUE(t.GetYOutputAddress(o.name, y));
        EXPECT_EQ(a, o.address) << o.name;
        EXPECT_EQ(y, o.yAddress) << o.name;
    }
}

int64_t local_time(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

TEST(PublicToolDates, DistanceCountsYearsMonthsAndDaysApart)
{
    PublicTool t;
    struct Case {
        int64_t a, b;
        int32_t limit;
        bool within;
    };
    const Case cases[] = {
        {local_time(2024, 1, 31), local_time(2024, 2, 1), 60, true},
        {local_time(2024, 1, 31), local_time(2024, 2, 1), 59, false},
        {local_time(2024, 2, 1), local_time(2024, 1, 31), 60, true},     // either direction
        {local_time(2023, 12, 31), local_time(2024, 1, 1), 725, true},
        {local_time(2023, 12, 31), local_time(2024, 1, 1), 724, false},
        {local_time(2024, 5, 5), local_time(2024, 5, 5), 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(t.IsWithinDays(c.a, c.limit, c.b), c.within) << c.limit;
    // Without a reference time the current date counts.
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_TRUE(t.IsWithinDays(now, 1000));
    EXPECT_FALSE(t.IsWithinDays(now - 3 * 365 * 86400LL, 700));
}

} // namespace
