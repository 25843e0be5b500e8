// The library's six C exports. Each one catches everything: no exception may reach a C caller.
#include "fwpack/fwpack.h"

#include "fwpack/PkgArchive.h"
#include "fwpack/PkgBuild.h"
#include "fwpack/PkgSettings.h"
#include "fwpack/PkgText.h"

#include <dlfcn.h>

#include <string>

namespace {

namespace fs = std::filesystem;

// The settings file lies beside the library file, wherever the caller loaded it from.
std::string LoadPackagePassword() noexcept
{
    try {
        Dl_info info {};
        if (dladdr(reinterpret_cast<const void*>(&LoadPackagePassword), &info) == 0 || info.dli_fname == nullptr)
            return {};
        std::error_code ec;
        const fs::path library = fs::absolute(info.dli_fname, ec);
        if (ec) return {};
        return fwpack::ReadPasswordSetting(library.parent_path() / fwpack::kSettingsFileName);
    } catch (...) {
        return {};
    }
}

// Read once when the library is loaded, read-only afterwards; empty when the setting is unusable.
const std::string g_packagePassword = LoadPackagePassword();

fs::path WidePath(const char16_t* text)
{
    return fs::path(fwpack::Utf16ToUtf8(std::u16string_view(text)));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t PKG_PkgProcess_C(const char* sourceFolder)
{
    try {
        if (sourceFolder == nullptr) {
            fwpack::PrintMessage("[PKG_BUILD] : Package process fail!\n");
            return -1;
        }
        return fwpack::BuildPackage(fs::path(sourceFolder), fwpack::ProgramFolder(), g_packagePassword);
    } catch (...) {
        return -1;
    }
}

__attribute__((visibility("default"))) int32_t PKG_DePkgProcess_C(const char* packageFile)
{
    try {
        if (packageFile == nullptr) return -1;
        return fwpack::UnpackPackage(fs::path(packageFile), fwpack::ProgramFolder(), g_packagePassword);
    } catch (...) {
        return -1;
    }
}

__attribute__((visibility("default"))) int32_t PKG_ExtractPkg_C(const char16_t* packageFile, const char16_t* outputFolder,
                                                                uint8_t testOnly)
{
    try {
        if (packageFile == nullptr || (testOnly == 0 && outputFolder == nullptr)) return -1;
        const fs::path output = outputFolder ? WidePath(outputFolder) : fs::path();
        return fwpack::ExtractPackage(WidePath(packageFile), output, testOnly != 0, g_packagePassword);
    } catch (...) {
        return -1;
    }
}

__attribute__((visibility("default"))) int32_t PKG_ExtractPkgToRam_C(const char16_t* packageFile, uint8_t* buffer)
{
    try {
        if (packageFile == nullptr || buffer == nullptr) return -1;
        return fwpack::ExtractPackageToMemory(WidePath(packageFile), buffer, g_packagePassword);
    } catch (...) {
        return -1;
    }
}

__attribute__((visibility("default"))) int32_t PKG_ReadPkgInfo_C(const char16_t* packageFile, PkgItemInfo* records,
                                                                 int32_t* count)
{
    try {
        // Listing needs no password, but no package is opened while the setting is unusable.
        if (packageFile == nullptr || !fwpack::IsValidPassword(g_packagePassword)) return -1;
        return fwpack::ReadPackageInfo(WidePath(packageFile), records, count);
    } catch (...) {
        return -1;
    }
}

__attribute__((visibility("default"))) int32_t PKG_DllTest_C(void* strings)
{
    try {
        if (strings != nullptr) {
            auto* s = static_cast<std::string*>(strings);
            s[0] = "123";
            s[1] = "456";
        }
    } catch (...) {
    }
    return 123;
}

} // extern "C"
