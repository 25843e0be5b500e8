// The configuration database: opening and creating the file, storing, loading, listing
// and deleting configurations, and the lock that serialises changes between objects,
// threads and processes.
#include "param/CPARAM_CONFIG_FILE_CFI.h"

#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "device/Device_base.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

const char* const REC = "REC";
// Stored files are 7-bit ASCII: iconv's name of code page 20127.
const char* const CFI_CODE_PAGE = "ASCII";

using platform::app_error;

// The advisory lock of every change to the database: flock on "<database>.lock", on a
// descriptor of its own, so that it excludes another thread of this process as well as
// another process. Held until destruction; closing the descriptor releases it.
class Cfi_Lock {
public:
    explicit Cfi_Lock(const std::filesystem::path& database)
    {
        std::filesystem::path p = database;
        p += ".lock";
        fd_ = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) throw app_error("Lock CFI failed! " + p.string() + ": " + std::strerror(errno));
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd_);
            throw app_error("Lock CFI failed! " + p.string() + ": " + std::strerror(e));
        }
    }
    ~Cfi_Lock() { ::close(fd_); }
    Cfi_Lock(const Cfi_Lock&) = delete;
    Cfi_Lock& operator=(const Cfi_Lock&) = delete;

private:
    int fd_ = -1;
};

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// The text from position b (inclusive) up to e (exclusive); empty when e lies before b or
// is missing, as a substring of negative length is.
std::string between(const std::string& s, size_t b, size_t e)
{
    if (b == std::string::npos || e == std::string::npos || e < b || b > s.size()) return {};
    return s.substr(b, e - b);
}

// A whole text as a 32-bit integer (decimal, or hex after "$"/"0x"); raises the class
// library's conversion text otherwise.
int32_t Str_To_Int(const std::string& text)
{
    int v = 0;
    if (!platform::parse_int_text(text, v)) throw app_error("'" + text + "' is not a valid integer value");
    return v;
}

std::string Now_Text()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

// The system's text of the thread's last error, when there is one.
bool Os_Error_Text(std::string& out)
{
    const int e = errno;
    if (e <= 0) return false;
    out = std::strerror(e);
    return true;
}

// The field text behind a tag, up to the first occurrence of the next tag.
std::string Field(const std::string& value, int tag)
{
    const std::string open = "(" + std::to_string(tag) + ")";
    const std::string next = tag == 17 ? "(end)" : "(" + std::to_string(tag + 1) + ")";
    const size_t at = value.find(open);
    if (at == std::string::npos) return {};
    return between(value, at + open.size(), value.find(next));
}

// Two characters a word, the first in the high byte; a position past the end counts as 0.
void Pack_Text(const std::string& text, uint16_t* words)
{
    const size_t len = text.size();
    auto at = [&](size_t k) -> uint16_t { return k < len ? static_cast<unsigned char>(text[k]) : 0; };
    for (size_t j = 0; j < std::min<size_t>(len, 3); ++j) words[j] = uint16_t((at(2 * j) << 8) | at(2 * j + 1));
}

// The 16 configuration words a record's value gives (format 2). Every record starts from
// zero words: a short code or unit text sets fewer than its three words, and what it does
// not set must not be another parameter's characters.
void Record_Words(const std::string& value, uint16_t* w)
{
    std::fill(w, w + 16, uint16_t(0));
    for (int k = 0; k < 3; ++k) {
        const uint32_t v = uint32_t(uint64_t(MyStrToInt64(trim(Field(value, 8 + k)))));
        w[2 * k] = uint16_t(v >> 16);
        w[2 * k + 1] = uint16_t(v);
    }
    w[6] = uint16_t(Str_To_Int(trim(Field(value, 11))));
    w[7] = uint16_t(Str_To_Int(trim(Field(value, 12))));
    Pack_Text(platform::from_utf8(Field(value, 14), platform::ansi_code_page()), w + 8);
    Pack_Text(platform::from_utf8(Field(value, 15), platform::ansi_code_page()), w + 11);
    w[14] = 0;
    w[15] = 0;
    if (value.find("(17)") != std::string::npos) w[8] = uint16_t(Str_To_Int(trim(Field(value, 17))));
}

