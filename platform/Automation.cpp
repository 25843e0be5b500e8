// The spreadsheet stand-in: its object model, the calls by name, and the workbook file.
#include "platform/Automation.h"

#include "platform/WholeFile.h"

#include <xlsxwriter.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

namespace platform::automation {

namespace {

// The most characters a cell holds.
constexpr long kMax_Cell_Chars = 32767;

[[noreturn]] void raise(const std::string& text, int code) { throw app_error(text, code); }

std::string lower_ascii(std::string s)
{
    // Only ASCII letters are folded, whatever the locale. Bytes of multi-byte characters stay as
    // they are, so names differing in the case of an accented letter count as different.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The number of characters of a UTF-8 text; -1 when it is not well-formed UTF-8.
long utf8_length(const std::string& s)
{
    long n = 0;
    // The loop header counts characters in n, while i moves on by the byte length of each one.
    for (size_t i = 0; i < s.size(); ++n) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len;
        uint32_t cp;
        // The lead byte gives the length and the first bits of the code point. For C3 A9, len is 2
        // and cp starts as 3; the next byte adds 0x29, giving 3 * 64 + 41 = 233, which is U+00E9.
        if (c < 0x80) { len = 1; cp = c; }
        else if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return -1;
        // A sequence cut off by the end of the text is refused before its missing bytes would be
        // read.
        if (i + len > s.size()) return -1;
        for (size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return -1;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static const uint32_t min_of_len[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80, for example, decodes to 0, which is below the least value 0x80 for two bytes, so
        // it is refused.
        if (cp < min_of_len[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
        i += len;
    }
    return n;
}

// A text as the spreadsheet takes it: well-formed, and no longer than a cell holds.
const std::string& checked_text(const Variant& v)
{
    // As_Text raises a type mismatch for other kinds. Length limits are applied by the callers
    // that have one. The returned reference points into v, so v must outlive it.
    const std::string& t = v.As_Text();
    if (utf8_length(t) < 0) raise("The text is not a valid character string.", DISP_E_TYPEMISMATCH);
    return t;
}

void need_args(const std::vector<Variant>& args, size_t n)
{
    // The count must match exactly; there are no optional arguments.
    if (args.size() != n) raise("Invalid number of parameters.", DISP_E_BADPARAMCOUNT);
}

[[noreturn]] void not_that_access() { raise("Member not found.", DISP_E_MEMBERNOTFOUND); }

// One sheet: its name and its cells by (row, column), both from 1.
struct Sheet_Data {
    std::string name;
    // A position without an entry is an empty cell. The map's order makes saving go row by row,
    // and by column within a row.
    std::map<std::pair<int32_t, int32_t>, Variant> cells;
};

// What a workbook holds: its sheets in the order added.
struct Book_Data {
    std::vector<std::shared_ptr<Sheet_Data>> sheets;
    // The number the next default sheet name tries; it only ever goes up.
    int next_default = 1;
};

// A helper base for objects with a fixed member list.
class Simple_Object : public Object {
public:
    // The names must stand in the same order as the derived class's enum, because Get_ID_Of_Name
    // returns the position in this list and Invoke compares it with the enum.
    explicit Simple_Object(std::vector<std::string> names) : names_(std::move(names)) {}

protected:
    const std::vector<std::string>& Member_Names() const override { return names_; }

private:
    std::vector<std::string> names_;
};

// A cell object holds no value, only a position in shared sheet data. Two objects for the same
// position see each other's changes, and either keeps the sheet data alive.
class Cell final : public Simple_Object {
public:
    enum { Value };
    Cell(std::shared_ptr<Sheet_Data> sheet, int32_t row, int32_t col)
        : Simple_Object({"Value"}), sheet_(std::move(sheet)), at_(row, col)
    {
    }
    Variant Invoke(int id, Access access, const std::vector<Variant>& args) override
    {
        if (id != Value) not_that_access();
        if (access == Access::Property_Get) {
            need_args(args, 0);
            auto it = sheet_->cells.find(at_);
            // Reading uses find rather than operator[], so looking at an empty cell adds no entry.
            return it == sheet_->cells.end() ? Variant() : it->second;
        }
        if (access != Access::Property_Put) not_that_access();
        need_args(args, 1);
        const Variant& v = args[0];
        // All checks come before the map is touched, so a refused value leaves the old one in
        // place.
        if (v.Is_Object()) raise("Type mismatch.", DISP_E_TYPEMISMATCH);
        if (v.Is_Text()) {
            const long len = utf8_length(checked_text(v));
            if (len > kMax_Cell_Chars) raise("The text is longer than a cell holds.", E_SHEET_REFUSED);
        }
        // Putting an empty value or "" removes the entry, so a later read gives an empty Variant,
        // not an empty text.
        if (v.Is_Empty() || (v.Is_Text() && v.As_Text().empty()))
            sheet_->cells.erase(at_);
        else
            sheet_->cells[at_] = v;
        return {};
    }

private:
    std::shared_ptr<Sheet_Data> sheet_;
    std::pair<int32_t, int32_t> at_;
};

// A handle on one sheet. It also holds the book, because a new name has to be compared with those
// of the other sheets.
class Worksheet final : public Simple_Object {
public:
    enum { Name, Cells };
    Worksheet(std::shared_ptr<Book_Data> book, std::shared_ptr<Sheet_Data> sheet)
        : Simple_Object({"Name", "Cells"}), book_(std::move(book)), sheet_(std::move(sheet))
    {
    }
    Variant Invoke(int id, Access access, const std::vector<Variant>& args) override
    {
        if (id == Name) {
            if (access == Access::Property_Get) {
                need_args(args, 0);
                return sheet_->name;
            }
            if (access != Access::Property_Put) not_that_access();
            need_args(args, 1);
            const std::string& name = checked_text(args[0]);
            // This raises on a bad name, so the assignment below is reached only with one that
            // passed.
            check_sheet_name(name);
            sheet_->name = name;
            return {};
        }
        if (id == Cells) {
            if (access != Access::Property_Get) not_that_access();
            need_args(args, 2);
            // As_Int accepts integers alone; a text such as "1" is a type mismatch, not an index.
            const int32_t row = args[0].As_Int(), col = args[1].As_Int();
            // Indexes count from 1, so the library's row and column limits are themselves valid.
            // Making the cell object stores nothing in the sheet.
            if (row < 1 || row > LXW_ROW_MAX || col < 1 || col > LXW_COL_MAX) raise("Invalid index.", DISP_E_BADINDEX);
            return Variant(std::shared_ptr<Object>(std::make_shared<Cell>(sheet_, row, col)));
        }
        not_that_access();
    }

private:
    // The spreadsheet's rules for a sheet name, so that every name taken can be saved.
    void check_sheet_name(const std::string& name) const
    {
        const long len = utf8_length(name);
        // A length of 0 is an empty name and -1 a malformed one, so both are refused here. The
        // front() and back() calls below rely on the name not being empty.
        if (len < 1 || len > LXW_SHEETNAME_MAX) raise("A sheet name has 1 to 31 characters.", E_SHEET_REFUSED);
        if (name.find_first_of("[]:*?/\\") != std::string::npos)
            raise("A sheet name cannot hold [ ] : * ? / or \\.", E_SHEET_REFUSED);
        if (name.front() == '\'' || name.back() == '\'')
            raise("A sheet name cannot begin or end with an apostrophe.", E_SHEET_REFUSED);
        const std::string key = lower_ascii(name);
        // The comparison uses the lower-case key, so "History" is refused as well.
        if (key == "history") raise("The sheet name is reserved.", E_SHEET_REFUSED);
        for (const auto& s : book_->sheets)
            if (s != sheet_ && lower_ascii(s->name) == key)
                raise("That sheet name is already taken.", E_SHEET_REFUSED);
    }

    std::shared_ptr<Book_Data> book_;
    std::shared_ptr<Sheet_Data> sheet_;
};

class Worksheets final : public Simple_Object {
public:
    enum { Add };
    explicit Worksheets(std::shared_ptr<Book_Data> book) : Simple_Object({"Add"}), book_(std::move(book)) {}
    Variant Invoke(int id, Access access, const std::vector<Variant>& args) override
    {
        if (id != Add || access != Access::Method) not_that_access();
        need_args(args, 0);
        auto sheet = std::make_shared<Sheet_Data>();
        // "SheetN" with the first N not taken, as the application names a new sheet.
        for (;;) {
            // The counter moves on even when the name is taken. If Sheet1 has been renamed to
            // "Sheet2", the next Add tries Sheet2, finds it taken and settles on Sheet3, leaving
            // the counter at 4. Sheet1 is not offered again.
            const std::string name = "Sheet" + std::to_string(book_->next_default++);
            bool taken = false;
            for (const auto& s : book_->sheets) taken = taken || lower_ascii(s->name) == lower_ascii(name);
            if (!taken) {
                sheet->name = name;
                break;
            }
        }
        // The book's list and the returned Worksheet share the same sheet data, so later changes
        // through the handle are what SaveAs writes.
        book_->sheets.push_back(sheet);
        return Variant(std::shared_ptr<Object>(std::make_shared<Worksheet>(book_, sheet)));
    }

private:
    std::shared_ptr<Book_Data> book_;
};

// Writes all sheets to a temporary file and puts it in place of the target at the end. The book is
// only read, so it can be changed and saved again afterwards.
void write_workbook(const Book_Data& book, const std::string& file_name)
{
    namespace fs = std::filesystem;
    const fs::path target(file_name);
    // A name ending in a separator, such as "out/", has no file part and is refused before any
    // file is made.
    if (file_name.empty() || !target.has_filename()) raise("The file name is not valid: '" + file_name + "'.", E_SHEET_REFUSED);
    // The library writes the workbook by name into our temporary file, replaced over the
    // target once complete.
    platform::Whole_File whole(file_name);
    if (whole.Create().empty())
        raise("Cannot save the workbook as '" + file_name + "': " + whole.Error() + ".", E_SHEET_REFUSED);

    lxw_workbook* wb = workbook_new(whole.Temp_Path().c_str());
    if (!wb) raise("Cannot save the workbook as '" + file_name + "'.", E_SHEET_REFUSED);
    // Until workbook_close, library failures are noted in this text rather than raised, since
    // raising would skip the close and leave wb unfreed.
    std::string failure;
    for (const auto& sheet : book.sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->name.c_str());
        if (!ws) {
            failure = "the sheet '" + sheet->name + "' cannot be written";
            break;
        }
        for (const auto& [at, value] : sheet->cells) {
            // Cells count from 1 here and from 0 in the library, so (1, 1) goes to row 0, column
            // 0, which is A1. To_Text makes the integer 12 the text "12" and a true Boolean
            // "TRUE".
            const lxw_error e = worksheet_write_string(ws, lxw_row_t(at.first - 1), lxw_col_t(at.second - 1),
                                                       value.To_Text().c_str(), nullptr);
            if (e != LXW_NO_ERROR) {
                failure = lxw_strerror(e);
                break;
            }
        }
        // The break above leaves only the cell loop; this one stops the remaining sheets too.
        if (!failure.empty()) break;
    }
    // The workbook is closed on every path: closing is what writes it and frees it.
    const lxw_error closed = workbook_close(wb);
    // An earlier failure is kept, as it tells more about the cause than one from closing.
    if (failure.empty() && closed != LXW_NO_ERROR) failure = lxw_strerror(closed);
    if (!failure.empty()) raise("Cannot save the workbook as '" + file_name + "': " + failure + ".", E_SHEET_REFUSED);

    std::string why;
    // Commit must follow the close, because the temporary file is complete only then. Every raise
    // above leaves before this point.
    if (!whole.Commit(&why)) raise("Cannot save the workbook as '" + file_name + "': " + why + ".", E_SHEET_REFUSED);
}

class Workbook final : public Simple_Object {
public:
    // The underscore keeps the enumerator from hiding the class Worksheets, which Invoke names
    // below.
    enum { Worksheets_, SaveAs };
    Workbook() : Simple_Object({"Worksheets", "SaveAs"}), book_(std::make_shared<Book_Data>()) {}
    Variant Invoke(int id, Access access, const std::vector<Variant>& args) override
    {
        if (id == Worksheets_) {
            if (access != Access::Property_Get) not_that_access();
            need_args(args, 0);
            // Each get makes a new collection object, but all of them share book_, so the sheets
            // and the name counter carry over.
            return Variant(std::shared_ptr<Object>(std::make_shared<Worksheets>(book_)));
        }
        if (id == SaveAs) {
            if (access != Access::Method) not_that_access();
            need_args(args, 1);
            write_workbook(*book_, checked_text(args[0]));
            return {};
        }
        not_that_access();
    }

private:
    std::shared_ptr<Book_Data> book_;
};

class Workbooks final : public Simple_Object {
public:
    enum { Add };
    Workbooks() : Simple_Object({"Add"}) {}
    Variant Invoke(int id, Access access, const std::vector<Variant>& args) override
    {
        if (id != Add || access != Access::Method) not_that_access();
        need_args(args, 0);
        auto book = std::make_shared<Workbook>();
        // The collection keeps its own reference, so a workbook lives on with it even when the
        // client lets go of the returned one.
        books_.push_back(book);
        return Variant(std::shared_ptr<Object>(book));
    }

private:
    std::vector<std::shared_ptr<Workbook>> books_;
};

std::shared_ptr<Object> target_object(const Variant& target)
{
    // Get_Object gives null both for another kind of value and for an empty reference, so one
    // check covers the two.
    std::shared_ptr<Object> obj = target.Get_Object();
    if (!obj) raise("The target is not an automation object.", DISP_E_TYPEMISMATCH);
    return obj;
}

} // namespace

// ---------------- Variant ----------------

int16_t Variant::As_Boolean() const
{
    // Kinds are never converted into each other: an integer 1 is refused here, just as a Boolean
    // is in As_Int.
    if (!Is_Boolean()) raise("Type mismatch.", DISP_E_TYPEMISMATCH);
    return std::get<Boolean>(v_).value;
}

int32_t Variant::As_Int() const
{
    if (!Is_Int()) raise("Type mismatch.", DISP_E_TYPEMISMATCH);
    return std::get<int32_t>(v_);
}

const std::string& Variant::As_Text() const
{
    if (!Is_Text()) raise("Type mismatch.", DISP_E_TYPEMISMATCH);
    return std::get<std::string>(v_);
}

std::shared_ptr<Object> Variant::Get_Object() const
{
    // get_if yields a null pointer for another kind instead of throwing, so this can be asked of
    // any value.
    const auto* p = std::get_if<std::shared_ptr<Object>>(&v_);
    return p ? *p : nullptr;
}

std::string Variant::To_Text() const
{
    if (Is_Text()) return As_Text();
    if (Is_Int()) return std::to_string(As_Int());
    if (Is_Boolean()) return As_Boolean() ? "TRUE" : "FALSE";
    // Empty values and object references both end here as "".
    return {};
}

// ---------------- objects ----------------

int Object::Get_ID_Of_Name(const std::string& name) const
{
    const std::vector<std::string>& names = Member_Names();
    const std::string key = lower_ascii(name);
    // The index of the first match is the id. An unknown name raises, so callers get only ids that
    // are valid for this object.
    for (size_t i = 0; i < names.size(); ++i)
        if (lower_ascii(names[i]) == key) return int(i);
    raise("Unknown name: " + name, DISP_E_UNKNOWNNAME);
}

namespace {
// These ids must keep the order of the names in Application::Member_Names.
enum { App_Visible, App_Workbooks, App_Quit };
} // namespace

// The collection is made once, so unlike a workbook's Worksheets, every get of Workbooks returns
// the same object.
Application::Application() : workbooks_(std::make_shared<Workbooks>()) {}

const std::vector<std::string>& Application::Member_Names() const
{
    static const std::vector<std::string> names{"Visible", "Workbooks", "Quit"};
    return names;
}

Variant Application::Invoke(int id, Access access, const std::vector<Variant>& args)
{
    switch (id) {
    case App_Visible:
        if (access == Access::Property_Get) {
            need_args(args, 0);
            // The wrapper keeps the value a Boolean; returning the bare int16_t would choose the
            // int32_t constructor and give an integer.
            return Variant::Boolean{visible_};
        }
        if (access != Access::Property_Put) not_that_access();
        need_args(args, 1);
        // A Boolean only: whatever the caller sends is what it meant, so an integer 1
        // where VARIANT_TRUE belongs shows up as a refusal.
        visible_ = args[0].As_Boolean() ? VARIANT_TRUE : VARIANT_FALSE;
        return {};
    case App_Workbooks:
        if (access != Access::Property_Get) not_that_access();
        need_args(args, 0);
        return workbooks_;
    case App_Quit:
        if (access != Access::Method) not_that_access();
        need_args(args, 0);
        // Quit only sets the flag that Has_Quit reads. Open workbooks are not saved or dropped,
        // and later calls are still answered.
        quit_ = true;
        return {};
    default: not_that_access();
    }
}

Variant Create_Object(const std::string& class_name)
{
    if (lower_ascii(class_name) != "excel.application") raise("Invalid class string: " + class_name, CO_E_CLASSSTRING);
    return Variant(std::shared_ptr<Object>(std::make_shared<Application>()));
}

// ---------------- calls by name ----------------

void Put_Property(const Variant& target, const std::string& name, const Variant& value)
{
    // obj holds a reference of its own for the whole call. The name is looked up before Invoke, so
    // an unknown one fails before the object can change.
    auto obj = target_object(target);
    const int id = obj->Get_ID_Of_Name(name);
    // The value travels as the single argument that the put branches of Invoke require.
    obj->Invoke(id, Access::Property_Put, {value});
}

Variant Get_Property(const Variant& target, const std::string& name)
{
    auto obj = target_object(target);
    const int id = obj->Get_ID_Of_Name(name);
    return obj->Invoke(id, Access::Property_Get, {});
}

Variant Get_Property(const Variant& target, const std::string& name, int32_t a, int32_t b)
{
    auto obj = target_object(target);
    const int id = obj->Get_ID_Of_Name(name);
    // Get_Property(sheet, "Cells", 2, 3) passes 2 as the row and 3 as the column, and so returns
    // the cell C2.
    return obj->Invoke(id, Access::Property_Get, {Variant(a), Variant(b)});
}

Variant Call_Method(const Variant& target, const std::string& name)
{
    auto obj = target_object(target);
    const int id = obj->Get_ID_Of_Name(name);
    return obj->Invoke(id, Access::Method, {});
}

Variant Call_Method(const Variant& target, const std::string& name, const std::string& text)
{
    auto obj = target_object(target);
    const int id = obj->Get_ID_Of_Name(name);
    // The text becomes the one argument, which is the form SaveAs expects for its file name; a
    // method that takes none, such as Add, refuses it.
    return obj->Invoke(id, Access::Method, {Variant(text)});
}

} // namespace platform::automation
