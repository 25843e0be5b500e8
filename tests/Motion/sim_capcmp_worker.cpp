// The capture/compare worker against the simulated drive over Modbus RTU on a
// pseudo-terminal: the value-array loop's requests, the data array's reads and writes by
// the drive's size, the whole load with and without the second capture, password
// protection and E-CAM, the burn refused while the servo is on, refused window accesses
// and start addresses.
#include "Motion/Capcmp_ds.h"
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

inline ::testing::Environment* const env = testsupport::program_folders_environment("motion_sim_capcmp");
constexpr int kPort = 965;
// Each parameter takes two 16-bit registers, so P5-11 lies at 0x0516 and P5-12 at 0x0518.
constexpr int P5(int index) { return 0x0500 + 2 * index; }

// One register request as the drive received it. Its words field counts 16-bit registers: 2 is one
// 32-bit value, 4 is a pair.
struct Req {
    int fc;
    int reg;
    int words;
    bool operator==(const Req&) const = default;
};
// Lets a failed comparison print the requests readably. The stream is set back to decimal after
// the register, or the word count would come out in hex too.
std::ostream& operator<<(std::ostream& o, const Req& r)
{
    return o << "{fc " << r.fc << " reg 0x" << std::hex << r.reg << std::dec << " words " << r.words << "}";
}

class CapCmpWorker : public ::testing::Test {
protected:
    // Builds the link from the drive's end upwards: the hook and the profile are in place before
    // the drive starts, and the port number is mapped to the pseudo-terminal's path before InitCom
    // opens it.
    void SetUp() override
    {
        drive.model().hook = &cmds;
        // P5-10 answers with the size of data_array, so a test changes the drive's array size just
        // by assigning another vector.
        cmds.array_size_in_p5_010 = true;
        cmds.window_bounds_checked = true;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.SW_CAPCMP_NODE = 7;
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
    }
    // Takes the link down in the reverse order: the device lets go of the port while the drive
    // still runs, then the drive stops and the port number is freed for the next test.
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Runs f on the drive's state with the drive's lock held, so a test neither sees nor makes a
    // half-finished change while the drive is answering a request.
    template <class F>
    void with(F f)
    {
        std::lock_guard lk(drive.lock());
        f(drive.model(), cmds);
    }
    // Sets a parameter of axis 0 in the drive's model directly. Nothing goes over the line, so it
    // doesn't show up in requests().
    void para(int group, int index, int32_t v)
    {
        with([&](sim::Drive_Model& m, sim::Sim_Commands&) { sim::set_axis_param(m, 1, 0, group, index, v); });
    }
    std::vector<int32_t> iota(int n, int32_t first)
    {
        std::vector<int32_t> v(static_cast<size_t>(n));
        std::iota(v.begin(), v.end(), first);
        return v;
    }
    // The register requests (0x03, 0x06, 0x10) since the last call.
    std::vector<Req> requests()
    {
        // The drive's log keeps growing, and seen marks how far it has been looked at. A call
        // whose result is ignored therefore drops what was sent so far, so that the next call
        // returns just the step under test.
        const auto all = drive.requests();
        std::vector<Req> out;
        for (size_t i = seen; i < all.size(); ++i) {
            const auto& p = all[i].pdu;
            // Byte 1 is the function code, bytes 2 and 3 the register, high byte first. The size
            // check comes first because bytes up to 5 are read below.
            if (p.size() < 6 || (p[1] != 0x03 && p[1] != 0x06 && p[1] != 0x10)) continue;
            // In a 0x06 request bytes 4 and 5 hold the value written, not a count, so its length
            // is set to one word.
            out.push_back({p[1], (p[2] << 8 | p[3]), p[1] == 0x06 ? 1 : (p[4] << 8 | p[5])});
        }
        seen = all.size();
        return out;
    }
    // Tells whether a request covered the register, not just started at it: a read of 4 words from
    // P5-80 (0x05A0) also touches P5-81 (0x05A2).
    bool touched(const std::vector<Req>& r, int reg)
    {
        for (const Req& q : r)
            if (q.reg <= reg && reg < q.reg + q.words) return true;
        return false;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    size_t seen = 0;
    DEVICE_MODULE dev;
    CCAPCMP_WORKER w;
    testsupport::Recording_Ui ui;
};

TEST_F(CapCmpWorker, ValueLoopMovesPairsThenAnOddLastValue)
{
    // The counts take each path of the loop: 0 sends just the start address, 1 has no pair, 5 is
    // two pairs and a single value, 800 is pairs alone.
    for (int n : {0, 1, 5, 800}) {
        // Each value is 1000 plus its position, so a read from position 7 must begin with 1007.
        // With 810 values the longest run, 7 to 806, still fits.
        with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array = iota(810, 1000); });
        std::vector<int32_t> got(size_t(n), -1);
        requests();
        w.pDev = &dev;
        ASSERT_TRUE(w.Transfer_Values(0, 7, got.data(), n, false, "a", "d")) << ErrMsg::Last_Msg_Text.get();
        const std::vector<int32_t> all = iota(810, 1000);
        EXPECT_EQ(got, std::vector<int32_t>(all.begin() + 7, all.begin() + 7 + n)) << n;
        // P5-11 is written once, with the start position. The window at P5-12 moves on by itself
        // after each access, so the loop doesn't send the address again.
        std::vector<Req> want{{0x10, P5(11), 2}};
        for (int i = 0; i + 1 < n; i += 2) want.push_back({0x03, P5(12), 4});
        if (n % 2) want.push_back({0x03, P5(12), 2});
        const auto r = requests();
        EXPECT_EQ(r, want) << n;
        // One address write plus the pairs rounded up: 5 values take 3 + 1 = 4 requests, 0 values
        // take 1.
        EXPECT_EQ(r.size(), size_t((n + 1) / 2 + 1)) << n;