std::string Record_Value(const DEV_INF& dev, int32_t g_index, int32_t slot, const CParaM_Item& it)
{
    auto n = [](long long v) { return std::to_string(v); };
    std::string s;
    s += "(1)" + n(dev.nDev0) + "(2)" + n(dev.nDev1) + "(3)" + n(dev.nDev2) + "(4)" + n(dev.nVer);
    s += "(5)" + n(g_index) + "(6)" + n(slot) + "(7)" + n(it.Get_GID());
    s += "(8)" + n(it.Get_Max()) + "(9)" + n(it.Get_Min()) + "(10)" + n(it.Get_Default());
    s += "(11)" + n(int16_t(it.Get_Attr_Word())) + "(12)" + n(int16_t(it.Get_Attr_Word2()));
    s += "(13)" + n(it.Get_Value_Raw());
    s += "(14)" + platform::to_utf8(it.Get_Code_Text(), platform::ansi_code_page());
    s += "(15)" + platform::to_utf8(it.Get_Unit_Text(), platform::ansi_code_page());
    s += "(16)  (17)" + n(it.Get_Ext_Config()) + "(end)";
    return s;
}

} // namespace

// ---------------- opening ----------------
CPARAM_CONFIG_FILE_CFI::CPARAM_CONFIG_FILE_CFI()
{
    strFileName = Default_File_Name();
    (void)Open_Ini_File(strFileName);
}

CPARAM_CONFIG_FILE_CFI::~CPARAM_CONFIG_FILE_CFI() { Close_Ini_File(); }

std::filesystem::path CPARAM_CONFIG_FILE_CFI::Default_File_Name()
{
    // The database is written, so it lives in the user data folder.
    return platform::AppPaths::user_dir() / "CfgAll.cfi";
}

std::string CPARAM_CONFIG_FILE_CFI::Get_Last_Error() const { return ErrMsg::Last_Msg_Text.get_own(); }

bool CPARAM_CONFIG_FILE_CFI::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Last_Msg_Text = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Split, where);
    Add_Msg_Time(text);
    return false;
}

std::unique_ptr<platform::IniFile> CPARAM_CONFIG_FILE_CFI::Make_Ini(const std::filesystem::path& file) const
{
    auto ini = std::make_unique<platform::IniFile>(file, CFI_CODE_PAGE);
    ini->set_new_file_line_end("\r\n");
    return ini;
}

std::unique_ptr<platform::IniFile> CPARAM_CONFIG_FILE_CFI::Reload() const
{
    std::error_code ec;
    const bool exists = std::filesystem::exists(strFileName, ec);
    auto ini = Make_Ini(strFileName);
    if (exists && !ini->loaded()) throw app_error("Load CFI failed!");
    return ini;
}

void CPARAM_CONFIG_FILE_CFI::Write_Whole(platform::IniFile& ini) const
{
    if (!ini.UpdateFile()) {
        std::string why;
        Os_Error_Text(why);
        throw app_error("Cannot create file \"" + strFileName.string() + "\". " + why);
    }
}

