// The status monitor's quick setups: named ".MQS" INI files in the user data folder's
// "MonQuickSetup" folder (seeded from the shipped copies), each a stored choice of ticked
// monitor rows with their mapping targets and status selections, and one working setup
// the window fills before a save and applies after a load. Names come from the user: a
// name is trimmed and refused when empty, when it holds a "." (the listing cuts names at
// the first one) or when it would leave the folder. Every operation returns false with
// its reason in strLastErr; none raises.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Mon_QS_Entry {
    bool Show = false;
    int32_t ItemID = 0;   // row number: 0..20 plain, 200 + j mapping, 300 + k status
    int32_t Setting = 0;  // monitor code, mapping target word or status selection
    bool operator==(const Mon_QS_Entry&) const = default;
};

// What a quick setup sets on the selection page: the ticks of the plain rows and of the
// mapping and status rows, and the words the mapping and status rows show.
struct Mon_QS_Rows {
    std::vector<bool> plain;                 // one per plain row (nDefaultItems)
    bool map_tick[8] = {}, status_tick[5] = {};
    int32_t map_word[8] = {}, status_code[5] = {};
    bool map_set[8] = {}, status_set[5] = {};   // the entry gave the row a word
};
// Applies the entries in order (a later entry of a row wins); entries whose ItemID names
// no row (a plain one at or beyond the plain rows, 208..299, 305..399, 400 and up,
// negative) are skipped. Returns the number of entries applied.
int Mon_QS_Apply(const std::vector<Mon_QS_Entry>& entries, Mon_QS_Rows& rows);

class CMonQuickSetupManager {
public:
    static constexpr int kFileCode = 27696;   // 0x6C30
    static constexpr int kFileVer = 1;

    // The folder in the user data folder; an empty path takes the program's.
    explicit CMonQuickSetupManager(std::filesystem::path folder = {});

    bool ReLoadQuickSetupList();
    // Reads into a scratch setup; the working setup changes only when the whole load went.
    bool LoadQuickSetup(const std::string& name);
    bool SaveQuickSetup(const std::string& name);
    bool ModifyQuickSetup(const std::string& name);
    bool DeleteQuickSetup(const std::string& name);
    bool IsQuickSetupExist(const std::string& name);

    // The file of a name, or false with the reason in strLastErr.
    bool File_Of(const std::string& name, std::filesystem::path& out);
    // Reads one ".MQS" file's entries, in the file's order (sections whose name contains
    // "Mon_Item_"); false with the reason in `error`.
    static bool Read_File(const std::filesystem::path& file, std::vector<Mon_QS_Entry>& out, std::string& error);

    std::string strLastErr;
    std::filesystem::path strFolder;
    std::vector<std::string> Names;
    std::vector<Mon_QS_Entry> Setup;
};
