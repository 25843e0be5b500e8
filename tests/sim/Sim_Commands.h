// The drive's side of the device commands, installed on a register model as its hook:
// the command register P2.008 (queries answered in the register, the protected modes
// opened by the configured codes), hidden groups refused until they are opened, the
// monitor selection P0.045 -> P0.044, the data array (one per axis, its size in P5.010)
// with its address register P5.011 and window P5.012/P5.013 that moves on by the values
// each access covers (after the two EEPROM-access codes, an EEPROM address and its
// value), the word at 0x050A (the password state, where a test asks for it),
// the password registers P5.093..P5.097, the PROFINET activation, the parameter file
// handshake P2.001/P2.002 (unless `file_handshake` is off), the mapping parameters P0.025..P0.032 (each presents the
// parameters its target word in P0.035..P0.042 names: the high half from bits 31..16, the
// low from bits 15..0, one parameter in both halves whole), the status monitor registers
// P0.009..P0.013 (each presents the monitor item its selection in P0.017..P0.021 names,
// when the drive has a value for that item), configuration records (0xF0 at
// group * 256 + index), the control command 0x70 (reboot) and the serial settings
// P3.001/P3.002 and the forced-output mode (P2.008 = 406/400 with P4.006, Forced_Outputs).
// While the password protection is on, every write but those of the
// command register and of the password registers is refused. Everything else falls
// through to the plain register model.
//
// The hook runs on the drive's thread under the drive's lock (Sim_Drive::lock()): tests
// read and change its members under that lock while a drive serves.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Forced_Outputs.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace sim {

class Sim_Commands : public Model_Hook {
public:
    // The protected modes of one station.
    struct Station_State {
        bool hidden_open = false;
        bool pm_open = false;
        bool private_on = false;
        bool pr_write = false;
        int32_t last_code = 0;     // last value written to P2.008
        int32_t monitor_sel = 0;   // P0.045
        int32_t da_index = 0;      // the data-array place of the window (axis 0)
        int32_t da_axis_index[8] = {};   // the same for axes 1.. (entry 0 unused)
        int32_t file_cmd = 0;      // the file command under way (P2.001)
        size_t file_pos = 0;       // its place in file_statuses
        int burn_wait = 0;         // busy reads of P2.008 left in the statement store
        bool eeprom_mode = false;  // the two EEPROM-access codes came in order
        int32_t eeprom_addr = 0;   // the EEPROM address P5.011 selected in that mode
    };