        // The same loop writes.
        std::vector<int32_t> out = iota(n, -500);
        ASSERT_TRUE(w.Transfer_Values(0, 3, out.data(), n, true, "a", "d"));
        std::vector<Req> wr{{0x10, P5(11), 2}};
        for (int i = 0; i + 1 < n; i += 2) wr.push_back({0x10, P5(12), 4});
        if (n % 2) wr.push_back({0x10, P5(12), 2});
        EXPECT_EQ(requests(), wr) << n;
        with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
            EXPECT_EQ(std::vector<int32_t>(c.data_array.begin() + 3, c.data_array.begin() + 3 + n), out) << n;
            // The value right behind the run must still be the old one: with n = 5 that is
            // position 8, holding 1008.
            EXPECT_EQ(c.data_array[size_t(3 + n)], 1003 + n) << n;
        });
    }
}

TEST_F(CapCmpWorker, DataArrayWrittenAndReadByTheDrivesSize)
{
    ASSERT_TRUE(w.Init_CAPCMP(&dev, 800));
    for (int i = 0; i < 800; ++i) w.pDataArray[size_t(i)] = i * 3 - 100;
    // The worker holds 800 values but the drive has room for 500, so just the first 500 may be
    // sent.
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array.assign(500, 0); });
    ASSERT_TRUE(w.Write_Data_Array()) << ErrMsg::Last_Msg_Text.get();
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        EXPECT_EQ(c.data_array, std::vector<int32_t>(w.pDataArray.begin(), w.pDataArray.begin() + 500));
    });
    int window = 0;
    for (const Req& r : requests()) window += r.reg == P5(12);
    // 500 values in pairs make 250 window requests. One more would mean that the worker went by
    // its own size.
    EXPECT_EQ(window, 250);

    // A drive of 301 values: the array is reallocated to it before the read.
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array = iota(301, 9); });
    ASSERT_TRUE(w.Read_Data_Array()) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(w.nMain_DataArray_Size, 301);
    EXPECT_EQ(w.pDataArray, iota(301, 9));
    // The size read from P5-10 is kept as the first main parameter as well.
    EXPECT_EQ(w.MainPara[0][0], 301);
}

