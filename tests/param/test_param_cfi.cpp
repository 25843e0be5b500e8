// The configuration database "CfgAll.cfi": its exact file form, storing and loading a
// layout, the loader's edge cases over fixture files, newest version and list, deletion,
// and changes by several objects, threads and processes under the database's lock.
#include "param/CPARAM_CONFIG_FILE_CFI.h"

#include "app/ErrMsg.h"
#include "device/Device_base.h"
#include "device/SupportDevices.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"
#include "param_worker_util.h"
#include "platform/Clock.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

using namespace param_test;
using testsupport::read_bytes;
using testsupport::Temp_Dir;
using testsupport::write_bytes;

namespace {

// Section name of the configuration that vel() gives with its default arguments. The model part
// comes from the list of supported devices, so SetUp checks that this text results before a test
// relies on it.
const char* const VEL = "Vel-Ver1001-Sub12";

// The three id numbers and the version return as fields 1 to 4 of each stored record,
// "(1)3(2)7(3)4(4)1001". The subversion has no field there and is told by the section name alone:
// vel(1002, 1) is stored as "Vel-Ver1002-Sub1".
DEV_INF vel(int32_t ver = 1001, int32_t sub = 12)
{
    DEV_INF d;
    d.Set_Dev_ID(3, 7, 4);
    d.nVer = ver;
    d.nSubVer = sub;
    return d;
}

std::unique_ptr<CPARAM_CONFIG_FILE_CFI> open_db(const std::filesystem::path& file)
{
    auto db = std::make_unique<CPARAM_CONFIG_FILE_CFI>();
    // A failed open is recorded, but the object is returned all the same. Opening a path without a
    // file creates the database, so tests can start from an empty folder.
    EXPECT_TRUE(db->Open_Ini_File(file)) << db->Get_Last_Error();
    return db;
}

// A data set of one unit with the given group capacities and identity.
void make_set(CParaM_Worker& ds, const DEV_INF& dev, std::vector<int> normal, std::vector<int> negative = {})
{
    ds.DevInf = dev;
    // Entry i of negative is the capacity of group -(i + 1): {1, 0, 1} means one parameter in
    // group -1, none in -2 and one in -3.
    add_unit(ds, {.station = 0, .normal = std::move(normal), .negative = std::move(negative)});
}

// The file with its "Date" values replaced by "D" (after checking their form).
std::string undated(const std::string& text)
{
    static const std::regex date("Date=\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\r\n");
    // A date in another form does not match and stays in the text, so the byte compare that
    // follows fails on it.
    return std::regex_replace(text, date, "Date=D\r\n");
}

// A database file of the given lines, each ended by CR LF.
std::string cfi(std::initializer_list<const char*> lines)
{
    // An empty string in the list becomes the blank line that closes a section. The pointers may
    // come from temporary strings, since those live until the end of the full expression
    // containing the call.
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

// A record value with the given limits, attribute words, code, unit and, when given, the
// extension word.
std::string rec(long long max, long long min, long long def, int aw1, const std::string& code,
                const std::string& unit, const char* ext = "0")
{
    // Fields 5 to 7 stay 0 whatever key the record is stored under. Records under "P0 - 01" to "P0
    // - 04" still load into slots 1 to 4, so the key decides the place, not these fields.
    std::string s = "(1)3(2)7(3)4(4)1001(5)0(6)0(7)0(8)" + std::to_string(max) + "(9)" + std::to_string(min) + "(10)" +
                    std::to_string(def) + "(11)" + std::to_string(aw1) + "(12)0(13)0(14)" + code + "(15)" + unit +
                    "(16)  ";
    // A null ext leaves field 17 out altogether, which is not the same as "0": with the field
    // present its number takes word 8, without it word 8 keeps the first two characters of field
    // 14.
    if (ext) s += std::string("(17)") + ext;
    return s + "(end)";
}

std::array<uint16_t, 16> words_of(CParaM_MUnit& u, int gid, int pid)
{
    std::array<uint16_t, 16> w{};
    const CParaM_Item* it = u.Get_Para_By_GPID(gid, pid);
    EXPECT_NE(it, nullptr);
    // EXPECT does not stop the function, so a null item has to be skipped here; the caller then
    // compares against 16 zero words.
    if (it) std::copy(it->Get_sConfig(), it->Get_sConfig() + 16, w.begin());
    return w;
}

// Whether some thread or process waits for the flock on this file (Linux lists waiters
// in /proc/locks with "->"). Waits for it, with a generous limit as a safety net only.
bool wait_for_lock_waiters(const std::filesystem::path& lock_file, int count)
{
    struct stat st {};
    // The lock file has to exist by now, since the waiters are found by its inode number.
    if (::stat(lock_file.c_str(), &st) != 0) return false;
    // In /proc/locks the inode follows the device numbers after a colon and ends at a blank. With
    // both included, inode 123 matches neither 5123 nor 1234.
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    // 2000 rounds of 5 ms give at least 10 seconds; the loop normally ends as soon as the waiter
    // shows up.
    for (int i = 0; i < 2000; ++i) {
        std::ifstream in("/proc/locks");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) ++n;
        if (n >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Holds the database's lock the way another holder would.
class Held_Lock {
public:
    explicit Held_Lock(const std::filesystem::path& db)
    {
        std::filesystem::path p = db;
        // The name must be the one the database uses, its own path plus ".lock"; a lock on any
        // other file would hold nobody up.
        p += ".lock";
        // The file is created if needed, so the lock can also be held in a folder that has no
        // database yet. A flock belongs to this one open file, so it also blocks a thread of the
        // same process that opens the file itself.
        fd_ = ::open(p.c_str(), O_RDWR | O_CREAT, 0666);
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    void release()
    {
        // Closing the descriptor gives up the flock. Setting fd_ to -1 makes the destructor's
        // second call do nothing after an explicit release.
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    ~Held_Lock() { release(); }

private:
    int fd_ = -1;
};

class Cfi : public ::testing::Test {
protected:
    // The model names come from the shipped list of supported devices.
    void SetUp() override
    {
        temp_root();
        const auto list = platform::AppPaths::program_dir() / "SupportDevices.ini";
        std::filesystem::copy_file(std::string(VADOZ_SOURCE_DIR) + "/data/SupportDevices.ini", list,
                                   std::filesystem::copy_options::overwrite_existing);
        // Without the loaded list the model name "Vel" would not come out and the section names in
        // the tests would not match, so the test ends here on failure.
        ASSERT_TRUE(SupportDevices_Load_INI());
        ASSERT_EQ(vel().Get_Model_Ver_Text(), VEL);
    }
    void TearDown() override
    {
        std::filesystem::remove(platform::AppPaths::program_dir() / "SupportDevices.ini");
        // The reload has to follow the removal; before it, the same names would simply be read in
        // again.
        SupportDevices_Load_INI();
    }
    std::filesystem::path file() const { return dir / "CfgAll.cfi"; }
    Temp_Dir dir;
    testsupport::Recording_Ui ui;
};

} // namespace

TEST_F(Cfi, AMissingFileIsCreatedWithOnlyTheTickCountBesideItsLock)
{
    // The value lies above 2147483647, so the count has to be written as unsigned; as a signed
    // 32-bit number it would read -294967173.
    platform::ManualClock clock(4000000123u);
    testsupport::Clock_Scope clock_in_use(clock);
    auto db = open_db(file());
    // The manual clock is needed just while the file is created; the checks below run with the
    // usual one.
    clock_in_use.put_back();
    EXPECT_EQ(read_bytes(file()), "[TEST]\r\nGetTickCount=4000000123\r\n\r\n");
    // The lock file stays in the folder after use.
    EXPECT_TRUE(std::filesystem::exists(dir / "CfgAll.cfi.lock"));
    EXPECT_EQ(CPARAM_CONFIG_FILE_CFI::Default_File_Name(), platform::AppPaths::user_dir() / "CfgAll.cfi");
}

TEST_F(Cfi, ASavedConfigurationIsWrittenInTheDatabasesFormByteForByte)
{
    // Bytes outside 7-bit ASCII that the file already holds come back as one "?" each.
    write_bytes(file(), cfi({"[TEST]", "GetTickCount=1", "Note=caf\xC3\xA9", ""}));
    auto db = open_db(file());
    CParaM_Worker ds;
    // Group -2 is empty and so has no "H2" record, but it still takes a place in the running group
    // number of field 5: with two normal groups H1 has 2 and H3 has 4. Field 7 holds the signed
    // group number, -1 and -3.
    make_set(ds, vel(), {1, 2}, {1, 0, 1});
    ASSERT_TRUE(db->Add_Config_To_DB(ds)) << db->Get_Last_Error();
    EXPECT_EQ(undated(read_bytes(file())),
              cfi({"[TEST]", "GetTickCount=1", "Note=caf??", "",
                   "[Vel-Ver1001-Sub12]",
                   "Date=D",
                   "OKFLAG=1",
                   "P0 - 00=(1)3(2)7(3)4(4)1001(5)0(6)0(7)0(8)2147483647(9)-2147483648(10)0(11)1(12)0(13)0(14)(15)-(16)  (17)0(end)",
                   "P1 - 00=(1)3(2)7(3)4(4)1001(5)1(6)0(7)1(8)2147483647(9)-2147483648(10)100(11)1(12)0(13)100(14)(15)-(16)  (17)0(end)",
                   "P1 - 01=(1)3(2)7(3)4(4)1001(5)1(6)1(7)1(8)2147483647(9)-2147483648(10)101(11)1(12)0(13)101(14)(15)-(16)  (17)0(end)",
                   "H1 - 00=(1)3(2)7(3)4(4)1001(5)2(6)0(7)-1(8)2147483647(9)-2147483648(10)-100(11)1(12)0(13)-100(14)(15)-(16)  (17)0(end)",
                   "H3 - 00=(1)3(2)7(3)4(4)1001(5)4(6)0(7)-3(8)2147483647(9)-2147483648(10)-300(11)1(12)0(13)-300(14)(15)-(16)  (17)0(end)",
                   "", "[REC]", "Vel-Ver1001-Sub12=1", ""}));
}

TEST_F(Cfi, AStoredLayoutLoadsBackWithTheDatabasesWords)
{
    CParaM_Worker ds;
    make_set(ds, vel(), {1, 2}, {1, 0, 1});
    ds.Get_MUnit_By_Index(0)->Get_Para_By_GPID(1, 1)->Get_sConfig()[7] = 0x8001;   // AW2 as -32767
    auto db = open_db(file());
    ASSERT_TRUE(db->Add_Config_To_DB(ds));

    CParaM_MUnit u(nullptr);
    // A second object opens the file, so the layout comes from disk and not from the copy the
    // saving object holds in memory.
    ASSERT_TRUE(open_db(file())->Load_Config(vel(), u)) << ErrMsg::Last_Msg_Text.get();
    ASSERT_EQ(u.Get_Normal_Group_Num(), 2);
    // Three groups come back although no record names the second one: "H3" makes the loader lay
    // out -1 to -3, leaving -2 with capacity 0.
    ASSERT_EQ(u.Get_Negative_Group_Num(), 3);
    EXPECT_EQ(u.Get_Group_Capacity_by_GID(1), 2);
    EXPECT_EQ(u.Get_Group_Capacity_by_GID(-2), 0);
    // Limits and attribute words as stored; the unit "-" in word 11, nothing else set.
    const std::array<uint16_t, 16> want = {0x7FFF, 0xFFFF, 0x8000, 0, 0, 101, 1, 0x8001, 0, 0, 0, 0x2D00, 0, 0, 0, 0};
    // 32-bit values take two words, upper half first: the maximum 2147483647 is 0x7FFF, 0xFFFF,
    // the minimum is 0x8000, 0, and the default 101 is 0, 101. The unit "-" is one character in
    // the upper byte, 0x2D00.
    EXPECT_EQ(words_of(u, 1, 1), want);
    EXPECT_EQ(u.Get_Para_By_GPID(-3, 0)->Get_Value(), -300);
    EXPECT_EQ(u.Get_Para_By_GPID(-3, 0)->nConfigVer, 2);
}

TEST_F(Cfi, LoaderEdgeCases)
{
    // The loader first lays out the groups by counting keys, then reads the values. Three keys
    // give group 1 three slots, 0 to 2, so "P1 - 03" finds no place and fails at i=2, counted from
    // 0. "P1 - xx" and an empty value are counted as slots too. The capacities are checked after
    // failed loads as well, because the layout is already done by then.
    struct Case {
        const char* what;
        std::vector<std::string> records;   // "key=value" lines of section Vel-Ver1001-Sub12
        bool ok;
        const char* error_start;            // the start of the shared last-error text on failure
        int p1_slots;                       // the capacity of group 1 after the load (-1: not checked)
    } cases[] = {
        {"slots 0, 1 and 3", {"P1 - 00=" + rec(9, 0, 1, 0, "", "-"), "P1 - 01=" + rec(9, 0, 1, 0, "", "-"),
                              "P1 - 03=" + rec(9, 0, 1, 0, "", "-")},
         false,
         "Open Configuration failed!, :Open_Config_from_CFI() Failed! <br>, strSec=Vel-Ver1001-Sub12, :<br>"
         "Error At i=2:P1 - 03, strVal=(1)3",
         3},
        {"P1 - xx", {"P1 - 00=" + rec(9, 0, 1, 0, "", "-"), "P1 - xx=" + rec(9, 0, 1, 0, "", "-")}, true, "", 2},
        {"P25 - 00", {"P1 - 00=" + rec(9, 0, 1, 0, "", "-"), "P25 - 00=" + rec(9, 0, 1, 0, "", "-")}, false,
         "Open Configuration failed!, :Open_Config_from_CFI() Failed! <br>, strSec=Vel-Ver1001-Sub12, :<br>"
         "Error At i=1:P25 - 00, strVal=(1)3",
         1},
        {"an empty value", {"P1 - 00="}, false,
         "Open Configuration failed!, :Open_Config_from_CFI() Failed! <br>, strSec=Vel-Ver1001-Sub12, :<br>"
         "Error At i=0:P1 - 00, strVal=:load cfg failed!",
         1},
        {"no such section", {}, false,
         "Open Configuration failed!, :Open_Config_from_CFI() Failed! <br>, strSec=Vel-Ver1001-Sub12, :<br>"
         "Arrange Parameter Order Failed! At nTryCnt=3 <br>Find Config. Section Failed! strSec=Vel-Ver1001-Sub12",
         -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = cfi({"[TEST]", "GetTickCount=1", ""});
        // With no records the section is not written at all, not even its heading, which is what
        // the "no such section" case needs.
        if (!c.records.empty()) {
            text += "[Vel-Ver1001-Sub12]\r\nDate=x\r\nOKFLAG=1\r\n";
            for (auto& r : c.records) text += r + "\r\n";
            text += "\r\n";
        }
        write_bytes(file(), text);
        auto db = open_db(file());
        CParaM_MUnit u(nullptr);
        // Cleared so that no error number left by an earlier system call carries into the load.
        errno = 0;
        EXPECT_EQ(db->Load_Config(vel(), u), c.ok);
        if (!c.ok) {
            // rfind with position 0 only tests how the text begins. The rest repeats the record's
            // value and whatever error text was there before.
            EXPECT_EQ(db->Get_Last_Error().rfind(c.error_start, 0), 0u) << db->Get_Last_Error();
        }
        if (c.p1_slots >= 0) {
            EXPECT_EQ(u.Get_Group_Capacity_by_GID(1), c.p1_slots);
        }
        EXPECT_EQ(read_bytes(file()), text);   // a load never writes
    }
}

TEST_F(Cfi, AKeyWithoutDashFailsAllThreeLayoutAttempts)
{
    // With no " - " in "P2" the number to be read is an empty text, hence the "''" in the message.
    write_bytes(file(), cfi({"[Vel-Ver1001-Sub12]", ("P2=" + rec(9, 0, 1, 0, "", "-")).c_str(), ""}));
    auto db = open_db(file());
    CParaM_MUnit u(nullptr);
    // The shared error text grows at the front: each new failure is put before the old text.
    // "before" must therefore come out at the very end of the trace.
    ErrMsg::Last_Err_Text = "before";
    errno = 0;
    EXPECT_FALSE(db->Load_Config(vel(), u));
    const std::string why = "'' is not a valid integer value";
    const std::string trace = "Open_Config_from_CFI() Failed! <br>, strSec=Vel-Ver1001-Sub12, :<br>"
                              "Arrange Parameter Order Failed! At nTryCnt=3 <br>" + why + ", :<br>before";
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), trace);
    // The object's own last error has one more heading in front than the shared text.
    EXPECT_EQ(db->Get_Last_Error(), "Open Configuration failed!, :" + trace);
    // The user sees one message for each of the three attempts, then the final one with the whole
    // trace.
    EXPECT_EQ(pane_texts(ui), (std::vector<std::string>{
                                  "Arrange Parameter Order Failed! At nTryCnt=1 <br>" + why,
                                  "Arrange Parameter Order Failed! At nTryCnt=2 <br>" + why,
                                  "Arrange Parameter Order Failed! At nTryCnt=3 <br>" + why,
                                  "Open Configuration failed!, :" + trace,
                              }));
}

TEST_F(Cfi, EachRecordStartsFromZeroWords)
{
    // Field 14 fills words 8 to 10, field 15 words 11 to 13, two characters a word; a
    // shorter text leaves the rest 0, never the previous record's characters.
    write_bytes(file(), cfi({"[Vel-Ver1001-Sub12]",
                             ("P0 - 00=" + rec(70000, -5, 3, -32767, "abcde", "rpm")).c_str(),
                             ("P0 - 01=" + rec(9, 0, 1, 0, "", "")).c_str(),
                             ("P0 - 02=" + rec(9, 0, 1, 0, "xy", "-", nullptr)).c_str(),
                             ("P0 - 03=" + rec(9, 0, 0x1234, 0, "", "-", "513")).c_str(),
                             ("P0 - 04=" + rec(0, 0, 0, 0, "", "-", nullptr)).c_str(), ""}));
    auto db = open_db(file());
    CParaM_MUnit u(nullptr);
    ASSERT_TRUE(db->Load_Config(vel(), u)) << db->Get_Last_Error();
    using W = std::array<uint16_t, 16>;
    // 70000 is 0x11170 and fills words 0 and 1 as 1, 0x1170; -5 is 0xFFFF, 0xFFFB. "abcde" would
    // give 0x6162, 0x6364, 0x6500 in words 8 to 10, but field 17 is 0 and replaces word 8. "rpm"
    // becomes 0x7270, 0x6D00.
    EXPECT_EQ(words_of(u, 0, 0), (W{1, 0x1170, 0xFFFF, 0xFFFB, 0, 3, 0x8001, 0, 0, 0x6364, 0x6500, 0x7270, 0x6D00, 0, 0, 0}));
    // A unit text "" after "rpm" loads as empty.
    EXPECT_EQ(words_of(u, 0, 1), (W{0, 9, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Without "(17)" word 8 is field 14's.
    EXPECT_EQ(words_of(u, 0, 2), (W{0, 9, 0, 0, 0, 1, 0, 0, 0x7879, 0, 0, 0x2D00, 0, 0, 0, 0}));
    // 513 from field 17 stands in word 8 and is not taken for characters.
    EXPECT_EQ(words_of(u, 0, 3), (W{0, 9, 0, 0, 0, 0x1234, 0, 0, 513, 0, 0, 0x2D00, 0, 0, 0, 0}));
    // A record written by the system: "-" gives 0x2D00 in word 11 and zeros around it.
    EXPECT_EQ(words_of(u, 0, 4), (W{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2D00, 0, 0, 0, 0}));
}

TEST_F(Cfi, NewestVersionAndListOrder)
{
    // "Vel-EP" also begins with "Vel-" and has the highest version, 3000, so a match by the bare
    // prefix would pick it. [REC] names just one of the configurations, so the search has to go by
    // the sections themselves.
    write_bytes(file(), cfi({"[Vel-Ver1001-Sub3]", "Date=x", "", "[Vel-Ver1001-Sub12]", "Date=x", "",
                             "[Vel-Ver999-Sub40]", "Date=x", "", "[Dov-Ver2000-Sub1]", "Date=x", "",
                             "[Vel-EP-Ver3000-Sub1]", "Date=x", "", "[REC]", "Vel-Ver1001-Sub3=1", ""}));
    auto db = open_db(file());
    int32_t ver = -7, sub = -7;
    ASSERT_TRUE(db->Find_Latest_Version(vel(), ver, sub));
    EXPECT_EQ(ver, 1001);
    // Subversions compare as numbers: 12 beats 3, though as text "12" sorts before "3". The
    // version counts first, so 999 with subversion 40 loses.
    EXPECT_EQ(sub, 12);
    // The old entry must be gone afterwards; the list is filled anew, not added to.
    std::vector<std::string> list{"stale"};
    ASSERT_TRUE(db->Get_Config_List(vel(), list));
    EXPECT_EQ(list, (std::vector<std::string>{"1001-Sub12", "1001-Sub3", "999-Sub40"}));

    // A model without stored configurations.
    DEV_INF wik;
    wik.Set_Dev_ID(3, 11, 0);
    // Finding no version is a plain false: the message text and the caller's numbers stay as they
    // were. For the list, the same situation is a success with no entries.
    ErrMsg::Last_Msg_Text = "untouched";
    EXPECT_FALSE(db->Find_Latest_Version(wik, ver, sub));
    EXPECT_EQ(db->Get_Last_Error(), "untouched");
    EXPECT_EQ(ver, 1001);
    EXPECT_TRUE(db->Get_Config_List(wik, list));
    EXPECT_TRUE(list.empty());
}

TEST_F(Cfi, SavingTwiceKeepsOneSectionAtTheEndAndOneRecEntryInItsPlace)
{
    auto db = open_db(file());
    CParaM_Worker a, b;
    make_set(a, vel(), {1});
    make_set(b, vel(1002, 1), {1});
    ASSERT_TRUE(db->Add_Config_To_DB(a));
    ASSERT_TRUE(db->Add_Config_To_DB(b));
    // The first two saves leave TEST, Vel-Ver1001-Sub12, REC, Vel-Ver1002-Sub1. Saving a again
    // takes its section out and appends it at the end, while its [REC] entry keeps the first
    // place.
    ASSERT_TRUE(db->Add_Config_To_DB(a));
    platform::IniFile ini(file());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"TEST", "REC", "Vel-Ver1002-Sub1", VEL}));
    EXPECT_EQ(ini.ReadSection("REC"), (std::vector<std::string>{VEL, "Vel-Ver1002-Sub1"}));
    EXPECT_EQ(ini.ReadSection(VEL), (std::vector<std::string>{"Date", "OKFLAG", "P0 - 00"}));
}

TEST_F(Cfi, DeletingGoesByTheRecList)
{
    const std::string text = cfi({"[TEST]", "GetTickCount=1", "", "[Vel-Ver1001-Sub12]", "Date=x", "",
                                  "[Vel-Ver1001-Sub3]", "Date=x", "", "[REC]", "Vel-Ver1001-Sub3=1",
                                  "Vel-Ver1001-Sub9=2", ""});
    write_bytes(file(), text);
    auto db = open_db(file());
    // The first name has a section but no [REC] entry, the second an entry but no section, the
    // third neither. All three count as success and leave every byte as it was.
    for (const char* name : {VEL, "Vel-Ver1001-Sub9", "Nothing"}) {
        EXPECT_TRUE(db->Delete_Config_From_DB(name)) << name;
        EXPECT_EQ(read_bytes(file()), text) << name;
    }
    EXPECT_TRUE(db->Delete_Config_From_DB("vel-ver1001-sub3"));   // names are case-blind
    // Section and entry go together, and the entry left behind keeps its value 2; nothing is
    // renumbered.
    EXPECT_EQ(read_bytes(file()), cfi({"[TEST]", "GetTickCount=1", "", "[Vel-Ver1001-Sub12]", "Date=x", "",
                                       "[REC]", "Vel-Ver1001-Sub9=2", ""}));
    // Set to true beforehand, so the check below passes only if the call really writes its answer.
    bool exists = true;
    EXPECT_TRUE(db->Check_Config_Exist(vel(1001, 3), exists));
    EXPECT_FALSE(exists);
}

TEST_F(Cfi, AUnitWithMoreGroupsThanTheLoaderRebuildsIsRefused)
{
    struct Case {
        const char* what;
        int normal, negative;
        bool ok;
    } cases[] = {
        {"20 and 9", 20, 9, true}, {"21 normal groups", 21, 0, false}, {"10 negative groups", 1, 10, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a newly created database, so a configuration stored by the one
        // before cannot show up in its checks.
        std::filesystem::remove(file());
        auto db = open_db(file());
        const std::string before = read_bytes(file());
        CParaM_Worker ds;
        make_set(ds, vel(), std::vector<int>(size_t(c.normal), 1), std::vector<int>(size_t(c.negative), 1));
        EXPECT_EQ(db->Add_Config_To_DB(ds), c.ok);
        if (c.ok) {
            CParaM_MUnit u(nullptr);
            ASSERT_TRUE(db->Load_Config(vel(), u)) << db->Get_Last_Error();
            EXPECT_EQ(u.Get_Normal_Group_Num(), c.normal);
            EXPECT_EQ(u.Get_Negative_Group_Num(), c.negative);
        } else {
            EXPECT_EQ(db->Get_Last_Error(), "Too many groups for the CFI!");
            // The refusal comes before anything is written, and the check below shows that the
            // copy in memory has not gained the section either.
            EXPECT_EQ(read_bytes(file()), before);
            bool exists = true;
            db->Check_Config_Exist(vel(), exists);
            EXPECT_FALSE(exists);
        }
    }
}

TEST_F(Cfi, AFileThatCannotBeReadIsNeitherOpenedNorReplaced)
{
    // Root reads every file, so a folder stands for the file that cannot be read.
    std::filesystem::create_directory(file());
    Log_Capture log;
    auto db = std::make_unique<CPARAM_CONFIG_FILE_CFI>();
    EXPECT_FALSE(db->Open_Ini_File(file()));
    // A failed open leaves the object without a file, which is why the save below fails with its
    // own text instead of writing something new.
    EXPECT_EQ(db->pIniFile, nullptr);
    EXPECT_EQ(log.traces("Load CFI failed!").size(), 1u);
    CParaM_Worker ds;
    make_set(ds, vel(), {1});
    EXPECT_FALSE(db->Add_Config_To_DB(ds));
    EXPECT_EQ(db->Get_Last_Error(), "Save Cong. Failed!");
    // The folder is still a folder with nothing in it, so neither the open nor the save put a file
    // in its place.
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    EXPECT_TRUE(std::filesystem::is_empty(file()));
}

// A database that cannot be created fails with the creation's own reason, read back from
// the thread's own copy while another thread stores failures of its own.
TEST_F(Cfi, ADatabaseThatCannotBeCreatedGivesItsOwnReasonWhileAnotherThreadFails)
{
    // A name with room for the lock file beside it (".lock" makes 255 bytes) but not for
    // the temporary file the first write goes through.
    const auto name = dir / std::string(250, 'c');
    Foreign_Failures other;
    // How the two threads interleave differs from run to run, so the failure is repeated, each
    // time with a new object.
    for (int round = 0; round < 20; ++round) {
        CPARAM_CONFIG_FILE_CFI db;
        ASSERT_FALSE(db.Open_Ini_File(name));
        // Just the start is compared, since the system's own reason follows the file name.
        ASSERT_EQ(db.Get_Last_Error().rfind("Cannot create file \"" + name.string() + "\". ", 0), 0u)
            << "round " << round << ": " << db.Get_Last_Error();
    }
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(Cfi, WithoutAnOpenFileEveryOperationFailsWithItsText)
{
    CPARAM_CONFIG_FILE_CFI db;
    // Closing with nothing open comes first and must not upset the calls that follow.
    db.Close_Ini_File();
    CParaM_Worker ds;
    CParaM_MUnit u(nullptr);
    bool exists = false;
    int32_t v = 0, s = 0;
    std::vector<std::string> list{"x"};
    EXPECT_FALSE(db.Check_Config_Exist(vel(), exists));
    EXPECT_EQ(db.Get_Last_Error(), "The INI file is not open!");
    EXPECT_FALSE(db.Find_Latest_Version(vel(), v, s));
    EXPECT_EQ(db.Get_Last_Error(), "Save Cong. Failed!");
    EXPECT_FALSE(db.Add_Config_To_DB(ds));
    EXPECT_EQ(db.Get_Last_Error(), "Save Cong. Failed!");
    EXPECT_FALSE(db.Delete_Config_From_DB(VEL));
    EXPECT_EQ(db.Get_Last_Error(), "Open Cong. Failed!");
    EXPECT_FALSE(db.Get_Config_List(vel(), list));
    EXPECT_EQ(db.Get_Last_Error(), "Open Cong. Failed!");
    // The old entry is removed even though the call failed, so a caller never sees a list from an
    // earlier query.
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(db.Load_Config(vel(), u));
    EXPECT_EQ(db.Get_Last_Error().rfind("Open Configuration failed!, :Open_Config_from_CFI() Failed! <br>, strSec="
                                        "Vel-Ver1001-Sub12, :<br>Open Cong. Failed!, :<br>",
                                        0),
              0u);
    CPARAM_CONFIG_FILE_CFI open;
    ASSERT_TRUE(open.Open_Ini_File(file()));
    // ds has no unit. With a file open that is what gets reported, while the same ds above gave
    // "Save Cong. Failed!", so the file is checked before the unit.
    EXPECT_FALSE(open.Add_Config_To_DB(ds));
    EXPECT_EQ(open.Get_Last_Error(), "The ParaM_Unit is null!");
}

// ---------------- several writers ----------------

TEST_F(Cfi, TwoObjectsSavingDifferentConfigurationsKeepBoth)
{
    auto a = open_db(file());
    auto b = open_db(file());
    CParaM_Worker x, y;
    make_set(x, vel(), {1});
    make_set(y, vel(1002, 1), {2});
    ASSERT_TRUE(a->Add_Config_To_DB(x));
    // b's copy in memory knows nothing of a's save. It has to read the file again under the lock
    // before writing, or the first configuration would be lost.
    ASSERT_TRUE(b->Add_Config_To_DB(y));   // b loaded the file before a saved
    bool exists = false;
    ASSERT_TRUE(open_db(file())->Check_Config_Exist(vel(), exists));
    EXPECT_TRUE(exists);
    ASSERT_TRUE(b->Check_Config_Exist(vel(), exists));   // the saver's copy is the file's
    EXPECT_TRUE(exists);
    EXPECT_EQ(platform::IniFile(file()).ReadSection("REC"), (std::vector<std::string>{VEL, "Vel-Ver1002-Sub1"}));
}

TEST_F(Cfi, TwoProcessesSavingDifferentConfigurationsKeepBoth)
{
    auto a = open_db(file());
    CParaM_Worker x;
    make_set(x, vel(), {1});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it skips the test framework's end and the destructor of
    // dir, which belongs to the parent. It uses no test macros; its exit code alone carries the
    // result.
    if (child == 0) {
        CParaM_Worker y;
        y.DevInf = vel(1002, 1);
        add_unit(y, {.station = 0, .normal = {2}});
        CPARAM_CONFIG_FILE_CFI b;
        const bool ok = b.Open_Ini_File(file()) && b.Add_Config_To_DB(y);
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so a normal end is checked first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(a->Add_Config_To_DB(x));   // a loaded the file before the other process saved
    EXPECT_EQ(platform::IniFile(file()).ReadSection("REC"), (std::vector<std::string>{"Vel-Ver1002-Sub1", VEL}));
}

TEST_F(Cfi, ASaveWaitsForTheLockAndKeepsWhatTheHolderWrote)
{
    auto a = open_db(file());
    // What another holder of the lock saves meanwhile: the file with configuration Y.
    Temp_Dir other;
    {
        auto o = open_db(other / "CfgAll.cfi");
        CParaM_Worker y;
        make_set(y, vel(1002, 1), {1});
        // The block closes this second database, and its finished file then serves as the content
        // the lock holder writes.
        ASSERT_TRUE(o->Add_Config_To_DB(y));
    }
    CParaM_Worker x;
    make_set(x, vel(), {1});
    // Taken after a is open, because creating a database waits for the same lock.
    Held_Lock held(file());
    bool saved = false;
    std::thread t([&] { saved = a->Add_Config_To_DB(x); });
    // Only once the thread is really waiting may the file change. Otherwise the save might not
    // have begun, and the test would pass without a wait.
    EXPECT_TRUE(wait_for_lock_waiters(dir / "CfgAll.cfi.lock", 1));
    write_bytes(file(), read_bytes(other / "CfgAll.cfi"));
    held.release();
    // saved is written by the thread, so it may be read only after the join.
    t.join();
    EXPECT_TRUE(saved);
    // The holder's entry stands first, so the save read the new file after getting the lock and
    // added its own entry to it.
    EXPECT_EQ(platform::IniFile(file()).ReadSection("REC"), (std::vector<std::string>{"Vel-Ver1002-Sub1", VEL}));
}

TEST_F(Cfi, ASecondCreatorLooksAgainUnderTheLockAndNeverWipesTheFirstsSave)
{
    Temp_Dir other;
    {
        auto o = open_db(other / "CfgAll.cfi");
        CParaM_Worker y;
        make_set(y, vel(1002, 1), {1});
        ASSERT_TRUE(o->Add_Config_To_DB(y));
    }
    const std::string saved = read_bytes(other / "CfgAll.cfi");
    auto b = std::make_unique<CPARAM_CONFIG_FILE_CFI>();
    // Here the lock is held before b opens, in a folder that has no database yet.
    Held_Lock held(file());
    bool opened = false;
    // b finds no file and waits for the lock to create it; meanwhile the first creator
    // makes the database and saves into it.
    std::thread t([&] { opened = b->Open_Ini_File(file()); });
    EXPECT_TRUE(wait_for_lock_waiters(dir / "CfgAll.cfi.lock", 1));
    write_bytes(file(), saved);
    held.release();
    t.join();
    EXPECT_TRUE(opened);
    // Byte for byte the first creator's file: b neither wrote a fresh [TEST] section nor touched
    // the tick count.
    EXPECT_EQ(read_bytes(file()), saved);
    std::vector<std::string> list;
    ASSERT_TRUE(b->Get_Config_List(vel(), list));
    EXPECT_EQ(list, (std::vector<std::string>{"1002-Sub1"}));
}
