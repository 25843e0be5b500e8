// The three property setters through which the scope export fills a spreadsheet: each
// sets one named property of an automation object to one value, converted as the
// spreadsheet expects it. They catch nothing: an unknown name, a refused value or any
// other failure reaches the caller as platform::app_error with the HRESULT as its code.
#pragma once
#include "platform/Automation.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Sets the property to a text given in the system's ANSI code page (sent as a wide
// string). text must be zero-terminated.
void Ole_Invoke_With_Text(const platform::automation::Variant& obj, const std::string& name, const char* text);

// Sets the property to an automation Boolean: VARIANT_TRUE (-1) for a non-zero flag,
// VARIANT_FALSE (0) otherwise.
void Ole_Invoke_With_Int(const platform::automation::Variant& obj, const std::string& name, uint8_t flag);

// Sets the property to the text a caller formatted into a fixed buffer (ANSI code page,
// sent as a wide string). The text ends at the first zero byte or at the end of the
// buffer, whichever comes first, so a buffer filled to its end is never read past.
void Ole_Invoke_With_Variant(const platform::automation::Variant& obj, const std::string& name,
                             const char* buffer, size_t size);
template <size_t N>
void Ole_Invoke_With_Variant(const platform::automation::Variant& obj, const std::string& name, const char (&buffer)[N])
{
    Ole_Invoke_With_Variant(obj, name, buffer, N);
}
