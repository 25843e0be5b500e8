// Reading and checking the guard codes of encfwtool.ini, and its port map.
#include "settings/Encoder_Codes.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"

#include <algorithm>

namespace encfw {

namespace {

constexpr const char* kSection = "Encoder_Codes";

constexpr Code_Spec kSpecs[] = {
    {Code_Role::Special_Command_Codes, "Special_Command_Codes", 16, 3},
    {Code_Role::Boot_Mode_Code, "Boot_Mode_Code", 16, 1},
    {Code_Role::Commit_Key, "Commit_Key", 16, 1},
    {Code_Role::Load_Key, "Load_Key", 16, 1},
    {Code_Role::Page_Switch_Key, "Page_Switch_Key", 16, 1},
    {Code_Role::Position_Reset_Code, "Position_Reset_Code", 16, 1},
    {Code_Role::Special_Command_Final_Code, "Special_Command_Final_Code", 16, 1},
    {Code_Role::Drive_Function_Code, "Drive_Function_Code", 16, 1},
    {Code_Role::Memory_Write_Key, "Memory_Write_Key", 16, 1},
    {Code_Role::Memory_Write_Answer, "Memory_Write_Answer", 16, 1},
    {Code_Role::Store_Key, "Store_Key", 16, 1},
    {Code_Role::Store_Answer, "Store_Answer", 16, 1},
    {Code_Role::Correction_Reset_Key, "Correction_Reset_Key", 16, 1},
    {Code_Role::Encoder_Key_1, "Encoder_Key_1", 16, 1},
    {Code_Role::Encoder_Key_2, "Encoder_Key_2", 16, 1},
    {Code_Role::Calibration_Keys, "Calibration_Keys", 16, 2},
    {Code_Role::Tav_Calibration_Keys, "Tav_Calibration_Keys", 16, 2, 8},
};
static_assert(std::size(kSpecs) == static_cast<size_t>(Code_Role::Count_));

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The values of one key, or false when any is not a number that fits, or their count is
// not the role's.
bool parse_values(const std::string& text, const Code_Spec& spec, std::vector<uint16_t>& out)
{
    std::vector<uint16_t> v;
    size_t pos = 0;
    while (true) {
        const int bits = v.empty() && spec.first_width_bits ? spec.first_width_bits : spec.width_bits;
        const long long max = (1LL << bits) - 1;
        const size_t comma = text.find(',', pos);
        const std::string item = trim(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        int n = 0;
        if (item.empty() || !platform::parse_int_text(item, n) || n < 0 || n > max) return false;
        v.push_back(static_cast<uint16_t>(n));
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    if (static_cast<int>(v.size()) != spec.count) return false;
    out = std::move(v);
    return true;
}

bool is_needed(const std::vector<Code_Role>& needed, Code_Role r)
{
    return std::find(needed.begin(), needed.end(), r) != needed.end();
}

std::string key_line(const std::filesystem::path& file, const char* key, const std::string& what)
{
    return file.string() + ": [" + kSection + "] " + key + " " + what;
}

} // namespace

const Code_Spec& code_spec(Code_Role role) { return kSpecs[static_cast<size_t>(role)]; }

const std::vector<Code_Role>& update_code_roles()
{
    static const std::vector<Code_Role> roles = {Code_Role::Special_Command_Codes, Code_Role::Boot_Mode_Code,
                                                 Code_Role::Commit_Key, Code_Role::Load_Key,
                                                 Code_Role::Page_Switch_Key};
    return roles;
}

Codes_Load_Result load_encoder_codes(const std::filesystem::path& file, const std::vector<Code_Role>& needed,
                                     Encoder_Codes& out)
{
    Codes_Load_Result res;
    platform::IniFile ini(file);
    if (!ini.loaded()) {
        res.message = file.string() + " cannot be read";
        return res;
    }

    Encoder_Codes codes;
    for (const auto& spec : kSpecs) {
        const bool need = is_needed(needed, spec.role);
        if (!ini.ValueExists(kSection, spec.key)) {
            if (need) return res.message = key_line(file, spec.key, "is missing"), res;
            continue;
        }
        std::vector<uint16_t> v;
        bool valid = parse_values(ini.ReadString(kSection, spec.key, ""), spec, v);
        // The switch key travels in the index word, where 0 to 2047 is a word index and
        // 0xFFFF marks a commit or a load.
        if (valid && spec.role == Code_Role::Page_Switch_Key && (v[0] <= 2047 || v[0] == 0xFFFF)) valid = false;
        if (!valid) {
            if (need) return res.message = key_line(file, spec.key, "is not valid"), res;
            continue;
        }
        codes.set(spec.role, std::move(v));
    }

    // The boot loader tells commit, load and page switch apart by their keys alone.
    const Code_Role keys[] = {Code_Role::Commit_Key, Code_Role::Load_Key, Code_Role::Page_Switch_Key};
    for (size_t i = 0; i < std::size(keys); ++i)
        for (size_t j = i + 1; j < std::size(keys); ++j) {
            const Code_Role a = keys[i], b = keys[j];
            if (!codes.has(a) || !codes.has(b) || codes.value(a) != codes.value(b)) continue;
            if (is_needed(needed, a) || is_needed(needed, b))
                return res.message = key_line(file, code_spec(b).key,
                                              std::string("must differ from ") + code_spec(a).key),
                       res;
            codes.clear(a);
            codes.clear(b);
        }

    out = std::move(codes);
    res.ok = true;
    return res;
}

std::filesystem::path settings_file() { return platform::AppPaths::program_dir() / "encfwtool.ini"; }

int register_port_map(const std::filesystem::path& file)
{
    platform::IniFile ini(file);
    int registered = 0;
    for (const auto& [key, path] : ini.ReadSectionValues("PortMap")) {
        int n = 0;
        if (platform::parse_int_text(key, n) && n > 0 && !path.empty()) {
            platform::register_port_path(n, path);
            ++registered;
        }
    }
    return registered;
}

} // namespace encfw
