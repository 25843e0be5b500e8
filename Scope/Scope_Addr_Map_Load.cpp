// The linker map reader: the two global-symbol listings of the map file into the symbol
// lists (see Scope_Addr_Map_Hash.h).
#include "Scope/Scope_Addr_Map_Hash.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <cstdio>
#include <source_location>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr std::string_view kNameHeading = "GLOBAL SYMBOLS: SORTED ALPHABETICALLY BY Name ";
constexpr std::string_view kAddrHeading = "GLOBAL SYMBOLS: SORTED BY Symbol Address ";
constexpr std::string_view kNoAddress = "ffffffff";

// The text's lines without their line ends; a final line end opens no further line.
std::vector<std::string_view> map_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

std::string trim_spaces(std::string_view s)
{
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

// One entry line cut by its columns: the address at columns 7 to 14, the name from column
// 16 up to the line's last character. A short line gives short or empty fields.
void cut_entry(std::string_view line, std::string& addr, std::string& name)
{
    addr = line.size() > 6 ? std::string(line.substr(6, 8)) : std::string();
    name = line.size() > 16 ? trim_spaces(line.substr(15, line.size() - 16)) : std::string();
}

// The loader's failure, in the trace and the message pane, under the calling method's own name
// and the line of the call.
void log_map_error(const char* what, const std::source_location& where = std::source_location::current())
{
    const std::string name(ErrMsg::Function_Name(where.function_name()));
    char text[512];
    std::snprintf(text, sizeof text, "LogErr: %s in [%s]::%s #Line%d", what, "Scope_Addr_Map_Load.cpp", name.c_str(),
                  static_cast<int>(where.line()));
    ErrMsg::Log_Trace(text);
    Add_Msg_Time(text);
}

} // namespace

std::filesystem::path CSCP_ADDR_MAP::Map_File_Path()
{
    const std::string set = IniCfg::pAppIni ? IniCfg::pAppIni->ReadString("Scope", "Addr_Map_File", "map/cpu2.map")
                                            : std::string("map/cpu2.map");
    const std::filesystem::path p(set.empty() ? std::string("map/cpu2.map") : set);
    return p.is_absolute() ? p : platform::AppPaths::user_path(p.string());
}

void CSCP_ADDR_MAP::Fill_From_Map_Text(std::string_view text)
{
    bMapLoaded = false;
    if (!pNameList) pNameList = std::make_unique<Scope_Hashed_List>();
    if (!pAddrList) pAddrList = std::make_unique<Scope_Hashed_List>();
    pNameList->Clear();
    pAddrList->Clear();
    const std::vector<std::string_view> lines = map_lines(text);
    const long count = long(lines.size());
    long n_head = -1, a_head = -1;   // the last occurrence of each heading counts
    for (long i = 0; i < count; ++i) {
        if (lines[size_t(i)] == kNameHeading) n_head = i;
        if (lines[size_t(i)] == kAddrHeading) a_head = i;
    }
    if (n_head < 0 || a_head < 0) return;
    // Entries begin four lines below a heading (blank line, column titles, dashes) and end
    // at the first empty line: the name listing two lines above the address heading at
    // the latest, the address listing before the file's last two lines.
    const auto read_section = [&](long first, long last, bool names) {
        std::string addr, name;
        for (long i = first; i <= last && i < count; ++i) {
            const std::string_view line = lines[size_t(i)];
            if (line.empty()) break;
            cut_entry(line, addr, name);
            if (addr == kNoAddress) continue;
            if (names)
                pNameList->Add(name, addr);
            else
                pAddrList->Add(addr, name);
        }
    };
    read_section(n_head + 4, a_head - 2, true);
    read_section(a_head + 4, count - 3, false);
    bMapLoaded = true;
}

bool CSCP_ADDR_MAP::Construct_Map_Hash()
{
    try {
        const std::filesystem::path path = Map_File_Path();
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            bMapLoaded = false;
            return true;
        }
        if (!std::filesystem::is_regular_file(path, ec)) throw platform::app_error("Not a file: " + path.string());
        std::ifstream in(path, std::ios::binary);
        if (!in) throw platform::app_error("Cannot open file " + path.string());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw platform::app_error("Cannot read file " + path.string());
        Fill_From_Map_Text(text);
        return true;
    } catch (const std::exception& e) {
        bMapLoaded = false;
        log_map_error(e.what());
    }
    return false;
}
