// The property setters of the scope export, on the spreadsheet stand-in.
#include "param/Office_Automation.h"

#include "platform/CodePage.h"

#include <cstring>

namespace pa = platform::automation;

namespace {

// The wide string the object receives: the ANSI bytes read in the configured code page.
pa::Variant ansi_text_value(const std::string& bytes)
{
    return pa::Variant(platform::to_utf8(bytes, platform::ansi_code_page()));
}

} // namespace

void Ole_Invoke_With_Text(const pa::Variant& obj, const std::string& name, const char* text)
{
    pa::Put_Property(obj, name, ansi_text_value(text ? std::string(text) : std::string()));
}

void Ole_Invoke_With_Int(const pa::Variant& obj, const std::string& name, uint8_t flag)
{
    pa::Put_Property(obj, name, pa::Variant::From_Flag(flag != 0));
}

void Ole_Invoke_With_Variant(const pa::Variant& obj, const std::string& name, const char* buffer, size_t size)
{
    const size_t len = buffer ? ::strnlen(buffer, size) : 0;
    pa::Put_Property(obj, name, ansi_text_value(std::string(buffer ? buffer : "", len)));
}
