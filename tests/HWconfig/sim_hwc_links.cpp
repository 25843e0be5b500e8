// The hardware configuration read from a simulated Kip drive over the TCP links: the whole
// HWC files into the table and their conversion (the conversion's reading of File 2), and
// the module-list upload (the upload's reading, or the whole read and the conversion for a
// drive in the conversion's reading), through the device command layer. The drive's
// request log shows every file-record read that went over the wire.
#include "hwc_test_util.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWC_Device_Reader.h"
#include "HWconfig/HWconfig_Connect.h"
#include "device/DEVICE_CMD.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"

#include <memory>

using namespace hwc_test;

namespace {

constexpr uint8_t kStation = 5;

// How a link reports the drive's refusal of a file-record read (exception 2, illegal
// data address): the Modbus exception code with the error number of the link's exception
// step and no text, or, on the multi-axis Ethernet drive link, which keeps no error number,
// the code and the text of its exception reply.
struct Link_Case {
    const char* name;
    int type;
    int exception = 2;
    int32_t error_number = 0;
    const char* text = "";
};
void PrintTo(const Link_Case& c, std::ostream* os) { *os << c.name; }
const Link_Case kMbtcp{"MBTCP", 5, 2, 7020508};
const Link_Case kMbtcpHllt{"MBTCP_HLLT", 11, 2, 0, "COMM_MBTCP_HLLT::Read_N_RTU() failed! : Exception reply, code 2!"};
const Link_Case kHllt{"HLLT", 10, 2, 5020308};
const Link_Case kHlt{"HLT", 9, 2, 5020308};

using Tcp_Drive = sim::Link_Drive;

class HwcOverTcp : public Hwc_Fixture, public ::testing::WithParamInterface<Link_Case> {
protected:
    void SetUp() override
    {
        Hwc_Fixture::SetUp();
        drive = std::make_unique<Tcp_Drive>(GetParam().type);
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (drive) drive->stop();
        Hwc_Fixture::TearDown();
    }
    // Serves the profile and connects the command layer to the drive.
    void Serve(const sim::Kip_HWC_Profile& p)
    {
        {
            std::lock_guard lk(drive->lock());
            sim::apply_kip_hwc_profile(drive->model(), hwc, p, kStation);
        }
        ASSERT_TRUE(drive->start());
        ASSERT_TRUE(dev.CreateComm(GetParam().type)) << dev.Get_Last_Error();
        dev.Set_Station(kStation);
        ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", drive->port()));
    }
    // The file-record reads the drive took, each checked to be one for our station.
    std::vector<sim::HWC_Read> reads()
    {
        std::vector<sim::HWC_Read> out;
        for (const auto& r : drive->requests()) {
            sim::HWC_Read x{};
            EXPECT_TRUE(sim::hwc_read_of(r.pdu, x)) << "function " << int(r.function);
            EXPECT_EQ(r.station, kStation);
            out.push_back(x);
        }
        return out;
    }
    static std::vector<uint16_t> words_of(const ST_HWC_FILE_TABLE& t)
    {
        std::vector<uint16_t> v;
        for (const auto& r : t.Row_List)
            for (int16_t x : r.Val_Row) v.push_back(static_cast<uint16_t>(x));
        return v;
    }
    static std::vector<int> file_ids(const HWconfig_Worker& w)
    {
        std::vector<int> v;
        for (const auto& t : w.HWC_File_Table) v.push_back(t.FileID);
        return v;
    }

    // The last read failed on the drive's exception reply to `refused`, and on nothing else.
    void Expect_Drive_Refused(const sim::HWC_Read& refused, const std::string& what)
    {
        const Link_Case& link = GetParam();
        EXPECT_EQ(dev.Get_MB_Funt_Err(), link.exception) << what;
        EXPECT_EQ(dev.Get_Comm()->nErr_COM, link.error_number) << what;
        EXPECT_EQ(dev.Get_Last_Error(), link.text) << what;
        const auto r = reads();
        ASSERT_FALSE(r.empty()) << what;
        EXPECT_EQ(r.back(), refused) << what;
    }

