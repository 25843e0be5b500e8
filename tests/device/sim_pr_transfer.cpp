// PR statement images to and from the simulated drive over Modbus RTU on a pseudo-
// terminal, the removal of the drive's statement paths and the drive's file table: the
// block requests the drive saw, what its memory and parameters hold afterwards, and the
// waits of the statement store on a recording clock (no real waiting).
#include "Communication/BASE_COMM.h"
#include "PrEncode/KvrStatements.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/DEVICE_MODULE.h"
#include "param/FatTableManager.h"
#include "platform/Clock.h"
#include "tests/support/Step_Clock.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_PR.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr int kPort = 953;
const std::string Store_Timeout_Text = "waiting for P2-08\xEF\xBC\x9D" "999 to be finished is not done!";

// A block request as the drive saw it: function, station, area, first address, words.
struct Blk {
    int fc, st, area, addr, count;
    bool operator==(const Blk&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Blk& b)
{
    return os << std::hex << "{0x" << b.fc << " st " << std::dec << b.st << std::hex << " area 0x" << b.area
              << " @0x" << b.addr << std::dec << " x" << b.count << "}";
}

// The program object as the parameter data set makes it: 1152 words.
struct Program : KvrStatements {
    explicit Program(int capacity = 1152, int statements = 0) : KvrStatements(60160, capacity, 64)
    {
        for (int i = 0; i < statements; ++i) AddNewStatement();
    }
    std::vector<uint16_t> words(size_t n) const
    {
        return std::vector<uint16_t>(StatementBinary->begin(), StatementBinary->begin() + std::ptrdiff_t(n));
    }
    size_t count() const { return statementsList ? statementsList->size() : 0; }
};

using Step_Clock = testsupport::Step_Clock;

class PRTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        missing.next = &cmds;
        faults.next = &missing;
        drive.model().hook = &faults;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.PR_Support_Statements = true;
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        with_drive([](sim::Drive_Model& m) { sim::put_statement_info(m, 9000, 12000); });
    }
    void TearDown() override
    {
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    template <class F>
    void with_drive(F f)
    {
        std::lock_guard lk(drive.lock());
        f(drive.model());
    }
    // The block requests since the last call.
    std::vector<Blk> blocks()
    {
        const auto all = drive.requests();
        std::vector<Blk> out;
        for (size_t i = seen; i < all.size(); ++i) {
            const auto& p = all[i].pdu;
            if (p.size() < 7 || (p[1] != 0xF5 && p[1] != 0xF6)) continue;
            const int count = p[1] == 0xF6 ? p[6] : (p[2] - 3) / 2;
            out.push_back({p[1], p[0], p[3], p[4] << 8 | p[5], count});
        }
        seen = all.size();
        return out;
    }
    // Reads of P2.008 since the start.
    int store_polls()
    {
        int n = 0;
        for (const auto& r : drive.requests())
            n += r.pdu.size() >= 4 && r.function == 0x03 && (r.pdu[2] << 8 | r.pdu[3]) == 0x0210;
        return n;
    }
    void fail_block(int n)
    {
        std::lock_guard lk(drive.lock());
        faults.fail_block(n);
    }
    std::vector<int32_t> cmd_writes()
    {
        std::lock_guard lk(drive.lock());
        return cmds.cmd_writes;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_PR_Faults faults;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    size_t seen = 0;
    DEVICE_MODULE dev;
    testsupport::Recording_Ui ui;
};

Blk F6(int area, int addr, int count, int st = 1) { return {0xF6, st, area, addr, count}; }
Blk F5(int area, int addr, int count, int st = 1) { return {0xF5, st, area, addr, count}; }

TEST_F(PRTransfer, ReadCutsALongImageAndTakesTheArrayBases)
{
    std::vector<uint16_t> code(1999);
    for (size_t i = 0; i < code.size(); ++i) code[i] = uint16_t(0x3000 + i);
    with_drive([&](sim::Drive_Model& m) { sim::put_statement_image(m, 2000, code); });
    Program p;
    ASSERT_TRUE(dev.PR_Read_Statements(0, &p)) << dev.Get_Last_Error();

    const auto w = p.words(1152);
    EXPECT_EQ(w[0], 1150);
    for (size_t i = 1; i < 1150; ++i) ASSERT_EQ(w[i], 0x3000 + i - 1) << i;
    EXPECT_EQ(w[1150], 0);
    EXPECT_EQ(p.type_b_ver, 1);
    EXPECT_EQ(p.data_array_base_addr, 9000);
    EXPECT_EQ(p.data_array_size, 800);
    EXPECT_EQ(p.user_array_base_addr, 12000);
    EXPECT_EQ(p.user_array_size, 64);

    const auto b = blocks();
    ASSERT_EQ(b.size(), 2u + 115u);
    EXPECT_EQ(b[0], F6(0x72, 0, 2));
    EXPECT_EQ(b[1], F6(0x6E, 0, 1));
    EXPECT_EQ(b[2], F6(0x6E, 1, 10));
    EXPECT_EQ(b[115], F6(0x6E, 1131, 10));
    EXPECT_EQ(b[116], F6(0x6E, 1141, 9));
}

TEST_F(PRTransfer, ReadOfThirtyWordsAndItsFailure)
{
    std::vector<uint16_t> code(40);
    for (size_t i = 0; i < code.size(); ++i) code[i] = uint16_t(0x100 + i);
    with_drive([&](sim::Drive_Model& m) { sim::put_statement_image(m, 30, code); });
    Program p;
    ASSERT_TRUE(dev.PR_Read_Statements(0, &p)) << dev.Get_Last_Error();
    EXPECT_EQ(blocks(), (std::vector<Blk>{F6(0x72, 0, 2), F6(0x6E, 0, 1), F6(0x6E, 1, 10), F6(0x6E, 11, 10),
                                          F6(0x6E, 21, 9)}));
    EXPECT_EQ(p.words(31)[29], 0x100 + 28);
    EXPECT_EQ(p.words(31)[30], 0);

    // The third read of the byte code fails: its address ends the text, the object is empty.
    device_test::Log_Capture log;
    fail_block(5);
    EXPECT_FALSE(dev.PR_Read_Statements(0, &p));
    EXPECT_EQ(dev.Get_Last_Error(), "[0xF6] PR-Statement fail at Offset = 21");
    EXPECT_EQ(p.words(31), std::vector<uint16_t>(31, 0));
    EXPECT_EQ(p.count(), 0u);
    bool recorded = false;
    for (const auto& e : log.entries())
        recorded |= e.find("(400)") == 0 && e.find("DEVICE_MODULE::PR_Read_Statements") != std::string::npos;
    EXPECT_TRUE(recorded);

    // The length word itself fails.
    blocks();
    fail_block(2);
    EXPECT_FALSE(dev.PR_Read_Statements(0, &p));
    EXPECT_EQ(dev.Get_Last_Error(), "Read PR Statements failed! : Unable to read data array size!");
    EXPECT_EQ(dev.PR_Read_Statements(0, nullptr), false);
    EXPECT_EQ(dev.Get_Last_Error(), "PR Statment object is NULL!");
}

TEST_F(PRTransfer, ShortLengthWordsReadNothingMore)
{
    // A compiled program comes back as its statements; lengths of 1 or less read no
    // further word, and a negative length leaves an image that claims no words.
    Program source(1152, 3);
    ASSERT_TRUE(source.CompileStatement());
    const auto image = source.words(4);
    struct Case {
        uint16_t count;
        uint16_t word0;
        size_t reads;
        size_t statements;
    } cases[] = {{4, 4, 2, 3}, {1, 1, 1, 0}, {0, 0, 1, 0}, {0xFFFB, 0, 1, 0}};
    for (const auto& c : cases) {
        with_drive([&](sim::Drive_Model& m) {
            sim::put_statement_image(m, c.count, std::vector<uint16_t>(image.begin() + 1, image.end()));
        });
        Program p;
        blocks();
        ASSERT_TRUE(dev.PR_Read_Statements(0, &p)) << dev.Get_Last_Error();
        size_t reads = 0;
        for (const auto& b : blocks()) reads += b.area == 0x6E;
        EXPECT_EQ(reads, c.reads) << c.count;
        EXPECT_EQ(p.words(1)[0], c.word0) << c.count;
        EXPECT_EQ(p.count(), c.statements) << c.count;
    }
}

TEST_F(PRTransfer, KipDriveReadsTheImageAtTheAxisStation)
{
    dev.DevInf.nDev1 = 18;
    with_drive([](sim::Drive_Model& m) {
        m.extra_stations = {2};
        sim::put_statement_image(m, 3, {0xA100, 0xA100});
    });
    Program p;
    ASSERT_TRUE(dev.PR_Read_Statements(2, &p)) << dev.Get_Last_Error();
    EXPECT_EQ(blocks(), (std::vector<Blk>{F6(0x72, 0, 2, 1), F6(0x6E, 0, 1, 2), F6(0x6E, 1, 2, 2)}));
}

TEST_F(PRTransfer, WriteSendsWholeBlocksAndWaitsForTheStore)
{
    {
        std::lock_guard lk(drive.lock());
        cmds.burn_busy_polls = 2;   // 999 at the third poll
    }
    Program p(1152, 24);   // 25 words
    ASSERT_TRUE(p.CompileStatement());
    Step_Clock clock;
    ASSERT_TRUE(dev.PR_Write_Statements(0, &p)) << dev.Get_Last_Error();
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{10, 10, 10}));
    EXPECT_EQ(store_polls(), 3);

    EXPECT_EQ(blocks(), (std::vector<Blk>{F6(0x72, 0, 2), F5(0x6E, 0, 10), F5(0x6E, 10, 10), F5(0x6E, 20, 10)}));
    std::vector<uint16_t> mem;
    with_drive([&](sim::Drive_Model& m) { mem = sim::statement_memory(m, 31); });
    EXPECT_EQ(mem[0], 25);
    EXPECT_EQ(std::vector<uint16_t>(mem.begin(), mem.begin() + 30), p.words(30));
    EXPECT_EQ(mem[24], 0xA100);
    const auto c = DEVICE_CMD_Settings::Codes();
    EXPECT_EQ(cmd_writes(), (std::vector<int32_t>{c.Protected_Access, c.PR_Write, c.Burn, c.PR_Write}));
}

