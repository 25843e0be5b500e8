// The spreadsheet application that the scope export drives by name. No spreadsheet
// application is there to automate, so this is a small one of our own: an application
// object, its workbook collection, workbooks, their sheet collections, sheets and cells,
// each held in a Variant and reached only by member name, the way an automation client
// reaches the real thing. Its members are exactly those the export uses:
//
//   application  Visible (get, put: Boolean), Workbooks (get), Quit (method)
//   workbooks    Add (method) -> a new, empty workbook
//   workbook     Worksheets (get), SaveAs (method, one text: the file name)
//   worksheets   Add (method) -> a new sheet after the last one
//   worksheet    Name (get, put: text), Cells (get, row and column from 1) -> a cell
//   cell         Value (get, put)
//
// A call names its member first: an unknown name fails with DISP_E_UNKNOWNNAME before
// anything is looked at or changed, and so does every other refusal (wrong kind of
// access, wrong arguments, a bad sheet name): a failed call changes nothing. Every
// failure is raised as platform::app_error whose code() is the HRESULT.
//
// SaveAs writes an .xlsx file (libxlsxwriter): the sheets in the order they were added,
// every cell value as a text cell, under exactly the name given. The file is written
// beside the target under a temporary name and renamed over it only when complete, so
// a failed save leaves no partial file and an older file as it was.
//
// The objects belong to the thread that made them; nothing here takes a lock.
#pragma once
#include "platform/Error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform::automation {

// The HRESULTs the stand-in raises (as the signed 32-bit code of app_error).
constexpr int DISP_E_UNKNOWNNAME = int(0x80020006u);
constexpr int DISP_E_MEMBERNOTFOUND = int(0x80020003u);
constexpr int DISP_E_TYPEMISMATCH = int(0x80020005u);
constexpr int DISP_E_BADINDEX = int(0x8002000Bu);
constexpr int DISP_E_BADPARAMCOUNT = int(0x8002000Eu);
// "Invalid class string": what creating an application that is not installed raises.
constexpr int CO_E_CLASSSTRING = int(0x800401F3u);
// The spreadsheet's own refusal of a call (a bad sheet name, a file it cannot save).
constexpr int E_SHEET_REFUSED = int(0x800A03ECu);

// An automation Boolean: VARIANT_TRUE is -1, not 1.
constexpr int16_t VARIANT_TRUE = -1;
constexpr int16_t VARIANT_FALSE = 0;

class Object;

// An automation value: empty, a Boolean, a 32-bit integer, a text (UTF-8, standing for
// the wide string) or a reference to an object.
class Variant {
public:
    struct Boolean {
        int16_t value = VARIANT_FALSE;
    };

    Variant() = default;
    Variant(Boolean b) : v_(b) {}
    Variant(int32_t i) : v_(i) {}
    Variant(std::string text) : v_(std::move(text)) {}
    Variant(const char* text) : v_(std::string(text)) {}
    Variant(std::shared_ptr<Object> obj) : v_(std::move(obj)) {}

    static Variant From_Flag(bool flag) { return Boolean{flag ? VARIANT_TRUE : VARIANT_FALSE}; }

    bool Is_Empty() const { return std::holds_alternative<std::monostate>(v_); }
    bool Is_Boolean() const { return std::holds_alternative<Boolean>(v_); }
    bool Is_Int() const { return std::holds_alternative<int32_t>(v_); }
    bool Is_Text() const { return std::holds_alternative<std::string>(v_); }
    bool Is_Object() const { return std::holds_alternative<std::shared_ptr<Object>>(v_) && Get_Object() != nullptr; }

    // Each fails with DISP_E_TYPEMISMATCH when the value is of another kind.
    int16_t As_Boolean() const;
    int32_t As_Int() const;
    const std::string& As_Text() const;
    // The referenced object; null unless the value holds one.
    std::shared_ptr<Object> Get_Object() const;

    // The value as a cell shows it: a text as it is, an integer in decimal, a Boolean as
    // TRUE or FALSE, empty as "".
    std::string To_Text() const;

private:
    std::variant<std::monostate, Boolean, int32_t, std::string, std::shared_ptr<Object>> v_;
};

// How a member is reached.
enum class Access { Method, Property_Get, Property_Put };

// An automation object: members looked up by name (case-blind), then invoked by id.
class Object {
public:
    virtual ~Object() = default;
    // The dispatch id of a member; DISP_E_UNKNOWNNAME for a name the object lacks.
    int Get_ID_Of_Name(const std::string& name) const;
    // Calls member id; a property put takes the value as its one argument.
    virtual Variant Invoke(int id, Access access, const std::vector<Variant>& args) = 0;

protected:
    // The member names; a member's id is its position.
    virtual const std::vector<std::string>& Member_Names() const = 0;
};

class Application final : public Object {
public:
    Application();
    Variant Invoke(int id, Access access, const std::vector<Variant>& args) override;
    // What a test (or a caller's own check) reads without going by name.
    int16_t Visible() const { return visible_; }
    bool Has_Quit() const { return quit_; }

protected:
    const std::vector<std::string>& Member_Names() const override;

private:
    int16_t visible_ = VARIANT_FALSE;
    bool quit_ = false;
    std::shared_ptr<Object> workbooks_;
};

// "Excel.Application" (in any letter case, as class names are) gives a new application;
// any other class name fails with CO_E_CLASSSTRING, as a missing application does, and
// creates nothing.
Variant Create_Object(const std::string& class_name);

// The four forms of call by name. A target that holds no object fails with
// DISP_E_TYPEMISMATCH; everything else as the object answers.
void Put_Property(const Variant& target, const std::string& name, const Variant& value);
Variant Get_Property(const Variant& target, const std::string& name);
Variant Get_Property(const Variant& target, const std::string& name, int32_t a, int32_t b);
Variant Call_Method(const Variant& target, const std::string& name);
Variant Call_Method(const Variant& target, const std::string& name, const std::string& text);

} // namespace platform::automation
