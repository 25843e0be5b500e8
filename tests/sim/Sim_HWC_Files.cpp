/*
 * Builds word-by-word images of the HWC files and answers file-record requests out of them. A
 * profile goes through kip_hwc_files, which picks one of the two builders by its reading; the
 * resulting map is stored in the hook's files member, and answer cuts the requested words out of
 * it. Both builders lay a file out as header rows of eight words followed by records of fixed
 * length, so a reader finds record k by arithmetic alone. Installing a profile replaces the map
 * and makes the hook the model's first one.
 */
#include "tests/sim/Sim_HWC_Files.h"

#include "tests/sim/Sim_Profiles.h"

#include <algorithm>

namespace sim {

// Skips the two prefix characters and reads four groups of four digits: "0x0102030405060708" gives
// 0x0102, 0x0304, 0x0506, 0x0708. The code must have its full length, as nothing here checks it.
std::vector<uint16_t> hwc_code_words(const std::string& code)
{
    std::vector<uint16_t> w;
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint16_t>(std::stoul(code.substr(2 + 4 * i, 4), nullptr, 16)));
    return w;
}

// At most eight words may be given, since row is indexed without a check. Values keep their low 16
// bits.
void hwc_put_row(std::vector<uint16_t>& f, std::initializer_list<int> words)
{
    std::vector<uint16_t> row(8, 0);
    size_t i = 0;
    for (int w : words) row[i++] = static_cast<uint16_t>(w);
    f.insert(f.end(), row.begin(), row.end());
}

HWC_Files build_hwc_files(const std::vector<HWC_Module>& mods, const std::vector<HWC_Module>& vms,
                          const std::vector<HWC_Info>& infos, int recWords, int file1Records)
{
    HWC_Files f;
    const int nFiles = 10;
    auto& f1 = f[1];
    // The file's first row; its third word is the number of files.
    hwc_put_row(f1, {0, 0, nFiles, 5});
    hwc_put_row(f1, {2, file1Records, 8});
    for (int i = 0; i < file1Records; ++i) hwc_put_row(f1, {0x100 + i, i});
    auto& f2 = f[2];
    // Header rows give the record count in word 1 and the record length in words in word 2. With
    // two modules File 2 is 8 + 2 * 8 = 24 words long.
    hwc_put_row(f2, {3, static_cast<int>(mods.size()), 8});
    for (const auto& m : mods) hwc_put_row(f2, {0, m.mid, m.lid});
    // Writes one header row and then a record per listed module. Row 0 of a record is the module
    // and row u + 1 its unit u, so a record of 32 words has room for three units; recWords must
    // leave a row for each unit of the largest module.
    auto module_file = [&](std::vector<uint16_t>& file, const std::vector<const HWC_Module*>& list) {
        hwc_put_row(file, {3, static_cast<int>(list.size()), recWords});
        for (auto* m : list) {
            std::vector<uint16_t> rec(static_cast<size_t>(recWords), 0);
            // Virtual modules have no code; their first four words stay zero, and hwc_code_words
            // is not called on an empty string.
            if (!m->code.empty()) {
                auto w = hwc_code_words(m->code);
                std::copy(w.begin(), w.end(), rec.begin());
            }
            rec[5] = static_cast<uint16_t>(m->units.size());
            for (size_t u = 0; u < m->units.size(); ++u) {
                rec[8 * (u + 1) + 1] = static_cast<uint16_t>(m->units[u].station);
                rec[8 * (u + 1) + 2] = static_cast<uint16_t>(m->units[u].lid);
                rec[8 * (u + 1) + 3] = static_cast<uint16_t>(m->units[u].table);
            }
            file.insert(file.end(), rec.begin(), rec.end());
        }
    };
    // Kinds 1 to 5 go to Files 3 to 7, keeping the order of mods. A kind without modules still
    // gets its file, with a header that counts zero records.
    for (int mid = 1; mid <= 5; ++mid) {
        std::vector<const HWC_Module*> list;
        for (const auto& m : mods)
            if (m.mid == mid) list.push_back(&m);
        module_file(f[mid + 2], list);
    }
    std::vector<const HWC_Module*> vlist;
    for (const auto& m : vms) vlist.push_back(&m);
    module_file(f[8], vlist);
    hwc_put_row(f[9], {3, 0, 8});
    auto& f10 = f[10];
    // Eight leading words and 32 words of text make 40 words a record; a longer text would run
    // past the record's end.
    const int len = 8 + 8 * 4;   // up to 64 bytes of text
    hwc_put_row(f10, {3, static_cast<int>(infos.size()), len, 1});
    for (const auto& in : infos) {
        std::vector<uint16_t> rec(static_cast<size_t>(len), 0);
        rec[1] = static_cast<uint16_t>(in.type);
        rec[2] = static_cast<uint16_t>(in.lid);
        rec[3] = static_cast<uint16_t>(in.text.size());
        for (size_t b = 0; b < in.text.size(); ++b) {
            // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended into the
            // other half of the word.
            const uint16_t c = static_cast<uint8_t>(in.text[b]);
            // Two characters share a word, the first in the high byte: "ABC" becomes 0x4142,
            // 0x4300, and word 3 holds the length 3.
            rec[8 + b / 2] |= static_cast<uint16_t>(b % 2 == 0 ? c << 8 : c);
        }
        f10.insert(f10.end(), rec.begin(), rec.end());
    }
    return f;
}

