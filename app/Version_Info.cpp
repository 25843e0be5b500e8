/*
 * Builds the program's version texts and a one-line host description. The three version functions
 * each construct a fresh TVersionInformation for the running program's path and return a fixed
 * text when its valid flag is unset. The host line takes its parts from /etc/os-release, uname,
 * the locale environment and Get_Local_IP, then hands them to Build_Host_Version_Text, which asks
 * the system for nothing itself.
 */
#include "app/Version_Info.h"

#include "Version_Build.h"
#include "app/Str_Utils.h"
#include "platform/AppPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/utsname.h>

namespace fs = std::filesystem;

TVersionInformation::TVersionInformation(const std::string& file_name)
{
    std::error_code ec;
    fs::path self = platform::AppPaths::program_file();
    // An empty name, a missing file or a failed comparison leaves valid false and the texts empty.
    // equivalent() compares the files, not the spelling of their paths, so a link to the program
    // also counts.
    if (file_name.empty() || !fs::exists(file_name, ec) || !fs::equivalent(file_name, self, ec) || ec) return;
    CompanyName = VADOZ_COMPANY_NAME;
    FileDescription = VADOZ_PRODUCT_NAME;
    FileVersion = VADOZ_FILE_VERSION;
    InternalName = VADOZ_PRODUCT_NAME;
    LegalCopyright = VADOZ_LEGAL_COPYRIGHT;
    OriginalFilename = self.filename().string();
    ProductName = VADOZ_PRODUCT_NAME;
    ProductVersion = VADOZ_FILE_VERSION;
    Comments = VADOZ_BUILD_STAMP;
    valid = true;
}

namespace {
TVersionInformation running_program()
{
    return TVersionInformation(platform::AppPaths::program_file().string());
}
} // namespace

std::string Get_App_Version()
{
    auto v = running_program();
    return v.valid ? "V" + v.FileVersion : "Ver.UnKnown";
}

std::string Get_App_Version_Text()
{
    auto v = running_program();
    return v.valid ? "Version :V" + v.FileVersion : "Ver.UnKnown";
}

std::string Get_App_Build_Date()
{
    auto v = running_program();
    return v.valid ? v.Comments : "----/--/--";
}

int Locale_To_Language_Id(const std::string& locale_name)
{
    static const struct { const char* prefix; int id; } table[] = {
        {"en_US", 1033}, {"en_GB", 2057}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_CN", 2052},
        {"zh_SG", 4100}, {"tr_TR", 1055}, {"ko_KR", 1042}, {"th_TH", 1054}, {"de_DE", 1031},
        {"ja_JP", 1041}, {"en", 1033}, {"de", 1031}, {"ja", 1041}, {"ko", 1042}, {"th", 1054},
        {"tr", 1055}, {"C", 1033}, {"POSIX", 1033},
    };
    // The first match wins, so en_GB must stand before en. A prefix must end the name or be
    // followed by a separator: "de_AT.UTF-8" fails de_DE, then matches de before '_' and gives
    // 1031.
    for (auto& e : table) {
        std::string p = e.prefix;
        if (locale_name.compare(0, p.size(), p) == 0 &&
            (locale_name.size() == p.size() || locale_name[p.size()] == '.' || locale_name[p.size()] == '_' ||
             locale_name[p.size()] == '@'))
            return e.id;
    }
    return 0;
}

std::string Build_Host_Version_Text(const std::string& os_pretty_name, const std::string& kernel_release,
                                    int ui_language, const std::string& ip)
{
    // An empty system name drops the kernel release too, leaving "------" before the language
    // part.
    std::string text = os_pretty_name.empty() ? "------" : os_pretty_name + " (" + kernel_release + ")";
    return text + ", L" + std::to_string(ui_language) + ", IP:" + ip;
}

std::string Get_Windows_Version_Text()
{
    try {
        std::string pretty;
        std::ifstream in("/etc/os-release");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) == 0) {
                pretty = line.substr(12);
                if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'')) pretty = pretty.substr(1, pretty.size() - 2);
            }
        }
        utsname u{};
        std::string release;
        if (::uname(&u) == 0) {
            if (pretty.empty()) pretty = u.sysname;
            release = u.release;
        }
        const char* lang = std::getenv("LC_ALL");
        // An empty variable counts as unset, so the next one is tried; with none set the language
        // number becomes 0.
        if (!lang || !*lang) lang = std::getenv("LC_MESSAGES");
        if (!lang || !*lang) lang = std::getenv("LANG");
        return Build_Host_Version_Text(pretty, release, Locale_To_Language_Id(lang ? lang : ""), Get_Local_IP());
    } catch (...) {
        return "------";
    }
}