    std::unique_ptr<Tcp_Drive> drive;
    sim::Sim_HWC_Files hwc;
    DEVICE_CMD dev;
};

// A drive with a module of each kind, two drive modules (the second is record 1 of
// File 5), a virtual module and information texts.
sim::Kip_HWC_Profile Kip_Profile(sim::HWC_Reading reading)
{
    sim::Kip_HWC_Profile p;
    p.reading = reading;
    p.modules = {{2, 0x200, PM, {{100, 0x201, 0}}},
                 {3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, CM_48, {{200, 0x101, 0}}},
                 {3, 0x400, DM_1, {{3, 0x401, 2}}}};
    p.virtual_modules = {{6, 0, "", {{0, 0x110, -1}}}};
    p.infos = {{1, 0x300, "MB-300"}, {4, 0x401, "motor 3"}};
    return p;
}

TEST_P(HwcOverTcp, ReadsEveryFileAndConvertsIt)
{
    Serve(Kip_Profile(sim::HWC_Reading::Conversion));
    HWC_Device_Reader reader(dev);
    HWconfig_Connect con(reader);
    HWconfig_Worker w;
    ASSERT_TRUE(con.Read_Full_HWC_Content(w)) << con.ErrMsg;

    // Every file word for word, and one read per header row and record at its word offset.
    ASSERT_EQ(w.HWC_File_Table.size(), 10u);
    std::vector<sim::HWC_Read> want;
    for (int n = 1; n <= 10; ++n) {
        const auto& file = hwc.files.at(n);
        EXPECT_EQ(w.HWC_File_Table[size_t(n - 1)].FileID, n);
        EXPECT_EQ(words_of(w.HWC_File_Table[size_t(n - 1)]), file) << "File " << n;
        want.push_back({n, 0, 8});
        const int head = n == 1 ? 8 : 0;
        if (n == 1) want.push_back({1, 8, 8});
        const int count = file[size_t(head) + 1], size = file[size_t(head) + 2];
        for (int j = 0; j < count; ++j) want.push_back({n, head + 8 + size * j, size});
    }
    EXPECT_EQ(reads(), want);

    ASSERT_TRUE(w.Convert_HWC_Table_To_DS()) << w.ErrMsg;
    ASSERT_EQ(w.moduleList.size(), 5u);
    const std::string names[] = {"KPM-P20A", "DMK41A-2", "KCM-KT20A", "DMK40A-1", "VM"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(w.moduleList[i]->modelName, names[i]);
    EXPECT_EQ(w.moduleList[1]->QIPCode, DM_2);
    EXPECT_EQ(w.moduleList[1]->modelBarcode, "MB-300");
    EXPECT_EQ(w.moduleList[1]->unitList[1]->positionCode, 0x302);
    EXPECT_EQ(w.moduleList[1]->unitList[1]->tableID, 1);
    EXPECT_EQ(w.moduleList[3]->slotPositionCode, 3);
    EXPECT_EQ(w.moduleList[3]->unitList[0]->stationID, 3);
    EXPECT_EQ(w.moduleList[3]->unitList[0]->MotorName, "motor 3");
    EXPECT_EQ(w.moduleList[4]->unitList[0]->layoutID, 0x110);
}

// The links whose replies carry a read of 100 words (the HLT link's replies are shorter).
class HwcOverLongReplyLinks : public HwcOverTcp {};

TEST_P(HwcOverLongReplyLinks, UploadsTheModuleListInBatchesOverTheLink)
{
    // Records of 16 words: the seven records make one batch of 112 words, which the
    // command layer asks for in two requests.
    auto p = Kip_Profile(sim::HWC_Reading::Upload);
    p.modules.push_back({4, 0, IOM, {}});
    p.modules.push_back({3, 0, DM_3, {{4, 0, 3}, {5, 0, 4}, {6, 0, 5}}});
    p.modules.push_back({3, 0, DM_44, {{7, 0, 6}, {8, 0, 7}}});
    p.file2_record_words = 16;
    Serve(p);
    HWC_Device_Reader reader(dev);
    HWconfig_Connect con(reader);
    HWconfig_Worker w;
    ASSERT_TRUE(con.UploadModuleList(w)) << con.ErrMsg;

    const auto r = reads();
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(std::vector<sim::HWC_Read>(r.begin(), r.begin() + 4),
              (std::vector<sim::HWC_Read>{{1, 0, 8}, {2, 0, 8}, {2, 8, 100}, {2, 108, 12}}));
    // Then each module's file header and its own record, in File 2 order.
    for (size_t k = 0; k < p.modules.size(); ++k) {
        const int file = p.modules[k].mid + 2;
        ASSERT_GT(r.size(), 5 + 2 * k);
        EXPECT_EQ(r[4 + 2 * k], (sim::HWC_Read{file, 0, 8})) << k;
        EXPECT_EQ(r[5 + 2 * k], (sim::HWC_Read{file, 8 + 32 * int(k), 32})) << k;
    }
    EXPECT_EQ(r.size(), 4 + 2 * p.modules.size());
    EXPECT_EQ(file_ids(w), (std::vector<int>{1, 2, 4, 5, 3, 5, 6, 5, 5}));
    ASSERT_EQ(w.HWC_File_Table[1].Row_List.size(), 15u);

    // Each module found by its code (no two alike), with the station and table id of each unit.
    ASSERT_EQ(w.moduleList.size(), p.modules.size());
    for (const auto& m : p.modules) {
        const Module_Base* got = nullptr;
        for (const auto& x : w.moduleList)
            if (x->QIPCode == m.code) got = x.get();
        ASSERT_NE(got, nullptr) << m.code;
        ASSERT_GE(got->unitList.size(), m.units.size()) << m.code;
        for (size_t u = 0; u < m.units.size(); ++u) {
            EXPECT_EQ(got->unitList[u]->stationID, m.units[u].station) << m.code;
            EXPECT_EQ(got->unitList[u]->tableID, m.units[u].table) << m.code;
        }
    }
}

// The drive in the conversion's reading: the upload sees word 1 of the first File 2 record
// (kind 2) is not its position, reads the files whole and converts them, giving the list
// the device's own read gives.
TEST_P(HwcOverTcp, TheUploadReadsTheConversionsDriveWhole)
{
    Serve(Kip_Profile(sim::HWC_Reading::Conversion));
    HWC_Device_Reader reader(dev);
    HWconfig_Worker read;
    HWconfig_Connect all(reader);
    ASSERT_TRUE(all.Read_Full_HWC_Content(read)) << all.ErrMsg;
    ASSERT_TRUE(read.Convert_HWC_Table_To_DS()) << read.ErrMsg;
    const auto whole = reads();

    HWconfig_Worker w;
    HWconfig_Connect up(reader);
    ASSERT_TRUE(up.UploadModuleList(w)) << up.ErrMsg;
    const auto r = reads();
    ASSERT_GE(r.size(), whole.size() + 3);
    // File 1's first row, File 2's header and its four records in one batch, then the
    // whole read once more.
    EXPECT_EQ(std::vector<sim::HWC_Read>(r.begin() + long(whole.size()), r.begin() + long(whole.size()) + 3),
              (std::vector<sim::HWC_Read>{{1, 0, 8}, {2, 0, 8}, {2, 8, 32}}));
    EXPECT_EQ(std::vector<sim::HWC_Read>(r.begin() + long(whole.size()) + 3, r.end()), whole);
    EXPECT_EQ(file_ids(w), file_ids(read));
    ASSERT_EQ(w.moduleList.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(w.moduleList[i]->QIPCode, read.moduleList[i]->QIPCode) << i;
        EXPECT_EQ(w.moduleList[i]->modelName, read.moduleList[i]->modelName) << i;
    }
    EXPECT_EQ(w.moduleList[3]->unitList[0]->MotorName, "motor 3");
}

// The whole read refuses the upload's drive.
TEST_P(HwcOverTcp, TheWholeReadRefusesTheUploadsDrive)
{
    Serve(Kip_Profile(sim::HWC_Reading::Conversion));
    HWC_Device_Reader reader(dev);
    HWconfig_Worker w;
    // The upload profile's File 1 is its first row only: the whole read stops at File 1's
    // second header row, which the drive refuses.
    {
        std::lock_guard lk(drive->lock());
        hwc.files = sim::kip_hwc_files(Kip_Profile(sim::HWC_Reading::Upload));
    }
    HWconfig_Connect all(reader);
    EXPECT_FALSE(all.Read_Full_HWC_Content(w));
    EXPECT_EQ(all.ErrMsg, "Reading F1 Row2 Failed! << F:1,R:8,Size:8:" + reader.Get_Last_Error());
    Expect_Drive_Refused({1, 8, 8}, "File 1's second header row");
    EXPECT_TRUE(w.HWC_File_Table.empty());
}

TEST_P(HwcOverTcp, RefusedReadsEndWithTheirMessages)
{
    struct Case {
        const char* name;
        sim::HWC_Reading reading;
        std::pair<int, int> fail;
        int words;           // of the refused read
        std::string error;   // the device's text follows where it ends in a separator
        std::vector<int> kept;
        size_t modules;
    } cases[] = {
        {"whole read: second drive module", sim::HWC_Reading::Conversion, {5, 40}, 32,
         "CMD_read_HWC_N() Failed! << F:5,R:40,Size:32", {1, 2, 3, 4}, 0},
        {"whole read: File 1 record", sim::HWC_Reading::Conversion, {1, 24}, 8,
         "Reading F1 Row2+n Failed! << F:1,R:24,Size:8:", {}, 0},
        {"upload: File 2 batch", sim::HWC_Reading::Upload, {2, 8}, 32, "CMD_read_HWC_N() Failed! << F:2,R:8,Size:32:",
         {1}, 0},
        {"upload: third module's record", sim::HWC_Reading::Upload, {3, 72}, 32,
         "CMD_read_HWC_N() Failed! << F:3,R:72,Size:32 :", {1, 2, 4, 5, 3}, 2},
    };
    Serve(Kip_Profile(sim::HWC_Reading::Conversion));
    HWC_Device_Reader reader(dev);
    for (const auto& c : cases) {
        {
            std::lock_guard lk(drive->lock());
            hwc.files = sim::kip_hwc_files(Kip_Profile(c.reading));
            hwc.fail_at = {c.fail};
        }
        HWconfig_Worker w;
        HWconfig_Connect con(reader);
        EXPECT_FALSE(c.reading == sim::HWC_Reading::Conversion ? con.Read_Full_HWC_Content(w)
                                                                : con.UploadModuleList(w))
            << c.name;
        // The device's text follows the messages that end in a separator.
        EXPECT_EQ(con.ErrMsg, c.error.back() == ':' ? c.error + reader.Get_Last_Error() : c.error) << c.name;
        Expect_Drive_Refused({c.fail.first, c.fail.second, c.words}, c.name);
        EXPECT_EQ(file_ids(w), c.kept) << c.name;
        EXPECT_EQ(w.moduleList.size(), c.modules) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, HwcOverTcp,
                         ::testing::Values(kMbtcp, kMbtcpHllt, kHllt, kHlt),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Links, HwcOverLongReplyLinks,
                         ::testing::Values(kMbtcp, kMbtcpHllt, kHllt),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