TEST_F(PRTransfer, StoreThatNeverEnds)
{
    {
        std::lock_guard lk(drive.lock());
        cmds.burn_busy_polls = 1000;
    }
    Program p(1152, 2);
    ASSERT_TRUE(p.CompileStatement());
    Step_Clock clock;
    EXPECT_FALSE(dev.PR_Write_Statements(0, &p));
    EXPECT_EQ(dev.Get_Last_Error(), Store_Timeout_Text);
    EXPECT_EQ(store_polls(), 100);
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>(101, 10));
}

TEST_F(PRTransfer, FailedDownloadIsStillStoredAndThenFails)
{
    Program p(1152, 24);
    ASSERT_TRUE(p.CompileStatement());
    device_test::Log_Capture log;
    fail_block(3);   // the statement information, the block at 0, the block at 10
    EXPECT_FALSE(dev.PR_Write_Statements(0, &p));
    EXPECT_EQ(dev.Get_Last_Error(), "[0xF5] PR-Statement fail at Offset = 10");
    EXPECT_EQ(blocks(), (std::vector<Blk>{F6(0x72, 0, 2), F5(0x6E, 0, 10), F5(0x6E, 10, 10)}));
    // The store was still commanded, and its end awaited.
    const auto c = DEVICE_CMD_Settings::Codes();
    EXPECT_EQ(cmd_writes(), (std::vector<int32_t>{c.Protected_Access, c.PR_Write, c.Burn, c.PR_Write}));
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(cmds.pr_burns, 1);
    }
    EXPECT_EQ(store_polls(), 1);
    bool recorded = false;
    for (const auto& e : log.entries())
        recorded |= e.find("(400)") == 0 && e.find("DEVICE_MODULE::PR_Write_Statements") != std::string::npos;
    EXPECT_TRUE(recorded);
}

