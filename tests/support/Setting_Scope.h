// Program-wide settings a test changes for its own span and puts back as they were: the
// program's, the user's and the log's folders, the clock, the UI service, an environment
// variable, the settings and language tables, and any plain program-wide value (the
// language, the settings file in use). Each guard takes what was in place when it was made
// and restores exactly that when it goes, whatever the test did meanwhile and however it
// ended (a failed ASSERT leaves the test body early, a guard still runs). Putting back an
// empty value or a default instead would leave the next test with the build's program
// folder or a service that is no longer there: shuffled whole-program runs showed both.
// tests/support/settings_env.cpp fails a test that leaves one changed.
#pragma once
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/UiService.h"

#include <stdlib.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

// The program's folder, the user data folder and the log folder, each one given pointing
// where it says (the others stay as they are) until the guard goes. Where the log's folder
// changes with it, the log open in the old folder is closed first, and the one the test
// opened in its own folder at the end, so that every entry lands in the folder that was in
// place when it was written:
//     testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
// Declare it after the temporary folders it names and before whatever logs into them.
class Folder_Scope {
public:
    struct Folders {
        std::optional<std::filesystem::path> program, user, log;
    };
    explicit Folder_Scope(const Folders& to)
        // Without a log folder of its own the log lies in the user folder's Log/.
        : moves_log_(to.log || (to.user && ErrMsg::Get_Log_Dir().string().size() < 2))
    {
        if (moves_log_) ErrMsg::EndLog("test");
        if (to.program) old_.program = platform::AppPaths::set_program_dir(*to.program);
        if (to.user) old_.user = platform::AppPaths::set_user_dir(*to.user);
        if (to.log) {
            old_.log = ErrMsg::Get_Log_Dir();
            ErrMsg::Set_Log_Dir(*to.log);
        }
    }
    ~Folder_Scope()
    {
        if (moves_log_) ErrMsg::EndLog("test");
        if (old_.log) ErrMsg::Set_Log_Dir(*old_.log);
        if (old_.user) platform::AppPaths::set_user_dir(*old_.user);
        if (old_.program) platform::AppPaths::set_program_dir(*old_.program);
    }
    Folder_Scope(const Folder_Scope&) = delete;
    Folder_Scope& operator=(const Folder_Scope&) = delete;

private:
    bool moves_log_;
    Folders old_;   // only those that were changed
};

// The clock in use, replaced by `c` until the guard goes (the caller keeps `c`, which must
// outlive the guard: declare the clock first). Made without a clock it keeps the one in
// place and puts that back: a fixture whose tests install their own clocks.
class Clock_Scope {
public:
    Clock_Scope() : old_(&platform::clock()) {}
    explicit Clock_Scope(platform::Clock& c) : old_(&platform::clock()) { platform::set_clock(&c); }
    ~Clock_Scope() { put_back(); }
    // Before the guard goes, where the test is done with its clock.
    void put_back()
    {
        if (old_) platform::set_clock(std::exchange(old_, nullptr));
    }
    Clock_Scope(const Clock_Scope&) = delete;
    Clock_Scope& operator=(const Clock_Scope&) = delete;

private:
    platform::Clock* old_;
};

// The UI service in use, replaced by `s` until the guard goes (`s` must outlive it). Made
// without one it keeps the service in place and puts that back.
class Ui_Scope {
public:
    Ui_Scope() : old_(&platform::ui()) {}
    explicit Ui_Scope(platform::UiService& s) : old_(&platform::ui()) { platform::set_ui(&s); }
    ~Ui_Scope() { put_back(); }
    // Before the guard goes, where the test is done with its service.
    void put_back()
    {
        if (old_) platform::set_ui(std::exchange(old_, nullptr));
    }
    Ui_Scope(const Ui_Scope&) = delete;
    Ui_Scope& operator=(const Ui_Scope&) = delete;

private:
    platform::UiService* old_;
};

namespace detail {
template <class V> struct Held_Value { using type = V; };
template <class V> struct Held_Value<std::atomic<V>> { using type = V; };
} // namespace detail

// A plain program-wide variable (IniCfg::LangSW, IniCfg::pAppIni, a flag of the program),
// set to `now` until the guard goes and then given back the value it had. Works for an
// atomic too.
template <class T>
class Value_Scope {
public:
    template <class U>
    Value_Scope(T& var, U&& now) : var_(var), old_(var)
    {
        var_ = std::forward<U>(now);
    }
    explicit Value_Scope(T& var) : var_(var), old_(var) {}   // kept as it is; the test may change it
    ~Value_Scope() { var_ = old_; }
    Value_Scope(const Value_Scope&) = delete;
    Value_Scope& operator=(const Value_Scope&) = delete;

private:
    T& var_;
    typename detail::Held_Value<T>::type old_;
};
template <class T, class U> Value_Scope(T&, U&&) -> Value_Scope<T>;

// An environment variable set to `value` (or removed, for nullptr) until the guard goes,
// then given back its old value or removed again.
class Env_Scope {
public:
    Env_Scope(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Env_Scope()
    {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    Env_Scope(const Env_Scope&) = delete;
    Env_Scope& operator=(const Env_Scope&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The settings file and the language tables IniCfg holds (APP.ini, captions, messages,
// alarms, units, parameter descriptions), with its language, its decimal mark and its locks'
// bookkeeping: set aside while the guard lives, so that the test loads and frees its own
// (IniCfg::Init_INI_File would free the ones in place), and put back when it goes, after
// whatever the test left loaded is freed. Declare it after the folders the tables are read
// from, so that the test's tables go while those folders are still in place.
class Ini_Tables_Scope {
public:
    Ini_Tables_Scope()
        : old_{IniCfg::pAppIni, IniCfg::pCaptionIni, IniCfg::pMessageIni, IniCfg::pSysMessageIni,
               IniCfg::pAlarmInfIni, IniCfg::pUnitIni, IniCfg::pUDParaDescIni},
          lang_(IniCfg::LangSW), comma_(IniCfg::bDecimalComma), locks_(IniCfg::Locks_Created())
    {
        for (platform::IniFile** t : tables()) *t = nullptr;
    }
    ~Ini_Tables_Scope()
    {
        IniCfg::Free_INI_File();
        size_t i = 0;
        for (platform::IniFile** t : tables()) *t = old_[i++];
        IniCfg::LangSW = lang_;
        IniCfg::bDecimalComma = comma_;
        if (locks_) IniCfg::Create_Locks();
        else IniCfg::Free_Locks();
    }
    Ini_Tables_Scope(const Ini_Tables_Scope&) = delete;
    Ini_Tables_Scope& operator=(const Ini_Tables_Scope&) = delete;

private:
    static std::array<platform::IniFile**, 7> tables()
    {
        return {&IniCfg::pAppIni,     &IniCfg::pCaptionIni, &IniCfg::pMessageIni,   &IniCfg::pSysMessageIni,
                &IniCfg::pAlarmInfIni, &IniCfg::pUnitIni,   &IniCfg::pUDParaDescIni};
    }
    std::array<platform::IniFile*, 7> old_;
    int lang_;
    bool comma_, locks_;
};

} // namespace testsupport
