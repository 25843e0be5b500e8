// The HWC files of a simulated modular drive: builders of the files word by word in either
// reading of File 2, and a hook that serves them through the file-record request (0x14),
// a record number counting words from the start of a file.
//
// The two readings cannot both match one drive, so a Kip drive takes one of two profiles:
//   Conversion: File 2 record i names the module kind (word 1) and layout id (word 2); the
//               k-th module of a kind is record k of File kind + 2; unit rows carry station,
//               layout id and table id in words 1, 2 and 3; File 8 holds the virtual
//               modules, File 10 the information texts.
//   Upload:     File 2 record k holds its own position (word 1) and its module file less 2
//               (word 2); a module file has three header records and its record k
//               describes the module at File 2 position k; unit rows carry station and
//               table id in words 1 and 2.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// File number -> the file's words.
using HWC_Files = std::map<int, std::vector<uint16_t>>;

struct HWC_Unit {
    int station, lid, table;
};
struct HWC_Module {
    int mid, lid;
    std::string code;   // "0x" and sixteen hexadecimal digits; empty: no code (virtual modules)
    std::vector<HWC_Unit> units;
};
struct HWC_Info {
    int type, lid;
    std::string text;
};
struct HWC_Upload_Module {
    int file;   // the module file
    std::string code;
    std::vector<std::pair<int, int>> units;   // station, table id
};

// The four words of a module code.
std::vector<uint16_t> hwc_code_words(const std::string& code);
// Appends one row of eight words, the given ones first and zeros after them.
void hwc_put_row(std::vector<uint16_t>& file, std::initializer_list<int> words);

// The files in the conversion's reading; module records are recWords words (a module row
// and up to recWords/8 - 1 unit rows), File 9 is an empty file.
HWC_Files build_hwc_files(const std::vector<HWC_Module>& mods, const std::vector<HWC_Module>& vms = {},
                          const std::vector<HWC_Info>& infos = {}, int recWords = 32, int file1Records = 2);
// The files in the upload's reading.
HWC_Files build_hwc_upload_files(const std::vector<HWC_Upload_Module>& mods, int f2RecWords = 8,
                                 int modRecWords = 32);

enum class HWC_Reading { Conversion, Upload };

// A Kip drive's module list, served in one reading.
struct Kip_HWC_Profile {
    HWC_Reading reading = HWC_Reading::Conversion;
    std::vector<HWC_Module> modules;   // in slot order
    std::vector<HWC_Module> virtual_modules;   // conversion reading only
    std::vector<HWC_Info> infos;               // conversion reading only
    int module_record_words = 32;
    int file2_record_words = 8;                // upload reading only
};
// The files of a profile. In the upload reading a module's file is its kind + 2 and a
// unit row carries its table id in word 2.
HWC_Files kip_hwc_files(const Kip_HWC_Profile& p);

// One file-record read as the drive took it.
struct HWC_Read {
    int file, record, count;
    bool operator==(const HWC_Read& o) const { return file == o.file && record == o.record && count == o.count; }
};
// The file-record read of a request PDU (station, 0x14, ...); false for any other request.
bool hwc_read_of(const std::vector<uint8_t>& pdu, HWC_Read& out);

// Serves the HWC files on the file-record request; any other request goes to `next`
// (the drive's command functions) or the plain register model. A read of a missing file,
// past a file's end, or at a place set to fail gets exception 2. Runs on the drive's
// thread under the drive's lock.
class Sim_HWC_Files : public Model_Hook {
public:
    explicit Sim_HWC_Files(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    HWC_Files files;
    Model_Hook* next;                            // not owned
    std::set<std::pair<int, int>> fail_at;       // (file, record) refused

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;
};

// The Kip identity at `station` and the profile's files on `hwc`, installed as the
// model's hook.
void apply_kip_hwc_profile(Drive_Model& m, Sim_HWC_Files& hwc, const Kip_HWC_Profile& p, uint8_t station);

} // namespace sim
