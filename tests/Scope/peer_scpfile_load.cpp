// Captures saved and loaded again through the file service, as a ".scp" file and as the
// scope part of a ".parscp" archive packed by the 7z program, into a worker without a
// device as the scope window's file view has one; and the archive work folder held from
// the extraction until the scope part has been read.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/Scope_File_FV1.h"
#include "app/ErrMsg.h"
#include "param/File_API.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Code_Page_Scope = testsupport::Code_Page_Scope;

// Whether another thread could take the work folder lock at this moment.
bool work_folder_free()
{
    bool got = false;
    std::thread t([&] {
        std::unique_lock<std::recursive_mutex> lk(File_API::Work_Folder_Lock(), std::try_to_lock);
        got = lk.owns_lock();
    });
    t.join();
    return got;
}

// A message pane that notes, for each line, whether the work folder was free then.
class Pane_Watch : public testsupport::Recording_Ui {
public:
    void add_msg_line(const std::string& text) override
    {
        Recording_Ui::add_msg_line(text);
        std::lock_guard lk(m);
        folder_free_at_line.push_back(work_folder_free());
    }
    std::vector<bool> folder_free_at_line;
};

struct Chan {
    int slot;
    std::vector<double> v;
    std::vector<uint8_t> tags;
    double scale;
    std::string name;
    int code = 0;   // distinct codes: a pair of one source would load as one 32-bit channel
};

DEV_INF vel_identity()
{
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 1);
    return inf;
}

// A capture of scope type 503 set up by the controller without a device.
std::unique_ptr<CSCOPE_WORKER> capture(const std::vector<Chan>& chans, const std::string& title)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->ScpSec = 1;
    EXPECT_TRUE(w->InitScp(vel_identity(), 503, -1)) << w->asLastErr;
    w->Set_All_CH_Used(false);
    w->asTitle = title;
    for (const auto& c : chans) {
        CSCP_CHITEM_II& ch = *w->Get_CH(c.slot);
        ch.Used = true;
        ch.Scaler = c.scale;
        ch.asChName = c.name;
        ch.Setup_Mon_Item_Short(0, 0, c.code);
        ch.DataQue->Reset();
        ch.DataQue->Push_Array_With_Tags(c.v.data(), c.tags.data(), int(c.v.size()));
    }
    return w;
}

void held(const CQueue_Short& q, std::vector<double>& v, std::vector<uint8_t>& t)
{
    v.clear();
    t.clear();
    for (int i = 0; i < q.nCount.load(); ++i) {
        double x;
        uint8_t tag;
        q.Get_At(i, x, tag);
        v.push_back(x);
        t.push_back(tag);
    }
}

class Scpfile_Load : public ::testing::Test {
protected:
    static fs::path runtime_root() { return fs::temp_directory_path() / ("vadoz_scpload_" + std::to_string(::getpid())); }
    static void SetUpTestSuite()
    {
        // The archive work folder of this test program alone.
        const fs::path run = runtime_root() / "run";
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
        runtime_dir().emplace("XDG_RUNTIME_DIR", run.c_str());
    }
    // Put back after the suite, before the folder goes.
    static std::optional<testsupport::Env_Scope>& runtime_dir()
    {
        static std::optional<testsupport::Env_Scope> scope;
        return scope;
    }
    static void TearDownTestSuite()
    {
        runtime_dir().reset();
        std::error_code ec;
        fs::remove_all(runtime_root(), ec);
    }

    // The scope file packed as the scope part of an archive, beside a parameter part.
    fs::path pack(const std::string& archive, const std::string& scope_bytes)
    {
        const fs::path src = dir / ("src_" + archive);
        fs::create_directories(src);
        testsupport::write_bytes(src / "parTemp.par", "parameter part");
        testsupport::write_bytes(src / "scpTemp.scp", scope_bytes);
        std::string out;
        EXPECT_EQ(platform::run_and_wait("/usr/bin/7z", {"a", "-bd", "-y", (dir / archive).string(), "parTemp.par",
                                                         "scpTemp.scp"},
                                         &out, src),
                  0)
            << out;
        return dir / archive;
    }

    testsupport::Temp_Dir dir;
    Pane_Watch ui;
};

// The writers of both versions, as the scope window calls them.
struct Writer {
    const char* version;
    bool (*save)(CSCOPE_WORKER*, const std::string&, std::string&);
};

bool save_v1002(CSCOPE_WORKER* w, const std::string& name, std::string& err)
{
    Scope_File_FV1 f;
    const bool ok = f.Save_Scope_Data_V1002(w, name);
    err = f.strLastErr;
    return ok;
}

