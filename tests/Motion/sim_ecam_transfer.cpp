// An axis's cam to and from the simulated drive over Modbus RTU on a pseudo-terminal:
// parameters before tables, one window value per request, P5-19 by its configuration,
// nothing written when a check fails, refused window accesses, and the data-window
// session keeping a parameter read of another thread out of the window's run.
#include "device/ECAM_DS.h"
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

inline ::testing::Environment* const env = testsupport::program_folders_environment("motion_sim");
constexpr int kPort = 964;

// Configuration words (format 2) of P5-19: the attribute word is word 6.
std::vector<uint16_t> cfg(uint16_t attr)
{
    std::vector<uint16_t> w(16, 0);
    w[6] = attr;
    return w;
}
// Alone, k32Bit gives P5-19 six decimals, so 0.1 is stored as 100000. With k2Places it has two, so
// 0.25 is stored as 25.
const uint16_t k32Bit = 1u << 13, kReadOnly = 1u << 10, k2Places = 3;

struct Req {
    int fc;
    int reg;
    int words;
};

class EcamTransfer : public ::testing::Test {
protected:
    // Called first in each test instead of from SetUp, because the profile and the series differ
    // between tests. The drive is set up before it starts, the port path is registered before
    // InitCom opens it, and the store gets the device once the link is up.
    void start(sim::Profile p, int axes_family_series)
    {
        drive.model().hook = &cmds;
        cmds.array_size_in_p5_010 = true;
        // The drive shows its password state in P5-05, register 0x050A, where 0 stands for
        // protected.
        cmds.pw_state_in_p5_005 = true;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, p, 1);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = int16_t(axes_family_series);
        dev.SW_ECAM_NODE = true;
        // Must match the layout that cfg() builds, or the attribute word would be looked for in
        // another place.
        dev.Cfg_Fmt_Ver = 2;
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        store.Set_Device(&dev);
    }
    // The device gives up the port before the drive behind it stops; the port number is
    // unregistered last so that the next test can map it again.
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    template <class F>
    void with(F f)
    {
        std::lock_guard lk(drive.lock());
        f(drive.model(), cmds);
    }
    // Sets a group 5 parameter of the axis in the drive's model, without a request. The overload
    // without a value reads it back the same way, so a check sees what the drive holds and not
    // what the program believes it wrote.
    void para(int axis, int index, int32_t v)
    {
        with([&](sim::Drive_Model& m, sim::Sim_Commands&) { sim::set_axis_param(m, 1, axis, 5, index, v); });
    }
    int32_t para(int axis, int index)
    {
        int32_t v = 0;
        with([&](sim::Drive_Model& m, sim::Sim_Commands&) { v = sim::axis_param(m, 1, axis, 5, index); });
        return v;
    }
    // The register requests (0x03, 0x06, 0x10) since the last call, by axis-free register.
    std::vector<Req> requests()
    {
        const auto all = drive.requests();
        std::vector<Req> out;
        for (size_t i = seen; i < all.size(); ++i) {
            const auto& p = all[i].pdu;
            // Byte 1 is the function code, bytes 2 and 3 are the register. Bytes 4 and 5 are the
            // word count, except for 0x06, where they are the value and the count is one.
            if (p.size() < 6 || (p[1] != 0x03 && p[1] != 0x06 && p[1] != 0x10)) continue;
            out.push_back({p[1], (p[2] << 8 | p[3]), p[1] == 0x06 ? 1 : (p[4] << 8 | p[5])});
        }
        seen = all.size();
        return out;
    }
    // requests() keeps just the codes 0x03, 0x06 and 0x10, so whatever is not a read is a write.
    static bool is_write(const Req& r) { return r.fc != 0x03; }
    // Moves seen to the end of the log, so the next requests() leaves out what was sent before.
    void mark() { requests(); }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    size_t seen = 0;
    DEVICE_MODULE dev;
    ECAM_DS store;
    testsupport::Recording_Ui ui;
};

// Two registers per parameter: P5-12 is at 0x0518, P5-19 at 0x0526.
constexpr int P5(int index) { return 0x0500 + 2 * index; }