bool CPARAM_CONFIG_FILE_CFI::Open_Ini_File(const std::filesystem::path& file)
{
    try {
        strFileName = file;
        Close_Ini_File();
        auto load = [&]() {
            auto ini = Make_Ini(strFileName);
            // A file that is there but was not read stays closed: saving over it would
            // replace a database this object never saw.
            if (!ini->loaded()) {
                ErrMsg::Log_Trace("Load CFI failed!");
                return false;
            }
            pIniFile = std::move(ini);
            return true;
        };
        std::error_code ec;
        if (std::filesystem::exists(strFileName, ec)) return load();
        // Another object may create and save the database between the look and the lock;
        // look again under the lock, so its saves are never wiped.
        Cfi_Lock lock(strFileName);
        if (std::filesystem::exists(strFileName, ec)) return load();
        if (!Create_CFI_Ini_File(strFileName)) throw app_error(ErrMsg::Last_Msg_Text.get_own());
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CPARAM_CONFIG_FILE_CFI::Create_CFI_Ini_File(const std::filesystem::path& file)
{
    try {
        strFileName = file;
        auto ini = Make_Ini(file);
        ini->Clear();
        ini->WriteString("TEST", "GetTickCount", std::to_string(platform::tick_count()));
        Write_Whole(*ini);
        pIniFile = std::move(ini);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CPARAM_CONFIG_FILE_CFI::Close_Ini_File()
{
    pIniFile.reset();
    return true;
}

// ---------------- lookups ----------------
bool CPARAM_CONFIG_FILE_CFI::Check_Config_Exist(const DEV_INF& dev, bool& exists)
{
    if (!pIniFile) return Fail("The INI file is not open!");
    exists = pIniFile->SectionExists(dev.Get_Model_Ver_Text());
    return true;
}

bool CPARAM_CONFIG_FILE_CFI::Find_Latest_Version(const DEV_INF& dev, int32_t& version, int32_t& sub_version)
{
    try {
        if (!pIniFile) throw app_error("Save Cong. Failed!");
        const std::string model = dev.Get_Model_Type_Text();
        int32_t best_ver = -1, best_sub = -1;
        for (const auto& name : pIniFile->ReadSections()) {
            if (name.find(model) == std::string::npos) continue;
            const size_t v = name.find("-Ver"), s = name.find("-Sub");
            if (v == std::string::npos || s == std::string::npos) continue;
            const int32_t ver = Str_To_Int(trim(between(name, v + 4, s)));
            const int32_t sub = Str_To_Int(trim(name.substr(s + 4)));
            if (ver > best_ver) {
                best_ver = ver;
                best_sub = sub;
            } else if (ver == best_ver && sub > best_sub) {
                best_sub = sub;
            }
        }
        if (best_ver < 0 || best_sub < 0) return false;
        version = best_ver;
        sub_version = best_sub;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CPARAM_CONFIG_FILE_CFI::Get_Config_List(const DEV_INF& dev, std::vector<std::string>& list)
{
    try {
        list.clear();
        if (!pIniFile) throw app_error("Open Cong. Failed!");
        const std::string model = dev.Get_Model_Text() + "-Ver";
        for (const auto& name : pIniFile->ReadSections())
            if (name.find(model) != std::string::npos) list.push_back(name.substr(name.find("Ver") + 3));
        // Code unit by code unit, as the dialogs have always listed them: 1001-Sub12 comes
        // before 1001-Sub3.
        std::sort(list.begin(), list.end());
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// ---------------- loading ----------------
bool CPARAM_CONFIG_FILE_CFI::Load_Config(const DEV_INF& dev, CParaM_MUnit& unit)
{
    const std::string sec = dev.Get_Model_Ver_Text();
    std::string failure;
    try {
        if (!pIniFile) throw app_error("Open Cong. Failed!");

        // Layout: the groups and their slot counts from the record keys.
        std::vector<std::string> keys;
        for (int tries = 0;;) {
            try {
                unit.Free_All_Group();
                int32_t normal[20] = {}, negative[10] = {};
                keys.clear();
                const std::vector<std::string> names = pIniFile->ReadSection(sec);
                if (names.empty()) throw app_error("Find Config. Section Failed! strSec=" + sec);
                for (const auto& key : names) {
                    const size_t p = key.find('P');
                    const size_t h = key.find('H');
                    if (p == std::string::npos && h == std::string::npos) continue;   // "Date", "OKFLAG"
                    keys.push_back(key);
                    const bool is_p = p != std::string::npos;
                    const size_t at = is_p ? p : h;
                    const int32_t n = Str_To_Int(trim(between(key, at + 1, key.find('-'))));
                    if (is_p && n >= 0 && n <= 19) ++normal[n];
                    if (!is_p && n >= 0 && n <= 9) ++negative[n];
                }
                int32_t N = 0, M = 0;
                for (int32_t g = 0; g < 20; ++g)
                    if (normal[g] > 0) N = g + 1;
                for (int32_t hh = 1; hh <= 9; ++hh)
                    if (negative[hh] > 0) M = hh;
                bool ok = unit.Setup_Group_Size(N, M);
                for (int32_t g = 0; ok && g < N; ++g) ok = unit.Setup_Group_Capacity(g, normal[g]);
                for (int32_t hh = 1; ok && hh <= M; ++hh) ok = unit.Setup_Group_Capacity(-hh, negative[hh]);
                if (!ok) throw app_error(" Setup_Group_Size() failed! :" + unit.Get_Last_Error());
                break;
            } catch (const std::exception& e) {
                ++tries;
                const std::string text =
                    "Arrange Parameter Order Failed! At nTryCnt=" + std::to_string(tries) + " <br>" + e.what();
                ErrMsg::Last_Msg_Text = text;
                Add_Msg_Time(text);
                if (tries >= 3) throw app_error(text);
            }
        }

        // Records: each configures the slot its key names.
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string& key = keys[i];
            if (key.size() <= 2) continue;
            std::string value;
            try {
                const size_t dash = key.find('-');
                int32_t gid = 0, pid = 0;
                try {
                    gid = Str_To_Int(trim(between(key, 1, dash)));
                    pid = Str_To_Int(trim(dash == std::string::npos ? std::string() : key.substr(dash + 1)));
                } catch (const std::exception&) {
                    ErrMsg::Last_Msg_Text = key;
                    continue;
                }
                if (key[0] == 'H') gid = -gid;
                value = pIniFile->ReadString(sec, key, "");
                if (value.empty()) throw app_error("load cfg failed!");
                uint16_t words[16];
                Record_Words(value, words);
                CParaM_Item* it = unit.Get_Para_By_GPID(gid, pid);
                if (!it) throw app_error("   Get_Para_By_GPID(gid, pid) is NULL  :" + value);
                it->Set_Config(gid, pid, 2, words);
            } catch (const std::exception& e) {
                std::string text = "Error At i=" + std::to_string(i) + ":" + key + ", strVal=" + value + ":" + e.what();
                std::string os;
                if (Os_Error_Text(os)) text += "  <br>" + os;
                ErrMsg::Last_Msg_Text = text;
                throw app_error(text);
            }
        }
        return true;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    std::string trace = "Open_Config_from_CFI() Failed! <br>, strSec=" + sec + ", :<br>" + failure + ", :<br>" +
                        ErrMsg::Last_Err_Text.get_own();
    std::string os;
    if (Os_Error_Text(os)) trace += " <br>" + os;
    ErrMsg::Last_Err_Text = trace;
    return Fail("Open Configuration failed!, :" + trace);
}

// ---------------- changes ----------------
bool CPARAM_CONFIG_FILE_CFI::Add_Config_To_DB(CParaM_Worker& ds)
{
    try {
        if (!pIniFile) throw app_error("Save Cong. Failed!");
        CParaM_MUnit* unit = ds.Get_MUnit_By_Index(0);
        if (!unit) throw app_error("The ParaM_Unit is null!");
        // A layout the loader cannot rebuild would be found by every later whole read and
        // fail to load each time: refuse it before anything changes.
        if (unit->Get_Normal_Group_Num() > MAX_NORMAL_GROUPS || unit->Get_Negative_Group_Num() > MAX_NEGATIVE_GROUPS)
            throw app_error("Too many groups for the CFI!");

        Cfi_Lock lock(strFileName);
        auto ini = Reload();
        const std::string sec = ds.DevInf.Get_Model_Ver_Text();
        if (ini->SectionExists(sec)) ini->EraseSection(sec);
        ini->WriteString(sec, "Date", Now_Text());
        ini->WriteString(sec, "OKFLAG", "0");
        for (int32_t g = 0; g < unit->Get_Total_Group_Num(); ++g) {
            for (int32_t s = 0; s < unit->Get_Group_Capacity_by_Index(g); ++s) {
                const CParaM_Item* it = unit->Get_Para_By_Index(g, s);
                if (!it) continue;
                ini->WriteString(sec, it->Get_Name_Text(false, unit->nModuleID), Record_Value(ds.DevInf, g, s, *it));
            }
        }
        ini->WriteString(sec, "OKFLAG", "1");
        ini->WriteString(REC, sec, "1");
        Write_Whole(*ini);
        pIniFile = std::move(ini);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CPARAM_CONFIG_FILE_CFI::Delete_Config_From_DB(const std::string& name)
{
    try {
        if (!pIniFile) throw app_error("Open Cong. Failed!");
        Cfi_Lock lock(strFileName);
        auto ini = Reload();
        if (ini->ReadInteger(REC, name, -1) != 1) return true;
        ini->DeleteKey(REC, name);
        ini->EraseSection(name);
        Write_Whole(*ini);
        pIniFile = std::move(ini);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
