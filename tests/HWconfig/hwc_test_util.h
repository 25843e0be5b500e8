// Shared helpers of the hardware-configuration tests: temporary program, user and log
// folders with a test catalogue, a reader of the log records written since a mark, a
// builder of a drive's HWC files in either reading of File 2, and a drive that serves
// prepared files through the reader interface and records every request.
#pragma once
#include "HWconfig/HWC_File_Reader.h"
#include "HWconfig/HWConfig_DS.h"
#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/support/Setting_Scope.h"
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
//
// The folders are set as the fixture is made and put back as it goes, so that members of a
// derived fixture (a device that logs as it is made and freed) log into them too.
class Hwc_Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrMsg::EndLog("test");
        ErrMsg::Log_Trace("test start");   // opened now, so marks count only our records
        Use_Catalogue(testsupport::read_bytes(fixture("HW Module Spec.csv")));
    }
    void TearDown() override {}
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
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = user.path(), .log = user / "Log"}};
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

// The drive's HWC files are built by the simulated drive's builders (tests/sim/Sim_HWC_Files.h).
inline std::vector<uint16_t> Code_Words(const std::string& code) { return sim::hwc_code_words(code); }

using Unit_Rec = sim::HWC_Unit;
using Module_Rec = sim::HWC_Module;
using Info_Rec = sim::HWC_Info;
using Files = sim::HWC_Files;
using Upload_Module = sim::HWC_Upload_Module;

inline void Put_Row(std::vector<uint16_t>& f, std::initializer_list<int> words) { sim::hwc_put_row(f, words); }

// The files in the conversion's reading (File 2 record i: kind and layout id).
inline Files Build_Drive(const std::vector<Module_Rec>& mods, const std::vector<Module_Rec>& vms = {},
                         const std::vector<Info_Rec>& infos = {}, int recWords = 32, int file1Records = 2)
{
    return sim::build_hwc_files(mods, vms, infos, recWords, file1Records);
}

// The files in the upload's reading (File 2 record k: its position and module file less 2).
inline Files Build_Upload_Drive(const std::vector<Upload_Module>& mods, int f2RecWords = 8, int modRecWords = 32)
{
    return sim::build_hwc_upload_files(mods, f2RecWords, modRecWords);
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
