// The spreadsheet stand-in by name: the Boolean that a flag becomes, refusals that change
// nothing, the class name that creates the application, and a save that is whole or
// absent.
#include "param/Office_Automation.h"
#include "platform/Automation.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/File_Size_Limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

namespace pa = platform::automation;
using testsupport::read_bytes;
using testsupport::Temp_Dir;
using testsupport::write_bytes;

namespace {

// The HRESULT a call raises, or 0 when it went through.
int code_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const platform::app_error& e) {
        return e.code();
    }
    return 0;
}

struct Book {
    pa::Variant app = pa::Create_Object("Excel.Application");
    pa::Variant book = pa::Call_Method(pa::Get_Property(app, "Workbooks"), "Add");
    pa::Variant sheets = pa::Get_Property(book, "Worksheets");
    pa::Variant Add_Sheet(const std::string& name)
    {
        pa::Variant s = pa::Call_Method(sheets, "Add");
        Ole_Invoke_With_Text(s, "Name", name.c_str());
        return s;
    }
    static void Set(const pa::Variant& sheet, int row, int col, const char* text)
    {
        Ole_Invoke_With_Text(pa::Get_Property(sheet, "Cells", row, col), "Value", text);
    }
    static pa::Variant Value(const pa::Variant& sheet, int row, int col)
    {
        return pa::Get_Property(pa::Get_Property(sheet, "Cells", row, col), "Value");
    }
};

std::vector<std::string> folder_names(const std::filesystem::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

using testsupport::File_Size_Limit;

} // namespace

TEST(Automation, VisibleTakesTheFlagAsAnAutomationBoolean)
{
    pa::Variant app = pa::Create_Object("Excel.Application");
    struct { uint8_t flag; int16_t want; } cases[] = {{1, -1}, {0, 0}, {2, -1}, {255, -1}};
    for (const auto& c : cases) {
        Ole_Invoke_With_Int(app, "Visible", c.flag);
        const pa::Variant v = pa::Get_Property(app, "Visible");
        ASSERT_TRUE(v.Is_Boolean()) << int(c.flag);
        EXPECT_EQ(v.As_Boolean(), c.want) << int(c.flag);
    }
    // The integer 1 is not the Boolean true: the property refuses it and stays as it was.
    EXPECT_EQ(code_of([&] { pa::Put_Property(app, "Visible", pa::Variant(int32_t(1))); }), pa::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(pa::Get_Property(app, "Visible").As_Boolean(), -1);
}

TEST(Automation, OnlyTheSpreadsheetClassNameCreatesTheApplication)
{
    for (const char* name : {"Word.Application", "Excel.Application.", "", "Excel"})
        EXPECT_EQ(code_of([&] { pa::Create_Object(name); }), pa::CO_E_CLASSSTRING) << name;
    for (const char* name : {"Excel.Application", "excel.application"}) {
        const pa::Variant app = pa::Create_Object(name);
        ASSERT_TRUE(app.Is_Object()) << name;
        EXPECT_NE(dynamic_cast<pa::Application*>(app.Get_Object().get()), nullptr);
    }
}

TEST(Automation, MembersAreFoundByNameInAnyCaseAndQuitIsRecorded)
{
    Book b;
    pa::Variant s = pa::Call_Method(pa::Get_Property(b.book, "WORKSHEETS"), "add");
    EXPECT_EQ(pa::Get_Property(s, "name").As_Text(), "Sheet1");
    pa::Put_Property(pa::Get_Property(s, "cells", 3, 4), "VALUE", pa::Variant("x"));
    EXPECT_EQ(Book::Value(s, 3, 4).As_Text(), "x");
    EXPECT_TRUE(Book::Value(s, 4, 3).Is_Empty());
    auto* app = dynamic_cast<pa::Application*>(b.app.Get_Object().get());
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(app->Has_Quit());
    pa::Call_Method(b.app, "Quit");
    EXPECT_TRUE(app->Has_Quit());
}

TEST(Automation, EveryRefusedCallFailsBeforeAnythingChanges)
{
    Temp_Dir d;
    Book b;
    pa::Variant sheet = b.Add_Sheet("Kept");
    pa::Variant other = b.Add_Sheet("Other");
    Book::Set(sheet, 1, 1, "v");
    Ole_Invoke_With_Int(b.app, "Visible", 1);
    const std::string file = (d / "never.xlsx").string();

    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
    } cases[] = {
        {"unknown put", [&] { Ole_Invoke_With_Int(b.app, "Visibl", 0); }, pa::DISP_E_UNKNOWNNAME},
        {"unknown put on a sheet", [&] { Ole_Invoke_With_Text(sheet, "Caption", "New"); }, pa::DISP_E_UNKNOWNNAME},
        {"unknown get", [&] { pa::Get_Property(b.app, "Workbook"); }, pa::DISP_E_UNKNOWNNAME},
        {"unknown get of two", [&] { pa::Get_Property(sheet, "Cell", 1, 1); }, pa::DISP_E_UNKNOWNNAME},
        {"unknown method", [&] { pa::Call_Method(b.sheets, "Insert"); }, pa::DISP_E_UNKNOWNNAME},
        {"unknown method with text", [&] { pa::Call_Method(b.book, "Save", file); }, pa::DISP_E_UNKNOWNNAME},
        {"unknown cell member", [&] { Ole_Invoke_With_Text(pa::Get_Property(sheet, "Cells", 1, 1), "Text", "w"); },
         pa::DISP_E_UNKNOWNNAME},
        {"a method put", [&] { Ole_Invoke_With_Text(b.book, "SaveAs", file.c_str()); }, pa::DISP_E_MEMBERNOTFOUND},
        {"a property called", [&] { pa::Call_Method(sheet, "Name", "New"); }, pa::DISP_E_MEMBERNOTFOUND},
        {"cells without arguments", [&] { pa::Get_Property(sheet, "Cells"); }, pa::DISP_E_BADPARAMCOUNT},
        {"row 0", [&] { pa::Get_Property(sheet, "Cells", 0, 1); }, pa::DISP_E_BADINDEX},
        {"column past the last", [&] { pa::Get_Property(sheet, "Cells", 1, 16385); }, pa::DISP_E_BADINDEX},
        {"a name taken", [&] { Ole_Invoke_With_Text(sheet, "Name", "OTHER"); }, pa::E_SHEET_REFUSED},
        {"a name too long", [&] { Ole_Invoke_With_Text(sheet, "Name", std::string(32, 'n').c_str()); },
         pa::E_SHEET_REFUSED},
        {"a name with a colon", [&] { Ole_Invoke_With_Text(sheet, "Name", "a:b"); }, pa::E_SHEET_REFUSED},
        {"an empty name", [&] { Ole_Invoke_With_Text(sheet, "Name", ""); }, pa::E_SHEET_REFUSED},
        {"not an object", [&] { Ole_Invoke_With_Int(pa::Variant("text"), "Visible", 1); }, pa::DISP_E_TYPEMISMATCH},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(code_of(c.call), c.code) << c.what;
        EXPECT_EQ(pa::Get_Property(b.app, "Visible").As_Boolean(), -1) << c.what;
        EXPECT_EQ(pa::Get_Property(sheet, "Name").As_Text(), "Kept") << c.what;
        EXPECT_EQ(pa::Get_Property(other, "Name").As_Text(), "Other") << c.what;
        EXPECT_EQ(Book::Value(sheet, 1, 1).As_Text(), "v") << c.what;
        EXPECT_TRUE(folder_names(d.path()).empty()) << c.what;
    }
    // A sheet may keep its own name in another letter case.
    Ole_Invoke_With_Text(sheet, "Name", "KEPT");
    EXPECT_EQ(pa::Get_Property(sheet, "Name").As_Text(), "KEPT");
}

