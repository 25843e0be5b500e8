// The parameter-and-scope archive's extraction against archives made by the 7z program
// itself, and the steps of loading a scope file up to the choice of loader.
#include "app/Str_Utils.h"
#include "param/File_API.h"
#include "param_test_util.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace param_test;
namespace fs = std::filesystem;

namespace {

// Packs archives with the 7z program, has File_API unpack them into the work folder and compares
// the parts byte for byte. The fixture points the runtime folder at one of its own and installs an
// empty settings file, so the work folder and the size cap are under the tests' control. The work
// folder is shared by the tests of the suite, while the archives lie in a folder made anew for
// each test. Further tests cover refusals, leftovers, two threads at once, and Check_Scope_File,
// which picks a scope file's path and version before loading.
const char* const kSevenZip = "/usr/bin/7z";

// The same seed gives the same bytes on every run, so a failure can be repeated; different seeds
// keep the parts distinguishable.
std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    // The cast keeps the low byte of each 32-bit draw.
    for (auto& c : s) c = char(rng());
    return s;
}

// A scope-file head: the file code and the version, then some body.
std::string scope_head(uint16_t code, uint16_t version, size_t body = 60)
{
    // Both numbers are stored low byte first: code 0x6630 and version 0x2001 become 30 66 01 20.
    // With the default body the result is 64 bytes long.
    std::string s;
    s += char(code & 0xFF);
    s += char(code >> 8);
    s += char(version & 0xFF);
    s += char(version >> 8);
    // The version doubles as the seed, so heads of the same version and size have the same body.
    return s + random_bytes(body, version);
}

class ParScp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The work folder of this test program alone, under a runtime folder of its own.
        const fs::path run = temp_root() / "run";
        fs::create_directories(run);
        // Runtime folders are expected to be open to their owner alone; replace drops whatever
        // group and other rights the umask left.
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
        runtime_dir().emplace("XDG_RUNTIME_DIR", run.c_str());
    }
    // Put back after the suite, before the folder goes.
    static std::optional<testsupport::Env_Scope>& runtime_dir()
    {
        // A local static is built at first use, so it does not depend on the order in which other
        // statics are initialised. The optional lets tear-down end the setting at a chosen moment.
        static std::optional<testsupport::Env_Scope> scope;
        return scope;
    }
    static void TearDownTestSuite() { runtime_dir().reset(); }

    void SetUp() override
    {
        dir_ = std::make_unique<testsupport::Temp_Dir>();
        work_ = Get_Zip_Temp_Dir();
        ASSERT_FALSE(work_.empty());
        // A prefix test: rfind from position 0 matches only at the start. If the work folder lay
        // elsewhere, the tests would remove and overwrite parts in a folder they do not own, so
        // they stop here.
        ASSERT_EQ(work_.rfind((temp_root() / "run").string(), 0), 0u);
        testsupport::write_bytes(dir_->path() / "APP.ini", "");
        app_ = std::make_unique<platform::IniFile>(dir_->path() / "APP.ini");
        // The settings object belongs to the fixture and dies with it, so the global pointer must
        // be put back in TearDown or it would dangle.
        saved_app_ = IniCfg::pAppIni;
        IniCfg::pAppIni = app_.get();
    }
    void TearDown() override { IniCfg::pAppIni = saved_app_; }

    // Files made in a folder of their own and packed there by the 7z program under
    // their names (extra switches before the archive, e.g. "-snl" to store links).
    fs::path pack(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& files,
                  const std::vector<std::string>& switches = {})
    {
        // A source folder named after the archive keeps the files of several packs in one test
        // apart.
        const fs::path src = dir_->path() / ("src_" + archive);
        fs::create_directories(src);
        // Add to an archive, show no progress indicator and answer yes to questions, so the
        // program never waits for input.
        std::vector<std::string> args = {"a", "-bd", "-y"};
        args.insert(args.end(), switches.begin(), switches.end());
        args.push_back((dir_->path() / archive).string());
        for (const auto& [name, bytes] : files) {
            // A name may contain a folder, as sub/parTemp.par does in the refusal test.
            testsupport::write_bytes(src / name, bytes);
            args.push_back(name);
        }
        std::string out;
        // The program runs inside the source folder, so members are stored under their bare names
        // and not under the temporary path. EXPECT is used because ASSERT cannot return from a
        // function with a result; the path comes back even if packing failed.
        EXPECT_EQ(platform::run_and_wait(kSevenZip, args, &out, src), 0) << out;
        return dir_->path() / archive;
    }

    fs::path in_work(const std::string& name) const { return fs::path(work_) / name; }

    std::unique_ptr<testsupport::Temp_Dir> dir_;
    std::string work_;
    std::unique_ptr<platform::IniFile> app_;
    platform::IniFile* saved_app_ = nullptr;
    testsupport::Recording_Ui ui_;
};

