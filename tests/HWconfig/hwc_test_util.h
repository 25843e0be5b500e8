// Shared helpers of the hardware-configuration tests: temporary program, user and log
// folders with a test catalogue, a reader of the log records written since a mark, a
// builder of a drive's HWC files in either reading of File 2, and a drive that serves
// prepared files through the reader interface and records every request.
#pragma once
#include "HWconfig/HWC_File_Reader.h"
#include "HWconfig/HWConfig_DS.h"
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace hwc_test {

inline std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(VADOZ_SOURCE_DIR) / "tests" / "fixtures" / "HWconfig" / name;
}

// Program and user folders of their own, the test catalogue beside the "program", and a
// log of its own, for each test.
class Hwc_Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrMsg::EndLog("test");
        platform::AppPaths::set_program_dir(prog.path());
        platform::AppPaths::set_user_dir(user.path());
        ErrMsg::Set_Log_Dir(user / "Log");
        ErrMsg::Log_Trace("test start");   // opened now, so marks count only our records
        Use_Catalogue(testsupport::read_bytes(fixture("HW Module Spec.csv")));
    }
    void TearDown() override
    {
        ErrMsg::EndLog("test");
        ErrMsg::Set_Log_Dir({});
        platform::AppPaths::set_program_dir({});
        platform::AppPaths::set_user_dir({});
    }
    void Use_Catalogue(const std::string& bytes) { testsupport::write_bytes(prog / "Data/HW Module Spec.csv", bytes); }

    // The values of the log's entries, in order.
    std::vector<std::string> log_values() const
    {
        std::vector<std::string> v;
        if (!ErrMsg::Is_Open()) return v;
        std::istringstream in(testsupport::read_bytes(ErrMsg::Log_File_Path()));
        for (std::string l; std::getline(in, l);) {
            auto eq = l.find('=');
            if (!l.empty() && l.front() != '[' && eq != std::string::npos) v.push_back(l.substr(eq + 1));
        }
        return v;
    }
    size_t mark() const { return log_values().size(); }
    std::vector<std::string> log_since(size_t m) const
    {
        auto v = log_values();
        return std::vector<std::string>(v.begin() + static_cast<std::ptrdiff_t>(std::min(m, v.size())), v.end());
    }

    testsupport::Temp_Dir prog, user;
};

// Test catalogue codes (tests/fixtures/HWconfig/HW Module Spec.csv).
inline const std::string CM_48 = "0x0001002000080000";    // KCM-KT20A: 48 DI / 24 DO
inline const std::string CM_KT17R = "0x0001001700040000"; // KCM-KT17R
inline const std::string PM = "0x0002002000000000";       // KPM-P20A
inline const std::string DM_1 = "0x0003004000000000";     // DMK40A-1: 1 axis
inline const std::string DM_2 = "0x0003004100000100";     // DMK41A-2: 2 axes
inline const std::string DM_3 = "0x0003004200000200";     // DMK42A-3: 3 axes
inline const std::string DM_44 = "0x0003004400000100";    // DMK44A-2: 2 axes
inline const std::string IOM = "0x0004001000000000";      // KIOM-16: type text "IO Module"
inline const std::string BM = "0x0005000800000000";       // KBM-08

// The four words of a module code.
inline std::vector<uint16_t> Code_Words(const std::string& code)
{
    std::vector<uint16_t> w;
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint16_t>(std::stoul(code.substr(2 + 4 * i, 4), nullptr, 16)));
    return w;
}

struct Unit_Rec {
    int station, lid, table;
};
struct Module_Rec {
    int mid, lid;
    std::string code;
    std::vector<Unit_Rec> units;
};
struct Info_Rec {
    int type, lid;
    std::string text;
};

using Files = std::map<int, std::vector<uint16_t>>;

inline void Put_Row(std::vector<uint16_t>& f, std::initializer_list<int> words)
{
    std::vector<uint16_t> row(8, 0);
    size_t i = 0;
    for (int w : words) row[i++] = static_cast<uint16_t>(w);
    f.insert(f.end(), row.begin(), row.end());
}

