// The four archive operations on packages: create from an entry table, extract to a folder,
// extract to memory, list. Packages are Zip archives, Deflate level 5, every entry encrypted
// with traditional Zip encryption.
#pragma once

#include "fwpack/fwpack.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fwpack {

// One file to store: where it lies on disk and its stored path inside the package (UTF-8,
// folders separated by "/").
struct PackageEntry {
    std::filesystem::path source;
    std::string storedPath;
};

// Keyed by the file's path on disk as UTF-16, ordered by ordinal comparison; the entries are
// stored in key order. On equal keys the first inserted wins.
using EntryTable = std::map<std::u16string, PackageEntry>;

// One item of a package as its listing gives it.
struct PackageItem {
    std::string path;  // stored path, UTF-8
    uint64_t size = 0; // unpacked size
    bool encrypted = false;
    bool regularFile = false;
};

// Writes the package. The file appears at packagePath only when it is complete: it is written
// under a temporary name in the same folder and renamed, so an earlier package of that name is
// replaced only by a whole new one, and is kept when the write fails. 0, or -1.
int WritePackageArchive(const EntryTable& entries, const std::filesystem::path& packagePath, std::string_view password);

// testOnly false: extracts every item below outputFolder, keeping the stored paths. Nothing is
// written when the package cannot be read or any item would leave outputFolder (a stored path
// with "..", an absolute path) or is a link.
// testOnly true: the first item must be encrypted and must decrypt with the password.
// 0, or -1.
int ExtractPackage(const std::filesystem::path& packageFile, const std::filesystem::path& outputFolder, bool testOnly,
                   std::string_view password);

// Copies all items back to back into buffer, which holds the sum of the listed sizes (each
// item's size taken as its low 32 bits). An item whose data runs longer than its listed size
// fails the call before the buffer is overrun. 0, or -1.
int ExtractPackageToMemory(const std::filesystem::path& packageFile, uint8_t* buffer, std::string_view password);

// Lists the items in package order; nothing when the package cannot be read. Needs no password.
std::optional<std::vector<PackageItem>> ListPackage(const std::filesystem::path& packageFile);

// Fills one record per item and the count. 0, or -1.
int ReadPackageInfo(const std::filesystem::path& packageFile, PkgItemInfo* records, int32_t* count);

} // namespace fwpack
