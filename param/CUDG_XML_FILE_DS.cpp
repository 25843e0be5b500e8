#include "param/CUDG_XML_FILE_DS.h"

#include "param/CParaM_Function.h"
#include "param/CUDG_SETUP.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

const char* const NOT_OPEN = "UDG XML is not open!";

// The child node at a position, taken by position whatever its kind or name. `from` is
// the child at position `first` (a walk goes on from where it stood instead of counting
// from the start again for every child).
const XMLNode* child_at(const XMLNode* from, const std::string& parent, int position)
{
    if (!from)
        throw platform::app_error("No child node at position " + std::to_string(position) + " of " + parent + "!");
    return from;
}

const XMLElement* as_element(const XMLNode* node, const std::string& what)
{
    const XMLElement* e = node->ToElement();
    if (!e) throw platform::app_error("The node at the place of " + what + " is no element!");
    return e;
}

std::string text_attribute(const XMLElement* e, const char* name)
{
    const char* v = e->Attribute(name);
    if (!v) throw platform::app_error(std::string("Attribute \"") + name + "\" of " + e->Name() + " is missing!");
    return v;
}

// A count: a whole decimal number in 32 bits, nothing else (blanks around it allowed).
int32_t int_attribute(const XMLElement* e, const char* name)
{
    const std::string text = text_attribute(e, name);
    size_t b = 0, end = text.size();
    while (b < end && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (end > b && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    size_t i = b;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    bool digits = false;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
    }
    if (!digits || i != end || (negative ? -value : value) < std::numeric_limits<int32_t>::min() ||
        (negative ? -value : value) > std::numeric_limits<int32_t>::max())
        throw platform::app_error("'" + text + "' is not a valid integer value");
    return int32_t(negative ? -value : value);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::app_error("Unable to read the file " + path + " : " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw platform::app_error("Unable to read the file " + path);
    return bytes;
}

} // namespace

CUDG_XML_FILE_DS::CUDG_XML_FILE_DS() = default;
CUDG_XML_FILE_DS::~CUDG_XML_FILE_DS() = default;

bool CUDG_XML_FILE_DS::Fail(const std::string& text)
{
    sLastError = text;
    return false;
}

bool CUDG_XML_FILE_DS::Is_Open() const { return XmlDoc && !sFileName.empty(); }

bool CUDG_XML_FILE_DS::Open_UDG_File(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        XmlDoc.reset();
        return Fail("The file doesn't exist!");
    }
    try {
        const std::string bytes = read_file(path);
        return Load(bytes, path);
    } catch (const std::exception& e) {
        sFileName = path;
        XmlDoc.reset();
        return Fail(e.what());
    }
}

bool CUDG_XML_FILE_DS::Open_UDG_Bytes(std::string_view bytes, const std::string& name) { return Load(bytes, name); }

bool CUDG_XML_FILE_DS::Load(std::string_view bytes, const std::string& name)
{
    sFileName = name;
    try {
        auto doc = std::make_unique<tinyxml2::XMLDocument>();
        if (doc->Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
            std::string why = doc->ErrorStr();
            XmlDoc.reset();
            return Fail(why.empty() ? std::string("The file is not well-formed XML!") : why);
        }
        XmlDoc = std::move(doc);
        RootNode = XmlDoc->FirstChild();
        SetupListNode = RootNode ? RootNode->FirstChildElement("UDG_Setup_List") : nullptr;
        return true;
    } catch (const std::exception& e) {
        XmlDoc.reset();
        return Fail(e.what());
    }
}

