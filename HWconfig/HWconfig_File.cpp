#include "HWconfig/HWconfig_File.h"

#include "HWconfig/HWconfig_Worker.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tinyxml2;

namespace {

std::string Where(const XMLElement* e)
{
    return std::string(e->Name());
}

// A whole decimal number: unsigned (0 to 4294967295) or signed 32-bit.
int64_t Decimal(const XMLElement* e, const char* attr, bool isSigned)
{
    const std::string t = e->Attribute(attr);
    size_t i = (isSigned && !t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    bool ok = i < t.size() && t.size() - i <= 10;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) ok = false;
    const long long v = ok ? std::strtoll(t.c_str(), nullptr, 10) : 0;
    if (ok) ok = isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX);
    if (!ok)
        throw platform::app_error(Where(e) + ": attribute " + attr + " is not a valid number: \"" + t + "\"");
    return v;
}

// A code in hexadecimal, with or without a leading "0x": its 32-bit pattern.
int32_t Hex(const XMLElement* e, const char* attr)
{
    const std::string t = e->Attribute(attr);
    const size_t i = (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) ? 2 : 0;
    bool ok = i < t.size() && t.size() - i <= 8;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isxdigit(static_cast<unsigned char>(t[k]))) ok = false;
    if (!ok)
        throw platform::app_error(Where(e) + ": attribute " + attr + " is not a hexadecimal code: \"" + t + "\"");
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoul(t.c_str() + i, nullptr, 16)));
}

std::string Hex_Text(int32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(v));
    return buf;
}

// The n-th child element (from 0), whatever its name; null when there are fewer.
const XMLElement* Child_At(const XMLElement* parent, uint32_t n)
{
    const XMLElement* c = parent->FirstChildElement();
    for (uint32_t i = 0; c && i < n; ++i) c = c->NextSiblingElement();
    return c;
}

uint32_t Child_Count(const XMLElement* parent)
{
    uint32_t n = 0;
    for (const XMLElement* c = parent->FirstChildElement(); c; c = c->NextSiblingElement()) ++n;
    return n;
}

} // namespace

bool HWconfig_File::Load_HWconfigXML_File(HWconfig_Worker& worker, const std::filesystem::path& fileName)
{
    try {
        XMLDocument doc;
        if (doc.LoadFile(fileName.c_str()) != XML_SUCCESS)
            throw platform::app_error(std::string("Cannot read the XML file: ") + doc.ErrorStr());
        const XMLElement* root = doc.FirstChildElement("HWConfig");
        if (!root) return false;
        const XMLElement* header = root->FirstChildElement("Header");
        const XMLElement* info = root->FirstChildElement("Module_Info");
        if (!header || !info) return false;

        const uint32_t slotIn = info->Attribute("SlotIn") ? static_cast<uint32_t>(Decimal(info, "SlotIn", false)) : 0;
        const uint32_t present = Child_Count(info);
        const XMLElement* me = info->FirstChildElement();
        for (uint32_t i = 0; i < slotIn; ++i, me = me ? me->NextSiblingElement() : nullptr) {
            if (!me)
                throw platform::app_error("Module_Info: SlotIn " + std::to_string(slotIn) + " but the file holds " +
                                          std::to_string(present) + " module elements");
            for (const char* a : {"QIPCode", "SlotCount", "UnitCount", "SlotPositionCode"})
                if (!me->Attribute(a)) throw platform::app_error(std::string("Lost Attribute : ") + a);
            Decimal(me, "SlotCount", false);
            const uint32_t unitCount = static_cast<uint32_t>(Decimal(me, "UnitCount", false));
            const uint32_t units = Child_Count(me);
            if (unitCount > units)
                throw platform::app_error(Where(me) + ": UnitCount " + std::to_string(unitCount) + " but " +
                                          std::to_string(units) + " unit elements");
            const int32_t slotPos = Hex(me, "SlotPositionCode");

            Module_Base module(me->Attribute("QIPCode"), 0);
            module.SetSlotPositionCode(slotPos);
            for (uint32_t u = 0; u < unitCount; ++u) {
                const XMLElement* ue = Child_At(me, u);
                // A unit without a station id, position code or table id takes 0.
                const int32_t station = ue->Attribute("StationID")
                                            ? static_cast<int32_t>(static_cast<uint32_t>(Decimal(ue, "StationID", false)))
                                            : 0;
                const char* alias = ue->Attribute("UserName");
                const int32_t position = ue->Attribute("PositionCode") ? Hex(ue, "PositionCode") : 0;
                const int32_t table = ue->Attribute("TableID") ? static_cast<int32_t>(Decimal(ue, "TableID", true)) : 0;
                if (!module.SetUnitInfo(static_cast<int>(u), station, alias ? alias : "", table, position))
                    throw platform::app_error("SetUnitInfo failed");
            }
            worker.AddModule(module);
        }
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg = e.what();
        ::ErrMsg::Log_Err(400, ErrMsg, ErrMsg::Name_At::Second);
        return false;
    }
}

bool HWconfig_File::Save_HWconfigXML_File(HWconfig_Worker& worker, const std::filesystem::path& fileName)
{
    try {
        XMLDocument doc;
        doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
        XMLElement* root = doc.NewElement("HWConfig");
        XMLElement* header = root->InsertNewChildElement("Header");
        for (const char* a : {"FileVer", "FileCode", "SW_Ver", "FW_Ver_Main", "HWCONFIG_Ver"}) header->SetAttribute(a, 0);
        header->SetAttribute("MaxModuleID", 5);
        XMLElement* info = root->InsertNewChildElement("Module_Info");
        info->SetAttribute("SlotIn", static_cast<unsigned>(worker.moduleList.size()));
        info->SetAttribute("SlotMax", 8);
        unsigned n = 0;
        for (const auto& m : worker.moduleList) {
            XMLElement* me = info->InsertNewChildElement(("Module-" + std::to_string(++n)).c_str());
            me->SetAttribute("QIPCode", m->QIPCode.c_str());
            me->SetAttribute("ModelName", m->modelName.c_str());
            me->SetAttribute("modelBarcode", m->modelBarcode.c_str());
            me->SetAttribute("HWDescr", Get_Module_HWDescr(*m).c_str());
            me->SetAttribute("ModuleID", m->moduleID);
            me->SetAttribute("UnitCount", static_cast<unsigned>(m->unitList.size()));
            me->SetAttribute("SlotPositionCode", Hex_Text(m->slotPositionCode).c_str());
            me->SetAttribute("SlotCount", static_cast<unsigned>(m->slotCount));
            for (size_t u = 0; u < m->unitList.size(); ++u) {
                int32_t station = 0, table = 0, position = 0;
                std::string alias;
                if (!m->GetUnitInfo(static_cast<int>(u), station, alias, table, position))
                    throw platform::app_error("Get Unit Data error.");
                XMLElement* ue = me->InsertNewChildElement(("Unit-" + std::to_string(u + 1)).c_str());
                ue->SetAttribute("StationID", static_cast<unsigned>(station));
                ue->SetAttribute("UserName", alias.c_str());
                ue->SetAttribute("PositionCode", Hex_Text(position).c_str());
                ue->SetAttribute("TableID", table);
            }
        }
        doc.InsertEndChild(root);
        if (doc.SaveFile(fileName.c_str()) != XML_SUCCESS)
            throw platform::app_error(std::string("Cannot write the XML file: ") + doc.ErrorStr());
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg = e.what();
        ::ErrMsg::Log_Err(400, ErrMsg, ErrMsg::Name_At::Second);
        return false;
    }
}
