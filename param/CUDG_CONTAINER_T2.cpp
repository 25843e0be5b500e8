#include "param/CUDG_CONTAINER_T2.h"

#include "param/CUDG_SETUP.h"
#include "platform/AppPaths.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

} // namespace

CUDG_CONTAINER_T2::CUDG_CONTAINER_T2() : sUDG_Dir(platform::AppPaths::seeded_user_folder("Data/UDG")) {}

CUDG_CONTAINER_T2::CUDG_CONTAINER_T2(fs::path folder) : sUDG_Dir(std::move(folder)) {}

bool CUDG_CONTAINER_T2::Fail(const std::string& text)
{
    sLastError = text;
    return false;
}

std::string CUDG_CONTAINER_T2::Trim_Name(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

bool CUDG_CONTAINER_T2::Is_Name_Allowed(const std::string& name)
{
    if (name.empty() || Trim_Name(name) != name) return false;
    for (unsigned char c : name)
        if (c == '.' || c == '/' || c == '\\' || is_control(c)) return false;
    fs::path unused;
    return platform::safe_join(fs::path("."), name, unused);
}

bool CUDG_CONTAINER_T2::Is_Listed_File_Name(const std::string& file_name, std::string* setup_name)
{
    static const std::string ext = ".xml";
    if (file_name.size() <= ext.size() || file_name.compare(file_name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    const std::string listed = Trim_Name(file_name.substr(0, file_name.find('.')));
    if (setup_name) *setup_name = listed;
    return true;
}

bool CUDG_CONTAINER_T2::Setup_File_Path(const std::string& name, fs::path& out)
{
    if (!Is_Name_Allowed(name) || !platform::safe_join(sUDG_Dir, name + ".xml", out)) return Fail(Name_Refused_Text);
    return true;
}

bool CUDG_CONTAINER_T2::Scan_UDG_Files()
{
    SetupNameList.clear();
    std::error_code ec;
    if (!fs::is_directory(sUDG_Dir, ec)) return Fail("The UDG directory doesn't exist!");
    for (auto it = fs::directory_iterator(sUDG_Dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code fec;
        if (it->is_directory(fec)) continue;
        std::string listed;
        if (Is_Listed_File_Name(it->path().filename().string(), &listed)) SetupNameList.push_back(listed);
    }
    if (ec) return Fail("Unable to list the UDG directory : " + ec.message());
    return true;
}

bool CUDG_CONTAINER_T2::Is_Setup_Exist(const std::string& name)
{
    fs::path p;
    if (!Setup_File_Path(name, p)) return false;
    std::error_code ec;
    return fs::exists(p, ec);
}

bool CUDG_CONTAINER_T2::Open_UDG_Setup(const std::string& name, CUDG_SETUP& setup)
{
    fs::path p;
    if (!Setup_File_Path(name, p)) return false;
    if (!XmlFile.Open_UDG_File(p.string())) return Fail("Open the UDG file failed! :" + XmlFile.Get_Last_Error());
    if (!XmlFile.Read_UDG_Setup(0, setup)) return Fail(XmlFile.Get_Last_Error());
    setup.Set_Name(name);
    return true;
}

bool CUDG_CONTAINER_T2::Write_Setup_File(const CUDG_SETUP& setup)
{
    fs::path p;
    if (!Setup_File_Path(setup.strUDG_setup_name, p)) return false;
    CUDG_XML_FILE_DS file;
    if (!file.Create_UDG_File(p.string(), setup)) return Fail("Unable to save the setup! :" + file.Get_Last_Error());
    return true;
}

bool CUDG_CONTAINER_T2::Add_Setup(const CUDG_SETUP& setup)
{
    if (!Write_Setup_File(setup)) return Fail("Add the setup to a file failed! :" + sLastError);
    Scan_UDG_Files();
    return true;
}

bool CUDG_CONTAINER_T2::Save_Setup(const CUDG_SETUP& setup)
{
    // The write replaces the file whole; nothing is deleted first, so a failed write
    // leaves the setup's last good file.
    if (!Add_Setup(setup)) return false;
    return true;
}

bool CUDG_CONTAINER_T2::Delete_Setup_By_Index(int index)
{
    if (index < 0 || size_t(index) >= SetupNameList.size()) return true;
    fs::path p;
    if (!Setup_File_Path(SetupNameList[size_t(index)], p)) return false;
    std::error_code ec;
    if (!fs::exists(p, ec)) return true;
    if (!fs::remove(p, ec)) return Fail("Unable to delete the index of the Setup : " + std::to_string(index));
    Scan_UDG_Files();
    return true;
}

bool CUDG_CONTAINER_T2::Delete_Setup_File(const std::string& name)
{
    fs::path p;
    if (!Setup_File_Path(name, p)) return false;
    std::error_code ec;
    if (!fs::exists(p, ec)) return true;
    if (!fs::remove(p, ec)) return Fail("Unable to delete the Setup file : " + name);
    Scan_UDG_Files();
    return true;
}
