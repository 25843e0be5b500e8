// Image versions taken from the images' file names, and the trailer of the main-board image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fwpack {

// Versions of the four image kinds, empty where the kind was not found.
struct PkgImageVersions {
    std::u16string cmFpga;
    std::u16string dmFpga;
    std::u16string dmDsp;
    std::u16string pmDsp;
};

// The last 64 bytes of the main-board image: 16 little-endian 32-bit words. All zero stands for
// a missing trailer.
struct PkgImageTrailer {
    static constexpr size_t kSize = 64;
    uint32_t words[16] = {};

    uint32_t deviceId() const { return words[2]; }
    uint32_t typeCode() const { return words[3]; }
    uint32_t version() const { return words[4]; }
    uint32_t subVersion() const { return words[5]; }

    static PkgImageTrailer FromBytes(const uint8_t (&bytes)[kSize]);
};

// Name part that marks the main-board image (matched case-sensitively on the whole path).
inline constexpr std::string_view kMainBoardMarker = "RurerOvovo_Linux";

// Per-name rules. upperName is an already upper-cased file name; the result is empty when the
// name does not hold the tag, or holds it without the marker the rule reads the version after.
// Both print their "[PKG_BUILD] : ..." line whenever the name holds the tag.
std::u16string ReadFpgaImageVersion(std::u16string_view upperName, std::u16string_view tag);
std::u16string ReadDspImageVersion(std::u16string_view upperName, std::u16string_view tag);

// Finds each image kind's version in the file names (listing order; the first name giving a
// version wins) and prints one line for the first kind not found.
PkgImageVersions ReadImageVersions(const std::vector<std::u16string>& names);

// Reads the trailer of the latest listed path holding the main-board marker that can be opened.
PkgImageTrailer ReadImageTrailer(const std::vector<std::filesystem::path>& paths);

// Model code for a device id ("Kip", "Pyx" or empty) and model-variant suffix for a type code.
std::string_view PkgDeviceCode(uint32_t deviceId);
std::string_view PkgTypeSuffix(uint32_t typeCode);

// Package base name: model code, suffix, "_v(version)_sub(subVersion)" and ".<version>" for each
// of the four image kinds. The package file is this name followed by ".img".
std::u16string PackageBaseName(const PkgImageTrailer& trailer, const PkgImageVersions& versions);

} // namespace fwpack
