#include "param/File_API.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/Process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kParName = "parTemp.par";
const char* const kScpName = "scpTemp.scp";
const char* const kCopyName = "1.parscp";

void trace(const std::string& text) { ErrMsg::Log_Trace("File_API::ExtractParScpFile: " + text); }

// A failure that is no copy or archiver failure: an error record and a message-pane line
// naming the calling operation, the record with the line of the call. With a reason to
// fill, the caller tells the person: the text goes there instead of the pane.
void fail_line(const std::string& text, std::string* reason,
               const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Split, where);
    if (reason) *reason = text;
    else Add_Msg_Time("[Error!] " + std::string(ErrMsg::Function_Name(where.function_name())) + ": " + text);
}

// A copy or archiver failure: its box, or with a reason to fill, the box's text and
// detail there for the caller's own message.
void fail_box(std::string* reason, const std::string& text, const std::string& detail = "")
{
    if (!reason) return MyShowMessage(text, detail);
    *reason = detail.empty() ? text : text + " " + detail;
}

std::string join(const std::string& program, const std::vector<std::string>& args)
{
    std::string s = program;
    for (const auto& a : args) s += " " + a;
    return s;
}

struct Member {
    std::string path, size, folder, attributes;
};

// The members of a technical listing ("7z l -slt"): the blocks of "Key = Value" lines
// after the "----------" line, separated by empty lines.
std::vector<Member> parse_listing(const std::string& text)
{
    std::vector<Member> out;
    std::istringstream in(text);
    std::string line;
    bool started = false;
    Member cur;
    bool have = false;
    auto flush = [&] {
        if (have) out.push_back(cur);
        cur = Member{};
        have = false;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!started) {
            started = line == "----------";
            continue;
        }
        if (line.empty()) {
            flush();
            continue;
        }
        const size_t eq = line.find(" = ");
        const std::string key = line.substr(0, eq == std::string::npos ? line.find(" =") : eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 3);
        if (key == "Path") {
            flush();
            cur.path = value;
            have = true;
        } else if (key == "Size") {
            cur.size = value;
        } else if (key == "Folder") {
            cur.folder = value;
        } else if (key == "Attributes") {
            cur.attributes = value;
        }
    }
    flush();
    return out;
}

// A plain file: no folder, and, where the archive keeps the POSIX mode (after the
// attribute letters), a mode of a regular file.
bool is_plain(const Member& m)
{
    if (m.folder == "+") return false;
    const size_t sp = m.attributes.find(' ');
    const std::string letters = m.attributes.substr(0, sp);
    if (letters.find('D') != std::string::npos) return false;
    if (sp != std::string::npos) {
        const std::string mode = m.attributes.substr(sp + 1);
        if (!mode.empty() && mode[0] != '-') return false;
    }
    return true;
}

bool parse_size(const std::string& text, uint64_t& out)
{
    if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out = std::stoull(text);
    return true;
}

// Removes a name left in the work folder; failures are traced and ignored.
void remove_stale(const fs::path& p)
{
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec))) return;
    trace("delete the old file " + p.string());
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec) trace("set attributes failed, error " + std::to_string(ec.value()) + ": " + p.string());
    }
    ec.clear();
    fs::remove(p, ec);
    if (ec) trace("delete failed, error " + std::to_string(ec.value()) + ": " + p.string());
}