TEST_F(EcamTransfer, ReadParametersThenTableOneValuePerRequest)
{
    start(sim::Profile::Vel, 7);
    // P5-81 to P5-92 get 100 to 111, so a parameter stored in the wrong field shows. P5-81 and
    // P5-82 are then overwritten with values that fit the array.
    for (int k = 0; k < 12; ++k) para(0, 81 + k, 100 + k);
    para(0, 81, 3);
    // P5-82 is the number of the last point, counted from 0: 5 means six values, here at positions
    // 3 to 8. The 9s around them would give away a shifted or overlong read.
    para(0, 82, 5);
    para(0, 19, 1000000);
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        // Configurations are keyed by group * 256 + index. This one gives P5-19 six decimals, so
        // the 1000000 above is read as 1.0.
        c.cfg[5 * 256 + 19] = cfg(k32Bit);
        c.data_array = {9, 9, 9, 10, -20, 30, 40, 50, 60, 9};
        c.window_bounds_checked = true;
    });
    mark();
    // -1 reads all axes the device has, here one.
    ASSERT_TRUE(ECAM_Read_From_Drive(&store, -1)) << store.strLastErr;
    // The store takes over the device's identity: nDev0 = 3 in the upper 16 bits, nDev1 = 7 in the
    // lower.
    EXPECT_EQ(store.DevInf.Get_Dev01_Code(), 0x30007);
    EXPECT_EQ(store.Para[0].nP5_81, 3);
    EXPECT_EQ(store.Para[0].nP5_92, 111);
    EXPECT_EQ(store.Para[0].dP5_19, 1.0);
    EXPECT_EQ(store.Tables[0].pPos, (std::vector<int32_t>{10, -20, 30, 40, 50, 60}));
    const auto r = requests();
    size_t p511 = 0;
    int window_reads = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        if (is_write(r[i]) && r[i].reg == P5(11)) p511 = i;
        if (r[i].reg == P5(12)) {
            EXPECT_EQ(r[i].words, 2);   // one value per request
            // Each window read must come after the address write seen last, and the loop further
            // down makes sure that none came before it.
            EXPECT_GT(i, p511);
            ++window_reads;
        }
    }
    EXPECT_EQ(window_reads, 6);
    ASSERT_GT(p511, 0u);
    for (size_t i = 0; i < p511; ++i) EXPECT_NE(r[i].reg, P5(12));   // parameters first
}

TEST_F(EcamTransfer, ThreeAxesReadAllParametersBeforeTheTables)
{
    // This profile and series give a device of three axes. Axis 0 uses data_array, axes 1 and 2
    // have arrays of their own.
    start(sim::Profile::Vez, 6);
    for (int a = 0; a < 3; ++a) {
        para(a, 81, 0);
        para(a, 82, 5);
        para(a, 19, 7);
    }
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        // The drive refuses the configuration of P5-19. The read must go on regardless and take
        // the parameter without decimals.
        c.cfg_refused = {5 * 256 + 19};
        c.data_array = {0, 1, 2, 3, 4, 5};
        c.axis_data_arrays[1] = {10, 11, 12, 13, 14, 15};
        c.axis_data_arrays[2] = {20, 21, 22, 23, 24, 25};
    });
    mark();
    ASSERT_TRUE(ECAM_Read_From_Drive(&store, -1)) << store.strLastErr;
    EXPECT_EQ(store.nAxisCount, 3);
    EXPECT_EQ(store.Para[2].dP5_19, 7.0);   // without its configuration: the raw value
    EXPECT_EQ(store.Tables[1].pPos, (std::vector<int32_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(store.Tables[2].pPos, (std::vector<int32_t>{20, 21, 22, 23, 24, 25}));
    const auto r = requests();
    // first_window starts past the end as the mark for not found, so just the first window request
    // is recorded, while last_para moves on to the last axis.
    size_t last_para = 0, first_window = r.size();
    for (size_t i = 0; i < r.size(); ++i) {
        // The upper three bits are cut off because they differ by axis; what is left can be
        // compared with the plain P5 address for all three.
        const int low = r[i].reg & 0x1FFF;
        if (low == P5(81)) last_para = i;
        if (low == P5(12) && first_window == r.size()) first_window = i;
    }
    EXPECT_LT(last_para, first_window);
}

TEST_F(EcamTransfer, WriteParametersAndTableWithAndWithoutP583)
{
    start(sim::Profile::Vel, 7);
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        c.data_array.assign(100, 0);
        c.cfg[5 * 256 + 19] = cfg(k32Bit);
        c.window_bounds_checked = true;
    });
    store.Para[0].nP5_81 = 50;
    store.Para[0].nP5_82 = 49;   // 50 values: addresses 50..99 of a 100-value array
    store.Para[0].nP5_83 = 3;
    store.Para[0].nP5_84 = 4000;
    store.Para[0].dP5_19 = 0.1;
    // The table must have one value more than P5-82 says, here 49 + 1.
    ASSERT_TRUE(store.Set_Area_Size(0, 50));
    // The values run from -3 to 340 and no two are equal, so a wrong order, a lost sign or a shift
    // by one shows.
    for (int i = 0; i < 50; ++i) store.Tables[0].pPos[size_t(i)] = i * 7 - 3;
    mark();
    ASSERT_TRUE(ECAM_Write_To_Drive(&store, 0, false)) << store.strLastErr;
    EXPECT_EQ(ui.messages.back(), "Download OK!");
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        for (int i = 0; i < 50; ++i) EXPECT_EQ(c.data_array[size_t(50 + i)], i * 7 - 3) << i;
        // Position 49 lies right before the run and must stay untouched.
        EXPECT_EQ(c.data_array[49], 0);
    });
    EXPECT_EQ(para(0, 19), 100000);
    EXPECT_EQ(para(0, 82), 49);
    // With false as the last argument P5-83 and P5-84 are left out of the write. The call with
    // true below sends both.
    EXPECT_NE(para(0, 84), 4000);
    int window_writes = 0;
    for (const Req& q : requests())
        if (is_write(q) && q.reg == P5(12)) {
            EXPECT_EQ(q.words, 2);
            ++window_writes;
        }
    // Writes go one value per request like the reads, so 50 values take 50 requests.
    EXPECT_EQ(window_writes, 50);

    ASSERT_TRUE(ECAM_Write_To_Drive(&store, 0, true)) << store.strLastErr;
    EXPECT_EQ(para(0, 83), 3);
    EXPECT_EQ(para(0, 84), 4000);
}

