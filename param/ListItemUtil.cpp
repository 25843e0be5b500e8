#include "param/ListItemUtil.h"

#include "app/IniCfg.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <mutex>

namespace {

using Source = ListItemUtil::Source;

std::recursive_mutex& lock_of(Source s)
{
    switch (s) {
    case Source::SysMessage: return IniCfg::csSysMsg;
    case Source::Caption: return IniCfg::csCaption;
    case Source::Message: return IniCfg::csMsg;
    case Source::AlarmInf: return IniCfg::csAlarm;
    case Source::None: break;
    }
    return IniCfg::csSpare;
}

// The file itself; the caller holds its lock. Null when the service has none open.
platform::IniFile* file_of(Source s)
{
    switch (s) {
    case Source::SysMessage: return IniCfg::pSysMessageIni;
    case Source::Caption: return IniCfg::pCaptionIni;
    case Source::Message: return IniCfg::pMessageIni;
    case Source::AlarmInf: return IniCfg::pAlarmInfIni;
    case Source::None: break;
    }
    return nullptr;
}

std::vector<std::string> section_keys(Source s, const std::string& section)
{
    std::lock_guard lk(lock_of(s));
    platform::IniFile* f = file_of(s);
    return f ? f->ReadSection(section) : std::vector<std::string>{};
}

std::vector<std::string> all_sections(Source s)
{
    std::lock_guard lk(lock_of(s));
    platform::IniFile* f = file_of(s);
    return f ? f->ReadSections() : std::vector<std::string>{};
}

std::string read(Source s, const std::string& section, const std::string& key)
{
    std::lock_guard lk(lock_of(s));
    platform::IniFile* f = file_of(s);
    return f ? f->ReadString(section, key, "") : std::string();
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

int to_int(const std::string& text)
{
    int v = 0;
    if (!platform::parse_int_text(trimmed(text), v))
        throw platform::app_error("'" + trimmed(text) + "' is not a valid integer value");
    return v;
}

} // namespace

ListItemUtil::ListItemUtil(const std::string& kind, bool show_ids, bool section_as_is)
    : ListItemUtil(kind, "Unknown", show_ids, section_as_is)
{
}

ListItemUtil::ListItemUtil(const std::string& kind, const std::string& series, bool show_ids, bool section_as_is)
    : section_(section_as_is ? kind : series + "_" + kind), show_ids_(show_ids)
{
    build(kind);
}

void ListItemUtil::build(const std::string& kind)
{
    if (kind == "ALE") {
        keys_ = all_sections(Source::AlarmInf);
        routine_ = Routine::Alarm;
        source_ = Source::AlarmInf;
        return;
    }
    if (kind == "P597_Macro_Command") {
        // Macro commands live in the message file only; no other file or section serves.
        keys_ = section_keys(Source::Message, "P597_Macro_Command");
        if (!keys_.empty()) {
            routine_ = Routine::Numbered;
            source_ = Source::Message;
            section_ = "P597_Macro_Command";
        }
        return;
    }
    routine_ = Routine::Numbered;
    if (!(keys_ = section_keys(Source::SysMessage, section_)).empty()) {
        source_ = Source::SysMessage;
        return;
    }
    if (!(keys_ = section_keys(Source::Caption, section_)).empty()) {
        source_ = Source::Caption;
        return;
    }
    section_ = "Tav_" + kind;
    if (!(keys_ = section_keys(Source::SysMessage, section_)).empty()) {
        source_ = Source::SysMessage;
        return;
    }
    if (!(keys_ = section_keys(Source::Message, section_)).empty()) {
        source_ = Source::Message;
        return;
    }
    routine_ = Routine::Empty;
}

std::string ListItemUtil::Get_Text(int& number)
{
    switch (routine_) {
    case Routine::Numbered: return numbered_text(number);
    case Routine::Alarm: return alarm_text(number);
    case Routine::Empty: break;
    }
    return "0";
}

std::string ListItemUtil::numbered_text(int& number)
{
    const std::string lang = std::to_string(IniCfg::LangSW.load());
    const std::string mark = "." + lang;
    while (cursor_ < keys_.size()) {
        const std::string& key = keys_[cursor_];
        const size_t p = key.find(mark);
        if (p == std::string::npos) {
            ++cursor_;   // a key of another language
            continue;
        }
        // The cursor stays on a key whose number is no integer, so the next call meets it
        // again.
        const int n = to_int(key.substr(0, p));
        const std::string id = std::to_string(n);
        std::string text = read(source_, section_, id + "." + lang);
        if (text.empty()) text = read(source_, section_, id + ".0");
        if (show_ids_) text = "[" + id + "]" + text;
        ++cursor_;
        number = n;
        return text;
    }
    return "0";
}

std::string ListItemUtil::alarm_text(int& number)
{
    const std::string lang = std::to_string(IniCfg::LangSW.load());
    while (cursor_ < keys_.size()) {
        const std::string name = keys_[cursor_++];
        if (name.find(section_) == std::string::npos) continue;
        const int n = to_int(name.substr(std::min(section_.size(), name.size())));
        const std::string code = read(source_, name, "HEX");
        std::string alarm = read(source_, name, "NAME" + lang);
        if (alarm.empty()) alarm = read(source_, name, "NAME0");
        number = n;
        return show_ids_ ? "[" + code + "] " + alarm : alarm;
    }
    return "0";
}