void remove_quietly(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

// The name's extension in lower case (".parscp").
std::string lower_extension(const std::string& name)
{
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Runs a step of a scope file's load: what it raises becomes the failure text (one
// without a text of its own "Load_Scope_File failed!"), and the result false.
template <class Step> bool scope_load_step(std::string& failure, Step step)
{
    try {
        return step();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "Load_Scope_File failed!";
    }
    return false;
}

} // namespace

std::recursive_mutex& File_API::Work_Folder_Lock()
{
    static std::recursive_mutex m;
    return m;
}

uint64_t File_API::Member_Size_Cap()
{
    if (!IniCfg::pAppIni) return kDefaultMemberSizeCap;
    const std::string text = IniCfg::pAppIni->ReadString("ParScp", "Member_Size_Cap", "");
    uint64_t v = 0;
    if (!parse_size(text, v) || v == 0) return kDefaultMemberSizeCap;
    return v;
}

std::string File_API::ExtractParScpFile(const std::string& archive, int part, std::string* reason)
{
    try {
        trace("archive " + archive);
        std::lock_guard lock(Work_Folder_Lock());
        const std::string dir = Get_Zip_Temp_Dir();
        trace("work folder " + dir);
        if (dir.empty()) {
            fail_line("no archive work folder, extraction refused!", reason);
            return "0";
        }
        const fs::path folder(dir);
        const fs::path copy = folder / kCopyName;

        // 1. What an earlier operation left under the names about to be written.
        for (const char* name : {kParName, kScpName, kCopyName}) remove_stale(folder / name);

        // 2. The archive is worked on as a copy in the work folder.
        std::error_code ec;
        if (!fs::copy_file(archive, copy, fs::copy_options::overwrite_existing, ec)) {
            std::error_code ec2;
            fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec2);
            if (ec2) trace("set attributes failed, error " + std::to_string(ec2.value()) + ": " + copy.string());
            ec.clear();
            if (!fs::copy_file(archive, copy, fs::copy_options::overwrite_existing, ec)) {
                ErrMsg::Log_Err(400, "CopyFile failed, error " + std::to_string(ec.value()) + ": " + copy.string(), ErrMsg::Name_At::Split);
                fail_box(reason, "Open the file fail !! : 33", "The archive could not be copied into the work folder.");
                return "0";
            }
            trace("copied on the second attempt: " + copy.string());
        }

        // 3. The archiver, listing first: only the two expected names at the root, as
        //    plain files within the cap, are unpacked. An empty password keeps the
        //    archiver from asking for one on an encrypted archive.
        const std::string program = Find_Archiver();
        if (program.empty()) {
            ErrMsg::Log_Err(400, "the archiver program 7z (or 7zz) is not installed!", ErrMsg::Name_At::Split);
            fail_box(reason, "Load File (*.parscp) Error !", "The archiver program 7z (or 7zz) is not installed.");
            return "0";
        }
        const std::vector<std::string> list_args = {"l", "-slt", "-p", copy.string()};
        trace(join(program, list_args));
        std::string listing;
        int rc = platform::run_and_wait(program, list_args, &listing);
        trace("result " + std::to_string(rc));
        if (rc != 0) {
            ErrMsg::Log_Err(400, "listing the archive failed, result " + std::to_string(rc), ErrMsg::Name_At::Split);
            fail_box(reason, "Load File (*.parscp) Error !",
                     "The archive cannot be read: it is damaged or no 7z archive (the archiver's result " +
                         std::to_string(rc) + ").");
            return "0";
        }

        const uint64_t cap = Member_Size_Cap();
        const std::vector<Member> members = parse_listing(listing);
        const std::string wanted = part == 1 ? kScpName : kParName;
        std::vector<std::string> names;
        for (const char* name : {kParName, kScpName}) {
            std::vector<const Member*> found;
            for (const auto& m : members)
                if (m.path == name) found.push_back(&m);
            if (found.empty()) {
                if (name == wanted) {
                    fail_line(std::string("the archive holds no ") + name + "!", reason);
                    return "0";
                }
                continue;
            }
            uint64_t size = 0;
            if (found.size() != 1 || !is_plain(*found[0]) || !parse_size(found[0]->size, size)) {
                fail_line(std::string("the archive member ") + name + " is no plain file!", reason);
                return "0";
            }
            if (size > cap) {
                fail_line(std::string("the archive member ") + name + " of " + std::to_string(size) +
                              " bytes exceeds the limit of " + std::to_string(cap) + "!",
                          reason);
                return "0";
            }
            names.push_back(name);
        }

        std::vector<std::string> args = {"e", "-y", "-p", "-o" + dir, copy.string()};
        args.insert(args.end(), names.begin(), names.end());
        trace(join(program, args));
        std::string out;
        rc = platform::run_and_wait(program, args, &out);
        trace("result " + std::to_string(rc));
        if (rc != 0) {
            for (const auto& n : names) remove_quietly(folder / n);
            ErrMsg::Log_Err(400, "7z e failed, result " + std::to_string(rc), ErrMsg::Name_At::Split);
            fail_box(reason, "Load File (*.parscp) Error !",
                     "The archive's parts cannot be unpacked: it is damaged (the archiver's result " +
                         std::to_string(rc) + ").");
            return "0";
        }
        // A named member that is not there also ends with success, so each name is
        // checked as it lies in the folder.
        for (const auto& n : names) {
            const fs::path p = folder / n;
            const auto st = fs::symlink_status(p, ec);
            if (ec || !fs::is_regular_file(st) || fs::file_size(p, ec) > cap || ec) {
                for (const auto& m : names) remove_quietly(folder / m);
                fail_line("the archive member " + n + " was not unpacked as a plain file!", reason);
                return "0";
            }
        }

        fs::remove(copy, ec);
        if (ec) trace("delete failed, error " + std::to_string(ec.value()) + ": " + copy.string());
        const std::string result = (folder / wanted).string();
        trace("unpacked " + result);
        return result;
    } catch (const std::exception& e) {
        fail_line(e.what(), reason);
    } catch (...) {
        fail_line("unknown failure", reason);
    }
    return "0";
}

