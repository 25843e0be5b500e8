// Linked into every test program of the program's code (tests/support/Setting_Watch.h
// says what it does): the folders, the clock, the UI service, the code page, the reply
// wait, the settings and language tables with their language and decimal mark, the USB
// driver roots, the working folder and the environment variables.
//
// Tests run one to a process under CTest, but whole in one process too (the shuffled runs
// of scripts/stress-tests.sh): there a test that put a folder back as empty instead of as
// it was sent every later test's files into the build's program folder, and a test that
// left a clock it had made on its own stack pointed the next tests at a freed object.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/USB_Driver.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/SerialPort.h"
#include "platform/UiService.h"
#include "tests/support/Setting_Watch.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;

struct Watch {
    std::string name;
    std::function<Setting_State()> read;
};

std::vector<Watch>& watches()
{
    static std::vector<Watch> w;
    return w;
}

std::string address(const void* p)
{
    char b[32];
    std::snprintf(b, sizeof b, "%p", p);
    return b;
}

// A pointer to an object that may be gone after the test: only its address is compared.
template <class T, class Get, class Set>
void watch_pointer(const std::string& name, Get get, Set set)
{
    watch_setting(name, [get, set] {
        T* was = get();
        return Setting_State{address(was), [set, was] { set(was); }};
    });
}

std::map<std::string, std::string> environment()
{
    std::map<std::string, std::string> out;
    for (char** e = environ; e && *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        out[kv.substr(0, eq)] = eq == std::string::npos ? std::string() : kv.substr(eq + 1);
    }
    return out;
}

void watch_program_settings()
{
    using platform::AppPaths;
    // The folders as the program sees them: an override put back as empty where a test
    // program had set one lets the program fall back to the build's program folder.
    watch_setting("the program folder (AppPaths::set_program_dir)", [] {
        fs::path was = AppPaths::program_dir();
        return Setting_State{was.string(), [was] { AppPaths::set_program_dir(was); }};
    });
    watch_setting("the user data folder (AppPaths::set_user_dir)", [] {
        fs::path was = AppPaths::user_dir();
        return Setting_State{was.string(), [was] { AppPaths::set_user_dir(was); }};
    });
    // An empty log folder is the user folder's Log/ once the log opens there.
    watch_setting("the log folder (ErrMsg::Set_Log_Dir)", [] {
        fs::path was = ErrMsg::Get_Log_Dir();
        fs::path seen = was.string().size() < 2 ? AppPaths::user_dir() / "Log" : was;
        return Setting_State{seen.string(), [was] {
                                 ErrMsg::EndLog("test");
                                 ErrMsg::Set_Log_Dir(was);
                             }};
    });
    watch_pointer<platform::Clock>(
        "the clock (platform::set_clock)", [] { return &platform::clock(); },
        [](platform::Clock* c) { platform::set_clock(c); });
    watch_pointer<platform::UiService>(
        "the UI service (platform::set_ui)", [] { return &platform::ui(); },
        [](platform::UiService* s) { platform::set_ui(s); });
    watch_setting("the code page (platform::set_ansi_code_page)", [] {
        std::string was = platform::ansi_code_page();
        return Setting_State{was, [was] { platform::set_ansi_code_page(was); }};
    });
    watch_setting("the reply wait floor (platform::set_reply_wait_floor)", [] {
        uint32_t was = platform::reply_wait_floor();
        return Setting_State{std::to_string(was), [was] { platform::set_reply_wait_floor(was); }};
    });
    watch_setting("the language (IniCfg::LangSW)", [] {
        int was = IniCfg::LangSW;
        return Setting_State{std::to_string(was), [was] { IniCfg::LangSW = was; }};
    });
    watch_setting("the decimal mark (IniCfg::bDecimalComma)", [] {
        bool was = IniCfg::bDecimalComma;
        return Setting_State{was ? "comma" : "point", [was] { IniCfg::bDecimalComma = was; }};
    });
    // The tables loaded from APP.ini and the language files: a test that loads its own
    // frees them again (a table left loaded reads the test's folder after it is gone).
    for (auto [name, table] : {std::pair{"APP.ini (IniCfg::pAppIni)", &IniCfg::pAppIni},
                               std::pair{"the caption table (IniCfg::pCaptionIni)", &IniCfg::pCaptionIni},
                               std::pair{"the message table (IniCfg::pMessageIni)", &IniCfg::pMessageIni},
                               std::pair{"the system message table (IniCfg::pSysMessageIni)", &IniCfg::pSysMessageIni},
                               std::pair{"the alarm table (IniCfg::pAlarmInfIni)", &IniCfg::pAlarmInfIni},
                               std::pair{"the unit table (IniCfg::pUnitIni)", &IniCfg::pUnitIni},
                               std::pair{"the parameter description table (IniCfg::pUDParaDescIni)",
                                         &IniCfg::pUDParaDescIni}}) {
        platform::IniFile** t = table;
        watch_pointer<platform::IniFile>(
            name, [t] { return *t; }, [t](platform::IniFile* f) { *t = f; });
    }
    watch_setting("the USB driver roots (Set_USB_Driver_Roots)", [] {
        USB_Driver_Roots was = Get_USB_Driver_Roots();
        return Setting_State{was.sys_module.string() + " " + was.lib_modules.string(),
                             [was] { Set_USB_Driver_Roots(was); }};
    });
    watch_setting("the settings tables' locks (IniCfg::Create_Locks)", [] {
        bool was = IniCfg::Locks_Created();
        return Setting_State{was ? "made" : "not made", [was] {
                                 if (was) IniCfg::Create_Locks();
                                 else IniCfg::Free_Locks();
                             }};
    });
    // The port numbers a test gave its simulated drives' terminals: a number left
    // registered sends a later test's link to a terminal that is gone.
    watch_setting("the registered ports (platform::register_port_path)", [] {
        auto was = platform::registered_port_paths();
        std::string text;
        for (const auto& [n, path] : was) text += std::to_string(n) + "=" + path + "\n";
        return Setting_State{text, [was] {
                                 for (const auto& [n, path] : platform::registered_port_paths())
                                     platform::unregister_port_path(n);
                                 for (const auto& [n, path] : was) platform::register_port_path(n, path);
                             }};
    });
    watch_setting("the working folder", [] {
        std::error_code ec;
        fs::path was = fs::current_path(ec);
        return Setting_State{was.string(), [was] {
                                 std::error_code e;
                                 fs::current_path(was, e);
                             }};
    });
    watch_setting("the environment variables (setenv)", [] {
        auto was = environment();
        std::string text;
        for (const auto& [k, v] : was) text += k + "=" + v + "\n";
        return Setting_State{text, [was] {
                                 for (const auto& [k, v] : environment())
                                     if (!was.count(k)) ::unsetenv(k.c_str());
                                 for (const auto& [k, v] : was) ::setenv(k.c_str(), v.c_str(), 1);
                             }};
    });
}

