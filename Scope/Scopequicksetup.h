// Scope quick setups: named presets of a capture (a sample-rate text and, for each channel,
// its monitor type, code, axis and width), one XML file a setup. System setups ship in the
// program folder ("Data/ScopeQuickSetup/System") and are never written; user setups live
// in the user data folder ("Data/ScopeQuickSetup/User"), each file named after its setup.
// A name only becomes a file name when it is a plain name inside that folder (no folder
// separators, no "..", no control characters): other setups are never written or deleted.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

struct ChannelQuickSetup {
    bool isEnable = true;        // in use when the setup was made; kept, not applied
    bool is32bits = false;
    int32_t monitorValue = 0;    // the monitor code written to the drive
    int32_t channelIndex = 0;    // 1-based
    int32_t axisId = -1;         // -1: none
    std::string monitorType = "Normal";
    bool isHidden = false;       // the extended Normal item list ("SNormal")

    // The type's id from its text (0 for a text it does not know); "SNormal" sets the
    // hidden flag and gives 10, every other text clears it.
    int32_t Get_Monitor_Type_ID();
    // The text of a type id ("Normal" for an id it does not know, "SNormal" for 0 with the
    // hidden flag), and the hidden flag as given.
    void Set_Monitor_Type(int32_t id, bool hidden);
    bool Is_SNormal() const { return isHidden; }
};

class ScpQuickSetup {
public:
    virtual ~ScpQuickSetup() = default;
    int32_t type = 0;   // 0 system, 1 user
    std::string sampleRate;
    std::string name;
    std::vector<ChannelQuickSetup> channels;
};

class ScopeQuickSetupList {
public:
    // Reads the System and then the User folder.
    ScopeQuickSetupList();
    // An empty list that reads nothing (for readers of single documents).
    struct Empty_Tag {};
    explicit ScopeQuickSetupList(Empty_Tag) {}
    virtual ~ScopeQuickSetupList() = default;
    ScopeQuickSetupList(const ScopeQuickSetupList&) = delete;
    ScopeQuickSetupList& operator=(const ScopeQuickSetupList&) = delete;

    static std::filesystem::path System_Folder();
    static std::filesystem::path User_Folder();
    // The user file of a setup; false for a name that is no plain file name.
    static bool User_File_Of(const std::string& name, std::filesystem::path& out);

    void Load_System_List();
    void Load_User_List();
    // Reads one file; a file that is no XML document throws.
    void Load_File(const std::filesystem::path& path);
    // Reads one document's text; false (and nothing added) when it is no XML document.
    bool Load_Text(std::string_view text);
    void Parse_Setup(tinyxml2::XMLElement* group, int32_t type);

    // Appends a setup not yet listed (the list takes it) and writes its file.
    void Add(ScpQuickSetup* setup);
    // Takes every occurrence of a user setup out of the list, deletes its file and frees
    // it; a listed system setup is refused (false) and stays, as does every file.
    bool Remove(ScpQuickSetup* setup);
    // Puts the new setup (the list takes it) in the old one's place. The new file is
    // written first; the old file is deleted only when its name differs and the new
    // file was written, so a failed write never loses the setup from disk.
    void Replace(ScpQuickSetup* old_setup, ScpQuickSetup* new_setup);
    // Writes the setup's user file whole; on failure shows "Create User Quick Setup
    // Failed!" and returns false.
    bool Save_User_File(const ScpQuickSetup* setup);
    void Delete_User_File(const ScpQuickSetup* setup);
    bool Reload();
    // Copies an XML document into the User folder under its own file name, never over an
    // existing file; false when it is no XML document, the name is taken or the copy fails.
    bool Import_File(const std::filesystem::path& path);

    // The document a user file holds: the root, one "UserQuickSetup" group, one "Setup"
    // element and one "CH" element a channel, without an XML declaration.
    static std::string Document_Text(const ScpQuickSetup& setup);

    size_t Count() const { return items_.size(); }
    ScpQuickSetup* Item(size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }

private:
    void Load_Folder(const std::filesystem::path& folder, const char* failure);
    std::vector<std::unique_ptr<ScpQuickSetup>> items_;
};
