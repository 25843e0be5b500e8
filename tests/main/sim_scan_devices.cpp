// The serial-port scans against simulated drives on pseudo-terminals: the probe of one
// port after the other and the search with one thread per port.
#include "main/Scan_Devices.h"

#include "Communication/BASE_COMM.h"
#include "Communication/COMM_FACTORY.h"
#include "Communication/Comm_Settings.h"
#include "Communication/SerialPortInfo.h"
#include "app/ErrMsg.h"
#include "platform/SerialPort.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Refuse_Identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sim::Refuse_Identity;

enum class Usb { None, Drive, Bridge };

struct Port {
    int number;
    std::unique_ptr<sim::Sim_Drive> drive;
    Usb usb;
};

// Simulated drives, each on its own pseudo-terminal under a port number, listed by the
// port enumeration in the order they were added.
class Scan_Rig : public ::testing::Test {
protected:
    ~Scan_Rig() override
    {
        SerialPortInfo::Set_Enumerator({});
        for (auto& p : ports) {
            p.drive->stop();
            platform::unregister_port_path(p.number);
        }
    }

    // A drive at `station` answering the identity `id`, version `ver`, sub-version `sub`.
    sim::Sim_Drive& add(int number, sim::Mode mode, Usb usb, uint8_t station, std::array<uint16_t, 3> id,
                        uint32_t ver = 0x00020001, uint32_t sub = 0x00040003)
    {
        auto d = std::make_unique<sim::Sim_Drive>(mode, station);
        {
            std::lock_guard lk(d->lock());
            auto& m = d->model();
            m.set_reg(station, 0x0300, station);
            for (int i = 0; i < 3; ++i) m.id_words[i] = id[size_t(i)];
            m.set_reg(station, 0x0000, uint16_t(ver & 0xFFFF));
            m.set_reg(station, 0x0001, uint16_t(ver >> 16));
            m.set_reg(station, 0x0500, uint16_t(sub & 0xFFFF));
            m.set_reg(station, 0x0501, uint16_t(sub >> 16));
            m.set_reg(station, 0x0310, 7);
            m.set_reg(station, 0x0308, 9);
        }
        EXPECT_TRUE(d->start());
        platform::register_port_path(number, d->path());
        ports.push_back({number, std::move(d), usb});
        Publish();
        return *ports.back().drive;
    }

    void Publish()
    {
        std::vector<SerialPortInfo::Port_Desc> list;
        for (auto& p : ports) {
            SerialPortInfo::Port_Desc d{p.drive->path(), "port " + std::to_string(p.number), false, 0, 0};
            if (p.usb == Usb::Drive) d = {d.path, "AC Servo", true, Comm_Settings::Drive_USB_VID(), Comm_Settings::Drive_USB_PID()};
            if (p.usb == Usb::Bridge) d = {d.path, "CP210x bridge", true, Comm_Settings::CP210x_VID(), Comm_Settings::CP210x_PID()};
            list.push_back(d);
        }
        SerialPortInfo::Set_Enumerator([list](std::vector<SerialPortInfo::Port_Desc>& out) {
            out = list;
            return true;
        });
    }

    static const SearchedDevice* row_of(const std::vector<SearchedDevice>& rows, int port)
    {
        for (const auto& r : rows)
            if (r.ComInf.nPort == port) return &r;
        return nullptr;
    }

    static size_t count_function(sim::Sim_Drive& d, uint8_t fn)
    {
        auto log = d.requests();
        return size_t(std::count_if(log.begin(), log.end(), [fn](const sim::Logged_Request& r) { return r.function == fn; }));
    }

    static bool read_of(sim::Sim_Drive& d, uint16_t addr)
    {
        for (const auto& r : d.requests())
            if (r.function == 0x03 && r.pdu.size() >= 4 && uint16_t((r.pdu[2] << 8) | r.pdu[3]) == addr) return true;
        return false;
    }

    testsupport::Temp_Dir logs;
    testsupport::Folder_Scope folders{{.log = logs / "Log"}};
    std::vector<Port> ports;
};

DEV_INF identity(int16_t a, int16_t b, int16_t c)
{
    DEV_INF i;
    i.Set_Dev_ID(a, b, c);
    return i;
}

