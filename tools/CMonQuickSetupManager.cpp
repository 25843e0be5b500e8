/*
 * Keeps named monitor setups as INI files in one folder and turns a stored setup into row
 * settings. An operation that takes a name goes through File_Of first, which trims and checks the
 * name and finds the file it stands for; a load then parses that file, and a save writes the Setup
 * list out as one whole file. Names is the result of the last listing: a delete rebuilds it, while
 * a save leaves it alone, so a caller that shows the list reloads it after saving. Mon_QS_Apply
 * needs no manager and changes just the rows handed to it.
 */
#include "tools/CMonQuickSetupManager.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/UiService.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

namespace {
const char* const kNoFolder = "The MonQuickSetup directory doesn't exist!";
const char* const kExt = ".MQS";

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool ends_with_ext(const std::string& file)
{
    // Four is the length of kExt. A shorter name would make the unsigned subtraction below wrap
    // round and substr throw.
    if (file.size() < 4) return false;
    std::string tail = file.substr(file.size() - 4);
    for (char& c : tail) c = char(std::toupper(static_cast<unsigned char>(c)));
    return tail == kExt;
}

std::string date_time_text()
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    platform::Decode_DateTime(platform::clock().wall_now(), y, mo, d, h, mi, s, ms);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return buf;
}
} // namespace

int Mon_QS_Apply(const std::vector<Mon_QS_Entry>& entries, Mon_QS_Rows& rows)
{
    int applied = 0;
    for (const Mon_QS_Entry& e : entries) {
        const int id = e.ItemID;
        // The sign test comes before the cast, which would turn -1 into a huge index. With 21
        // plain rows, 20 is the last ItemID taken here and 21 falls through to the skip.
        if (id >= 0 && size_t(id) < rows.plain.size()) {
            rows.plain[size_t(id)] = e.Show;
        } else if (id >= 200 && id < 208) {
            // ItemID 203 lands in index 3. The set flag tells the caller that the word came from
            // an entry, since a Setting of 0 looks the same as an untouched row.
            rows.map_tick[id - 200] = e.Show;
            rows.map_word[id - 200] = e.Setting;
            rows.map_set[id - 200] = true;
        } else if (id >= 300 && id < 305) {
            rows.status_tick[id - 300] = e.Show;
            rows.status_code[id - 300] = e.Setting;
            rows.status_set[id - 300] = true;
        } else {
            continue;
        }
        // Counts entries, not rows: two entries for one row add 2.
        ++applied;
    }
    return applied;
}

CMonQuickSetupManager::CMonQuickSetupManager(std::filesystem::path folder)
{
    strFolder = folder.empty() ? platform::AppPaths::seeded_user_folder("Data/MonQuickSetup") : std::move(folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(strFolder, ec)) {
        std::filesystem::create_directories(strFolder, ec);
        // The folder is tested again instead of trusting the result of create_directories, which
        // is also false when there was nothing left to create.
        if (!std::filesystem::is_directory(strFolder, ec)) platform::ui().show_message(kNoFolder, "");
    }
}

bool CMonQuickSetupManager::File_Of(const std::string& name, std::filesystem::path& out)
{
    const std::string n = trim(name);
    if (n.empty()) {
        strLastErr = "The quick setup name is empty!";
        return false;
    }
    if (n.find('.') != std::string::npos) {
        strLastErr = "The quick setup name must not contain \".\": " + n;
        return false;
    }
    if (!platform::safe_join(strFolder, n + kExt, out)) {
        strLastErr = "The quick setup name is not a file name: " + n;
        return false;
    }
    // The listing takes the extension in any case ("A.mqs" lists as "A"): the name
    // stands for the file as listed, so it is loaded, checked and deleted as it is.
    std::error_code ec;
    // A folder that can't be opened sets ec and skips the loop; the name then keeps the path with
    // the upper-case extension, which is also what the first save of a new name creates.
    std::filesystem::directory_iterator it(strFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // For "A" this takes "A.mqs" but not "AB.MQS", whose length differs. The name part is
        // compared with its case, the extension without.
        if (file.size() == n.size() + 4 && ends_with_ext(file) && file.compare(0, n.size(), n) == 0) {
            out = it->path();
            break;
        }
    }
    // True means that the name is usable, not that its file exists; callers that need the file
    // test for it.
    return true;
}

