// The scope quick-setup records, their XML files and the list (see Scopequicksetup.h).
#include "Scope/Scopequicksetup.h"

#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

using namespace tinyxml2;
namespace fs = std::filesystem;

namespace {

// Document_Text writes the root and user names and Load_Text looks for them, so changing one makes
// files already saved load as documents without setups, with no error.
constexpr const char* kRoot = "OrvaneKvrScopeQuickSetup";
constexpr const char* kSystemGroup = "SystemQuickSetup";
constexpr const char* kUserGroup = "UserQuickSetup";

struct Type_Text {
    int32_t id;
    const char* text;
};
// The texts are what the files store, so they must stay stable; the ids have gaps, and an id such
// as 6 falls back to "Normal" in Set_Monitor_Type.
constexpr Type_Text kTypes[] = {{0, "Normal"},    {1, "Address"},     {2, "Monitor"}, {3, "Parameter"},
                                {4, "CANOpen"},   {5, "UserArray"},   {7, "PowerModule"}, {10, "SNormal"}};

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// An absent attribute gives def, but one that is present and not an integer throws, which ends the
// parsing of the whole group in Parse_Setup.
int32_t int_attr(const XMLElement* e, const char* name, int32_t def)
{
    const char* v = e->Attribute(name);
    if (!v) return def;
    int out = 0;
    if (!platform::parse_int_text(v, out)) throw platform::app_error(std::string("'") + v + "' is not a valid integer value");
    return out;
}

bool bool_attr(const XMLElement* e, const char* name, bool def)
{
    const char* v = e->Attribute(name);
    // The default counts only when the attribute is absent. "true" and "True" are true; any other
    // text, "1" and "" included, is false even where def is true.
    return v ? upper(v) == "TRUE" : def;
}

// The search restarts from the beginning after each cut, so a "CH" formed by joining the two sides
// goes too: "CCHH" becomes "CH" and then "". It is case-sensitive, so "ch1" stays as it is.
std::string remove_all_ch(std::string s)
{
    for (size_t p; (p = s.find("CH")) != std::string::npos;) s.erase(p, 2);
    return s;
}

} // namespace

int32_t ChannelQuickSetup::Get_Monitor_Type_ID()
{
    // The hidden flag is not stored in the files; it is derived from the text here. After a load,
    // Is_SNormal() answers false until this has been called.
    isHidden = false;
    if (monitorType == "SNormal") {
        isHidden = true;
        return 10;
    }
    for (const auto& t : kTypes)
        if (monitorType == t.text) return t.id;
    return 0;
}

void ChannelQuickSetup::Set_Monitor_Type(int32_t id, bool hidden)
{
    isHidden = hidden;
    monitorType = "Normal";
    // Id 0 with the hidden flag does not come back as 0: it is stored as "SNormal", which
    // Get_Monitor_Type_ID reads as 10. Id 10 gets the same text from the table, whatever the flag.
    if (id == 0 && hidden) {
        monitorType = "SNormal";
        return;
    }
    for (const auto& t : kTypes)
        if (t.id == id) monitorType = t.text;
}

ScopeQuickSetupList::ScopeQuickSetupList()
{
    Load_System_List();
    Load_User_List();
}

fs::path ScopeQuickSetupList::System_Folder() { return platform::AppPaths::program_path("Data/ScopeQuickSetup/System"); }

fs::path ScopeQuickSetupList::User_Folder() { return platform::AppPaths::user_path("Data/ScopeQuickSetup/User"); }

bool ScopeQuickSetupList::User_File_Of(const std::string& name, fs::path& out)
{
    fs::path p;
    if (!platform::safe_join(User_Folder(), name, p)) return false;
    out = p;
    // Appended rather than set as the extension, so a setup named "v1.2" gets "v1.2.xml" and not
    // "v1.xml".
    out += ".xml";
    return true;
}

void ScopeQuickSetupList::Load_System_List() { Load_Folder(System_Folder(), "Failed to load the System-Quick-Setup list!"); }

void ScopeQuickSetupList::Load_User_List() { Load_Folder(User_Folder(), "Failed to load the User-Quick-Setup list!"); }

// Exceptions stop here, and the first one ends the folder: setups from earlier files stay listed,
// later files are not read, and the failure text goes to ErrMsg::Last_Err_Text.
void ScopeQuickSetupList::Load_Folder(const fs::path& folder, const char* failure)
{
    try {
        std::error_code ec;
        // A missing folder is no error. The user folder may not exist before the first save or
        // import creates it.
        if (!fs::is_directory(folder, ec)) return;
        // Read in name order, so that the box lists the same setups the same way each time.
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (upper(entry.path().extension().string()) == ".XML" && entry.is_regular_file(ec)) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) Load_File(f);
    } catch (const std::exception&) {
        ErrMsg::Last_Err_Text = failure;
    }
}