TEST_F(EcamTransfer, P519FollowsItsConfiguration)
{
    start(sim::Profile::Vel, 7);
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array.assign(20, 0); });
    store.Para[0].nP5_82 = 5;
    ASSERT_TRUE(store.Set_Area_Size(0, 6));
    struct Case {
        std::vector<uint16_t> words;
        bool refused;
        double scale;
        int32_t raw;
        bool read_only;
    } cases[] = {
        {cfg(k32Bit), false, 0.1, 100000, false},
        {cfg(k2Places), false, 0.25, 25, false},
        {cfg(kReadOnly), false, 0.5, -1, true},
        {{}, true, 0.01, 10000, false},
    };
    for (const Case& k : cases) {
        // -1 marks the parameter as not written. It must still be there in the read-only case,
        // where the write succeeds as a whole but its message mentions the skipped parameter.
        para(0, 19, -1);
        with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
            c.cfg[5 * 256 + 19] = k.words;
            // The refusal is cleared for each case, or the one set by a case would carry over to
            // the next.
            c.cfg_refused.clear();
            if (k.refused) c.cfg_refused = {5 * 256 + 19};
        });
        store.Para[0].dP5_19 = k.scale;
        ASSERT_TRUE(ECAM_Write_To_Drive(&store, 0, false)) << store.strLastErr;
        EXPECT_EQ(para(0, 19), k.raw) << k.scale;
        EXPECT_EQ(ui.messages.back().find("read-only") != std::string::npos, k.read_only);
    }
    // A scale that does not fit the parameter is refused before anything is written.
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.cfg_refused = {5 * 256 + 19}; });
    // Without a configuration the write uses six decimals, as the 0.01 to 10000 case shows.
    // 1000000.0 would become 10^12, far beyond 32 bits.
    store.Para[0].dP5_19 = 1000000.0;
    mark();
    EXPECT_FALSE(ECAM_Write_To_Drive(&store, 0, false));
    for (const Req& q : requests()) EXPECT_FALSE(is_write(q)) << q.reg;
}

