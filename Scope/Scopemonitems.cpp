/*
 * Turns an XML catalogue, from a file or from memory, into a list of monitor items for one motor
 * type. Both loaders pass a load step to Guarded_Load, which builds the document, runs Walk over
 * it and turns every exception into a report and a false result. The helpers below Walk only
 * throw, so reporting happens in one place for the file and the text. EXT lists skip the XML and
 * are computed in Create_EXT_MonItem_List. No state is kept between calls; the caller's vector is
 * filled in place.
 */
#include "Scope/Scopemonitems.h"

#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <string_view>

using ScopeItemParserDLL::MonItem;
using namespace tinyxml2;

namespace {

constexpr const char* kDefaultFormat = "%10.0f";
constexpr const char* kMethod = "ScopeMonItems::Load_ScopeMonItems_XML";

// A non-zero common_file wins over the device code: 0x30012 gives Scope_Kip.xml with common_file 0
// but Scope.xml with 1. The path is relative, and the loader puts the program folder in front of
// it.
const char* Catalogue_File(uint32_t device_code, int32_t common_file)
{
    if (common_file != 0) return "Data/ScopeMonItems/Scope.xml";
    switch (device_code) {
    case 0x100003: return "Data/ScopeMonItems/Scope_Dov_L.xml";
    case 0x30012:
    case 0x3001C:
    case 0x3001A: return "Data/ScopeMonItems/Scope_Kip.xml";
    default: return "Data/ScopeMonItems/Scope.xml";
    }
}

// Only a missing attribute throws. An empty one comes back as "", which lets Walk give empty
// Scaler and Format texts their defaults. The returned pointer belongs to the document and must
// not outlive it.
const char* Required(const XMLElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    if (!v) throw platform::app_error(std::string("Attribute \"") + name + "\" of " + e->Name() + " is missing!");
    return v;
}

int32_t Integer(const std::string& text)
{
    int v = 0;
    if (!platform::parse_int_text(text, v)) throw platform::app_error("'" + text + "' is not a valid integer value");
    return v;
}

// Decimal as atol reads it: blanks, a sign, the digits up to the first other character;
// 0 without digits. The whole value, never cut to 32 bits, so a number beyond the id's
// range names no monitor type (one past the 64-bit range stays at the range's end).
int64_t Leading_Decimal(const char* text)
{
    // "12abc" gives 12 and "" gives 0, so a list with an empty MotorType matches monitor type 0.
    // 4294967297 stays as it is, where a cut to 32 bits would make it 1.
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

// The encoding the XML declaration names; "UTF-8" when there is none.
std::string Declared_Encoding(const XMLDocument& doc)
{
    for (const XMLNode* n = doc.FirstChild(); n; n = n->NextSibling()) {
        if (n->ToElement()) break;
        const XMLDeclaration* d = n->ToDeclaration();
        if (!d || !d->Value()) continue;
        const std::string_view v = d->Value();
        const size_t at = v.find("encoding");
        if (at == std::string_view::npos) break;
        // The value may stand in either kind of quote, so the search for its end uses the same
        // character that opened it.
        size_t q = v.find_first_of("\"'", at);
        if (q == std::string_view::npos) break;
        const size_t end = v.find(v[q], q + 1);
        if (end == std::string_view::npos) break;
        return std::string(v.substr(q + 1, end - q - 1));
    }
    return "UTF-8";
}

std::string Name_Text(const char* bytes, const std::string& encoding)
{
    const std::string s = bytes;
    // Pure ASCII reads the same here whatever the encoding, so conversion starts only when a byte
    // of 0x80 or above turns up.
    for (unsigned char c : s)
        if (c >= 0x80) return platform::to_utf8(s, encoding);
    return s;
}

// The walk shared by the file and the in-memory loader; throws on a failure.
void Walk(const XMLDocument& doc, int32_t mon_type, std::vector<MonItem>& items)
{
    const XMLElement* root = doc.RootElement();
    if (!root) throw platform::app_error("The catalogue has no root element!");
    const XMLElement* user = root->FirstChildElement("UserDefine");
    if (!user) return;
    const XMLElement* list = user->FirstChildElement("ScopeMonItem");
    if (!list) return;
    const XMLElement* found = nullptr;
    for (const XMLElement* v = list->FirstChildElement("OrigVersion"); v; v = v->NextSiblingElement("OrigVersion")) {
        // The three results are dropped on purpose: the calls only insist that the attributes
        // exist. A list lacking one fails the load even when a later list would have matched.
        Required(v, "FWVer");
        Required(v, "InherVer");
        Required(v, "Type");
        if (Leading_Decimal(Required(v, "MotorType")) == int64_t(mon_type)) {
            found = v->FirstChildElement("Items");
            break;   // the first matching list is the only one, with or without items
        }
    }
    if (!found) return;

    const std::string encoding = Declared_Encoding(doc);
    // Cleared only once a list is found, so a motor type without one leaves the caller's items as
    // they were.
    items.clear();
    size_t count = 0;
    for (const XMLElement* e = found->FirstChildElement(); e; e = e->NextSiblingElement()) ++count;
    items.reserve(count);
    for (const XMLElement* e = found->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // All four required attributes are fetched before any is converted, and the item is
        // appended last, so a bad element never leaves a half-filled item behind.
        const std::string index = Required(e, "MonIndex");
        const std::string scaler = Required(e, "Scaler");
        const std::string format = Required(e, "Format");
        const char* name = Required(e, "Name");
        const char* cvt_attr = e->Attribute("CVT");
        const std::string cvt = cvt_attr ? cvt_attr : "";

        MonItem item;
        item.MonIndex = Integer(index);
        item.Scaler = scaler.empty() ? 1.0 : MyStrToFloat(scaler);
        item.Format = format.empty() ? kDefaultFormat : format;
        item.Name = Name_Text(name, encoding);
        item.CVT = cvt.empty() ? 0 : Integer(cvt);
        items.push_back(std::move(item));
    }
}

// Both loaders go through Guarded_Load, so a failure in the text loader is logged under kMethod as
// well.
void Report(const std::string& text, int line)
{
    ErrMsg::Log_Err(411, text, "", kMethod, line);
    Add_Msg_Time(text);
}

// The same from the loader itself: its own name and the line of the call.
void Report(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(411, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
}

// Load is called once, straight away, with the fresh document and returns tinyxml2's error code;
// anything but XML_SUCCESS becomes an app_error. Exceptions of other types end up as "UNKE".
template <class Load>
bool Guarded_Load(int32_t mon_type, std::vector<MonItem>& items, Load&& load)
{
    try {
        XMLDocument doc(true, PRESERVE_WHITESPACE);
        const XMLError rc = load(doc);
        if (rc != XML_SUCCESS) throw platform::app_error("Failed to load the file! hRes=" + std::to_string(static_cast<int>(rc)));
        Walk(doc, mon_type, items);
        return true;
    } catch (const platform::app_error& e) {
        Report(e.what(), __LINE__);
    } catch (...) {
        Report("UNKE", __LINE__);
    }
    return false;
}

} // namespace

bool ScopeMonItems::Load_ScopeMonItems_XML(int32_t ext_flag, int32_t mon_type, int32_t common_file,
                                           uint32_t device_code, std::vector<MonItem>& items)
{
    // Only the exact value 1 selects the EXT list; any other flag reads the catalogue file.
    if (ext_flag == 1) {
        try {
            return Create_EXT_MonItem_List(mon_type, items, common_file, device_code);
        } catch (const platform::app_error& e) {
            Report(e.what());
        } catch (...) {
            Report("UNKE");
        }
        return false;
    }
    return Guarded_Load(mon_type, items, [&](XMLDocument& doc) {
        const std::string path = platform::AppPaths::program_path(Catalogue_File(device_code, common_file)).string();
        return doc.LoadFile(path.c_str());
    });
}

bool ScopeMonItems::Load_ScopeMonItems_Text(const char* data, size_t size, int32_t mon_type, std::vector<MonItem>& items)
{
    return Guarded_Load(mon_type, items, [&](XMLDocument& doc) { return doc.Parse(data, size); });
}

bool ScopeMonItems::Create_EXT_MonItem_List(int32_t, std::vector<MonItem>& items, int32_t common_file, uint32_t device_code)
{
    // Emptied before the device check, so other devices get an empty list and still true.
    items.clear();
    if (common_file != 0 || device_code != 0x30007) return true;
    items.reserve(255);
    for (int n = 1; n <= 255; ++n) {
        const std::string text = std::to_string(n);
        MonItem item;
        // n fills the bits above a fixed low byte: 1 gives 256 + 127 = 383 (0x017F), 255 gives
        // 65280 + 127 = 65407 (0xFF7F).
        item.MonIndex = StdStr_To_Int(text) * 256 + 0x7F;
        item.Name = text;
        item.Scaler = 1.0;
        item.Format = kDefaultFormat;
        item.CVT = 0;
        items.push_back(std::move(item));
    }
    return true;
}