bool save_v2001(CSCOPE_WORKER* w, const std::string& name, std::string& err)
{
    CScope_File_FV2001 f;
    const bool ok = f.Save_As_Scp_File_FV2001(w, name);
    err = f.strLastErr;
    return ok;
}

const Writer kWriters[] = {
    {"0x1002", save_v1002},
    {"0x2001", save_v2001},
};

TEST_F(Scpfile_Load, BothVersionsComeBackThroughScpAndParscp)
{
    Code_Page_Scope cp("CP950");
    const std::vector<Chan> chans = {
        {0, {1, -2, 3, 40000, -70000, 5, 6, 7, 8}, {1, 1, 0, 0, 1, 1, 1, 1, 0}, 2.5, "\xE9\x80\x9F\xE5\xBA\xA6", 1},
        {2, {9, 8, 7, 6, 5, 4, 3, 2, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1.0, "Torque", 2},
    };
    for (const Writer& wr : kWriters) {
        auto src = capture(chans, "\xE9\x80\x9F\xE5\xBA\xA6 run");
        const fs::path scp = dir / (std::string("cap_") + wr.version + ".scp");
        std::string err;
        ASSERT_TRUE(wr.save(src.get(), scp.string(), err)) << wr.version << ": " << err;
        const fs::path arch = pack(std::string("cap_") + wr.version + ".parscp", testsupport::read_bytes(scp));

        for (const fs::path& name : {scp, arch}) {
            CSCOPE_WORKER w;   // no device, as the file view has it
            File_API api;
            ASSERT_TRUE(api.Load_Scope_File(&w, name.string())) << name << ": " << api.strLastErr;
            EXPECT_EQ(w.asScpFileName, name.string()) << "the name given, not the extracted part";
            EXPECT_EQ(w.ScpType, 503) << name;
            EXPECT_EQ(w.asTitle, src->asTitle) << name;
            EXPECT_EQ(w.DevInf_Scp.nDev1, 7) << name;
            for (int s = 0; s < w.TotChNo; ++s) EXPECT_EQ(w.Get_CH(s)->ScpType, 503) << name << " slot " << s;
            for (const Chan& c : chans) {
                CSCP_CHITEM_II* ch = w.Get_CH(c.slot);
                ASSERT_NE(ch, nullptr) << name << " slot " << c.slot;
                EXPECT_TRUE(ch->Used) << name << " slot " << c.slot;
                EXPECT_EQ(ch->nMonCmdRaw, c.code) << name << " slot " << c.slot;
                std::vector<double> v;
                std::vector<uint8_t> t;
                held(*ch->DataQue, v, t);
                EXPECT_EQ(v, c.v) << name << " slot " << c.slot;
                EXPECT_EQ(t, c.tags) << name << " slot " << c.slot;
                EXPECT_EQ(ch->Scaler, c.scale) << name << " slot " << c.slot;
                EXPECT_EQ(ch->asChName, c.name) << name << " slot " << c.slot;
            }
        }
    }
}

// A damaged scope part fails while it is read: every message-pane line of that failure
// comes while the work folder is held, and the folder is free once the load returns.
TEST_F(Scpfile_Load, TheWorkFolderIsHeldUntilTheScopePartIsRead)
{
    for (const Writer& wr : kWriters) {
        auto src = capture({{0, {1, 2, 3}, {1, 1, 1}, 1.0, "A"}}, "t");
        const fs::path scp = dir / (std::string("whole_") + wr.version + ".scp");
        std::string err;
        ASSERT_TRUE(wr.save(src.get(), scp.string(), err)) << wr.version << ": " << err;
        const std::string bytes = testsupport::read_bytes(scp);
        // Cut after the header and the section table, inside the sections that follow.
        const fs::path arch = pack(std::string("cut_") + wr.version + ".parscp", bytes.substr(0, 300));

        CSCOPE_WORKER w;
        {
            std::lock_guard lk(ui.m);   // only the load's own lines count
            ui.pane.clear();
            ui.folder_free_at_line.clear();
        }
        File_API api;
        EXPECT_FALSE(api.Load_Scope_File(&w, arch.string())) << wr.version;
        EXPECT_FALSE(api.strLastErr.empty()) << wr.version;
        const std::vector<std::string> lines = ui.pane_lines();
        ASSERT_FALSE(ui.folder_free_at_line.empty()) << wr.version << ": the failed read reports to the message pane";
        for (size_t i = 0; i < ui.folder_free_at_line.size(); ++i)
            EXPECT_FALSE(ui.folder_free_at_line[i]) << wr.version << ": " << lines[i];
        EXPECT_TRUE(work_folder_free()) << wr.version;
    }
}

} // namespace
