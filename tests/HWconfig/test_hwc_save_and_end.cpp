// Saving a configuration over an existing file (whole or not at all) and the notice a
// configuration gives its watchers when it ends.
#include "hwc_test_util.h"

#include "HWconfig/HWC_Safe_Save.h"
#include "HWconfig/HWconfig_File.h"

#include <csignal>
#include <sys/resource.h>

using namespace hwc_test;

namespace fs = std::filesystem;

namespace {

// Files larger than `bytes` cannot be written while it lives (the write fails as on a full
// disk); the signal such a write raises is ignored meanwhile.
class File_Size_Limit {
public:
    explicit File_Size_Limit(rlim_t bytes)
    {
        old_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit now = old;
        now.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &now) == 0;
    }
    ~File_Size_Limit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_signal);
    }
    bool ok = false;

private:
    rlimit old{};
    void (*old_signal)(int) = nullptr;
};

std::vector<std::string> names_in(const fs::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class SafeSaveTest : public Hwc_Fixture {
protected:
    void SetUp() override
    {
        Hwc_Fixture::SetUp();
        int index = 0;
        ASSERT_TRUE(w.AddNewModuleAuto(CM_48, index));
        ASSERT_TRUE(w.AddNewModuleAuto(DM_2, index));
        ASSERT_TRUE(w.AddNewModuleAuto(DM_3, index));
        fs::create_directories(dir);
    }
    HWconfig_Worker w;
    fs::path dir = user / "out";
};

TEST_F(SafeSaveTest, WritesTheWholeFileUnderTheChosenNameAndNothingElse)
{
    const fs::path target = dir / "hw.xml";
    testsupport::write_bytes(target, "old");
    std::string error;
    ASSERT_TRUE(Save_HWconfigXML_Replacing(w, target, error)) << error;
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"hw.xml"}));
    HWconfig_Worker back;
    HWconfig_File f;
    ASSERT_TRUE(f.Load_HWconfigXML_File(back, target)) << f.ErrMsg;
    ASSERT_EQ(back.moduleList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(back.moduleList[i]->QIPCode, w.moduleList[i]->QIPCode);
}

TEST_F(SafeSaveTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    // A good file written before; the next write runs out of room after 64 bytes.
    const fs::path target = dir / "hw.xml";
    std::string error;
    ASSERT_TRUE(Save_HWconfigXML_Replacing(w, target, error)) << error;
    const std::string good = testsupport::read_bytes(target);
    ASSERT_GT(good.size(), 64u);
    int index = 0;
    ASSERT_TRUE(w.AddNewModuleAuto(PM, index));
    bool saved = true;
    {
        File_Size_Limit limit(64);
        ASSERT_TRUE(limit.ok);
        saved = Save_HWconfigXML_Replacing(w, target, error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testsupport::read_bytes(target), good);
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"hw.xml"}));
}

TEST_F(SafeSaveTest, AFolderThatDoesNotExistIsAFailure)
{
    std::string error;
    EXPECT_FALSE(Save_HWconfigXML_Replacing(w, user / "missing" / "hw.xml", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(user / "missing"));
}

TEST(HwcEndNotice, WatchersHearOnceWhenTheConfigurationEndsAndCopiesHaveNone)
{
    int first = 0, second = 0, gone = 0;
    auto cfg = std::make_unique<HWconfig_Worker>();
    cfg->End_Notice.Watch([&] { ++first; });
    const int id = cfg->End_Notice.Watch([&] { ++gone; });
    cfg->End_Notice.Watch([&] { ++second; });
    cfg->End_Notice.Unwatch(id);
    {
        HWconfig_Worker copy;
        copy.Assign(*cfg);
    }
    EXPECT_EQ(first + second + gone, 0);
    cfg.reset();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(gone, 0);
}