TEST_F(EcamTransfer, NothingIsWrittenWhenACheckFails)
{
    start(sim::Profile::Vel, 7);
    // Puts drive, device and store back into a state that passes every check. Each case then
    // spoils one thing, so the refusal can be put down to that alone.
    auto ready = [&] {
        with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
            c.data_array.assign(100, 0);
            c.pw_protected = false;
        });
        dev.SW_ECAM_NODE = true;
        // The engaged case sets bit 0 of P5-88. Here that bit is clear, so another bit being set
        // must not count as engaged.
        para(0, 88, 0x10);
        store.Para[0].nP5_81 = 50;
        store.Para[0].nP5_82 = 49;
        store.Para[0].nP5_83 = 1;
        store.Para[0].nP5_84 = 10;
        store.Para[0].dP5_19 = 1;
        ASSERT_TRUE(store.Set_Area_Size(0, 50));
    };
    const std::string size_text =
        "The sum of the data arrary start position and E-CAM points exceeds the total data array size (100)!";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string text;
    } cases[] = {
        {"support", [&] { dev.SW_ECAM_NODE = false; }, "The connected device is NOT a supported Servo!"},
        {"password", [&] { with([](sim::Drive_Model&, sim::Sim_Commands& c) { c.pw_protected = true; }); },
         "Password protection has been enabled!\nIt can't load parameter from Drive!"},
        {"size", [&] {
             // 51 points from position 50 would need 101 values of an array of 100. The table is
             // enlarged too, so that it agrees with P5-82 and the sum is what fails.
             store.Para[0].nP5_82 = 50;
             store.Set_Area_Size(0, 51);
         },
         size_text},
        {"start", [&] { store.Para[0].nP5_81 = -1; }, ""},
        {"engaged", [&] { para(0, 88, 0x0001); }, "E-CAM command now is ON!"},
        {"P5-83", [&] { store.Para[0].nP5_83 = 0; }, "Area size out of range! Must in 1~32767."},
        {"P5-84", [&] { store.Para[0].nP5_84 = 9; }, "Area size out of range! Must in 10~1073741824."},
    };
    for (const Case& k : cases) {
        ready();
        k.spoil();
        mark();
        // The last argument is true because the ranges of P5-83 and P5-84 matter just when the two
        // are to be written.
        EXPECT_FALSE(ECAM_Write_To_Drive(&store, 0, true)) << k.what;
        // A case with an empty text checks the refusal and the absence of writes, not the wording.
        if (!k.text.empty()) {
            EXPECT_EQ(store.strLastErr, k.text) << k.what;
        }
        // Reads are allowed, as the checks need them, but a single write would leave the drive
        // with part of a cam.
        for (const Req& q : requests()) EXPECT_FALSE(is_write(q)) << k.what << " wrote " << std::hex << q.reg;
    }
    // The read refuses a protected drive as well.
    ready();
    with([](sim::Drive_Model&, sim::Sim_Commands& c) { c.pw_protected = true; });
    EXPECT_FALSE(ECAM_Read_From_Drive(&store, 0));
    EXPECT_EQ(store.strLastErr, "Password protection has been enabled!\nIt can't load parameter from Drive!");
}

TEST_F(EcamTransfer, RefusedWindowAccessFailsWithItsStep)
{
    start(sim::Profile::Vel, 7);
    para(0, 81, 0);
    para(0, 82, 5);
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        c.data_array.assign(10, 4);
        // The third window access is refused, after the parameters and two table values have been
        // read. The error text must begin with the step that failed.
        c.window_fault_at = 3;
    });
    EXPECT_FALSE(ECAM_Read_From_Drive(&store, 0));
    EXPECT_EQ(store.strLastErr.rfind("Read CAM Table Data failed! \n", 0), 0u) << store.strLastErr;
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        // The count runs on from the read, so it is set back to make 2 mean the second access of
        // the write.
        c.window_accesses = 0;
        c.window_fault_at = 2;
    });
    ASSERT_TRUE(store.Set_Area_Size(0, 6));
    EXPECT_FALSE(ECAM_Write_To_Drive(&store, 0, false));
    EXPECT_EQ(store.strLastErr.rfind("Wrtie CAM table data failed! \n", 0), 0u) << store.strLastErr;
    // An access past the array's end is refused when the drive checks its bounds.
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        c.window_fault_at = 0;
        c.window_bounds_checked = true;
        // Positions 0 to 4 remain, and with no numbered fault set it is the bounds check that must
        // refuse position 5.
        c.data_array.assign(5, 0);
    });
    EXPECT_FALSE(ECAM_Read_From_Drive(&store, 0));
}