bool File_API::Check_Scope_File(const std::string& name, std::string& path, uint16_t& version)
{
    return scope_load_step(strLastErr, [&] {
        std::error_code ec;
        if (!fs::exists(name, ec)) {
            strLastErr = "The file dees not exist!";
            return false;
        }
        const std::string ext = lower_extension(name);
        std::string source;
        if (ext == ".scp") {
            source = name;
        } else if (ext == ".parscp") {
            ErrMsg::Log_Trace("File_API::Load_Scope_File: unpack the scope part of " + name);
            // The caller tells the person why, once: the extraction shows nothing itself.
            std::string why;
            source = ExtractParScpFile(name, 1, &why);
            if (source == "0") {
                strLastErr = "Unable to extract the *.parscp file!" + (why.empty() ? std::string() : " " + why);
                return false;
            }
        } else {
            strLastErr = "Don't support this file format!";
            return false;
        }

        std::FILE* f = std::fopen(source.c_str(), "rb");
        if (!f) {
            strLastErr = "Open " + name + " Failed !";
            return false;
        }
        unsigned char head[4];
        const size_t got = std::fread(head, 1, sizeof head, f);
        const bool closed = std::fclose(f) == 0;
        if (got != sizeof head) {
            strLastErr = "Read FILE CODE Failed !";
            return false;
        }
        if (!closed) {
            strLastErr = "Parameter File Close Error !";
            return false;
        }
        const uint16_t code = uint16_t(head[0] | (head[1] << 8));
        const uint16_t ver = uint16_t(head[2] | (head[3] << 8));
        if (code != kScopeFileCode) {
            strLastErr = "NOT SCP file code!";
            return false;
        }
        if (ver != kScopeVersion1 && ver != kScopeVersion2001) {
            strLastErr = "NOT SCP file name!";
            return false;
        }
        path = source;
        version = ver;
        return true;
    });
}

bool File_API::Load_Scope_File(IScope_File_Capture* worker, const std::string& name)
{
    return scope_load_step(strLastErr, [&] {
        if (!worker) {
            strLastErr = "The scope worker is NULL!";
            return false;
        }
        // An archive's scope part lies in the shared work folder under a fixed name: no
        // other extraction may replace it between unpacking and reading.
        std::unique_lock<std::recursive_mutex> lock(Work_Folder_Lock(), std::defer_lock);
        if (lower_extension(name) == ".parscp") lock.lock();

        std::string path;
        uint16_t version = 0;
        if (!Check_Scope_File(name, path, version)) return false;
        std::string why;
        if (!worker->Scope_File_Read(version, path, why)) {
            strLastErr = why;
            return false;
        }
        if (lock.owns_lock()) lock.unlock();
        Set_Scope_File_Name(worker, name);
        worker->Scope_File_Assign_Types();
        return true;
    });
}

void File_API::Set_Scope_File_Name(IScope_File_Capture* worker, const std::string& text)
{
    if (worker) worker->Scope_File_Name(text);
}

bool File_API::Save_Scope_As_Txt(IScope_File_Capture* worker, const std::string& name)
{
    return Export_Capture(worker, &IScope_File_Capture::Scope_File_Write_Text, name, "File_API::Save_Scope_As_Txt: ",
                          "Failed to save as txt files!");
}

bool File_API::Save_Scope_As_Xml(IScope_File_Capture* worker, const std::string& name)
{
    return Export_Capture(worker, &IScope_File_Capture::Scope_File_Write_Workbook, name,
                          "File_API::Save_Scope_As_Xml: ", "Failed to save as the xml files!");
}

bool File_API::Export_Capture(IScope_File_Capture* worker, Capture_Writer write, const std::string& name,
                              const char* trace, const char* failure)
{
    try {
        std::string why = "The scope worker is NULL!";
        if (worker && (worker->*write)(name, why)) return true;
        ErrMsg::Log_Trace(trace + why);
    } catch (...) {
    }
    strLastErr = failure;
    return false;
}

std::string File_API::Find_Archiver()
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (const char* prog : {"7z", "7zz"}) {
        std::stringstream ss(dirs);
        std::string dir;
        while (std::getline(ss, dir, ':')) {
            if (dir.empty()) continue;
            const fs::path p = fs::path(dir) / prog;
            std::error_code ec;
            if (::access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}