HWC_Files build_hwc_upload_files(const std::vector<HWC_Upload_Module>& mods, int f2RecWords, int modRecWords)
{
    HWC_Files f;
    hwc_put_row(f[1], {0, 0, 10, 5});
    auto& f2 = f[2];
    hwc_put_row(f2, {3, static_cast<int>(mods.size()), f2RecWords});
    for (size_t k = 0; k < mods.size(); ++k) {
        std::vector<uint16_t> rec(static_cast<size_t>(f2RecWords), 0);
        rec[1] = static_cast<uint16_t>(k);
        rec[2] = static_cast<uint16_t>(mods[k].file - 2);
        f2.insert(f2.end(), rec.begin(), rec.end());
    }
    // Each module file holds one record per File 2 position, so position k is record k.
    for (const auto& m : mods) {
        auto& file = f[m.file];
        // Modules may share a file. The first one met writes the records for all positions, so
        // later ones must not append them again.
        if (!file.empty()) continue;
        hwc_put_row(file, {3, static_cast<int>(mods.size()), modRecWords});
        for (size_t k = 0; k < mods.size(); ++k) {
            std::vector<uint16_t> rec(static_cast<size_t>(modRecWords), 0);
            // Positions that belong to another file keep a record of zeros, which holds record k
            // at position k. For modules in files 3, 5 and 3, file 3 has records 0 and 2 filled
            // and record 1 blank.
            if (mods[k].file == m.file) {
                const auto& at = mods[k];
                auto w = hwc_code_words(at.code);
                std::copy(w.begin(), w.end(), rec.begin());
                rec[5] = static_cast<uint16_t>(at.units.size());
                for (size_t u = 0; u < at.units.size(); ++u) {
                    // Unit 0 lands in words 9 and 10, unit 1 in words 17 and 18.
                    rec[9 + 8 * u] = static_cast<uint16_t>(at.units[u].first);
                    rec[10 + 8 * u] = static_cast<uint16_t>(at.units[u].second);
                }
            }
            file.insert(file.end(), rec.begin(), rec.end());
        }
    }
    return f;
}

HWC_Files kip_hwc_files(const Kip_HWC_Profile& p)
{
    if (p.reading == HWC_Reading::Conversion)
        return build_hwc_files(p.modules, p.virtual_modules, p.infos, p.module_record_words);
    // The upload reading has no place for layout ids, virtual modules or information texts, so
    // they are dropped here.
    std::vector<HWC_Upload_Module> up;
    for (const auto& m : p.modules) {
        HWC_Upload_Module u{m.mid + 2, m.code, {}};
        for (const auto& x : m.units) u.units.emplace_back(x.station, x.table);
        up.push_back(std::move(u));
    }
    return build_hwc_upload_files(up, p.file2_record_words, p.module_record_words);
}

namespace {
uint16_t get16(const std::vector<uint8_t>& q, size_t i) { return uint16_t(q[i] << 8 | q[i + 1]); }
} // namespace

// Checks just the length and the function code; the byte count and reference type are left to the
// caller. On false, out is unchanged.
bool hwc_read_of(const std::vector<uint8_t>& q, HWC_Read& out)
{
    if (q.size() < 10 || q[1] != 0x14) return false;
    out = {get16(q, 4), get16(q, 6), get16(q, 8)};
    return true;
}

bool Sim_HWC_Files::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& ans)
{
    // Without a next hook the result is false, which leaves the request to the model itself.
    if (q.size() < 2 || q[1] != 0x14) return next && next->answer(m, q, ans);
    const uint8_t me = q[0] == 255 ? m.own_station : q[0];
    // One sub-request of reference type 6: byte count 7, type, file, record, count.
    if (q.size() < 10 || q[2] != 7 || q[3] != 6) {
        ans = Drive_Model::exception_for(me, 0x14, 3);
        return true;
    }
    HWC_Read r{};
    hwc_read_of(q, r);
    // The limit also keeps the byte counts of the answer within one byte: 120 words give 2 * 120 +
    // 2 = 242.
    if (r.count == 0 || r.count > 120) {
        ans = Drive_Model::exception_for(me, 0x14, 3);
        return true;
    }
    auto f = files.find(r.file);
    // A read may end exactly at the file's end: of 24 words, record 16 with count 8 is served and
    // record 17 with count 8 is refused. A fail_at entry matches only a read that starts at its
    // record, not one that runs across it.
    if (f == files.end() || size_t(r.record) + size_t(r.count) > f->second.size() || fail_at.count({r.file, r.record})) {
        ans = Drive_Model::exception_for(me, 0x14, 2);
        return true;
    }
    // Two nested lengths: for two words the inner one is 5 (type byte and four data bytes) and the
    // outer one 6, as it counts the inner length byte too.
    ans = {me, 0x14, uint8_t(2 * r.count + 2), uint8_t(2 * r.count + 1), 6};
    for (int i = 0; i < r.count; ++i) {
        const uint16_t w = f->second[size_t(r.record + i)];
        ans.push_back(uint8_t(w >> 8));
        ans.push_back(uint8_t(w));
    }
    return true;
}

void apply_kip_hwc_profile(Drive_Model& m, Sim_HWC_Files& hwc, const Kip_HWC_Profile& p, uint8_t station)
{
    apply_profile(m, Profile::Kip, station);
    hwc.files = kip_hwc_files(p);
    // The model keeps a bare pointer, so hwc must outlive its use by m. hwc.next is left as it
    // was.
    m.hook = &hwc;
}

} // namespace sim