    // ---- how the drive answers ----
    bool lock_hidden = true;             // hidden groups refused (exception 2) until opened
    int32_t function_bits = 0x000C;      // query 1: bit 2 reboot, bit 3 DI hardware levels
    int32_t pw_version = 2;              // query 6 answers pw_version << 8
    // While set, writes (0x06, 0x10) that touch any register but P2.008 and P5.093..P5.097
    // are refused with kProtectedException and not applied.
    bool pw_protected = false;
    static constexpr uint8_t kProtectedException = 4;
    int32_t password = 0;
    int32_t alias_length = 0;            // query 329
    int32_t alias_support = 1;           // query 333
    int32_t profinet_answer = 0;         // P2.008 after 331 (0: accepted)
    uint16_t reboot_answer = 1;          // control command 1 (1: accepted)
    int32_t set_pw_error = 5;            // P5.097 after a refused set
    int32_t clear_pw_error = 6;          // P5.097 after a refused clear
    std::map<int32_t, int32_t> monitor;  // monitor item -> value (P0.044)
    // Per station: monitor item -> value, taken before `monitor` (-226, -181, -164 ...).
    std::map<uint8_t, std::map<int32_t, int32_t>> station_monitor;
    // Per station and axis (the top three address bits): monitor item -> value, taken
    // before the two maps above.
    std::map<std::pair<uint8_t, int>, std::map<int32_t, int32_t>> axis_monitor;
    // The drive has no plain monitor read (older Tav firmware): a write of the monitor
    // selection P0.045 is refused (exception 2); the status registers still serve.
    bool monitor_select_only = false;
    // After an accepted reboot request the drive drops its link (the pseudo-terminal
    // hung up, the TCP connection closed) once the reply is out.
    bool reboot_drops_link = false;
    // The Ethernet communication card (Quarn family): a write of 1 to P3.064 puts P3.049 to
    // P3.061 and P3.067 to P3.069 back to the card's factory values (Card_Factory) and
    // P3.064 back to 0.
    bool card_reset = false;
    static const std::vector<std::pair<int, int32_t>>& Card_Factory();
    std::map<int32_t, int32_t> query_answers;    // a query code's answer in place of the above
    std::map<int32_t, int32_t> group_capacity;   // group -> count (H2.003 / P7.003 after the selector)
    // Where the drive answers a group's capacity behind its selector: a first-generation
    // drive in P7.003 after P7.002, a later one in H2.003 after H2.002; on each the other
    // pair is an ordinary parameter that reads what its registers hold. A test's drive that
    // names no generation answers both.
    enum class Capacity_Window { Both, H2, P7 };
    Capacity_Window capacity_window = Capacity_Window::Both;
    std::vector<int32_t> data_array = std::vector<int32_t>(64, 0);   // axis 0
    // The data arrays of the further axes of a Vez drive (axis in the address, axis x 8192).
    std::map<int, std::vector<int32_t>> axis_data_arrays;
    // Window faults: the k-th access of the window (1-based, counted over all axes and
    // stations) is answered with exception 4 and not applied; 0: none.
    int window_fault_at = 0;
    // While set, an access of the window past the end of its array (or before its
    // start) is answered with exception 2; otherwise it reads 0 and a write is dropped.
    bool window_bounds_checked = false;
    // The EEPROM mode of a station: the first EEPROM-access code, then the second
    // (DEVICE_CMD_Settings::Eeprom_Codes) written to P2.008 open it; any other code
    // closes it. While open, a write of P5.011 selects an EEPROM address instead of a
    // place of the data array, and a read of P5.012 answers that address's 32-bit
    // value (low word first) without moving on; an address of the drive's block missing
    // from the image reads 0xFFFFFFFF, as an erased cell does. A read of a refused address,
    // or of one outside the block, is answered with exception 2. Outside the mode
    // P5.011/P5.012 stay the data-array window.
    std::map<int32_t, int32_t> eeprom;   // EEPROM address -> value
    std::vector<int32_t> eeprom_refused;
    // The drive's EEPROM block, [eeprom_first, eeprom_first + eeprom_size): the family's, as
    // apply_profile puts it (size 0: the family has none, every address is refused);
    // a negative size bounds nothing.
    int32_t eeprom_first = 0;
    int32_t eeprom_size = -1;
    int eeprom_reads = 0;                // reads of P5.012 served in the mode
    // Puts a packed image (value k at address first + k) into `eeprom`.
    void set_eeprom_image(int32_t first, const std::vector<int32_t>& values);
    // The same from the first address of the drive's block.
    void set_eeprom_image(const std::vector<int32_t>& values) { set_eeprom_image(eeprom_first, values); }
    // Whether a read of this EEPROM address is refused.
    bool eeprom_address_refused(int32_t addr) const;
    // Configuration reads (0xF0) of these group * 256 + index addresses are refused.
    std::vector<uint16_t> cfg_refused;
    // The data-array burn (Burn, then Data_Array in P2.008): reads of P2.008 before it
    // answers 999; -1: it never does.
    int array_burn_polls = 0;
    // While set, P5.010 answers the size of the axis's data array (low word, high word 0);
    // otherwise it is a plain register, as the tests of the array-size query use it.
    bool array_size_in_p5_010 = false;
    // While set, the word at 0x050A (P5.005's low register) answers the password state:
    // pw_state_word while the protection is off, 0 while it is on. Otherwise P5.005 is a
    // plain parameter, as the parameter editor's tests read it.
    bool pw_state_in_p5_005 = false;
    uint16_t pw_state_word = 0x00FF;
    std::map<uint16_t, std::vector<uint16_t>> cfg;   // group * 256 + index -> 16 words
    // P2.001 and P2.002 are the parameter file handshake, as on the Kip family's control
    // module; false: plain parameters, as on the single-axis drives (install_param_table).
    bool file_handshake = true;
    // The station whose P2.001/P2.002 are the handshake (a Kip's control module, 200): the
    // drive modules' own P2.001 and P2.002 are parameters. -1: every station's.
    int file_handshake_station = -1;
    bool handshake_at(uint8_t st) const
    {
        return file_handshake && (file_handshake_station < 0 || file_handshake_station == st);
    }
    // The status (bits 16..23) of each poll of P2.002 after a file command; the last
    // repeats. The low 16 bits repeat the command unless file_echo is 0 or more.
    std::vector<int32_t> file_statuses{0x050000};
    int32_t file_echo = -1;
    // Reads of P2.008 that still find the PR statement store busy (0) before it answers
    // 999; 0: done at once.
    int burn_busy_polls = 0;

