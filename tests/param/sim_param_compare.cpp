// Comparing a set read from the simulated drive (Modbus/TCP on a loopback port) with one
// loaded from a parameter file: the multi-axis compare's report, marks, owned data sets
// and progress notes, and the single-axis compare's source lines.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param_sim_link.h"
#include "param_test_util.h"
#include "platform/AppPaths.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace param_test;

namespace {

// Drives the compare function end to end: SetUp starts a simulated drive with the Vel profile's
// parameter table, and changed_file() reads it, alters one value and saves the result, so drive
// and file differ at a known parameter. The tests then let the compare do its own reading and
// loading, and check the report lines together with the marks left on the items. Progress
// positions from `fn` gather in `notes`; changed_file() works through a reader of its own, so its
// read adds nothing there.
class CompareOnDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        temp_root();
        // The configuration database lives in the user data folder: a fresh one each test.
        user_in_use.emplace(testsupport::Folder_Scope::Folders{.user = user.path()});
        // A fatal assertion inside a helper returns from the helper alone; the macro makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(connect_tcp_drive(tcp, &cmds, dev));
        set_profile_identity(dev.DevInf, sim::Profile::Vel);
        {
            // The running server answers from this same model, so it is filled under the server's
            // lock, which the inner block lets go before any request.
            std::lock_guard lk(tcp->lock());
            serve_profile_table(tcp->model(), cmds, sim::Profile::Vel, sim::profile_param_table(sim::Profile::Vel));
        }
        fn.Set_Progress_Callback([this](int32_t kind, int32_t pos, std::string) {
            if (kind == CParaM_Function::NOTE_SET) notes.push_back(pos);
        });
    }
    void TearDown() override
    {
        dev.FreeComm();
        tcp->stop();
        user_in_use.reset();
    }
    // The drive's set with P1.020 changed, saved as a parameter file.
    std::string changed_file()
    {
        CParaM_Function reader;
        CParaM_Worker ds;
        // EXPECT rather than ASSERT, because the ASSERT macros need a function returning void.
        EXPECT_TRUE(reader.API_Read_Whole_Para_DS(&dev, &ds, 2)) << reader.Get_Last_Error();
        CParaM_Item* item = ds.Get_Para_By_GPID(0, 1, 20);
        if (!item) {
            ADD_FAILURE() << "no P1.020 read";
            return {};
        }
        // Changes the set in memory, not the drive, which is what makes file and drive disagree.
        item->Set_Value_Raw(4242, 0);
        const std::string path = (dir.path() / "changed.par").string();
        CParaM_File_FV2 w;
        EXPECT_TRUE(w.Save_Para_File_Core(ds, path)) << w.strLastErr;
        return path;
    }

    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir user, dir;
    // Optional, so that the override starts in SetUp and ends in TearDown, while the folder it
    // points to still exists.
    std::optional<testsupport::Folder_Scope> user_in_use;   // the configuration database's folder
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    DEVICE_MODULE dev;
    CParaM_Function fn;
    std::vector<int32_t> notes;
};