TEST_F(EcamTransfer, SessionKeepsOtherRequestsOutOfTheWindowRun)
{
    start(sim::Profile::Vel, 7);
    para(0, 81, 0);
    para(0, 82, 200);
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array.assign(256, 1); });
    mark();
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    // Keeps reading P1-01, register 0x0102, over the same link for as long as the table is read,
    // so its requests push for a place between the window's.
    std::thread other([&] {
        while (!stop.load()) {
            int32_t v = 0;
            if (dev.CMD_read_para(0, 1, 1, v)) ++reads;
        }
    });
    // The result is kept and asserted after the join: an assertion that returned here would
    // destroy a thread still running, which ends the program.
    const bool ok = ECAM_Read_From_Drive(&store, 0);
    stop = true;
    other.join();
    ASSERT_TRUE(ok) << store.strLastErr;
    const auto r = requests();
    size_t first = r.size(), last = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        if (is_write(r[i]) && r[i].reg == P5(11)) first = i;
        if (r[i].reg == P5(12)) last = i;
    }
    // The starting values make this fail if either the address write or the window reads are
    // missing.
    ASSERT_LT(first, last);
    // P5-82 = 200 means 201 values. Any request that slipped in between would make the distance
    // larger than 201.
    EXPECT_EQ(last - first, 201u);   // P5-11 then 201 window reads, nothing between
    for (size_t i = first; i <= last; ++i) EXPECT_NE(r[i].reg, 0x0102) << i;
}

TEST_F(EcamTransfer, DriveSideOfTheArrayBurnSizeAndPasswordWord)
{
    start(sim::Profile::Vel, 7);
    // After the burn command P2-08 answers 0 while the burn goes on and 999 once it is done: at
    // once with 0 polls, after two zeros with 2. With -1 all five reads still give 0.
    struct Case {
        int polls;
        std::vector<int32_t> reads;
    } cases[] = {{0, {999, 999}}, {2, {0, 0, 999, 999}}, {-1, {0, 0, 0, 0, 0}}};
    for (const Case& k : cases) {
        with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.array_burn_polls = k.polls; });
        ASSERT_TRUE(dev.CMD_Enable_Data_Array_Burn_Action()) << dev.Get_Last_Error();
        std::vector<int32_t> got;
        for (size_t i = 0; i < k.reads.size(); ++i) {
            // Neither 0 nor 999, so a read that left v alone would show.
            int32_t v = -5;
            ASSERT_TRUE(dev.CMD_read_para(0, 2, 8, v));
            got.push_back(v);
        }
        EXPECT_EQ(got, k.reads) << k.polls;
    }
    // The window moves on by the values a request covers: P5-12 with P5-13 two, P5-12 one.
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array = {10, 11, 12, 13, 14, 15}; });
    // The window starts at position 1. The pair read takes 11 and 12 and moves it to 3, the single
    // read takes 13 and moves it to 4.
    ASSERT_TRUE(dev.CMD_write_para(0, 5, 11, 1));
    int32_t two[2] = {};
    ASSERT_TRUE(dev.CMD_read_para_N(0, 5, 12, 2, two));
    EXPECT_EQ(two[0], 11);
    EXPECT_EQ(two[1], 12);
    int32_t one = 0;
    ASSERT_TRUE(dev.CMD_read_para_once(0, 5, 12, one));
    EXPECT_EQ(one, 13);
    EXPECT_EQ(para(0, 11), 4);
    const int32_t w2[2] = {-1, -2};
    ASSERT_TRUE(dev.CMD_write_para_N(0, 5, 12, 2, w2));
    // The pair before filled positions 4 and 5. This write goes to position 6 of a six-value array
    // and still succeeds, as the bounds check is not switched on here.
    ASSERT_TRUE(dev.CMD_write_para(0, 5, 12, -3));
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) {
        EXPECT_EQ(c.data_array, (std::vector<int32_t>{10, 11, 12, 13, -1, -2}));   // the third past the end is dropped
    });
    // The position moves on for the dropped value too: 4 + 2 + 1 = 7.
    EXPECT_EQ(para(0, 11), 7);

    // P5-10 answers the array's size in its low word; 0x050A is 0 only while protected.
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.data_array.assign(0x12345, 0); });
    int32_t size = 0;
    ASSERT_TRUE(dev.CMD_read_para(0, 5, 10, size));
    // 0x12345 values don't fit into 16 bits, so the answer carries just 0x2345.
    EXPECT_EQ(size, 0x2345);
    uint16_t w = 0;
    ASSERT_TRUE(dev.CMD_Read_By_Addr(0, 0x050A, 1, &w));
    EXPECT_NE(w, 0);
    with([&](sim::Drive_Model&, sim::Sim_Commands& c) { c.pw_protected = true; });
    ASSERT_TRUE(dev.CMD_Read_By_Addr(0, 0x050A, 1, &w));
    EXPECT_EQ(w, 0);
}

} // namespace
