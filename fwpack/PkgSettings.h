// Settings of the package library and the program folder it works below.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fwpack {

// The settings file beside the library, and where in it the package password lives:
//   [Package]
//   Password=<32 printable ASCII characters>
inline constexpr std::string_view kSettingsFileName = "fwpack.ini";
inline constexpr std::string_view kPasswordSection = "Package";
inline constexpr std::string_view kPasswordKey = "Password";
inline constexpr size_t kPasswordLength = 32;

// A usable package password: exactly 32 characters, each printable ASCII (space to tilde).
bool IsValidPassword(std::string_view password);

// Reads the package password from a settings file. Section and key names are matched without
// regard to case; the value is the rest of the line after "=", with surrounding blanks removed.
// Gives the empty text when the file, the section or the key is missing or the value is not a
// valid password, so that every archive step then refuses to run.
std::string ReadPasswordSetting(const std::filesystem::path& settingsFile);

// The folder of the executable of the calling process (not the library's own folder); empty
// when the system does not report it.
std::filesystem::path ProgramFolder();

} // namespace fwpack