bool CMonQuickSetupManager::ReLoadQuickSetupList()
{
    Names.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(strFolder, ec)) {
        strLastErr = std::string("ReLoadQuickSetupList() failed! :") + kNoFolder;
        return false;
    }
    std::filesystem::directory_iterator it(strFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (!ends_with_ext(file)) continue;
        // ends_with_ext has made sure of a dot, so find can't fail here. "A.b.MQS" lists as "A",
        // and a file called just ".MQS" gives an empty name and is left out.
        const std::string n = trim(file.substr(0, file.find('.')));
        if (!n.empty()) Names.push_back(n);
    }
    if (ec) {
        strLastErr = "ReLoadQuickSetupList() failed! :" + ec.message();
        return false;
    }
    return true;
}

bool CMonQuickSetupManager::Read_File(const std::filesystem::path& file, std::vector<Mon_QS_Entry>& out,
                                      std::string& error)
{
    out.clear();
    platform::IniFile ini(file);
    // A file without the code reads as the default 0 and is refused like one with a wrong code;
    // `out` is already empty then.
    if (ini.ReadInteger("Header", "FileCode", 0) != kFileCode) {
        error = "It's not the Monitor Quick Setup file type!";
        return false;
    }
    for (const std::string& sec : ini.ReadSections()) {
        if (sec.find("Mon_Item_") == std::string::npos) continue;
        Mon_QS_Entry e;
        e.Show = ini.ReadBool(sec, "Show", false);
        e.ItemID = ini.ReadInteger(sec, "ItemID", 0);
        e.Setting = ini.ReadInteger(sec, "Setting", 0);
        out.push_back(e);
    }
    return true;
}

bool CMonQuickSetupManager::LoadQuickSetup(const std::string& name)
{
    std::filesystem::path file;
    if (!File_Of(name, file)) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        strLastErr = "The quick setup file is missing: " + file.filename().string();
        return false;
    }
    std::vector<Mon_QS_Entry> scratch;
    if (!Read_File(file, scratch, strLastErr)) return false;
    Setup = std::move(scratch);
    return true;
}

bool CMonQuickSetupManager::SaveQuickSetup(const std::string& name)
{
    std::filesystem::path file;
    if (!File_Of(name, file)) return false;
    platform::IniFile ini(file);
    // The IniFile is built on the target, as in Read_File, so an existing file's sections must go
    // first: an old Mon_Item_204 would otherwise come back at the next load.
    ini.Clear();
    ini.set_new_file_line_end("\r\n");
    ini.WriteInteger("Header", "FileCode", kFileCode);
    ini.WriteInteger("Header", "FileVer", kFileVer);
    ini.WriteString("Header", "From", "Vadoz_Soft");
    ini.WriteString("Header", "DateTime", date_time_text());
    for (const Mon_QS_Entry& e : Setup) {
        const std::string sec = "Mon_Item_" + std::to_string(e.ItemID);
        ini.WriteBool(sec, "Show", e.Show);
        ini.WriteInteger(sec, "ItemID", e.ItemID);
        ini.WriteInteger(sec, "Setting", e.Setting);
    }
    std::string err;
    if (!platform::write_whole_file(file.string(), ini.Serialize(), &err)) {
        strLastErr = "Writing the quick setup failed! :" + err;
        return false;
    }
    return true;
}

bool CMonQuickSetupManager::ModifyQuickSetup(const std::string& name) { return SaveQuickSetup(name); }

bool CMonQuickSetupManager::DeleteQuickSetup(const std::string& name)
{
    std::filesystem::path file;
    if (!File_Of(name, file)) return false;
    std::error_code ec;
    // remove also gives false for a file that isn't there, so deleting an unknown name counts as a
    // failure.
    if (!std::filesystem::remove(file, ec)) {
        strLastErr = "Delete the file failed!: " + trim(name);
        return false;
    }
    return ReLoadQuickSetupList();
}

bool CMonQuickSetupManager::IsQuickSetupExist(const std::string& name)
{
    std::filesystem::path file;
    if (!File_Of(name, file)) return false;
    std::error_code ec;
    // A refused name leaves its reason in strLastErr, while a plain "not there" leaves strLastErr
    // as it was.
    return std::filesystem::is_regular_file(file, ec);
}