TEST_F(PRTransfer, ImagesAtTheCapacityAreRefusedBeforeAnyWrite)
{
    struct Case {
        int capacity;
        bool written;
    } cases[] = {{26, false}, {27, true}};   // 25 words each
    for (const auto& c : cases) {
        Program p(c.capacity, 24);
        // The write rebuilds the statements from the image before it compiles them.
        p.CompileStatement();
        blocks();
        const size_t cmds_before = cmd_writes().size();
        const bool ok = dev.PR_Write_Statements(0, &p);
        EXPECT_EQ(ok, c.written) << c.capacity << " " << dev.Get_Last_Error();
        size_t writes = 0;
        for (const auto& b : blocks()) writes += b.fc == 0xF5;
        if (c.written) {
            EXPECT_EQ(writes, 3u) << c.capacity;
            continue;
        }
        EXPECT_EQ(dev.Get_Last_Error(), "Statement compile fail so that can't download!") << c.capacity;
        EXPECT_EQ(writes, 0u) << c.capacity;
        EXPECT_EQ(cmd_writes().size(), cmds_before) << c.capacity;
    }
}

TEST_F(PRTransfer, WriteWithoutStatementSupportTouchesNothing)
{
    dev.PR_Support_Statements = false;
    Program p(1152, 2);
    EXPECT_FALSE(dev.PR_Write_Statements(0, &p));
    EXPECT_EQ(dev.Get_Last_Error(), "This device doesn't support PR-Statements!");
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(PRTransfer, DeleteZeroesStatementPathsOnly)
{
    with_drive([](sim::Drive_Model& m) {
        sim::put_statement_image(m, 5, {1, 2, 3, 4});
        sim::set_pr_path(m, 1, 3, 0x0B, 0x111);
        sim::set_pr_path(m, 1, 12, 0x2B, 0x222);
        sim::set_pr_path(m, 1, 20, 0x0A, 0x333);
        sim::set_pr_path(m, 1, 49, 0x1C, 0x444);
        sim::set_pr_path(m, 1, 57, 0x1B, 0x555);
        sim::set_pr_path(m, 1, 99, 0x7B, 0x666);
    });
    ASSERT_TRUE(dev.PR_Delete_Path_B_Type_Paras_And_Statements()) << dev.Get_Last_Error();
    with_drive([](sim::Drive_Model& m) {
        for (int path : {3, 12, 57, 99}) {
            EXPECT_EQ(sim::pr_path_word(m, 1, path, 0), 0) << path;
            EXPECT_EQ(sim::pr_path_word(m, 1, path, 1), 0) << path;
        }
        EXPECT_EQ(sim::pr_path_word(m, 1, 20, 0), 0x0A);
        EXPECT_EQ(sim::pr_path_word(m, 1, 20, 1), 0x333);
        EXPECT_EQ(sim::pr_path_word(m, 1, 49, 1), 0x444);
        // P7.014 and P7.015 are path 57.
        EXPECT_EQ(sim::axis_param(m, 1, 0, 7, 14), 0);
        EXPECT_EQ(sim::statement_memory(m, 5), std::vector<uint16_t>(5, 0));
    });
    std::vector<std::string> deleted;
    for (const auto& l : ui.pane_lines())
        if (auto at = l.find("Delete Path#"); at != std::string::npos) deleted.push_back(l.substr(at));
    EXPECT_EQ(deleted, (std::vector<std::string>{"Delete Path#3", "Delete Path#12", "Delete Path#57",
                                                  "Delete Path#99"}));
}

TEST_F(PRTransfer, DeleteStopsAtTheFirstFailingPath)
{
    struct Case {
        int path;
        unsigned access;
        const char* text;
    } cases[] = {{40, sim::Sim_Missing::Read, "Check PR#40 failed! : <br><br>"},
                 {57, sim::Sim_Missing::Write, "Reset PR#57 failed! : <br><br>"}};
    for (const auto& c : cases) {
        int g = 0, i = 0;
        sim::pr_path_param(c.path, g, i);
        with_drive([&](sim::Drive_Model& m) {
            sim::set_pr_path(m, 1, 3, 0x0B, 1);
            sim::set_pr_path(m, 1, 57, 0x1B, 1);
            sim::set_pr_path(m, 1, 60, 0x0B, 1);
            missing.refusals.clear();
            missing.refuse(1, g, i, c.access);
        });
        EXPECT_FALSE(dev.PR_Delete_Path_B_Type_Paras_And_Statements());
        EXPECT_EQ(dev.Get_Last_Error().rfind(c.text, 0), 0u) << dev.Get_Last_Error();
        EXPECT_GT(dev.Get_Last_Error().size(), std::string(c.text).size());
        with_drive([](sim::Drive_Model& m) {
            EXPECT_EQ(sim::pr_path_word(m, 1, 3, 0), 0);    // zeroed before the failure
            EXPECT_EQ(sim::pr_path_word(m, 1, 60, 0), 0x0B);   // never reached
        });
    }
}

TEST_F(PRTransfer, FileTableInSixRequests)
{
    const std::vector<sim::File_Entry> entries{
        {"main.lua", 1}, {"spare.lua", 0}, {"third.lua", 0x10000}, {"abcdefghijklmnopqrstuvwx", 1}};
    with_drive([&](sim::Drive_Model& m) { sim::put_file_table(m, entries); });
    FAT_Table_Words t{};
    ASSERT_TRUE(dev.Read_FAT_Table(t)) << dev.Get_Last_Error();
    const auto want = sim::file_table_words(entries);
    EXPECT_EQ(std::vector<uint16_t>(t.begin(), t.end()), want);
    EXPECT_EQ(blocks(), (std::vector<Blk>{F6(0x80, 0x5866, 10), F6(0x80, 0x5870, 10), F6(0x80, 0x587A, 10),
                                          F6(0x80, 0x5884, 10), F6(0x80, 0x588E, 10), F6(0x80, 0x5898, 7)}));
    // The list ends at the first entry not in use.
    FatTableManager fat(t);
    std::string name;
    ASSERT_TRUE(fat.Get_Next_Name(name));
    EXPECT_EQ(name, "main.lua");
    EXPECT_FALSE(fat.Get_Next_Name(name));

    // A failed request (the fourth) ends the read; the last error text stays.
    dev.PR_Write_Statements(0, nullptr);
    const std::string before = dev.Get_Last_Error();
    blocks();
    fail_block(4);
    EXPECT_FALSE(dev.Read_FAT_Table(t));
    EXPECT_EQ(blocks().size(), 4u);
    EXPECT_EQ(dev.Get_Last_Error(), before);

    // Without a link as well.
    DEVICE_MODULE bare;
    EXPECT_FALSE(bare.Read_FAT_Table(t));
    EXPECT_EQ(bare.Get_Last_Error(), "");
}

} // namespace
