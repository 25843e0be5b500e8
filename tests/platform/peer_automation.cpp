// A workbook the spreadsheet stand-in saved, read back by an independent reader
// (openpyxl): sheet names and order, cell positions, every value a text, and ANSI texts
// arriving as the characters they stand for.
#include "tests/support/Hex_Text.h"
#include "param/Office_Automation.h"
#include "platform/Automation.h"
#include "platform/CodePage.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pa = platform::automation;

namespace {

using testsupport::hex;

using Code_Page_Scope = testsupport::Code_Page_Scope;

// Sends the bytes as an ANSI text, so what they mean depends on the code page in force at the
// call. Row and column count from 1.
void set_cell(const pa::Variant& sheet, int row, int col, const char* ansi)
{
    Ole_Invoke_With_Text(pa::Get_Property(sheet, "Cells", row, col), "Value", ansi);
}

} // namespace

TEST(AutomationPeer, WorkbookReadsBackWithSheetsCellsAndTextsAsWritten)
{
    testsupport::Temp_Dir d;
    const std::string file = (d / "scope.xlsx").string();
    {
        // Declared first and so destroyed last: the automation objects below are gone before this
        // scope ends.
        Code_Page_Scope cp("CP950");
        pa::Variant app = pa::Create_Object("Excel.Application");
        Ole_Invoke_With_Int(app, "Visible", 1);
        pa::Variant book = pa::Call_Method(pa::Get_Property(app, "Workbooks"), "Add");
        pa::Variant sheets = pa::Get_Property(book, "Worksheets");

        pa::Variant header = pa::Call_Method(sheets, "Add");
        Ole_Invoke_With_Text(header, "Name", "Scp Header Information");
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%04X", 0x6660);
        // The same buffer serves one cell after another, so the differing texts expected below
        // also show that each cell keeps what it was given at the call.
        Ole_Invoke_With_Variant(pa::Get_Property(header, "Cells", 1, 2), "Value", buf);
        std::snprintf(buf, sizeof buf, "0x%08X", 0x12AB);
        Ole_Invoke_With_Variant(pa::Get_Property(header, "Cells", 9, 2), "Value", buf);
        set_cell(header, 21, 2, "\xB3\x74\xAB\xD7");   // Big5 for the two characters of "speed"
        // 0001, 12 and TRUE look like numbers and a truth value. They must come back as texts,
        // with the leading zeros kept.
        set_cell(header, 19, 1, "0001");
        set_cell(header, 1, 1, "12");

        // Sheets come in the order added, whatever their names.
        pa::Variant ch3 = pa::Call_Method(sheets, "Add");
        Ole_Invoke_With_Text(ch3, "Name", "Channel3");
        pa::Variant ch1 = pa::Call_Method(sheets, "Add");
        Ole_Invoke_With_Text(ch1, "Name", "Channel1");
        // Sixteen values to a row: j = 15 goes to row 1, column 16, and j = 16 wraps to row 2,
        // column 1. The seventeenth value is there to test the wrap.
        for (int j = 0; j < 17; ++j) {
            std::snprintf(buf, sizeof buf, "0x%04X", j);
            Ole_Invoke_With_Variant(pa::Get_Property(ch1, "Cells", j / 16 + 1, j % 16 + 1), "Value", buf);
        }
        Ole_Invoke_With_Text(pa::Get_Property(ch3, "Cells", 2, 16), "Value", "TRUE");
        pa::Call_Method(book, "SaveAs", file);
    }

    const auto r = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/platform/peer_xlsx_read.py", file});
    // Checked before the comparison, so a reader that could not run is reported as that and not as
    // a difference in the workbook.
    ASSERT_EQ(r.exit_code, 0) << r.describe;

    // The expected listing has an S line per sheet and a C line per filled cell, by row and then
    // column, whatever order the cells were written in. A sheet beyond these three, even an empty
    // one with its own S line, would make the comparison fail.
    std::string want;
    auto sheet = [&](const std::string& name) { want += "S\t" + hex(name) + "\n"; };
    auto cell = [&](int row, int col, const std::string& text) {
        want += "C\t" + std::to_string(row) + "\t" + std::to_string(col) + "\tstr\t" + hex(text) + "\n";
    };
    sheet("Scp Header Information");
    cell(1, 1, "12");
    cell(1, 2, "0x6660");
    cell(9, 2, "0x000012AB");
    cell(19, 1, "0001");
    cell(21, 2, "\xE9\x80\x9F\xE5\xBA\xA6");   // U+901F U+5EA6
    sheet("Channel3");
    cell(2, 16, "TRUE");
    sheet("Channel1");
    char buf[16];
    for (int j = 0; j < 16; ++j) {
        std::snprintf(buf, sizeof buf, "0x%04X", j);
        cell(1, j + 1, buf);
    }
    cell(2, 1, "0x0010");
    EXPECT_EQ(r.out, want);
}