    // A capture that completes, armed by a test: after `after_reads` reads of its set-up
    // word (P5.039 for the first capture, P5.110 for the second) the drive writes `values`
    // (0 past their end) into its run of the data array (from P5.036 / P5.107, P5.038 /
    // P5.109 values) and clears bit 0 of the word. -1: not armed.
    struct Capture_Script {
        int after_reads = -1;
        std::vector<int32_t> values;
    };
    Capture_Script capture1, capture2;

    // ---- what the drive saw ----
    std::vector<int32_t> cmd_writes;                   // every value written to P2.008
    std::vector<int32_t> control_writes;               // every value written to P5.001
    std::vector<std::pair<int, int32_t>> serial_writes;   // (1: P3.001, 2: P3.002), value
    int abs_home_resets = 0;
    int pr_burns = 0;
    int data_array_burns = 0;
    int file_rewrites = 0;
    int reboots = 0;
    int card_resets = 0;
    int32_t active_ip = 0;                             // the last accepted P9.053
    std::map<uint8_t, Station_State> stations;
    int window_accesses = 0;                           // accesses of P5.012/P5.013
    Forced_Outputs forced_outputs;                     // P4.009 under P4.006 in the mode

    // The data array of an axis and its place of the window at a station.
    std::vector<int32_t>& array_of(int axis);
    int32_t& window_index(uint8_t st, int axis);

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

    // Whether a register of the station is refused at present.
    bool refused(uint8_t st, uint16_t addr);
    // Whether the protection refuses a write of n registers from start.
    bool write_refused(uint16_t start, uint16_t n) const;

private:
    uint16_t read_word(Drive_Model& m, uint8_t st, uint16_t addr);
    // The drive's value of a monitor item on an axis; false (0) when it has none.
    bool monitor_value(uint8_t st, int axis, int32_t item, int32_t& v) const;
    void after_read(Drive_Model& m, uint8_t st, uint16_t start, uint16_t n);
    void after_write(Drive_Model& m, uint8_t st, uint16_t start, uint16_t n);
    void on_param(Drive_Model& m, uint8_t st, uint16_t addr, int32_t v);
    int32_t file_answer(uint8_t st);
    // The window values (P5.012 one, P5.013 the next) a request of n registers from start
    // covers; 0 when it does not touch the window.
    static int window_values(uint16_t start, uint16_t n);
    // The exception a window access gets (0: served).
    uint8_t window_check(uint8_t st, uint16_t start, uint16_t n);
    // Whether a request of n registers from start touches P5.012 while the station is in
    // its EEPROM mode.
    bool eeprom_window(uint8_t st, uint16_t start, uint16_t n);
};

} // namespace sim
