#include "tools/motor/MotorProfile_PMC.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace {

struct Pmc_Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void raise(const std::string& text) { throw Pmc_Failure(text); }

std::string trim(const char* s)
{
    std::string t = s ? s : "";
    size_t a = 0, b = t.size();
    while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
    return t.substr(a, b - a);
}

int32_t to_int(const char* text)
{
    const std::string t = trim(text);
    int v = 0;
    if (!platform::parse_int_text(t, v)) raise("'" + t + "' is not a valid integer value");
    return v;
}

std::string pm_name(int index)
{
    char b[16];
    std::snprintf(b, sizeof b, "PM.%03d", index);
    return b;
}

std::string h3_name(int index)
{
    char b[16];
    std::snprintf(b, sizeof b, "H3_%03d", index);
    return b;
}

} // namespace

bool MotorProfile_PMC::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Last_Err_Text = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
    return false;
}

bool MotorProfile_PMC::Fail(const std::string& text, const char* op, int line)
{
    ErrMsg::Last_Err_Text = text;
    ErrMsg::Log_Err(400, text, "", std::string("MotorProfile_PMC::") + op, line);
    Add_Msg_Time(text);
    return false;
}

std::string MotorProfile_PMC::Get_Last_Error() const { return ErrMsg::Last_Err_Text.get_own(); }