TEST_F(CapCmpWorker, LoadFromDriveBySecondCapturePasswordAndEcam)
{
    struct Case {
        const char* name;
        bool cap2;
        bool protect;
        int series, sub;
        bool ecam_read;
        bool ok;
    } cases[] = {
        {"plain, E-CAM by its switch", false, false, 7, 0, true, true},
        {"second capture", true, false, 7, 0, true, true},
        {"series 4 without sub type 3: no E-CAM", false, false, 4, 0, false, true},
        {"series 4 sub type 3: E-CAM", false, false, 4, 3, true, true},
        {"password on", true, true, 7, 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dev.DevInf.nDev1 = int16_t(k.series);
        dev.DevInf.nDev2 = int16_t(k.sub);
        // The switch is on in every case, so it is the series, the sub type and the password that
        // decide whether the E-CAM parameters are read.
        dev.SW_ECAM_NODE = true;
        with([&](sim::Drive_Model& m, sim::Sim_Commands& c) {
            // Each value equals its position, so the first value of a loaded run shows the
            // position where it was read.
            c.data_array = iota(40, 0);
            // The second capture's parameters are P5-107 to P5-110. A group of 100 parameters has
            // no room for them, one of 120 has, and Is_Exist_CAP2 must tell the two apart.
            c.group_capacity[5] = k.cap2 ? 120 : 100;
            c.query_answers.clear();
            if (k.protect) c.query_answers = {{7, 0}, {12, 0}};   // the drive reports its protection on
            // The first number of each set is the start position and the third the count: {2, 0,
            // 3, ...} must load the values 2, 3, 4.
            const int32_t cap1[4] = {2, 0, 3, 0x2000}, cmp[4] = {10, 0, 4, 0x640010}, cap2[4] = {20, 0, 5, 0x2020};
            for (int i = 0; i < 4; ++i) {
                sim::set_axis_param(m, 1, 0, 5, 36 + i, cap1[i]);
                sim::set_axis_param(m, 1, 0, 5, 56 + i, cmp[i]);
                sim::set_axis_param(m, 1, 0, 5, 107 + i, cap2[i]);
            }
            sim::set_axis_param(m, 1, 0, 5, 81, 30);
            sim::set_axis_param(m, 1, 0, 5, 82, 6);
        });
        requests();
        // A new worker for each case, so that arrays loaded by the case before can't satisfy the
        // checks.
        CCAPCMP_WORKER x;
        x.pDev = &dev;
        EXPECT_EQ(x.Load_From_Drive(), k.ok) << ErrMsg::Last_Msg_Text.get();
        const auto r = requests();
        EXPECT_EQ(x.Is_Exist_CAP2(), k.cap2);
        // This holds with the password on as well: captures and compare are loaded before the load
        // fails, while the E-CAM parameters and the data array are not.
        EXPECT_EQ(x.pCap1Array[0], iota(3, 2));
        EXPECT_EQ(x.pCmpArray[0], iota(4, 10));
        if (k.cap2) {
            EXPECT_EQ(x.pCap2Array[0], iota(5, 20));
        }
        EXPECT_EQ(touched(r, P5(81)), k.ecam_read);
        EXPECT_EQ(x.EcamPara[0][0], k.ecam_read ? 30 : 0);
        if (k.ok) {
            EXPECT_EQ(x.pDataArray, iota(40, 0));
        } else {
            EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Password protection has been enabled!\nIt can't load parameter from Drive!");
            EXPECT_TRUE(x.pDataArray.empty() || x.pDataArray != iota(40, 0));
        }
    }
}

TEST_F(CapCmpWorker, BurnRefusedWhileTheServoIsOn)
{
    ASSERT_TRUE(w.Init_CAPCMP(&dev, 10));
    // With 2 in P0-46 the worker takes the servo as on, with 0 as off. The drive's own burn
    // counter shows whether the command reached it.
    para(0, 46, 2);
    EXPECT_FALSE(w.Burn_Data_Array());
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Burn Data Array Failed! : \nServo is ON now! Please set Servo off!");
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { EXPECT_EQ(c.data_array_burns, 0); });
    para(0, 46, 0);
    EXPECT_TRUE(w.Burn_Data_Array()) << ErrMsg::Last_Msg_Text.get();
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { EXPECT_EQ(c.data_array_burns, 1); });
}