void ScopeQuickSetupList::Load_File(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::app_error("Cannot open file " + path.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!Load_Text(text)) throw platform::app_error("Not an XML document: " + path.string());
}

// Whether a setup is system or user follows from the group it stands in, not from the folder its
// file was found in.
bool ScopeQuickSetupList::Load_Text(std::string_view text)
{
    XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != XML_SUCCESS) return false;
    // Only a document whose very first node is the root element holds setups.
    const XMLNode* first = doc.FirstChild();
    XMLElement* root = first ? const_cast<XMLNode*>(first)->ToElement() : nullptr;
    // A well-formed document with another root adds nothing and still counts as read. A document
    // that opens with an XML declaration or a comment ends here too, which is why Document_Text
    // must put the root first.
    if (!root || std::strcmp(root->Name(), kRoot) != 0) return true;
    if (XMLElement* g = root->FirstChildElement(kSystemGroup)) Parse_Setup(g, 0);
    if (XMLElement* g = root->FirstChildElement(kUserGroup)) Parse_Setup(g, 1);
    return true;
}

void ScopeQuickSetupList::Parse_Setup(XMLElement* group, int32_t type)
{
    // The catch lies outside the loop: a bad value drops the setup being read and the rest of its
    // group, while setups already appended stay. The caller isn't told except through
    // Last_Err_Text.
    try {
        for (XMLElement* s = group->FirstChildElement(); s; s = s->NextSiblingElement()) {
            auto setup = std::make_unique<ScpQuickSetup>();
            setup->type = type;
            if (const char* v = s->Attribute("Name")) setup->name = v;
            if (const char* v = s->Attribute("SampleRate")) setup->sampleRate = v;
            int32_t position = 0;
            for (XMLElement* c = s->FirstChildElement(); c; c = c->NextSiblingElement()) {
                // Counts every channel element, named or not, so a third element without a Name
                // becomes channel 3 whatever numbers the first two carry.
                ++position;
                ChannelQuickSetup ch;
                if (const char* v = c->Attribute("Name")) {
                    int idx = 0;
                    const std::string rest = remove_all_ch(v);
                    if (!platform::parse_int_text(rest, idx)) throw platform::app_error("'" + rest + "' is not a valid integer value");
                    ch.channelIndex = idx;
                } else {
                    ch.channelIndex = position;
                }
                ch.isEnable = bool_attr(c, "IsEnable", true);
                ch.is32bits = bool_attr(c, "Is32bits", false);
                ch.axisId = int_attr(c, "AXID", -1);
                if (const char* v = c->Attribute("MonitorType")) ch.monitorType = v;
                ch.monitorValue = int_attr(c, "MonitorValue", 0);
                setup->channels.push_back(ch);
            }
            items_.push_back(std::move(setup));
        }
    } catch (const std::exception&) {
        ErrMsg::Last_Err_Text = "Failed to parse the Quick-Setup file!";
    }
}

// Writes the group as user whatever setup.type says, so the text reads back as type 1. The hidden
// flag is left out because the "SNormal" text carries it.
std::string ScopeQuickSetupList::Document_Text(const ScpQuickSetup& setup)
{
    XMLDocument doc;
    XMLElement* root = doc.NewElement(kRoot);
    doc.InsertEndChild(root);
    XMLElement* group = doc.NewElement(kUserGroup);
    root->InsertEndChild(group);
    XMLElement* s = doc.NewElement("Setup");
    group->InsertEndChild(s);
    s->SetAttribute("Name", setup.name.c_str());
    s->SetAttribute("SampleRate", setup.sampleRate.c_str());
    for (const ChannelQuickSetup& ch : setup.channels) {
        XMLElement* c = doc.NewElement("CH");
        s->InsertEndChild(c);
        c->SetAttribute("Name", ("CH" + std::to_string(ch.channelIndex)).c_str());
        c->SetAttribute("IsEnable", ch.isEnable ? "True" : "False");
        c->SetAttribute("Is32bits", ch.is32bits ? "True" : "False");
        c->SetAttribute("AXID", std::to_string(ch.axisId).c_str());
        c->SetAttribute("MonitorType", ch.monitorType.c_str());
        c->SetAttribute("MonitorValue", std::to_string(ch.monitorValue).c_str());
    }
    XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize() counts the terminating zero, which must not end up in the file, hence the minus
    // one.
    return std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

// From here on the list owns the pointer, and the caller must not delete it. A setup already
// listed is neither added nor written again. If the write fails, the setup stays listed in memory.
void ScopeQuickSetupList::Add(ScpQuickSetup* setup)
{
    if (!setup) return;
    for (const auto& p : items_)
        if (p.get() == setup) return;
    items_.emplace_back(setup);
    Save_User_File(setup);
}

bool ScopeQuickSetupList::Remove(ScpQuickSetup* setup)
{
    if (!setup) return false;
    const bool listed =
        std::any_of(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == setup; });
    // A system setup ships with the program: it is never taken out, and the user file
    // of the same name is not its file.
    if (listed && setup->type != 1) return false;
    std::unique_ptr<ScpQuickSetup> owned;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->get() == setup) {
            owned = std::move(*it);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    // Must come before the setup is freed, since the file is found through its name and type.
    // owned keeps a listed setup alive until the return; afterwards the caller's pointer is dead.
    Delete_User_File(setup);
    if (!owned) delete setup;   // a setup the list did not hold is freed all the same
    return true;
}