void CUDG_XML_FILE_DS::Append_Setup(const CUDG_SETUP& setup)
{
    if (!Is_Open() || !SetupListNode) throw platform::app_error(NOT_OPEN);
    XMLElement* s = XmlDoc->NewElement("UDG_Setup");
    s->SetAttribute("Name", setup.strUDG_setup_name.c_str());
    s->SetAttribute("GruopNum", static_cast<int64_t>(setup.paraGroupList.size()));
    SetupListNode->InsertEndChild(s);
    for (const CUDG_GROUP& g : setup.paraGroupList) {
        XMLElement* ge = XmlDoc->NewElement("Group");
        ge->SetAttribute("Name", g.strGroupCaption.c_str());
        ge->SetAttribute("ParaNum", static_cast<int64_t>(g.paraList.size()));
        for (const CUDG_PARA_DS& p : g.paraList) {
            XMLElement* pe = XmlDoc->NewElement("PAR");
            pe->SetAttribute("Name", p.strCap.c_str());
            pe->SetAttribute("GID", p.gid);
            pe->SetAttribute("PID", p.pid);
            ge->InsertEndChild(pe);
        }
        s->InsertEndChild(ge);
    }
}

std::string CUDG_XML_FILE_DS::Document_Text() const
{
    if (!XmlDoc) return {};
    tinyxml2::XMLPrinter printer;
    XmlDoc->Print(&printer);
    return std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

void CUDG_XML_FILE_DS::Save()
{
    std::string why;
    if (!platform::write_whole_file(sFileName, Document_Text(), &why)) throw platform::app_error(why);
}

bool CUDG_XML_FILE_DS::Add_UDG_Setup(const CUDG_SETUP& setup)
{
    try {
        Append_Setup(setup);
        Save();
        return true;
    } catch (const std::exception& e) {
        return Fail(std::string("Add_UDG_Setup() failed! : ") + e.what());
    }
}

bool CUDG_XML_FILE_DS::Create_UDG_File(const std::string& path, const CUDG_SETUP& setup)
{
    sFileName = path;
    XmlDoc = std::make_unique<tinyxml2::XMLDocument>();
    XMLElement* root = XmlDoc->NewElement("KVR_UDG_FILE");
    root->SetAttribute("Ver", "1.0");
    XmlDoc->InsertEndChild(root);
    RootNode = root;
    SetupListNode = XmlDoc->NewElement("UDG_Setup_List");
    root->InsertEndChild(SetupListNode);
    // One save of the whole document: the file is never left holding the list without
    // its setup.
    return Add_UDG_Setup(setup);
}

bool CUDG_XML_FILE_DS::Read_UDG_Setup(int index, CUDG_SETUP& setup)
{
    if (!Is_Open()) return Fail(NOT_OPEN);
    try {
        setup.Clear_All_Groups();
        if (!SetupListNode) throw platform::app_error("The UDG file has no UDG_Setup_List!");
        const XMLNode* node = SetupListNode->FirstChild();
        for (int i = 0; node && i < index; ++i) node = node->NextSibling();
        if (index < 0) node = nullptr;
        const XMLElement* s = as_element(child_at(node, "UDG_Setup_List", index), "UDG_Setup");
        setup.Set_Name(text_attribute(s, "Name"));
        const int32_t groups = int_attribute(s, "GruopNum");
        const XMLNode* gnode = s->FirstChild();
        for (int32_t k = 0; k < groups; ++k, gnode = gnode->NextSibling()) {
            const XMLElement* g = as_element(child_at(gnode, "UDG_Setup", k), "Group");
            CUDG_GROUP group;
            group.strGroupCaption = text_attribute(g, "Name");
            const char* show = g->Attribute("ShowType");
            group.sShowType = show ? show : "";
            const int32_t entries = int_attribute(g, "ParaNum");
            const XMLNode* pnode = g->FirstChild();
            for (int32_t j = 0; j < entries; ++j, pnode = pnode->NextSibling()) {
                const XMLElement* p = as_element(child_at(pnode, "Group", j), "PAR");
                const size_t before = group.paraList.size();
                CParaM_Function::Parse_Para_Caption(&group, text_attribute(p, "Name"));
                // The parser keeps its refusal in the group's error text instead of raising it.
                if (group.paraList.size() == before) throw platform::app_error(group.strErr);
            }
            setup.Add_Group(group);
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
