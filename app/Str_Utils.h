// Text to number conversions and moves between the program's string kinds.
//
// The string kinds: UI text is std::string in UTF-8; "byte strings" (the 8-bit text of
// the system's ANSI code page) are std::string holding bytes in platform::ansi_code_page();
// wide strings are std::wstring. A character the code page cannot hold becomes its
// default character ('?').
//
// "Converted as an integer" below means the program's integer-text rule
// (platform::parse_int_text): leading blanks, an optional sign, then decimal digits, or
// at most eight hex digits after "$", "x" or "0x" taken as the 32-bit pattern; anything
// else is a conversion error.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- numbers from text ----

// The text as a floating-point number. With the decimal-comma setting every "." is first
// turned into ","; the text is trimmed and read with the user's decimal separator. A text
// that is no number puts a line into the message pane and throws platform::app_error
// "Input error! " + the text (after the "." replacement, untrimmed).
double MyStrToFloat(const std::string& text);

// The trimmed text converted as an integer; def when it is no integer.
int MyStrToInt(const std::string& text, int def);

// The text as a signed 64-bit integer, in two or three pieces of 32-bit conversions:
// hexadecimal when it contains "0x", else decimal (a leading "-" negates, a fraction is
// cut off). A text too long for the form gives 0; a piece that is no number throws
// platform::app_error.
int64_t MyStrToInt64(const std::string& text);

// Lenient conversion that never fails: decimal as atol reads it (clamped to 32 bits), or,
// when the text contains "0x", the hex number at its start; 0 when nothing is read.
int StdStr_To_Int(const std::string& text);

// The integer written between the first opening and the first closing bracket of the
// pair ("[]" or "()"); -1 for any other pair, a missing bracket or a text that is no
// integer.
int Get_Int_In_Brackets(const std::string& text, const std::string& pair);

// True when a is not negative and equals b.
bool Is_NonNeg_Equal(int a, int b);

// ---- string kinds ----

std::string StdStr_To_UStr(const std::string& bytes);
std::string UStr_To_StdStr(const std::string& text);
std::wstring StdStr_To_WStr(const std::string& bytes);
std::string WStr_To_StdStr(const std::wstring& text);
// Upper-cased by the ANSI code page's rules. The text counts up to its first zero byte.
// A character whose upper-case form the code page cannot hold is left as it is.
std::string StdStr_To_Upper(std::string bytes);

// ---- frame buffers ----

// count bytes of src from pos on, clipped to the bytes src holds (a negative pos or
// count gives nothing).
std::string Copy_Sub_Str(std::string_view src, int pos, int count);
// The same into a buffer of dest_size bytes: at most dest_size - 1 bytes are copied and
// a zero byte always follows them. Returns the number of bytes copied.
size_t Copy_Sub_Str(char* dest, size_t dest_size, std::string_view src, int pos, int count);
template <size_t N>
size_t Copy_Sub_Str(char (&dest)[N], std::string_view src, int pos, int count)
{
    return Copy_Sub_Str(dest, N, src, pos, count);
}

// Replaces every byte c of the text by repl, keeping all other bytes in order.
std::string& Str_Replace_Char(std::string& text, char c, std::string_view repl);
// The same in a zero-terminated buffer of buf_size bytes. When the grown text and its
// zero byte would not fit (or the buffer holds no zero byte) the buffer is left as it
// was and the result is false.
bool Str_Replace_Char(char* buf, size_t buf_size, char c, std::string_view repl);
template <size_t N>
bool Str_Replace_Char(char (&buf)[N], char c, std::string_view repl)
{
    return Str_Replace_Char(buf, N, c, repl);
}

// ---- formatting and environment ----

// The value formatted with a printf format holding one floating-point conversion
// (nullptr: "%10.0f"), always with "." as the decimal point. The output is bounded to
// 127 bytes. A format that is not exactly one floating-point conversion gives "".
std::string Float_To_AnsiStr(const char* format, double value);

// The text a printf format makes of its arguments, of any length.
std::string Str_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The folder for archive work, with a trailing "/": "KvrZIP/" in a private per-user
// folder ($XDG_RUNTIME_DIR, else "Vadoz_Soft-<uid>" in the temporary folder, mode 0700),
// created when missing. "" when it neither exists nor can be created safely.
std::string Get_Zip_Temp_Dir();

// The host's first IPv4 address as dotted text; "" when there is none.
std::string Get_Local_IP();