void ScopeQuickSetupList::Replace(ScpQuickSetup* old_setup, ScpQuickSetup* new_setup)
{
    if (!new_setup || old_setup == new_setup) return;
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == old_setup; });
    // Owned at once, so the new setup is kept whether or not the write succeeds. When the old one
    // isn't listed, the new one goes to the end and no file is deleted.
    std::unique_ptr<ScpQuickSetup> owned_new(new_setup);
    const bool written = Save_User_File(new_setup);
    if (it == items_.end()) {
        items_.push_back(std::move(owned_new));
        return;
    }
    // Keeps the old setup alive until its name has been compared and its file deleted; it is freed
    // on return, and pointers to it die then.
    std::unique_ptr<ScpQuickSetup> owned_old = std::move(*it);
    *it = std::move(owned_new);
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    // With equal names both setups share one file, which now holds the new contents, so deleting
    // it would lose them. For an old system setup Delete_User_File does nothing.
    if (written && owned_old->name != new_setup->name) Delete_User_File(owned_old.get());
}

bool ScopeQuickSetupList::Save_User_File(const ScpQuickSetup* setup)
{
    if (!setup) return false;
    try {
        fs::path file;
        if (!User_File_Of(setup->name, file)) throw platform::app_error("The name can't be used as a file name.");
        std::error_code ec;
        fs::create_directories(User_Folder(), ec);
        // The result of create_directories is not used; what counts is that the folder is there
        // afterwards, whether it was just made or existed before.
        if (!fs::is_directory(User_Folder(), ec)) throw platform::app_error("Can't create folder");
        std::string error;
        if (!platform::write_whole_file(file.string(), Document_Text(*setup), &error)) throw platform::app_error(error);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("ScopeQuickSetupList::Save_User_File() err: ") + e.what());
        MyShowMessage_Dlg("Create User Quick Setup Failed!");
    }
    return false;
}

void ScopeQuickSetupList::Delete_User_File(const ScpQuickSetup* setup)
{
    // Only type 1 setups have a file here. A system setup with the same name must not take the
    // user's file with it.
    if (!setup || setup->type != 1) return;
    fs::path file;
    if (!User_File_Of(setup->name, file)) return;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a symbolic link or a folder under that name is
    // left alone. Errors go into ec and are not reported.
    if (fs::is_regular_file(fs::symlink_status(file, ec))) fs::remove(file, ec);
}

bool ScopeQuickSetupList::Reload()
{
    try {
        // Frees every setup, so pointers obtained from Item() before a reload must not be used
        // after it.
        items_.clear();
        Load_System_List();
        Load_User_List();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Only the file is copied; the list in memory doesn't change until the folder is read again. The
// text of each failure is left in ErrMsg::Last_Err_Text for the caller.
bool ScopeQuickSetupList::Import_File(const fs::path& path)
{
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw platform::app_error("Failed to copy the file!");
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        XMLDocument doc;
        // The document is parsed only to check that it is well formed; the bytes written are the
        // original ones, and the root name isn't looked at.
        if (doc.Parse(bytes.data(), bytes.size()) != XML_SUCCESS) throw platform::app_error("Not an XML document!");
        fs::path target;
        if (!platform::safe_join(User_Folder(), path.filename().string(), target))
            throw platform::app_error("Failed to copy the file!");
        std::error_code ec;
        fs::create_directories(User_Folder(), ec);
        // Taken on the entry itself, so even a symbolic link that points nowhere counts as an
        // existing file.
        if (fs::exists(fs::symlink_status(target, ec))) throw platform::app_error("File Existed!");
        // The copy is written whole beside the target and then linked in under its name:
        // the link fails when a file of that name appeared meanwhile, so none is replaced.
        platform::Whole_File wf(target.string());
        // The fsync comes before the link so that the contents are on disk before the final name
        // appears.
        if (wf.Create().empty() || !wf.Write(bytes.data(), bytes.size()) || ::fsync(wf.Fd()) != 0)
            throw platform::app_error("Failed to copy the file!");
        if (::link(wf.Temp_Path().c_str(), target.c_str()) != 0)
            throw platform::app_error(errno == EEXIST ? "File Existed!" : "Failed to copy the file!");
        // The target is now a second name for the same data, so dropping the temporary one doesn't
        // touch the imported file.
        wf.Discard();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = e.what();
    }
    return false;
}
