// Building a package from a folder of images, and unpacking one into the extraction folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fwpack {

inline constexpr std::string_view kPackageFolder = "package";
inline constexpr std::string_view kWorkFolder = "tmp";
inline constexpr std::string_view kExtractionFolder = "fw_binaries";
inline constexpr std::string_view kMetadataFileName = "pkg_meta.txt";

// Writes the metadata file: "PKG_VER=1" and "BIN_NUM=<fileCount>", each ended by a single
// carriage return. false when the file cannot be written completely.
bool WriteMetadataFile(const std::filesystem::path& file, int32_t fileCount);

// Builds <programFolder>/package/<base name>.img from the files directly inside sourceFolder
// and <programFolder>/tmp/pkg_meta.txt, printing the build's console lines. 0, or -1.
int BuildPackage(const std::filesystem::path& sourceFolder, const std::filesystem::path& programFolder,
                 std::string_view password);

// Extracts the package below <programFolder>/fw_binaries, then deletes the extracted metadata
// file of the folder named by the package file's stem. Gives the extraction's result.
int UnpackPackage(const std::filesystem::path& packageFile, const std::filesystem::path& programFolder,
                  std::string_view password);

} // namespace fwpack
