// The program's version texts and the description of the host system.
#pragma once
#include <string>

// The version resource of a program file. On this system the resource is compiled into
// the program itself, so a file has one when it is the running program.
class TVersionInformation {
public:
    explicit TVersionInformation(const std::string& file_name);

    bool valid = false;
    std::string CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
        LegalTrademarks, OriginalFilename, ProductName, ProductVersion, Comments;
};

std::string Get_App_Version();        // "V7.2.2.0"; "Ver.UnKnown" without a resource
std::string Get_App_Version_Text();   // "Version :V7.2.2.0"; "Ver.UnKnown" without a resource
std::string Get_App_Build_Date();     // the build stamp yyyymmdd.hhmm; "----/--/--" without one

// One line describing the host: operating system name and version, kernel release,
// ", L" and the user-interface language number, ", IP:" and the host address.
std::string Get_Windows_Version_Text();
// The same line built from given parts (the pieces the host is asked for).
std::string Build_Host_Version_Text(const std::string& os_pretty_name, const std::string& kernel_release,
                                    int ui_language, const std::string& ip);
// The Windows language number of a POSIX locale name ("en_US.UTF-8" -> 1033); 0 when unknown.
int Locale_To_Language_Id(const std::string& locale_name);