// ---------------- the scan of one port after the other ----------------
TEST_F(Scan_Rig, ScanListsEveryPortWithWhatItsDriveAnswered)
{
    Refuse_Identity refuse;
    add(211, sim::Mode::HCTL, Usb::Drive, 5, {3, 7, 0}, 0x00030002, 0x00010064);
    add(212, sim::Mode::HCT, Usb::Bridge, 9, {3, 5, 2}, 0x00000011, 0x00000022);
    add(213, sim::Mode::HCTL, Usb::None, 1, {3, 7, 0});
    auto& refusing = add(214, sim::Mode::HCTL, Usb::Drive, 6, {3, 7, 0});
    {
        std::lock_guard lk(refusing.lock());
        refusing.model().hook = &refuse;
    }

    SerialPortInfo info;
    std::vector<SearchedDevice> rows;
    ASSERT_TRUE(Scan_Serial_Ports(info, nullptr, rows));
    ASSERT_EQ(rows.size(), 4u);

    struct Case {
        int port, kind, station, baud;
        bool connected;
        DEV_INF id;
        int32_t ver, sub;
        std::string description;
    };
    const Case cases[] = {
        {211, 4, 5, 501, true, identity(3, 7, 0), 0x00030002, 0x00010064, "[COM211] AC Servo"},
        {212, 2, 9, 401, true, identity(3, 5, 2), 0x11, 0x22, "[COM212] CP210x bridge"},
        {213, 0, 255, 0, false, DEV_INF{}, 0, 0, "[COM213] port 213"},
        {214, 4, 255, 501, false, DEV_INF{}, 0, 0, "[COM214] AC Servo"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.port);
        const SearchedDevice& r = rows[i];
        EXPECT_EQ(r.ComInf.nPort, c.port);
        EXPECT_EQ(r.ComInf.nCOMM_Type, c.kind);
        EXPECT_EQ(r.ComInf.nStat, c.station);
        EXPECT_EQ(r.ComInf.nBaud, c.baud);
        EXPECT_EQ(r.ComInf.nPtrl, 6);
        EXPECT_EQ(r.bConnected, c.connected);
        EXPECT_EQ(r.DevInf.Get_Dev01_Code(), c.id.Get_Dev01_Code());
        EXPECT_EQ(r.DevInf.nDev2, c.id.nDev2);
        EXPECT_EQ(r.DevInf.nVer, c.ver);
        EXPECT_EQ(r.DevInf.nSubVer, c.sub);
        EXPECT_EQ(r.strDescription, c.description);
    }
    // The plain port is not spoken to; the scan writes to no drive.
    EXPECT_TRUE(ports[2].drive->requests().empty());
    for (auto& p : ports) {
        std::lock_guard lk(p.drive->lock());
        const uint8_t st = p.drive->model().own_station;
        EXPECT_EQ(p.drive->model().reg(st, 0x0310), 7);
        EXPECT_EQ(p.drive->model().reg(st, 0x0308), 9);
    }
}

TEST_F(Scan_Rig, ScanWithoutPortsListsNothing)
{
    SerialPortInfo::Set_Enumerator([](std::vector<SerialPortInfo::Port_Desc>&) { return true; });
    SerialPortInfo info;
    std::vector<SearchedDevice> rows(2);
    EXPECT_FALSE(Scan_Serial_Ports(info, nullptr, rows));
    EXPECT_TRUE(rows.empty());
    SerialPortInfo::Set_Enumerator([](std::vector<SerialPortInfo::Port_Desc>&) { return false; });
    rows.resize(1);
    EXPECT_FALSE(Scan_Serial_Ports(info, nullptr, rows));
    EXPECT_TRUE(rows.empty());
}