// The lines of one text that the other lacks, for a setting of many lines.
std::string lines_gone(const std::string& a, const std::string& b)
{
    std::set<std::string> in_b;
    std::istringstream sb(b);
    for (std::string l; std::getline(sb, l);) in_b.insert(l);
    std::string out;
    std::istringstream sa(a);
    for (std::string l; std::getline(sa, l);)
        if (!in_b.count(l)) out += (out.empty() ? "" : ", ") + l;
    return out.empty() ? "-" : out;
}

class Settings_Put_Back : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_ = take(); }
    void OnTestStart(const ::testing::TestInfo&) override { test_ = take(); }
    void OnTestEnd(const ::testing::TestInfo&) override { check(test_, "the test"); }
    void OnTestSuiteEnd(const ::testing::TestSuite& s) override
    {
        check(suite_, "the test suite " + std::string(s.name()) + " (its SetUpTestSuite or TearDownTestSuite)");
    }

private:
    using Snapshot = std::vector<Setting_State>;
    static Snapshot take()
    {
        Snapshot out;
        for (const auto& w : watches()) out.push_back(w.read());
        return out;
    }
    static void check(Snapshot& before, const std::string& who)
    {
        const auto& w = watches();
        // All read before any is put back: the user folder follows the program folder.
        const Snapshot after = take();
        for (size_t i = 0; i < w.size() && i < before.size() && i < after.size(); ++i) {
            const Setting_State& now = after[i];
            if (now.text == before[i].text) continue;
            const bool lines = (before[i].text + now.text).find('\n') != std::string::npos;
            ADD_FAILURE() << who << " left " << w[i].name << " changed: "
                          << (lines ? "gone: " + lines_gone(before[i].text, now.text) +
                                          "; new: " + lines_gone(now.text, before[i].text)
                                    : "was " + before[i].text + ", is " + now.text)
                          << "; a test puts back what it changes (tests/support/Setting_Scope.h)";
            before[i].put_back();
        }
        before.clear();
    }
    Snapshot suite_, test_;
};

struct Install {
    Install()
    {
        watch_program_settings();
        ::testing::UnitTest::GetInstance()->listeners().Append(new Settings_Put_Back);
    }
} g_install;

} // namespace

void watch_setting(const std::string& name, std::function<Setting_State()> read)
{
    watches().push_back({name, std::move(read)});
}

} // namespace testsupport