// ---------------- the drive ----------------
bool MotorProfile_PMC::Read_Paras_From_Device(DEVICE_MODULE* d, int axis, int set)
{
    try {
        if (set != 1 && set != 2) raise("Unknown target para set!");
        if (!d) raise("Device object pointer is null!");
        nAxis = axis;
        PMC_PARALIST& s = set == 1 ? Set1 : Set2;
        s.bReady = false;
        s.PM.clear();
        if (!d->CMD_enable_hidden_par(axis)) raise(d->Get_Last_Error());
        if (!d->CMD_read_para(axis, 1, 37, s.nP1_037) || !d->CMD_read_para(axis, -1, 20, s.nH1_020) ||
            !d->CMD_read_para(axis, -1, 33, s.nH1_033))
            raise(d->Get_Last_Error());
        int32_t n = 0;
        if (!d->CMD_read_para_group_capacity(axis, -3, n)) raise(d->Get_Last_Error());
        for (int32_t start = 0; start < n; start += 5) {
            const int count = int(std::min<int32_t>(5, n - start));
            int32_t block[5] = {};
            if (!d->CMD_read_para_N(axis, -3, start, count, block)) raise(d->Get_Last_Error());
            s.PM.insert(s.PM.end(), block, block + count);
        }
        s.bReady = true;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool MotorProfile_PMC::Write_Paras(DEVICE_MODULE* d, int axis, int first, int last, const char* op)
{
    try {
        if (!Set2.bReady) raise("Data is not ready!");
        if (!d) raise("Device object pointer is null!");
        nAxis = axis;
        std::vector<std::pair<int, CParaM_Item*>> plan;
        auto add = [&](int from, int to) {
            for (int i = from; i <= to; ++i) {
                CParaM_Item* item = d->PARA_Get_Para_ByGPID(axis, -3, i);
                if (!item || item->Is_Read_Only()) continue;
                plan.emplace_back(i, item);
            }
        };
        add(first, last);
        add(0, 24);
        // Every value is checked before the first write: a refusal then leaves the drive
        // as it was instead of half set up.
        for (const auto& [i, item] : plan) {
            if (size_t(i) >= Set2.PM.size()) raise("The data holds no value of " + pm_name(i) + "!");
            const int64_t v = Set2.PM[size_t(i)];
            if (v < item->Get_Min() || v > item->Get_Max())
                raise("The value of " + pm_name(i) + " is out of range: " + std::to_string(v) + "!");
        }
        for (const auto& [i, item] : plan)
            if (!d->CMD_write_para(axis, -3, i, Set2.PM[size_t(i)])) raise("Write the parameter failed!" + pm_name(i));
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what(), op, __LINE__);
    }
}

bool MotorProfile_PMC::Write_Paras_To_Device_Rotate(DEVICE_MODULE* d, int axis)
{
    return Write_Paras(d, axis, 28, 38, "Write_Paras_To_Device_Rotate");
}

bool MotorProfile_PMC::Write_Paras_To_Device_Linear(DEVICE_MODULE* d, int axis)
{
    return Write_Paras(d, axis, 48, 52, "Write_Paras_To_Device_Linear");
}

// ---------------- the file ----------------
std::string MotorProfile_PMC::PMC_Document_Text() const
{
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    tinyxml2::XMLElement* root = doc.NewElement("NorvikKVRMotorSpec");
    root->SetAttribute("FileCode", "0x6E30");
    root->SetAttribute("FileVer", "3");
    doc.InsertEndChild(root);
    tinyxml2::XMLElement* list = doc.NewElement("ParaList");
    list->SetAttribute("ProfileName", "NO_NAME");
    list->SetAttribute("PM_SIZE", int(Set2.PM.size()));
    root->InsertEndChild(list);
    auto add = [&](const std::string& name, int gid, int pid, int32_t v) {
        tinyxml2::XMLElement* e = doc.NewElement(name.c_str());
        e->SetAttribute("gid", gid);
        e->SetAttribute("pid", pid);
        e->SetText(std::to_string(v).c_str());
        list->InsertEndChild(e);
    };
    add("P1_037", 1, 37, Set2.nP1_037);
    add("H1_020", -1, 20, Set2.nH1_020);
    add("H1_033", -1, 33, Set2.nH1_033);
    for (size_t i = 0; i < Set2.PM.size(); ++i) add(h3_name(int(i)), -3, int(i), Set2.PM[i]);
    tinyxml2::XMLPrinter printer;   // indented
    doc.Print(&printer);
    return std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

bool MotorProfile_PMC::Save_As_PMC_File(const std::string& path)
{
    try {
        if (!Set2.bReady) raise("Data is not ready!");
        std::string error;
        if (!platform::write_whole_file(path, PMC_Document_Text(), &error)) raise(error);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool MotorProfile_PMC::Load_From_PMC_Text(const std::string& bytes)
{
    try {
        Parse_PMC_Text(bytes);
        // A refusal read back after this load would be an earlier one's.
        ErrMsg::Last_Err_Text.clear();
        return true;
    } catch (const std::exception& e) {
        Set2.bReady = false;
        return Fail(e.what(), "Load_From_PMC_File", __LINE__);
    }
}

void MotorProfile_PMC::Parse_PMC_Text(const std::string& bytes)
{
    Set2.bReady = false;
    Set2.PM.clear();
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS)
        raise(doc.ErrorStr() ? doc.ErrorStr() : "The file is not an XML document!");
    const tinyxml2::XMLElement* root = doc.FirstChildElement("NorvikKVRMotorSpec");
    if (!root) raise("The root node is not existed!");
    const char* code = root->Attribute("FileCode");
    if (!code) raise("The file format is not a MCF files!");
    if (std::string(code) != "0x6E30") raise("The file code is not a MCF files!");
    const char* ver = root->Attribute("FileVer");
    if (!ver) raise("The file format is not a PMC files!");
    if (std::string(ver) != "3") raise("The file code is not a PMC files!");
    const tinyxml2::XMLElement* list = root->FirstChildElement("ParaList");
    if (!list) raise("The file format is not correct!");
    const char* size_text = list->Attribute("PM_SIZE");
    const int32_t n = size_text ? to_int(size_text) : 0;
    // One pass over the list: each name to its first element, as a search from the first
    // child would find it (a file of thousands of entries searched once per entry took
    // seconds).
    std::unordered_map<std::string_view, const tinyxml2::XMLElement*> by_name;
    for (const tinyxml2::XMLElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement())
        by_name.emplace(e->Name(), e);
    auto value_of = [&](const std::string& name) {
        const auto it = by_name.find(name);
        if (it == by_name.end()) raise("unable to find the parameter :" + name);
        return to_int(it->second->GetText());
    };
    Set2.nP1_037 = value_of("P1_037");
    Set2.nH1_020 = value_of("H1_020");
    Set2.nH1_033 = value_of("H1_033");
    for (int32_t i = 0; i < n; ++i) Set2.PM.push_back(value_of(h3_name(i)));
    Set2.bReady = true;
}

bool MotorProfile_PMC::Load_From_PMC_File(const std::string& path)
{
    try {
        Set2.bReady = false;
        Set2.PM.clear();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) raise("The file is not existed!");
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        if (!in.good() && !in.eof()) raise("The file is not existed!");
        Parse_PMC_Text(ss.str());
        ErrMsg::Last_Err_Text.clear();
        return true;
    } catch (const std::exception& e) {
        Set2.bReady = false;
        return Fail(e.what());
    }
}

// ---------------- values ----------------
bool MotorProfile_PMC::Get_Value(int set, int group, int index, int32_t& value)
{
    try {
        if (set != 1 && set != 2) raise("Unknown target set!");
        if (group != -3) return true;
        const PMC_PARALIST& s = set == 1 ? Set1 : Set2;
        if (index < 0 || size_t(index) >= s.PM.size()) raise("The parameter is not existed!");
        value = s.PM[size_t(index)];
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

std::string MotorProfile_PMC::Get_Value_Text(DEVICE_MODULE* d, int set, int group, int index)
{
    try {
        if ((set != 1 && set != 2) || group != -3) return "---";
        const PMC_PARALIST& s = set == 1 ? Set1 : Set2;
        if (index < 0 || size_t(index) >= s.PM.size()) raise("The parameter is not existed!");
        if (!d) raise("Device object pointer is null!");
        return d->Get_Para_Short_Text(nAxis, -3, index, s.PM[size_t(index)]);
    } catch (const std::exception& e) {
        Fail(e.what());
        return "---";
    }
}