TEST_F(CapCmpWorker, RefusedWindowAccessKeepsTheValuesMovedSoFar)
{
    ASSERT_TRUE(w.Init_CAPCMP(&dev, 64));
    para(5, 36, 4);
    para(5, 38, 9);
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        c.data_array = iota(64, 100);
        // The counter runs on through the test, so the fault is set relative to its present value.
        c.window_fault_at = c.window_accesses + 3;   // the third window request of the read
    });
    EXPECT_FALSE(w.Read_CAP(3, true));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get().rfind("Read Capture Array Data failed! \n", 0), 0u) << ErrMsg::Last_Msg_Text.get();
    // The run of 9 starts at position 4. Two pairs arrive, 104 to 107, the third request is
    // refused, and the five values not reached stay 0 in an array already sized to 9.
    EXPECT_EQ(w.pCap1Array[0], (std::vector<int32_t>{104, 105, 106, 107, 0, 0, 0, 0, 0}));
}

TEST_F(CapCmpWorker, CompareRunOutsideTheArrayIsRefusedBeforeTheAddressWrite)
{
    ASSERT_TRUE(w.Init_CAPCMP(&dev, 20));
    ASSERT_TRUE(w.InitCMP1Ary(0, 5));
    w.pCmpArray[0] = {1, 2, 3, 4, 5};
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array.assign(20, 0); });
    requests();
    // A run of 5 in an array of 20 may start at 15 at the latest: 16 + 5 = 21 is one too many, and
    // -1 lies before the array.
    for (int32_t start : {-1, 16, 2000000000}) {
        EXPECT_FALSE(w.Write_CMP_Array(0, start)) << start;
        EXPECT_NE(ErrMsg::Last_Msg_Text.get().find("Out of range!"), std::string::npos);
    }
    EXPECT_FALSE(w.Write_CMP_Array(1, 0));   // an axis the worker does not hold
    // The refusals must come before any register request, reads included, so the drive's window
    // address is left as it was.
    EXPECT_TRUE(requests().empty());
    ASSERT_TRUE(w.Write_CMP_Array(0, 15)) << ErrMsg::Last_Msg_Text.get();
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        EXPECT_EQ(std::vector<int32_t>(c.data_array.begin() + 15, c.data_array.end()), w.pCmpArray[0]);
    });
}

TEST_F(CapCmpWorker, DriveArraySizeOutsideTheBoundIsRefused)
{
    // P5-10 as a plain register holding a size no drive has.
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.array_size_in_p5_010 = false; });
    w.pDev = &dev;
    // One value below the accepted range and one above it. A refused size must also leave bReady
    // false, so that the worker doesn't count as loaded.
    for (int32_t size : {-1, CCAPCMP_WORKER::kMaxValues + 1}) {
        para(5, 10, size);
        EXPECT_FALSE(w.Load_Main_Para()) << size;
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get().rfind("Read P5-10 Parameters failed! \n", 0), 0u);
        EXPECT_FALSE(w.bReady);
    }
    // The same worker accepts a good size after the refusals and sizes its array to it.
    para(5, 10, 12);
    EXPECT_TRUE(w.Load_Main_Para());
    EXPECT_EQ(w.pDataArray.size(), 12u);
}

} // namespace
