// The parameter editor's multi-axis compare with the drive as base side: the Kip drive
// over loopback Modbus/TCP prepares its parameter file at the control module and an
// independent FTP server (pyftpdlib) serves it, so the compare reads the drive's whole set
// into a data set of its own and marks that set. The result page shows a copy of it, with
// the compare's status words, not the work area.
#include "Editor_Compare_Fixture.h"

#include "Kip_Ftp_Drive.h"

using namespace editor_compare;

class EditorCompareDrive : public Kip_Compare_Fixture {
protected:
    void SetUp() override
    {
        Kip_Compare_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // The drive's set: the work area with P1.005 of station 1 changed.
        const std::string file = Save_File("drive.par", 1, 5, 9);
        ASSERT_TRUE(ftp.Start(drive, hwc, testsupport::read_bytes(file)));
    }
    void TearDown() override
    {
        {
            std::lock_guard lk(drive.lock());
            hwc.next = &cmds;
        }
        Kip_Compare_Fixture::TearDown();
    }

    grid_kip::Kip_Ftp_Drive ftp{cmds};
};

TEST_F(EditorCompareDrive, TheResultPageShowsTheDrivesMarkedSet)
{
    Compare({1, ""}, {0, ""});
    ASSERT_NE(Cmp_Page(), nullptr);
    CParaM_Worker* shown = Cmp_Page()->pGridFrame->pWorker;
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, &editor->ParaMWorker);
    EXPECT_NE(shown, editor->pParaThread->CmpMaOpt.Source.pWorker);
    EXPECT_EQ(Page_Rows(), std::vector<std::string>{Name(1, 5)});
    EXPECT_EQ(shown->Get_MUnit_By_StationID(1)->Get_Para_By_GPID(1, 5)->Get_UI_OP(), kDiffers);
    EXPECT_EQ(shown->Get_MUnit_By_StationID(1)->Get_Para_By_GPID(1, 5)->Get_Value(), 9);
    // The work area was the compared side: its status words are not the compare's.
    EXPECT_NE(Work(1, 1, 5)->Get_UI_OP(), kDiffers);
}
