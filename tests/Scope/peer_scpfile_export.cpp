// The capture's workbook read back by an independent reader (openpyxl): the header
// sheet's cells in the earlier file layout, one sheet per used channel named by its slot,
// 16 samples a row as 32-bit hexadecimal words, and texts arriving whole.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_File_FV1.h"
#include "param/File_API.h"
#include "platform/CodePage.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Code_Page_Scope = testsupport::Code_Page_Scope;

// The reader's listing: sheets in order, each with its cells (row, column) -> text.
struct Book {
    // Names in the order the peer prints them, so comparing this vector also checks the order of
    // the sheets.
    std::vector<std::string> sheets;
    // Keyed by sheet name, then by one-based (row, column). A sheet without any cell gets no entry
    // here, and at() throws for it.
    std::map<std::string, std::map<std::pair<int, int>, std::string>> cells;
};

// Two hexadecimal digits make one byte, so "41" gives "A". The hex form lets names and texts hold
// tabs and line breaks without upsetting the line format. An odd last digit is dropped, and a pair
// that does not start with a hex digit makes std::stoi throw.
std::string unhex(const std::string& h)
{
    std::string out;
    for (size_t i = 0; i + 1 < h.size(); i += 2) out += char(std::stoi(h.substr(i, 2), nullptr, 16));
    return out;
}

Book read_book(const std::string& file)
{
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/platform/peer_xlsx_read.py", file});
    EXPECT_EQ(r.exit_code, 0) << r.describe;
    Book b;
    std::string cur;
    size_t at = 0;
    while (at < r.out.size()) {
        size_t nl = r.out.find('\n', at);
        // A last line without a line break ends at the end of the output; at then becomes size + 1
        // and the loop stops.
        if (nl == std::string::npos) nl = r.out.size();
        std::vector<std::string> f;
        size_t p = at;
        for (;;) {
            const size_t tab = r.out.find('\t', p);
            // The search for a tab runs on past the line, so a tab found beyond nl belongs to a
            // later line and the current field must end at nl.
            if (tab == std::string::npos || tab > nl) {
                f.push_back(r.out.substr(p, nl - p));
                break;
            }
            f.push_back(r.out.substr(p, tab - p));
            p = tab + 1;
        }
        if (f[0] == "S") {
            // The cells that follow belong to this sheet until the next "S" line, so the order of
            // the lines carries meaning.
            cur = unhex(f[1]);
            b.sheets.push_back(cur);
        } else if (f[0] == "C" && f.size() == 5) {
            EXPECT_EQ(f[3], "str") << "every cell is a text";
            b.cells[cur][{std::stoi(f[1]), std::stoi(f[2])}] = unhex(f[4]);
        }
        at = nl + 1;
    }
    return b;
}

