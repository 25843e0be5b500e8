/*
 * Builds a package from the files directly inside a folder, and unpacks one again. BuildPackage
 * lists the folder, has the package name derived from the file names and the main-board image,
 * adds a metadata file and passes an entry table to WritePackageArchive. UnpackPackage hands over
 * to ExtractPackage and then tidies up the metadata file.
 */
#include "fwpack/PkgBuild.h"

#include "fwpack/PkgArchive.h"
#include "fwpack/PkgImage.h"
#include "fwpack/PkgText.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace fwpack {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFailLine = "[PKG_BUILD] : Package process fail!\n";

// Gives each failing exit of BuildPackage the same console line; UnpackPackage fails without
// printing.
int Fail()
{
    PrintMessage(kFailLine);
    return -1;
}

} // namespace

bool WriteMetadataFile(const fs::path& file, int32_t fileCount)
{
    const std::string text = "PKG_VER=1\rBIN_NUM=" + std::to_string(fileCount) + "\r";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // A statement of its own, so the file is closed even after a short write. The result counts
    // because buffered bytes may reach the disk only now.
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

int BuildPackage(const fs::path& sourceFolder, const fs::path& programFolder, std::string_view password)
{
    if (programFolder.empty()) return Fail();
    const fs::path packageFolder = programFolder / kPackageFolder;
    const fs::path workFolder = programFolder / kWorkFolder;

    // The files directly inside the source folder, in the order the listing gives them.
    std::vector<std::u16string> names;
    // Runs parallel to names: index i means the same file in both.
    std::vector<fs::path> paths;
    std::error_code ec;
    fs::directory_iterator it(sourceFolder, ec);
    if (ec) return Fail();
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return Fail();
        // Kept apart from ec so that a failed type query, as on a dangling link, does not end the
        // listing. Such an entry stays in and fails the build when it cannot be opened.
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;  // follows links, so a link to a folder is left out too
        const fs::path name = it->path().filename();
        names.push_back(Utf8ToUtf16(name.native()));
        paths.push_back(sourceFolder / name);
    }
    // A failed increment turns the iterator into the end iterator, so the loop ends with ec set.
    // Without this check a partial listing would be packed.
    if (ec) return Fail();

    const PkgImageVersions versions = ReadImageVersions(names);
    const PkgImageTrailer trailer = ReadImageTrailer(paths);
    PrintMessage("device id=" + std::to_string(static_cast<int32_t>(trailer.deviceId())) + "\n");
    const std::u16string baseName = PackageBaseName(trailer, versions);

    // Added after the versions and the trailer were read, so those see source files alone. The
    // file count does include it: three images give BIN_NUM=4.
    names.push_back(Utf8ToUtf16(kMetadataFileName));
    paths.push_back(workFolder / kMetadataFileName);
    const auto fileCount = static_cast<int32_t>(paths.size());

    EntryTable entries;
    for (size_t i = 0; i < paths.size(); ++i)
        entries.emplace(Utf8ToUtf16(paths[i].native()), PackageEntry{paths[i], Utf16ToUtf8(baseName + u"/" + names[i])});

    fs::create_directories(workFolder, ec);
    if (ec) return Fail();
    // A package must never carry a metadata file left over from another build.
    if (!WriteMetadataFile(workFolder / kMetadataFileName, fileCount)) return Fail();

    // Just the work folder is created above; packageFolder must already exist, since the archive's
    // temporary file is made there.
    const fs::path packagePath = packageFolder / Utf16ToUtf8(baseName + u".img");
    const int result = WritePackageArchive(entries, packagePath, password);
    if (result != 0) return Fail();
    PrintMessage("[PKG_BUILD] : Package process success!\n");
    PrintMessage("[PKG_BUILD] : " + packagePath.string() + " is generated...\n");
    return 0;
}

int UnpackPackage(const fs::path& packageFile, const fs::path& programFolder, std::string_view password)
{
    if (programFolder.empty()) return -1;
    const fs::path extractionFolder = programFolder / kExtractionFolder;
    const int result = ExtractPackage(packageFile, extractionFolder, false, password);
    // The stem comes from the caller's file name: only a plain name may select the folder, so
    // that the deletion stays inside the extraction folder.
    const fs::path stem = packageFile.stem();
    // A package that BuildPackage named X.img holds its files under X, which is the stem. After a
    // renaming the stem no longer matches and the metadata file stays. The removal is tried even
    // when extraction failed, and its own errors do not change the result.
    if (!stem.empty() && stem != "." && stem != "..") {
        const fs::path metadata = extractionFolder / stem / kMetadataFileName;
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(metadata, ec);
        if (fs::exists(st) && !fs::is_directory(st)) fs::remove(metadata, ec);
    }
    return result;
}

} // namespace fwpack