// A drive's HWC files in the reading of the conversion: File 2 record i names the module
// kind (word 1) and layout id (word 2); the k-th module of a kind is record k of File
// kind + 2, whose records are `recWords` words (a module row and up to recWords/8 - 1
// unit rows). File 8 holds the virtual modules, File 10 the information texts; File 9 is
// an empty file.
inline Files Build_Drive(const std::vector<Module_Rec>& mods, const std::vector<Module_Rec>& vms = {},
                         const std::vector<Info_Rec>& infos = {}, int recWords = 32, int file1Records = 2)
{
    Files f;
    const int nFiles = 10;
    auto& f1 = f[1];
    Put_Row(f1, {0, 0, nFiles, 5});
    Put_Row(f1, {2, file1Records, 8});
    for (int i = 0; i < file1Records; ++i) Put_Row(f1, {0x100 + i, i});
    auto& f2 = f[2];
    Put_Row(f2, {3, static_cast<int>(mods.size()), 8});
    for (size_t i = 0; i < mods.size(); ++i) Put_Row(f2, {0, mods[i].mid, mods[i].lid});
    auto module_file = [&](std::vector<uint16_t>& file, const std::vector<const Module_Rec*>& list) {
        Put_Row(file, {3, static_cast<int>(list.size()), recWords});
        for (auto* m : list) {
            std::vector<uint16_t> rec(static_cast<size_t>(recWords), 0);
            if (!m->code.empty()) {
                auto w = Code_Words(m->code);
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
    for (int mid = 1; mid <= 5; ++mid) {
        std::vector<const Module_Rec*> list;
        for (auto& m : mods)
            if (m.mid == mid) list.push_back(&m);
        module_file(f[mid + 2], list);
    }
    std::vector<const Module_Rec*> vlist;
    for (auto& m : vms) vlist.push_back(&m);
    module_file(f[8], vlist);
    Put_Row(f[9], {3, 0, 8});
    auto& f10 = f[10];
    const int len = 8 + 8 * 4;   // up to 64 bytes of text
    Put_Row(f10, {3, static_cast<int>(infos.size()), len, 1});
    for (auto& in : infos) {
        std::vector<uint16_t> rec(static_cast<size_t>(len), 0);
        rec[1] = static_cast<uint16_t>(in.type);
        rec[2] = static_cast<uint16_t>(in.lid);
        rec[3] = static_cast<uint16_t>(in.text.size());
        for (size_t b = 0; b < in.text.size(); ++b) {
            const uint16_t c = static_cast<uint8_t>(in.text[b]);
            rec[8 + b / 2] |= static_cast<uint16_t>(b % 2 == 0 ? c << 8 : c);
        }
        f10.insert(f10.end(), rec.begin(), rec.end());
    }
    return f;
}

// A drive's HWC files in the reading of the module-list upload: File 2 record k holds its
// own position (word 1) and its module file less 2 (word 2); a module file has three
// header records and its record k describes the module at File 2 position k.
struct Upload_Module {
    int file;   // the module file
    std::string code;
    std::vector<std::pair<int, int>> units;   // station, table id
};
inline Files Build_Upload_Drive(const std::vector<Upload_Module>& mods, int f2RecWords = 8, int modRecWords = 32)
{
    Files f;
    Put_Row(f[1], {0, 0, 10, 5});
    auto& f2 = f[2];
    Put_Row(f2, {3, static_cast<int>(mods.size()), f2RecWords});
    for (size_t k = 0; k < mods.size(); ++k) {
        std::vector<uint16_t> rec(static_cast<size_t>(f2RecWords), 0);
        rec[1] = static_cast<uint16_t>(k);
        rec[2] = static_cast<uint16_t>(mods[k].file - 2);
        f2.insert(f2.end(), rec.begin(), rec.end());
    }
    // Each module file holds one record per File 2 position, so position k is record k.
    for (auto& m : mods) {
        auto& file = f[m.file];
        if (!file.empty()) continue;
        Put_Row(file, {3, static_cast<int>(mods.size()), modRecWords});
        for (size_t k = 0; k < mods.size(); ++k) {
            std::vector<uint16_t> rec(static_cast<size_t>(modRecWords), 0);
            const Upload_Module* at = mods[k].file == m.file ? &mods[k] : nullptr;
            if (at) {
                auto w = Code_Words(at->code);
                std::copy(w.begin(), w.end(), rec.begin());
                rec[5] = static_cast<uint16_t>(at->units.size());
                for (size_t u = 0; u < at->units.size(); ++u) {
                    rec[9 + 8 * u] = static_cast<uint16_t>(at->units[u].first);
                    rec[10 + 8 * u] = static_cast<uint16_t>(at->units[u].second);
                }
            }
            file.insert(file.end(), rec.begin(), rec.end());
        }
    }
    return f;
}

// Serves prepared files; a read past a file's end, of a missing file, or at a place set
// to fail, fails with the device text "Illegal data address".
class Fake_Drive : public HWC_File_Reader {
public:
    struct Request {
        int file, offset, count;
        bool operator==(const Request& o) const { return file == o.file && offset == o.offset && count == o.count; }
    };
    explicit Fake_Drive(Files f) : files(std::move(f)) {}

    bool Read_HWC_N(uint16_t file, uint16_t offset, int16_t count, uint16_t* out) override
    {
        if (count < 1) return true;
        requests.push_back({file, offset, count});
        auto it = files.find(file);
        const bool fail = fail_at.count({file, offset}) != 0;
        if (fail || it == files.end() || size_t(offset) + size_t(count) > it->second.size()) {
            last_error = "Illegal data address";
            return false;
        }
        std::copy(it->second.begin() + offset, it->second.begin() + offset + count, out);
        return true;
    }
    std::string Get_Last_Error() const override { return last_error; }

    Files files;
    std::vector<Request> requests;
    std::set<std::pair<int, int>> fail_at;
    std::string last_error;
};

inline std::ostream& operator<<(std::ostream& os, const Fake_Drive::Request& r)
{
    return os << "{F" << r.file << " R" << r.offset << " n" << r.count << "}";
}

} // namespace hwc_test