TEST(ScpfileExportPeer, WorkbookOfSlotsOneAndThreeReadsBackCellByCell)
{
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir d;
    Code_Page_Scope cp("CP950");
    CSCOPE_WORKER w;
    w.InitCH(4);
    w.Set_All_CH_Used(false);
    w.DevInf_Scp.nDev0 = 3;
    w.DevInf_Scp.nDev1 = 7;
    w.DevInf_Scp.nDev2 = 0x12;
    w.nSubFlag = 0x0001;          // bit 1 stays as held
    w.nTriggerType = 2;
    w.nTriggerLevel = -5;
    w.nCatchFreq = 0x20;
    w.nCatchPoints = 512;
    w.ScpSec = 3;
    w.ScpType = 2;
    w.asTitle = "\xE9\x80\x9F\xE5\xBA\xA6 run";   // two characters of six bytes, then " run"

    struct Ch {
        int slot;
        int code;
        double scale;
        const char* format;
        const char* name;
        // Chosen for the conversion to words: 255.9 is cut to 0x00FF, -3.7 goes toward zero to
        // 0xFFFFFFFD, and 65535 still fits four digits. Seventeen samples put one on a second row.
        // The scale of 2.5 must leave the words as they are.
        std::vector<double> samples;
    } chans[] = {
        {0, 0x0002, 2.5, "%10.0f", "Speed", {-1.0, 255.9, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0,
                                             12.0, 65535.0, -3.7}},
        {2, 0x0010, 1.0, "%8.3f", "\xE8\xBD\x89\xE7\x9F\xA9", {70000.9}},   // a two-character name
    };
    for (const auto& c : chans) {
        CSCP_CHITEM_II* ch = w.Get_CH(c.slot);
        ch->Used = true;
        ch->nMonCmdRaw = c.code;
        ch->Scaler = c.scale;
        ch->asFormat = c.format;
        ch->asChName = c.name;
        ch->DataQue->Create_Buffer(32);
        for (double v : c.samples) ch->DataQue->Push_With_Tag(1, v);
    }
    // Slot 2 unused with samples: no sheet, no rows.
    w.Get_CH(1)->DataQue->Create_Buffer(8);
    w.Get_CH(1)->DataQue->Push_With_Tag(1, 4.0);

    const std::string file = (d / "scope.xlsx").string();
    File_API api;
    ASSERT_TRUE(api.Save_Scope_As_Xml(&w, file)) << api.strLastErr;

    const Book b = read_book(file);
    // Slots count from zero and sheet names from one, so slots 0 and 2 give Channel1 and Channel3.
    EXPECT_EQ(b.sheets, (std::vector<std::string>{"Scp Header Information", "Channel1", "Channel3"}));

    // 144 + 16*((6+2)/16) + (16*((6+2)/16) + 16*((5+2)/16) + 48) + (16*((5+2)/16) + 16*((2+2)/16) + 48) = 240
    const std::map<std::pair<int, int>, std::string> head = {
        {{1, 1}, "0x6660"},     {{1, 2}, "0x1001"},     {{1, 3}, "0x00030007"}, {{1, 4}, "0x00000012"},
        {{9, 1}, "0x0001"},     {{9, 2}, "0x00F0"},     {{9, 3}, "0x0002"},     {{9, 4}, "0x0002"},
        {{9, 5}, "0xFFFFFFFB"}, {{9, 6}, "0x00000011"}, {{10, 1}, "0x0020"},    {{10, 2}, "0x0200"},
        {{10, 3}, "0x0003"},    {{10, 4}, "0x0002"},    {{17, 1}, "0x0006"},    {{17, 2}, w.asTitle},
        {{19, 1}, "0x0001"},    {{19, 2}, "0x0002"},    {{19, 3}, "0x00000000"}, {{19, 4}, "2.500000"},
        {{20, 1}, "0x0006"},    {{20, 2}, "%10.0f"},    {{21, 1}, "0x0005"},    {{21, 2}, "Speed"},
        {{27, 1}, "0x0003"},    {{27, 2}, "0x0010"},    {{27, 3}, "0x00000000"}, {{27, 4}, "1.000000"},
        {{28, 1}, "0x0005"},    {{28, 2}, "%8.3f"},     {{29, 1}, "0x0002"},    {{29, 2}, chans[1].name},
    };
    // Whole maps are compared, so a surplus cell fails as a missing one does. The text lengths
    // count characters, not bytes: the title has ten bytes but its length cell reads 0x0006. The
    // sample count 0x00000011 is the 17 of the first used channel, though the other holds one
    // sample.
    EXPECT_EQ(b.cells.at("Scp Header Information"), head);

    std::map<std::pair<int, int>, std::string> ch1;
    const char* words[17] = {"0xFFFFFFFF", "0x00FF", "0x0000", "0x0001", "0x0002", "0x0003", "0x0004", "0x0005", "0x0006",
                             "0x0007",     "0x0008", "0x0009", "0x000A", "0x000B", "0x000C", "0xFFFF", "0xFFFFFFFD"};
    // Sample 16 lands in row 2, column 1, since 16 / 16 + 1 is 2 and 16 % 16 + 1 is 1.
    for (int j = 0; j < 17; ++j) ch1[{j / 16 + 1, j % 16 + 1}] = words[j];
    EXPECT_EQ(b.cells.at("Channel1"), ch1);
    // 70000.9 is cut to 70000, which is 0x11170: a word grows past four digits when its value
    // needs them.
    EXPECT_EQ(b.cells.at("Channel3"), (std::map<std::pair<int, int>, std::string>{{{1, 1}, "0x11170"}}));
}

} // namespace
