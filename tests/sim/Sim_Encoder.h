// The encoder behind a simulated newer-generation drive, as a model hook: the drive's
// command register with its guard sequence and boot mode, the monitor read, the position
// read sequence, the encoder tunnel with a minimal responder for the ordinary commands,
// and the encoder's boot loader (ten pages of 2,048 words in non-volatile memory, one RAM
// page buffer, a current page).
//
// The hook's state outlives a drive: after a power cut a new Sim_Drive can take the same
// hook, which keeps the committed pages. Change its fields under the lock of the drive
// that serves it.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// The guard codes and boot-loader keys the drive and encoder expect.
struct Encoder_Keys {
    std::array<uint16_t, 3> special{};
    uint16_t boot_mode = 0;
    uint16_t commit = 0;
    uint16_t load = 0;
    uint16_t page_switch = 0;
};

class Sim_Encoder;

// An encoder protocol behind the tunnel, chosen by the test for the class under test. It
// sees every write the drive takes (after the register holds it; true: taken, the
// minimal responder stays out) and every read after the responder prepared it.
struct Encoder_Protocol {
    virtual ~Encoder_Protocol() = default;
    virtual bool on_write(Sim_Encoder& e, Drive_Model& m, uint8_t st, uint16_t addr, uint16_t value) = 0;
    virtual void on_read(Sim_Encoder& e, Drive_Model& m, uint8_t st, uint16_t start, uint16_t count) = 0;
};

// An encoder protocol model behind the tunnel: when attached it answers the ordinary
// commands (command word high byte 0) and the acknowledge pair in place of the minimal
// responder, and may spoil the echo of a block write.
struct Tunnel_Model {
    virtual ~Tunnel_Model() = default;
    // A command word with high byte 0 was written; data and index are in the registers.
    virtual void on_command(Drive_Model& m, uint8_t station, uint8_t code) = 0;
    // Before a read of `count` registers from `start` is answered.
    virtual void on_read(Drive_Model& m, uint8_t station, uint16_t start, uint16_t count) = 0;
    // A block write (function 0x10) at `start` was taken: true answers it with a wrong echo.
    virtual bool wrong_echo(uint16_t start) { return (void)start, false; }
};

class Sim_Encoder : public Model_Hook {
public:
    static constexpr int kPages = 10;
    static constexpr int kPageWords = 2048;

    explicit Sim_Encoder(const Encoder_Keys& keys);
    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

    Encoder_Keys keys;
    uint8_t encoder_id = 0;     // the id it answers to on the drive's encoder bus
    bool linked = true;         // bit 9 of monitor item -167: pull or plug during a run
    // Monitor items by code (the value of P0-09/P0-10 after P0-02 := item, P0-17 := 123);
    // item -167 gets the link bit on top.
    std::map<int16_t, uint32_t> monitor_items;
    // The position read: P0-49 reads 1 for this many reads after it was set, then 0.
    int position_busy_reads = 2;
    uint16_t position_status = 0;
    int32_t position_p51 = 0, position_p52 = 0;
    // The ordinary tunnel commands (low byte of the command word, high byte 0): the
    // acknowledge pair reads busy this many times, then the result words.
    int tunnel_busy_reads = 1;
    std::map<uint8_t, std::array<uint16_t, 4>> tunnel_results;
    // The protocol model behind the tunnel (not owned); none: the minimal responder. With
    // a model the monitor also follows an item written after P0-17 := 123.
    Encoder_Protocol* protocol = nullptr;
    // When set (not owned), answers the ordinary commands and the acknowledge pair.
    Tunnel_Model* tunnel_model = nullptr;
    // IDF0 reads status 0 this many times after a commit or a load.
    int status_zero_queries = 3;

    // ---- state ----
    bool boot_mode = false;
    int selected_id = -1;
    uint16_t current_page = 0;
    std::vector<std::vector<uint16_t>> pages;   // non-volatile, kPages x kPageWords
    std::vector<uint16_t> ram;                  // the page buffer
    int commits = 0;
    int words_taken = 0;                        // page words the boot loader took into its RAM
    // Told of each page word the boot loader takes (current page, word index), under the
    // drive's lock and before the drive answers.
    std::function<void(int page, int word)> on_word;

    // The encoder's own supply, which a person cuts and restores (the standalone drive's
    // signal) while the drive stays on: without it the link bit reads 0 and the boot
    // loader answers nothing; the cut loses the RAM buffer and the current page, the
    // committed pages stay. The drive keeps its boot mode and its encoder selection.
    bool powered() const { return powered_; }
    void set_power(bool on);

    // ---- faults ----
    // Writes (register, value) the drive takes without answering.
    std::set<std::pair<uint16_t, uint16_t>> silent_writes;
    int wrong_echoes = 0;             // the next n word writes echo another word
    bool wrong_page = false;          // IDF0 reports the page after the current one
    bool never_ready = false;         // IDF0's status never reads 1
    int corrupt_page = -1, corrupt_word = 0;   // that word changes when its page is committed
    // A power cut when the word of the page is written (or, read_back, its pair is read):
    // the drive hangs up, the RAM is lost, committed pages stay, and the drive is out of
    // boot mode when power returns.
    struct Power_Cut {
        int page = -1, word = 0;
        bool read_back = false;
    } power_cut;
    int power_cuts = 0;

private:
    void on_command(Drive_Model& m, uint16_t command);
    void on_write(Drive_Model& m, uint16_t addr, uint16_t value, bool& silent, bool& cut);
    void on_read(Drive_Model& m, uint16_t start, uint16_t count);
    void monitor_refresh(Drive_Model& m);
    void set_results(Drive_Model& m, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3);
    void cut_power();
    void lose_volatile();   // the RAM buffer, the current page and the tunnel's state

    uint8_t station_ = 1;
    int guard_step_ = 0;
    int ack_busy_ = 0;
    int status_zero_ = 0;
    int position_busy_ = 0;
    bool cut_now_ = false;
    bool powered_ = true;
};

// The keys of the shipped encfwtool.ini, for tests that build their drive in code (tests
// give their own where the keys matter).
Encoder_Keys default_encoder_keys();

// The drive's and encoder's keys from an encfwtool.ini ([Encoder_Codes]: the three
// Special_Command_Codes, Boot_Mode_Code, Commit_Key, Load_Key, Page_Switch_Key), as the
// updater reads them, so a drive serves whatever the updater beside it sends. False, with
// `why` naming the file and the key (never a value), when the file cannot be read or a key
// is missing or not a 16-bit number (or, for the special codes, not three of them).
bool load_encoder_keys(const std::filesystem::path& file, Encoder_Keys& out, std::string& why);

} // namespace sim
