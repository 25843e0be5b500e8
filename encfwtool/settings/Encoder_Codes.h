// The guard codes and keys that the drive and the encoder's boot loader expect before
// they open a mode or take a command. They are fixed by the firmware of the drive and the
// encoder, so they live in "encfwtool.ini" beside the program ([Encoder_Codes], one key
// per role) rather than in the code. The file also carries a [PortMap] section
// (number = device path) that is registered with the port layer at start-up.
//
// Values are secrets of the firmware: no message of this module, and nothing that uses
// it, shows, writes or traces a value. Messages name the file and the key only.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace encfw {

// The roles, in the order they are read and checked.
enum class Code_Role {
    Special_Command_Codes,   // three codes written to the drive's command register in order
    Boot_Mode_Code,          // the command code that puts the drive into boot mode
    Commit_Key,              // boot loader: commit the RAM page
    Load_Key,                // boot loader: load the current page into RAM
    Page_Switch_Key,         // boot loader: switch pages (index word of the switch command)
    Position_Reset_Code,     // permits the absolute-position reset
    Special_Command_Final_Code,   // the Tav protocol's fourth special command code
    Drive_Function_Code,          // opens the drive's encoder function mode
    Memory_Write_Key,             // encoder: enable memory write
    Memory_Write_Answer,          // encoder's answer to the enable
    Store_Key,                    // encoder: store / counter reset
    Store_Answer,                 // encoder's answer to the store
    Correction_Reset_Key,         // encoder: reset the temperature correction
    Encoder_Key_1,                // encoder: first key command
    Encoder_Key_2,                // encoder: second key command
    Calibration_Keys,             // two words starting a temperature calibration
    Tav_Calibration_Keys,         // Tav protocol: an 8-bit and a 16-bit calibration key
    Count_
};

struct Code_Spec {
    Code_Role role;
    const char* key;   // the INI key
    int width_bits;    // every value fits in this many bits
    int count;         // how many values the key holds (comma-separated when more than one)
    int first_width_bits = 0;   // when not 0, the first value's own width
};

// What a role takes: its key, width and number of values.
const Code_Spec& code_spec(Code_Role role);

// The codes the firmware update uses: all but Position_Reset_Code.
const std::vector<Code_Role>& update_code_roles();

class Encoder_Codes {
public:
    bool has(Code_Role role) const { return !values_[idx(role)].empty(); }
    // The role's single value (the first of a list); 0 when absent.
    uint16_t value(Code_Role role) const { return has(role) ? values_[idx(role)].front() : 0; }
    // Every value of the role; empty when absent.
    const std::vector<uint16_t>& values(Code_Role role) const { return values_[idx(role)]; }
    // Sets a role's values without the file's checks (test doubles and the simulated drive).
    void set(Code_Role role, std::vector<uint16_t> v) { values_[idx(role)] = std::move(v); }
    void clear(Code_Role role) { values_[idx(role)].clear(); }

private:
    static size_t idx(Code_Role r) { return static_cast<size_t>(r); }
    std::array<std::vector<uint16_t>, static_cast<size_t>(Code_Role::Count_)> values_;
};

struct Codes_Load_Result {
    bool ok = false;
    // Empty when ok; else one line naming the file and the key (never a value).
    std::string message;
};

// Reads [Encoder_Codes] of the file. A missing or unreadable file, or a role of `needed`
// that is missing or invalid, fails with a message. Invalid: not a number, a negative
// value or one too wide for its role, a wrong count of values, Commit_Key, Load_Key and
// Page_Switch_Key not distinct, and a Page_Switch_Key of 0 to 2047 or 0xFFFF (the boot
// loader could not tell it from a word index or the commit's index). A role not needed
// that is invalid is left absent. `out` is replaced only on success.
Codes_Load_Result load_encoder_codes(const std::filesystem::path& file, const std::vector<Code_Role>& needed,
                                     Encoder_Codes& out);

// "encfwtool.ini" in the program folder.
std::filesystem::path settings_file();

// Registers every "number = path" entry of the file's [PortMap] with the port layer, by
// the same rule as the main program's APP.ini. Returns how many were registered; a
// missing file registers nothing.
int register_port_map(const std::filesystem::path& file);

} // namespace encfw
