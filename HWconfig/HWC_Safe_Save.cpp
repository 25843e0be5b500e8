#include "HWconfig/HWC_Safe_Save.h"

#include "HWconfig/HWconfig_File.h"
#include "HWconfig/HWconfig_Worker.h"

#include <tinyxml2.h>

#include <atomic>
#include <system_error>

namespace {

// The writer does not see a short write of its stream, so the file it left is checked:
// it must parse, and its module list must hold every module.
bool Reads_Back(const std::filesystem::path& file, size_t modules, std::string& error)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) {
        error = std::string("The written file does not read back: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("HWConfig");
    const tinyxml2::XMLElement* info = root ? root->FirstChildElement("Module_Info") : nullptr;
    size_t n = 0;
    for (const tinyxml2::XMLElement* e = info ? info->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        ++n;
    if (!info || n != modules) {
        error = "The written file does not hold every module.";
        return false;
    }
    return true;
}

} // namespace

bool Save_HWconfigXML_Replacing(HWconfig_Worker& worker, const std::filesystem::path& target, std::string& error)
{
    namespace fs = std::filesystem;
    static std::atomic<unsigned> serial{0};
    fs::path temp = target;
    temp += ".saving-" + std::to_string(serial++);
    std::error_code ec;
    HWconfig_File file;
    bool ok = file.Save_HWconfigXML_File(worker, temp);
    if (!ok) error = file.ErrMsg;
    if (ok) ok = Reads_Back(temp, worker.moduleList.size(), error);
    if (ok) {
        fs::rename(temp, target, ec);
        if (ec) {
            error = "Cannot replace " + target.string() + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}
