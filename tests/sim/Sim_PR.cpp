#include "tests/sim/Sim_PR.h"

#include "tests/sim/Sim_Profiles.h"

namespace sim {

void put_statement_image(Drive_Model& m, uint16_t count, const std::vector<uint16_t>& words)
{
    auto& area = m.blocks[PR_Image_Area];
    area[0] = count;
    for (size_t i = 0; i < words.size(); ++i) area[uint16_t(i + 1)] = words[i];
}

std::vector<uint16_t> statement_memory(const Drive_Model& m, size_t n)
{
    std::vector<uint16_t> out(n, 0);
    auto area = m.blocks.find(PR_Image_Area);
    if (area == m.blocks.end()) return out;
    for (size_t i = 0; i < n; ++i) {
        auto w = area->second.find(uint16_t(i));
        if (w != area->second.end()) out[i] = w->second;
    }
    return out;
}

void put_statement_info(Drive_Model& m, uint16_t data_base, uint16_t user_base)
{
    m.blocks[PR_Info_Area][0] = data_base;
    m.blocks[PR_Info_Area][1] = user_base;
}

std::vector<uint16_t> file_table_words(const std::vector<File_Entry>& entries)
{
    std::vector<uint8_t> bytes(File_Table_Words * 2, 0);
    for (size_t e = 0; e < entries.size() && e < 4; ++e) {
        uint8_t* p = bytes.data() + e * 28;
        for (size_t i = 0; i < entries[e].name.size() && i < 24; ++i) p[i] = uint8_t(entries[e].name[i]);
        for (int i = 0; i < 4; ++i) p[24 + i] = uint8_t(entries[e].in_use >> (8 * i));
    }
    std::vector<uint16_t> words(File_Table_Words);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return words;
}

void put_file_table(Drive_Model& m, const std::vector<File_Entry>& entries)
{
    const auto words = file_table_words(entries);
    for (size_t i = 0; i < words.size(); ++i) m.blocks[File_Table_Area][uint16_t(File_Table_Addr + i)] = words[i];
}

void pr_path_param(int path, int& group, int& index)
{
    group = path < 50 ? 6 : 7;
    index = path < 50 ? 2 * path : 2 * path - 100;
}

void set_pr_path(Drive_Model& m, uint8_t st, int path, int32_t first, int32_t second)
{
    int g = 0, i = 0;
    pr_path_param(path, g, i);
    set_axis_param(m, st, 0, g, i, first);
    set_axis_param(m, st, 0, g, i + 1, second);
}

int32_t pr_path_word(const Drive_Model& m, uint8_t st, int path, int word)
{
    int g = 0, i = 0;
    pr_path_param(path, g, i);
    return axis_param(m, st, 0, g, i + word);
}

bool Sim_PR_Faults::answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans)
{
    if (req.size() >= 2 && (req[1] == 0xF5 || req[1] == 0xF6)) {
        ++block_requests;
        if (fail_at > 0 && block_requests == fail_at) {
            ans = Drive_Model::exception_for(req[0] == 255 ? m.own_station : req[0], req[1], code);
            return true;
        }
    }
    return next && next->answer(m, req, ans);
}

} // namespace sim
