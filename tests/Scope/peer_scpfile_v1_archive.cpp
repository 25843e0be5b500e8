// The older scope file inside a parameter-and-scope archive packed by the 7z program: the
// opener loads its scope part and records the archive's name, not the extracted file's.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_File_FV1.h"
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "tests/Scope/scope_test_util.h"
#include "tests/Scope/scpfile_v1_rig.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace scpfile_v1;

class Scp_V1_Archive : public scope_test::Scope_Test {
protected:
    static void SetUpTestSuite()
    {
        // The archive work folder of this test program alone, under a runtime folder of its own.
        static testsupport::Temp_Dir root;
        const fs::path run = root / "run";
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
    static void TearDownTestSuite() { runtime_dir().reset(); }
    void SetUp() override
    {
        Scope_Test::SetUp();
        testsupport::write_bytes(dir / "APP.ini", "");
        app_ = std::make_unique<platform::IniFile>(dir / "APP.ini");
        saved_ = IniCfg::pAppIni;
        IniCfg::pAppIni = app_.get();
    }
    void TearDown() override
    {
        IniCfg::pAppIni = saved_;
        Scope_Test::TearDown();
    }

    testsupport::Temp_Dir dir;
    std::unique_ptr<platform::IniFile> app_;
    platform::IniFile* saved_ = nullptr;
};

TEST_F(Scp_V1_Archive, TheScopePartOfAnArchiveLoadsUnderTheArchivesName)
{
    auto w = capture();
    w->asTitle = "archived";
    fill(*w, 1, ramp(21, -10.0)).asChName = "Torque";
    Scope_File_FV1 f;
    fs::create_directories(dir / "src");
    ASSERT_TRUE(f.Save_Scope_Data_V1002(w.get(), (dir / "src" / "scpTemp.scp").string())) << f.strLastErr;
    testsupport::write_bytes(dir / "src" / "parTemp.par", "parameters");
    std::string out;
    ASSERT_EQ(platform::run_and_wait("7z", {"a", "-bd", "-y", (dir / "run.PARSCP").string(), "parTemp.par", "scpTemp.scp"},
                                     &out, dir / "src"),
              0)
        << out;

    CSCOPE_WORKER r;
    Scope_File_FV1 g;
    ASSERT_TRUE(g.Load_Scope_File(&r, (dir / "run.PARSCP").string())) << g.strLastErr;
    EXPECT_EQ(r.asScpFileName, (dir / "run.PARSCP").string());
    EXPECT_EQ(r.asTitle, "archived");
    EXPECT_EQ(r.Get_CH(1)->asChName, "Torque");
    std::vector<double> v;
    std::vector<uint8_t> t;
    held(*r.Get_CH(1)->DataQue, v, t);
    EXPECT_EQ(v, ramp(21, -10.0));

    // An archive without a scope part is refused with the extraction's text.
    ASSERT_EQ(platform::run_and_wait("7z", {"a", "-bd", "-y", (dir / "par_only.parscp").string(), "parTemp.par"}, &out,
                                     dir / "src"),
              0)
        << out;
    EXPECT_FALSE(g.Load_Scope_File(&r, (dir / "par_only.parscp").string()));
    EXPECT_NE(g.strLastErr.find("LogMsg: Unable to extract the *.parscp file! in ["), std::string::npos) << g.strLastErr;
}

} // namespace
