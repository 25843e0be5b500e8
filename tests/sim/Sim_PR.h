// The drive's PR statement memory as tests set it up: the statement image (area 0x6E,
// word 0 its length counting itself), the statement information (area 0x72: data-array
// and user-array base addresses), the file table (area 0x80 from 0x5866: four entries of
// a 24-byte name and a 32-bit in-use word, bytes low first in each word) and the PR path
// parameters (path n in P6.(2n), P6.(2n + 1) below 50, in P7.(2n - 100), P7.(2n - 99)
// from 50 on). Sim_PR_Faults fails a chosen block request.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

constexpr uint8_t PR_Image_Area = 0x6E;
constexpr uint8_t PR_Info_Area = 0x72;
constexpr uint8_t File_Table_Area = 0x80;
constexpr uint16_t File_Table_Addr = 0x5866;
constexpr int File_Table_Words = 57;

// Word 0 of the image is `count` (which need not match the words given); the words
// follow from address 1.
void put_statement_image(Drive_Model& m, uint16_t count, const std::vector<uint16_t>& words);
// Words 0 .. n - 1 of the statement memory (0 where nothing was written).
std::vector<uint16_t> statement_memory(const Drive_Model& m, size_t n);
void put_statement_info(Drive_Model& m, uint16_t data_base, uint16_t user_base);

struct File_Entry {
    std::string name;   // at most 24 bytes (a shorter one ends with a zero byte)
    uint32_t in_use = 1;
};
// The 57 words of a table of at most four entries (missing entries are zero).
std::vector<uint16_t> file_table_words(const std::vector<File_Entry>& entries);
void put_file_table(Drive_Model& m, const std::vector<File_Entry>& entries);

// The group and index of the first parameter of PR path n (1 to 99).
void pr_path_param(int path, int& group, int& index);
// Both parameters of path n at the station (axis 0).
void set_pr_path(Drive_Model& m, uint8_t st, int path, int32_t first, int32_t second);
int32_t pr_path_word(const Drive_Model& m, uint8_t st, int path, int word);

// Answers the chosen block request (0xF5 or 0xF6) with an exception; every other request
// goes on to the next hook. Change its members under the drive's lock while it serves.
class Sim_PR_Faults : public Model_Hook {
public:
    explicit Sim_PR_Faults(Model_Hook* next_hook = nullptr) : next(next_hook) {}

    // The n-th block request from now on (1: the next one) fails; 0 or less: none.
    void fail_block(int n) { fail_at = n > 0 ? block_requests + n : 0; }

    Model_Hook* next;           // not owned
    int block_requests = 0;     // block requests taken so far
    int fail_at = 0;            // the count of the request that fails (0: none)
    uint8_t code = 4;           // the exception code (4: the drive could not do it)

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;
};

} // namespace sim
