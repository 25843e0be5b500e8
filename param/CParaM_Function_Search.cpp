// Finding parameters by caption or description, and turning a parameter caption into the
// group entry it names. Both run on the user-interface thread and touch no drive.
#include "param/CParaM_Function.h"

#include "device/DEVICE_MODULE.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/CUDG_SETUP.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Only "a" to "z" change: a caption or a description in another script stays as it is.
std::string ascii_upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Blanks, tabs, line ends and every other control byte count as white space.
std::string trim_blank(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

const char* const NOT_FORMAL = "Not a formal parameter caption!";

// The decimal number at the start of the part: an optional sign and digits, ended by the
// first other character; no digits give 0. A number beyond 32 bits is no caption: its low
// bits would name another parameter.
int32_t leading_number(const std::string& part)
{
    size_t i = 0;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        value = value * 10 + (part[i] - '0');
        if (value > limit) throw platform::app_error(NOT_FORMAL);
    }
    return int32_t(negative ? -value : value);
}

} // namespace

bool CParaM_Function::Search_Para_Desc(DEVICE_MODULE* device, const std::string& text, bool append, CUDG_GROUP* group)
{
    // The caller only learns whether the search ran to its end: no message, no log entry.
    try {
        if (!group || !device) return false;
        CPARA_FIELD_WORKER* worker = device->Get_Para_Field_Worker();
        if (!worker) return false;
        if (!append) {
            group->strGroupCaption.clear();
            group->strErr.clear();
            group->paraList.clear();
        }
        const std::string wanted = ascii_upper(trim_blank(text));
        platform::IniFile* lang = worker->Get_Lang_File();
        if (!lang) return false;
        for (const std::string& key : lang->ReadSection("ParaDesc")) {
            const std::string desc = ascii_upper(trim_blank(lang->ReadString("ParaDesc", key, "")));
            // An empty text occurs nowhere (find would report it at the start of anything).
            if (wanted.empty()) continue;
            // The key as the file writes it: only an upper-case caption matches there.
            if (key.find(wanted) != std::string::npos || desc.find(wanted) != std::string::npos)
                Parse_Para_Caption(group, key);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void CParaM_Function::Parse_Para_Caption(CUDG_GROUP* group, std::string caption)
{
    if (!group) return;
    try {
        caption = ascii_upper(std::move(caption));
        const size_t p = caption.find('P');
        if (p == std::string::npos) throw platform::app_error(NOT_FORMAL);
        size_t sep = caption.find('.');
        if (sep == std::string::npos) sep = caption.find('-');
        if (sep == std::string::npos) throw platform::app_error("a unknow parameter caption !");
        if (sep <= p) throw platform::app_error(NOT_FORMAL);
        std::string group_part = caption.substr(p + 1, sep - p - 1);
        std::string index_part = caption.substr(sep + 1);
        if (group_part.empty() || index_part.empty()) throw platform::app_error(NOT_FORMAL);
        group_part = trim_blank(group_part);
        index_part = trim_blank(index_part);

        CUDG_PARA_DS entry;
        entry.gid = group_part == "M" ? -3 : leading_number(group_part);
        entry.pid = leading_number(index_part);
        entry.strCap = caption;
        group->Add_Para(entry);
    } catch (const platform::app_error& e) {
        group->strErr = e.what();
    } catch (...) {
        group->strErr = "unknown exception!";
    }
}