TEST(Automation, AFailedSaveLeavesNoPartialFileAndTheOldOneAsItWas)
{
    Temp_Dir d;
    Book b;
    pa::Variant s = b.Add_Sheet("Data");
    // Distinct texts, so the packed workbook is well above the limit below.
    for (int r = 1; r <= 400; ++r)
        for (int c = 1; c <= 8; ++c)
            Book::Set(s, r, c, ("cell " + std::to_string(r * 1000 + c * 7919)).c_str());
    write_bytes(d / "old.xlsx", "the workbook saved before");

    int code = 0;
    {
        File_Size_Limit limit(2048);
        code = code_of([&] { pa::Call_Method(b.book, "SaveAs", (d / "old.xlsx").string()); });
    }
    EXPECT_EQ(code, pa::E_SHEET_REFUSED);
    EXPECT_EQ(read_bytes(d / "old.xlsx"), "the workbook saved before");
    EXPECT_EQ(folder_names(d.path()), std::vector<std::string>{"old.xlsx"});

    // A folder that does not exist, and a folder in the file's place.
    std::filesystem::create_directory(d / "taken.xlsx");
    for (const auto& target : {d / "no" / "such.xlsx", d / "taken.xlsx"})
        EXPECT_EQ(code_of([&] { pa::Call_Method(b.book, "SaveAs", target.string()); }), pa::E_SHEET_REFUSED) << target;
    EXPECT_EQ(folder_names(d.path()), (std::vector<std::string>{"old.xlsx", "taken.xlsx"}));
    EXPECT_TRUE(std::filesystem::is_empty(d / "taken.xlsx"));

    // Without the limit the same workbook replaces the old file whole.
    pa::Call_Method(b.book, "SaveAs", (d / "old.xlsx").string());
    EXPECT_EQ(read_bytes(d / "old.xlsx").substr(0, 2), "PK");
    EXPECT_EQ(folder_names(d.path()), (std::vector<std::string>{"old.xlsx", "taken.xlsx"}));
}

TEST(Automation, BufferTextEndsAtItsZeroOrAtTheBufferEnd)
{
    Book b;
    pa::Variant s = b.Add_Sheet("S");
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "0x%04X", 0x6660);
    Ole_Invoke_With_Variant(pa::Get_Property(s, "Cells", 1, 1), "Value", formatted);
    EXPECT_EQ(Book::Value(s, 1, 1).As_Text(), "0x6660");
    const char full[4] = {'A', 'B', 'C', 'D'};   // no terminating zero
    Ole_Invoke_With_Variant(pa::Get_Property(s, "Cells", 1, 2), "Value", full);
    EXPECT_EQ(Book::Value(s, 1, 2).As_Text(), "ABCD");
}
