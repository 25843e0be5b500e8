// Shared by the update tests: a display that records what the run shows, and the
// settings file a run reads its guard codes from.
#pragma once
#include "update/Firmware_Update.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace enctest {

// Display calls are only recorded, in call order and under one mutex, so a run may report from a
// different thread than the test that asks shown(). The lists and closes are public and reading
// them directly takes no lock, so do that once the run has ended.
class Recording_Display : public encfw::Update_Display {
public:
    struct Status {
        std::string text;
        int kind;
    };
    void ShowStatus(const std::string& text, int kind) override
    {
        std::lock_guard lk(m);
        statuses.push_back({text, kind});
    }
    // The text also joins statuses, with kind 1, so shown() finds error texts too.
    void ShowError(int code, const std::string& text) override
    {
        std::lock_guard lk(m);
        errors.push_back(code);
        statuses.push_back({text, 1});
    }
    void SetUpdateEnabled(bool e) override
    {
        std::lock_guard lk(m);
        enabled.push_back(e);
    }
    void CloseAfterSuccess() override
    {
        std::lock_guard lk(m);
        ++closes;
    }
    void SetProgress(int p) override
    {
        std::lock_guard lk(m);
        progress.push_back(p);
    }
    // Matches a whole text, not a part of one. It locks m itself, so the caller must not hold it.
    bool shown(const std::string& text)
    {
        std::lock_guard lk(m);
        for (const auto& s : statuses)
            if (s.text == text) return true;
        return false;
    }
    std::mutex m;
    std::vector<Status> statuses;
    std::vector<int> errors;
    std::vector<bool> enabled;
    std::vector<int> progress;
    int closes = 0;
};

// A temporary folder with an encfwtool.ini holding the shipped codes; removed at the end.
struct Temp_Folder {
    Temp_Folder()
    {
        // mkdtemp overwrites the six X's in place, so this must be a writable array.
        char tmpl[] = "/tmp/encupd.XXXXXX";
        dir = ::mkdtemp(tmpl);
        write_ini(kIni);
    }
    ~Temp_Folder()
    {
        // With an error code remove_all reports failure instead of throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Replaces the whole file; the temporary stream closes before the function returns.
    void write_ini(const std::string& text) const { std::ofstream(ini()) << text; }
    std::filesystem::path ini() const { return dir / "encfwtool.ini"; }
    // Only names the path; nothing here creates the file, so its existence tells that a run wrote
    // it.
    std::filesystem::path dump() const { return dir / "RAM_Verify2.bin"; }
    static constexpr const char* kIni = "[Encoder_Codes]\n"
                                        "Special_Command_Codes=0x5A17, 0x3C4D, 0x7E21\n"
                                        "Boot_Mode_Code=0x0B0D\n"
                                        "Commit_Key=0xC0DE\n"
                                        "Load_Key=0x10AD\n"
                                        "Page_Switch_Key=0x5A9E\n";
    std::filesystem::path dir;
};

} // namespace enctest