TEST_F(CompareOnDrive, MultiAxisDriveAgainstFileWithThreePairs)
{
    const std::string file = changed_file();
    CPARM_CMP_MA_OPT opt;
    // Type 2 reads from pDevice, type 3 loads sFileName.
    opt.Source.nSrcType = 2;
    opt.Source.pDevice = &dev;
    opt.Source.AxisList = {0, 1, 2};
    opt.Target.nSrcType = 3;
    opt.Target.sFileName = file;
    // Axes pair up by position: 0 with 0, 1 with 5, 2 with 6. The drive's set has axis 0 but
    // neither 1 nor 2.
    opt.Target.AxisList = {0, 5, 6};
    ASSERT_TRUE(fn.Compare_Para_By_DS(opt)) << fn.Get_Last_Error();

    // The read and the load send their own notes between the first and the compare's.
    ASSERT_GE(notes.size(), 6u);
    EXPECT_EQ(notes.front(), 0);
    // The steps fit 40 split over three pairs in whole numbers: 40 / 3 = 13 gives 60, 73, 86, and
    // the end is 100, not 99.
    EXPECT_EQ(std::vector<int32_t>(notes.end() - 5, notes.end()), (std::vector<int32_t>{60, 60, 73, 86, 100}));

    // Neither side was given a worker, so the compare supplies both and flags them as its own.
    ASSERT_TRUE(opt.Source.bOwnWorker && opt.Source.pWorker);
    ASSERT_TRUE(opt.Target.bOwnWorker && opt.Target.pWorker);
    CParaM_Item* changed = opt.Source.pWorker->Get_Para_By_GPID(0, 1, 20);
    ASSERT_NE(changed, nullptr);
    // A differing item and an equal one are told apart by 0x0100 alone. Marks go on the source
    // side; the target's item stays at 0.
    EXPECT_EQ(changed->Get_UI_OP(), 0x8101);
    EXPECT_EQ(opt.Source.pWorker->Get_Para_By_GPID(0, 1, 19)->Get_UI_OP(), 0x8001);
    EXPECT_EQ(opt.Target.pWorker->Get_Para_By_GPID(0, 1, 20)->Get_UI_OP(), 0);

    const auto& r = opt.ResultList;
    const std::string dashes(72, '-');
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], "=== start comparing ===");
    EXPECT_EQ(r[1], dashes);
    EXPECT_EQ(r[2], "   Comaring Axis[0] Current values  VS Axis[0] Current values  ......");
    EXPECT_EQ(r[3], "P1.020 :  " + changed->Get_Value_Text() + "  <==>  " +
                        opt.Target.pWorker->Get_Para_By_GPID(0, 1, 20)->Get_Value_Text());
    // Shows that the file's changed value really reached the line, which the comparison above
    // cannot prove since it is built from the same two sets.
    EXPECT_NE(r[3].find("4242"), std::string::npos) << r[3];
    const std::vector<std::string> tail{dashes,
                                        "   Comaring Axis[1] Current values  VS Axis[5] Current values  ......",
                                        "Axis[1] doesn't exist in the source!",
                                        dashes,
                                        "   Comaring Axis[2] Current values  VS Axis[6] Current values  ......",
                                        "Axis[2] doesn't exist in the source!"};
    // Four opening lines, the counts line and the six of the tail: at least 11, which also keeps
    // the index size - 7 below in range.
    ASSERT_GE(r.size(), 4 + 1 + tail.size());
    EXPECT_EQ(std::vector<std::string>(r.end() - 6, r.end()), tail);
    const std::string counts = r[r.size() - 7];
    EXPECT_EQ(counts.rfind("compared result: same size=", 0), 0u) << counts;
    // Besides P1.020 only registers the drive answers on its own (the command register,
    // the data-array start that moves with each window read) may differ between two reads.
    int differing = 0;
    // Counts the report's own difference lines, so that the total it states is checked against
    // what it lists and not against a fixed number.
    for (const auto& l : r) {
        if (l.find("<==>") == std::string::npos) continue;
        ++differing;
        const std::string name = l.substr(0, l.find(' '));
        EXPECT_TRUE(name == "P1.020" || name == "P2.008" || name == "P5.011" || name == "P7.003") << l;
    }
    // The text on both sides pins the whole number: a count of 1 cannot match inside 11.
    EXPECT_NE(counts.find(", different size=" + std::to_string(differing) + ", total="), std::string::npos) << counts;
}

TEST_F(CompareOnDrive, SingleAxisDriveAgainstFileNamesBothSources)
{
    const std::string file = changed_file();
    // Here the caller supplies the workers, so the sets can be examined after the compare.
    CParaM_Worker from_drive, from_file;
    ST_PARA_CMP_OPT base, target;
    base.nSrcType = 2;
    base.nValueType = 1;
    base.pDevice = &dev;
    base.pWorker = &from_drive;
    target.nSrcType = 3;
    target.nValueType = 1;
    target.pWorker = &from_file;
    target.sFileName = file;
    std::vector<std::string> lines;
    ASSERT_TRUE(fn.Compare_Para_MWorker(base, target, lines)) << fn.Get_Last_Error();
    ASSERT_GE(lines.size(), 8u);
    // The name and version come from the identity held in the set that was filled, not from `dev`.
    EXPECT_EQ(lines[1], "The device in workspace:" + from_drive.DevInf.Get_Product_Name() +
                            from_drive.DevInf.Get_Version_Text());
    EXPECT_EQ(lines[2], "       from the connected divece.");
    EXPECT_EQ(lines[4], "       from the file: " + file);
    EXPECT_EQ(lines[6], "          Values VS Values");
    EXPECT_EQ(lines[7].rfind("P1.020 :  ", 0), 0u) << lines[7];
    // The single-axis compare leaves 0x0010 set as well, where the multi-axis one gives 0x8101 for
    // the same difference.
    EXPECT_EQ(from_drive.Get_Para_By_GPID(0, 1, 20)->Get_UI_OP(), 0x8111);
}

} // namespace