TEST_F(ParScp, BothPartsUnpackIdentical)
{
    const std::string par = random_bytes(200000, 1), scp = random_bytes(3000, 2);
    const fs::path a = pack("both.parscp", {{"parTemp.par", par}, {"scpTemp.scp", scp}});
    // The extraction is called while this thread already holds the lock, so the lock has to allow
    // that.
    std::lock_guard lk(File_API::Work_Folder_Lock());   // the caller reads what it unpacked
    // Part 0 names the parameter file and part 1 the scope file. The number selects the returned
    // path; both members are unpacked either way, as the next two checks show.
    EXPECT_EQ(File_API::ExtractParScpFile(a.string(), 0), in_work("parTemp.par").string());
    EXPECT_EQ(testsupport::read_bytes(in_work("parTemp.par")), par);
    EXPECT_EQ(testsupport::read_bytes(in_work("scpTemp.scp")), scp);
    EXPECT_EQ(File_API::ExtractParScpFile(a.string(), 1), in_work("scpTemp.scp").string());
    EXPECT_EQ(testsupport::read_bytes(in_work("scpTemp.scp")), scp);
    // The working copy of the archive must not outlive the call.
    EXPECT_FALSE(fs::exists(in_work("1.parscp")));
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ParScp, AnArchiveWithTheParameterPartOnly)
{
    const std::string par = random_bytes(500, 3);
    const fs::path a = pack("par_only.parscp", {{"parTemp.par", par}});
    EXPECT_EQ(File_API::ExtractParScpFile(a.string(), 0), in_work("parTemp.par").string());
    EXPECT_EQ(testsupport::read_bytes(in_work("parTemp.par")), par);
    // Failure is the text 0, not an empty string, so callers must compare with that before using
    // the result as a path.
    EXPECT_EQ(File_API::ExtractParScpFile(a.string(), 1), "0");
    EXPECT_TRUE(ui_.messages.empty());   // no archiver failure: a message-pane line
    EXPECT_FALSE(pane_texts(ui_).empty());
}

// A missing part is refused under the extracting operation's name, in the error record
// and in the message pane alike.
TEST_F(ParScp, AMissingPartIsRefusedUnderTheOperationsName)
{
    struct Case {
        const char* archive;
        const char* present;
        int part;
        const char* missing;
    };
    // The two rows mirror each other: the archive holds one part and the other is asked for.
    const Case cases[] = {
        {"par_part.parscp", "parTemp.par", 1, "scpTemp.scp"},
        {"scp_part.parscp", "scpTemp.scp", 0, "parTemp.par"},
    };
    for (const Case& c : cases) {
        const fs::path a = pack(c.archive, {{c.present, "x"}});
        // Built after packing, so it sees the entries of the extraction alone and the exact
        // comparison below holds.
        Log_Capture log;
        EXPECT_EQ(File_API::ExtractParScpFile(a.string(), c.part), "0");
        const std::string text = std::string("the archive holds no ") + c.missing + "!";
        EXPECT_EQ(log.errors(), std::vector<std::string>{"(400): " + text + " File_API::ExtractParScpFile"});
        const std::vector<std::string> pane = pane_texts(ui_);
        ASSERT_FALSE(pane.empty()) << c.archive;
        // The recorder serves both rows, so the latest line is the one that belongs to this row.
        EXPECT_EQ(pane.back(), "[Error!] File_API::ExtractParScpFile: " + text);
    }
}

