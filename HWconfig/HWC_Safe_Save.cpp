#include "HWconfig/HWC_Safe_Save.h"

#include "HWconfig/HWconfig_File.h"
#include "HWconfig/HWconfig_Worker.h"
#include "platform/WholeFile.h"

#include <tinyxml2.h>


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
    platform::Whole_File whole(target.string());
    if (whole.Create().empty()) {
        error = "Cannot save " + target.string() + ": " + whole.Error();
        return false;
    }
    HWconfig_File file;
    if (!file.Save_HWconfigXML_File(worker, whole.Temp_Path())) {
        error = file.ErrMsg;
        return false;
    }
    if (!Reads_Back(whole.Temp_Path(), worker.moduleList.size(), error)) return false;
    std::string why;
    if (!whole.Commit(&why)) {
        error = "Cannot replace " + target.string() + ": " + why;
        return false;
    }
    return true;
}
