// The hardware configuration XML file ("*.xml", root element HWConfig): each module's QIP
// code and slot position code, and each unit's station id, user alias, position code and
// table id. The file comes from the user: every element and attribute is checked before
// use, and a file that does not hold what it says is refused with a clear error.
#pragma once
#include <filesystem>
#include <string>

class HWconfig_Worker;

class HWconfig_File {
public:
    std::string ErrMsg;

    // Adds the file's modules to the worker (which is not emptied first).
    bool Load_HWconfigXML_File(HWconfig_Worker& worker, const std::filesystem::path& fileName);
    // Writes the worker's modules, replacing an existing file.
    bool Save_HWconfigXML_File(HWconfig_Worker& worker, const std::filesystem::path& fileName);
};