TEST_F(ParScp, RefusedArchivesGiveZero)
{
    // With a cap of 1000 the 800-byte part passes, and the 1001-byte members below exceed it by a
    // single byte.
    app_->WriteString("ParScp", "Member_Size_Cap", "1000");
    const std::string par = random_bytes(800, 4);

    fs::create_directories(dir_->path() / "target");
    testsupport::write_bytes(dir_->path() / "target" / "secret", "not for the archive");
    const fs::path linked = dir_->path() / "src_link.parscp";
    fs::create_directories(linked);
    // The links lead to a file outside the source folder. Its content is compared at the end, so
    // writing through an unpacked link would show.
    fs::create_symlink(dir_->path() / "target" / "secret", linked / "parTemp.par");
    fs::create_symlink(dir_->path() / "target" / "secret", linked / "scpTemp.scp");
    testsupport::write_bytes(linked / "plain.par", par);
    std::string out;
    // Run directly because pack() writes ordinary files. Without -snl the program would store the
    // target's bytes as a normal member and no link would reach the extraction.
    ASSERT_EQ(platform::run_and_wait(kSevenZip, {"a", "-bd", "-snl", (dir_->path() / "link.parscp").string(),
                                                 "parTemp.par"}, &out, linked), 0);
    // The first archive is finished, so its link can give way to an ordinary file of the same
    // name. The second archive then has a proper parameter part, and its scope part is the link.
    // Removing the link leaves its target alone.
    fs::remove(linked / "parTemp.par");
    fs::rename(linked / "plain.par", linked / "parTemp.par");
    ASSERT_EQ(platform::run_and_wait(kSevenZip, {"a", "-bd", "-snl", (dir_->path() / "other_link.parscp").string(),
                                                 "parTemp.par", "scpTemp.scp"}, &out, linked), 0);

    const fs::path damaged = dir_->path() / "damaged.parscp";
    std::string bytes = testsupport::read_bytes(pack("good.parscp", {{"parTemp.par", par}}));
    // Half of the bytes still begin like a real archive but lack the end, where the 7z format
    // keeps its list of members.
    bytes.resize(bytes.size() / 2);
    testsupport::write_bytes(damaged, bytes);
    testsupport::write_bytes(dir_->path() / "garbage.parscp", random_bytes(400, 5));

    // Part 0 is asked for throughout. The two rows about the other part show that a bad scope
    // member refuses the whole archive even though the requested member is acceptable.
    const struct {
        const char* what;
        fs::path archive;
        int part;
        bool box;   // an archiver failure (message box) rather than a refusal
    } cases[] = {
        {"the part asked for is a link", dir_->path() / "link.parscp", 0, false},
        {"the other part is a link", dir_->path() / "other_link.parscp", 0, false},
        {"a member above the cap", pack("big.parscp", {{"parTemp.par", random_bytes(1001, 6)}}), 0, false},
        {"the other member above the cap",
         pack("big_scp.parscp", {{"parTemp.par", par}, {"scpTemp.scp", random_bytes(1001, 7)}}), 0, false},
        {"the part only in a sub-folder", pack("nested.parscp", {{"sub/parTemp.par", par}}), 0, false},
        {"a damaged archive", damaged, 0, true},
        {"no archive at all", dir_->path() / "garbage.parscp", 0, true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, otherwise the box of one archive would be counted against the
        // next.
        ui_.messages.clear();
        EXPECT_EQ(File_API::ExtractParScpFile(c.archive.string(), c.part), "0") << c.what;
        if (c.box) EXPECT_EQ(ui_.messages, std::vector<std::string>{"Load File (*.parscp) Error !"}) << c.what;
        else EXPECT_TRUE(ui_.messages.empty()) << c.what;
        // No part may stay behind after a refusal. symlink_status looks at the name itself, so a
        // leftover link is found even if its target is gone; a plain exists() would follow it.
        for (const char* name : {"parTemp.par", "scpTemp.scp"})
            EXPECT_FALSE(fs::exists(fs::symlink_status(in_work(name)))) << c.what << ": " << name;
    }
    EXPECT_EQ(testsupport::read_bytes(dir_->path() / "target" / "secret"), "not for the archive");

    // Within the cap it unpacks.
    EXPECT_EQ(File_API::ExtractParScpFile((dir_->path() / "good.parscp").string(), 0), in_work("parTemp.par").string());
}

TEST_F(ParScp, StalePartsAreRemovedFirst)
{
    const std::string par = random_bytes(700, 8);
    const fs::path a = pack("fresh.parscp", {{"parTemp.par", par}});
    testsupport::write_bytes(dir_->path() / "elsewhere", "keep");
    testsupport::write_bytes(in_work("scpTemp.scp"), "stale scope part");
    // create_symlink fails if the name is taken, so the old part has to go first.
    fs::remove(in_work("parTemp.par"));   // what an earlier test left
    // Unpacking over this link without removing it would overwrite the file it leads to.
    fs::create_symlink(dir_->path() / "elsewhere", in_work("parTemp.par"));
    testsupport::write_bytes(in_work("1.parscp"), "stale copy");
    // Removing a file needs write permission on its folder, not on the file, so a read-only
    // leftover must not stop the extraction.
    fs::permissions(in_work("scpTemp.scp"), fs::perms::owner_read, fs::perm_options::replace);

    EXPECT_EQ(File_API::ExtractParScpFile(a.string(), 0), in_work("parTemp.par").string());
    EXPECT_FALSE(fs::is_symlink(in_work("parTemp.par")));
    EXPECT_EQ(testsupport::read_bytes(in_work("parTemp.par")), par);
    EXPECT_FALSE(fs::exists(in_work("scpTemp.scp")));   // not in this archive: the stale one is gone
    EXPECT_FALSE(fs::exists(in_work("1.parscp")));
    EXPECT_EQ(testsupport::read_bytes(dir_->path() / "elsewhere"), "keep");
}

TEST_F(ParScp, CopyAndProgramFailures)
{
    // No such archive exists, so the call fails before the archiver has anything to read, and
    // shows a box of its own.
    EXPECT_EQ(File_API::ExtractParScpFile((dir_->path() / "missing.parscp").string(), 0), "0");
    EXPECT_EQ(ui_.messages, std::vector<std::string>{"Open the file fail !! : 33"});

    ui_.messages.clear();
    ui_.details.clear();
    const fs::path a = pack("p.parscp", {{"parTemp.par", "x"}});
    // Copied into a string, because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH will name this folder alone, so a program looked up by name cannot be found.
    fs::create_directories(dir_->path() / "empty_bin");
    ::setenv("PATH", (dir_->path() / "empty_bin").c_str(), 1);
    // The result is kept and PATH restored before the checks, since a failing ASSERT would leave
    // the test with the search path still changed.
    const std::string r = File_API::ExtractParScpFile(a.string(), 0);
    ::setenv("PATH", saved_path.c_str(), 1);
    EXPECT_EQ(r, "0");
    // Must be fatal: the next lines index the first message.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "Load File (*.parscp) Error !");
    EXPECT_NE(ui_.details[0].find("7z"), std::string::npos);
}

TEST_F(ParScp, RefusedWithoutAWorkFolder)
{
    // Packed while the environment is still intact, so the refusal can only come from the missing
    // work folder.
    const fs::path a = pack("p.parscp", {{"parTemp.par", "x"}});
    // A temporary folder in which our sub-folder's name is taken by a file.
    testsupport::write_bytes(dir_->path() / "tmp" / ("Vadoz_Soft-" + std::to_string(::geteuid())), "");
    bool no_folder = false;
    std::string r;
    {
        // Neither variable offers a usable place: this one holds a relative path, and under TMPDIR
        // the sub-folder's name belongs to a file.
        testsupport::Env_Scope run("XDG_RUNTIME_DIR", "relative");
        testsupport::Env_Scope tmp("TMPDIR", (dir_->path() / "tmp").c_str());
        no_folder = Get_Zip_Temp_Dir().empty();
        r = File_API::ExtractParScpFile(a.string(), 0);
    }
    // Checked after the scope, with both variables back in place. If a work folder had been found,
    // the refusal below would prove nothing.
    ASSERT_TRUE(no_folder);
    EXPECT_EQ(r, "0");
    // Joining an empty folder with a name gives a relative path, so a missing check would drop the
    // files into the current directory.
    EXPECT_FALSE(fs::exists("parTemp.par"));
    EXPECT_FALSE(fs::exists("1.parscp"));
}

// Two threads extract at once. Each call takes the work-folder lock itself, so neither
// finds its copy or its parts removed by the other; a caller that also reads its part
// holds the lock across the extraction and the reading.
TEST_F(ParScp, TwoThreadsExtractingAtOnce)
{
    // The atomic member makes this type impossible to copy, which is why the threads receive it
    // through std::ref.
    struct Side {
        std::string par, scp;
        fs::path archive;
        std::atomic<int> failures{0};
    } sides[2];
    for (int i = 0; i < 2; ++i) {
        // Seeds and lengths differ between the sides: 50000 and 50007 bytes for the parameter
        // parts, 9000 and 9005 for the scope parts. A part taken from the other thread's archive
        // therefore cannot compare equal.
        sides[i].par = random_bytes(50000 + size_t(i) * 7, unsigned(10 + i));
        sides[i].scp = random_bytes(9000 + size_t(i) * 5, unsigned(20 + i));
        sides[i].archive = pack("t" + std::to_string(i) + ".parscp",
                                {{"parTemp.par", sides[i].par}, {"scpTemp.scp", sides[i].scp}});
    }
    std::atomic<int> ready{0};
    auto run = [&](Side& s, bool read_back) {
        // Each thread reports in and spins until both have, so the extractions overlap instead of
        // running one after the other.
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();   // start together
        // n % 2 asks for parts 0, 1, 0, 1 in turn.
        for (int n = 0; n < 4; ++n) {
            if (read_back) {
                std::lock_guard lk(File_API::Work_Folder_Lock());
                const std::string p = File_API::ExtractParScpFile(s.archive.string(), n % 2);
                // Both parts are compared whichever was asked for, because one extraction unpacks
                // the two. Failures are counted here and checked after the join.
                if (p == "0" || testsupport::read_bytes(in_work("parTemp.par")) != s.par ||
                    testsupport::read_bytes(in_work("scpTemp.scp")) != s.scp)
                    s.failures.fetch_add(1);
            } else if (File_API::ExtractParScpFile(s.archive.string(), n % 2) == "0") {
                s.failures.fetch_add(1);
            }
        }
    };
    // The first round relies on the locking inside the extraction, the second adds the caller's
    // lock around extraction and reading.
    for (bool read_back : {false, true}) {
        std::thread a(run, std::ref(sides[0]), read_back), b(run, std::ref(sides[1]), read_back);
        a.join();
        b.join();
        // Reset once both threads have ended; left at 2, it would let the first thread of the next
        // round run ahead without waiting.
        ready = 0;
        EXPECT_EQ(sides[0].failures.load(), 0) << (read_back ? "reading" : "extracting");
        EXPECT_EQ(sides[1].failures.load(), 0) << (read_back ? "reading" : "extracting");
    }
}

TEST_F(ParScp, ScopeFileStepsBeforeTheLoader)
{
    const fs::path d = dir_->path();
    // The upper-case extension here and the mixed-case one of the archive below show that letter
    // case does not matter.
    testsupport::write_bytes(d / "v2.SCP", scope_head(0x6630, 0x2001));
    testsupport::write_bytes(d / "v1.scp", scope_head(0x6630, 0x1002));
    // Carries the accepted code and differs from v1.scp by one in the version, so the refusal
    // comes from the version check.
    testsupport::write_bytes(d / "v1003.scp", scope_head(0x6630, 0x1003));
    // The reverse: an accepted version under another code.
    testsupport::write_bytes(d / "code.scp", scope_head(0x6528, 0x1002));
    // Three bytes: a complete code 0x6630 and half a version.
    testsupport::write_bytes(d / "short.scp", "\x30\x66\x01");
    // The head is one that v2.SCP is accepted with, so the extension alone causes the refusal.
    testsupport::write_bytes(d / "x.par", scope_head(0x6630, 0x2001));
    const fs::path arch = pack("cap.ParScp", {{"parTemp.par", "p"}, {"scpTemp.scp", scope_head(0x6630, 0x1002)}});
    testsupport::write_bytes(d / "bad.parscp", "no archive");

    // For refused files the last two columns are not compared.
    const struct {
        fs::path name;
        const char* error;   // null: accepted
        std::string path;
        uint16_t version;
    } cases[] = {
        {d / "v2.SCP", nullptr, (d / "v2.SCP").string(), 0x2001},
        {d / "v1.scp", nullptr, (d / "v1.scp").string(), 0x1002},
        {arch, nullptr, in_work("scpTemp.scp").string(), 0x1002},
        {d / "none.scp", "The file dees not exist!", "", 0},
        {d / "x.par", "Don't support this file format!", "", 0},
        {d / "bad.parscp", "Unable to extract the *.parscp file!", "", 0},
        {d / "short.scp", "Read FILE CODE Failed !", "", 0},
        {d / "code.scp", "NOT SCP file code!", "", 0},
        {d / "v1003.scp", "NOT SCP file name!", "", 0},
    };
    for (const auto& c : cases) {
        // An accepted archive yields a path inside the work folder, so the lock spans the call and
        // the checks on it.
        std::lock_guard lk(File_API::Work_Folder_Lock());
        File_API api;
        // A marker value: a refusal must leave the caller's path as it was.
        std::string path = "unchanged";
        uint16_t version = 0;
        const bool ok = api.Check_Scope_File(c.name.string(), path, version);
        if (!c.error) {
            EXPECT_TRUE(ok) << c.name << ": " << api.strLastErr;
            EXPECT_EQ(path, c.path);
            EXPECT_EQ(version, c.version);
        } else {
            EXPECT_FALSE(ok) << c.name;
            // Matches bad.parscp alone. The comparison is case-sensitive, and cap.ParScp is
            // accepted and takes the branch above.
            if (c.name.extension() == ".parscp") {
                // The extraction's own reason follows, since it shows nothing itself.
                EXPECT_EQ(api.strLastErr.rfind(std::string(c.error) + " Load File (*.parscp) Error ! The archive cannot be read", 0), 0u)
                    << api.strLastErr;
                EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front();
            } else {
                EXPECT_EQ(api.strLastErr, c.error) << c.name;
            }
            EXPECT_EQ(path, "unchanged");
        }
    }

    if (::geteuid() != 0) {   // an unreadable file (root reads it anyway)
        // The head is acceptable, so the missing read permission is the one reason left for the
        // failure.
        testsupport::write_bytes(d / "locked.scp", scope_head(0x6630, 0x2001));
        fs::permissions(d / "locked.scp", fs::perms::none, fs::perm_options::replace);
        File_API api;
        std::string path;
        uint16_t version = 0;
        EXPECT_FALSE(api.Check_Scope_File((d / "locked.scp").string(), path, version));
        EXPECT_EQ(api.strLastErr, "Open " + (d / "locked.scp").string() + " Failed !");
    }
}

} // namespace