// ---------------- the threaded search ----------------
TEST_F(Scan_Rig, SearchFindsEveryDriveAtOnceAndListsOnlyThem)
{
    Refuse_Identity refuse;
    auto& vel = add(221, sim::Mode::HCTL, Usb::Drive, 5, {3, 7, 0}, 0x00000123, 0x00020001);
    auto& hux = add(222, sim::Mode::HCTL, Usb::Drive, 4, {3, 5, 2}, 0x00000045);
    auto& refusing = add(223, sim::Mode::HCTL, Usb::Drive, 6, {3, 7, 0});
    {
        std::lock_guard lk(refusing.lock());
        refusing.model().hook = &refuse;
    }
    auto& late = add(224, sim::Mode::HCTL, Usb::Drive, 8, {3, 7, 0}, 0x00000067, 0x00000089);
    // P3.000 refused twice: the third attempt reaches the drive.
    late.inject({sim::Fault::Exception, 2, 0, 4});

    std::vector<int> seen;
    const auto rows = Search_Devices_By_Threads({221, 222, 223, 224}, [&](int p) { seen.push_back(p); });
    EXPECT_EQ(seen, (std::vector<int>{221, 222, 223, 224}));
    ASSERT_EQ(rows.size(), 3u);
    struct Case {
        int port, station;
        DEV_INF id;
        int32_t ver, sub;
    };
    const Case cases[] = {
        {221, 5, identity(3, 7, 0), 0x123, 0x00020001},
        {222, 4, identity(3, 5, 2), 0x45, 0},
        {224, 8, identity(3, 7, 0), 0x67, 0x89},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.port);
        const SearchedDevice& r = rows[i];
        EXPECT_EQ(r.ComInf.nPort, c.port);
        EXPECT_EQ(r.ComInf.nStat, c.station);
        EXPECT_EQ(r.ComInf.nCOMM_Type, 4);
        EXPECT_EQ(r.ComInf.nBaud, 501);
        EXPECT_EQ(r.ComInf.nPtrl, 6);
        EXPECT_TRUE(r.bConnected);
        EXPECT_EQ(r.DevInf.Get_Dev01_Code(), c.id.Get_Dev01_Code());
        EXPECT_EQ(r.DevInf.nDev2, c.id.nDev2);
        EXPECT_EQ(r.DevInf.nVer, c.ver);
        EXPECT_EQ(r.DevInf.nSubVer, c.sub);
        EXPECT_TRUE(r.strDescription.empty());
    }
    // Every drive reached has P3.008 and P3.004 cleared.
    for (sim::Sim_Drive* d : {&vel, &hux, &refusing, &late}) {
        std::lock_guard lk(d->lock());
        const uint8_t st = d->model().own_station;
        EXPECT_EQ(d->model().reg(st, 0x0310), 0);
        EXPECT_EQ(d->model().reg(st, 0x0308), 0);
    }
    // The Hux drive's sub-version is not read; the refusing drive is asked once only.
    EXPECT_FALSE(read_of(hux, 0x0500));
    EXPECT_TRUE(read_of(vel, 0x0500));
    EXPECT_EQ(count_function(refusing, 0x67), 1u);
}

TEST_F(Scan_Rig, SearchGetsNoRowForAPortHeldOpen)
{
    auto& held = add(231, sim::Mode::HCTL, Usb::Drive, 5, {3, 7, 0});
    add(232, sim::Mode::HCTL, Usb::Drive, 6, {3, 7, 0});
    COMM_FACTORY factory;
    BASE_COMM* link = factory.Create_Comm(4);
    ASSERT_NE(link, nullptr);
    link->ComInf.nPort = 231;
    ASSERT_TRUE(link->InitCom(231, 501, 6));

    const auto rows = Search_Devices_By_Threads({231, 232}, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ComInf.nPort, 232);
    EXPECT_TRUE(held.requests().empty());
    factory.Free_Comm(link);
}

TEST_F(Scan_Rig, SearchEndedByAnExceptionLeavesNoThreadAndNoPortHeld)
{
    auto& first = add(241, sim::Mode::HCTL, Usb::Drive, 5, {3, 7, 0});
    add(242, sim::Mode::HCTL, Usb::Drive, 6, {3, 7, 0});
    EXPECT_THROW(Search_Devices_By_Threads({241, 242},
                                           [](int p) {
                                               if (p == 242) throw std::runtime_error("re-enumeration failed");
                                           }),
                 std::runtime_error);
    // The thread of the first port has ended and let its port go.
    (void)first;
    COMM_FACTORY factory;
    for (int p : {241, 242}) {
        BASE_COMM* link = factory.Create_Comm(4);
        ASSERT_NE(link, nullptr);
        link->ComInf.nPort = p;
        EXPECT_TRUE(link->InitCom(p, 501, 6)) << p;
        factory.Free_Comm(link);
    }
}

TEST_F(Scan_Rig, SearchWithoutPortsFindsNothing)
{
    EXPECT_TRUE(Search_Devices_By_Threads({}, {}).empty());
}

} // namespace
