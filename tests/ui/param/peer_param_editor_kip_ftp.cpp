// The parameter editor's read of the whole set of a modular drive of the Kip family, as
// the user starts it with "Read": the drive's control module prepares its parameter file
// on the file handshake and the program fetches it by FTP from an independent server
// (pyftpdlib) on loopback, on the editor's worker thread behind the wait window. The
// editor then shows the drive's set: the axis list of its modules and the values of the
// file on the pages.
#include "Editor_Kip_Fixture.h"
#include "Kip_Ftp_Drive.h"

#include "app/IniCfg.h"
#include "param/CParaM_File_FV2.h"
#include "platform/IniFile.h"
#include "tests/support/Temp_Dir.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace peer_param_editor_kip_ftp {

using namespace editor_kip;

namespace {

// A value of the drive's prepared file: neither the set's nor the drive's registers'.
int32_t File_Value(int station, int group, int index) { return 50000 + Set_Value(station, group, index); }

class EditorKipFtp : public Editor_Kip_Fixture {
protected:
    void SetUp() override
    {
        Editor_Kip_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // The file the drive prepares: the set with the file's values, in our own writer's
        // format.
        CParaM_Worker file_set;
        ASSERT_TRUE(file_set.Copy_Whole(editor->ParaMWorker));
        for (const Unit_Def& u : Units())
            for (int g = 0; g < Groups; ++g)
                for (int p = 0; p < Group_Size; ++p)
                    file_set.Get_MUnit_By_StationID(u.station)->Get_Para_By_GPID(g, p)->Set_Value(File_Value(u.station, g, p));
        CParaM_File_FV2 writer;
        const std::string made = (ftp.root.path() / "made.par").string();
        ASSERT_TRUE(writer.Save_Para_File_Basic(file_set, made)) << writer.strLastErr;
        ASSERT_TRUE(ftp.Start(drive, hwc, testsupport::read_bytes(made)));
    }
    void TearDown() override
    {
        Editor_Kip_Fixture::TearDown();
        ftp.server.reset();
    }

    Kip_Ftp_Drive ftp{cmds};
};

TEST_F(EditorKipFtp, ReadingAllFetchesTheDrivesFileAndShowsItsSet)
{
    Click_Axis(5);
    ASSERT_EQ(Shown_Station(), 5);
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
        testsupport::click(editor->tbReadPara);
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Read from Driver OK !"});
    EXPECT_FALSE(editor->bUI_Busy);
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(ftp.kip.files_written, 1);
    }
    EXPECT_TRUE(editor->ParaMWorker.Is_Loaded_From_Drive());
    EXPECT_EQ(dev->Get_ParaM_Worker(), &editor->ParaMWorker);
    for (const Unit_Def& u : Units())
        for (int p = 0; p < Group_Size; ++p) EXPECT_EQ(Editor_Value(u.station, 1, p), File_Value(u.station, 1, p)) << u.station;
    // The axis list again from the set's modules, axis 5 still chosen, its pages the file's.
    EXPECT_EQ(Axis_List().size(), 9u);
    EXPECT_EQ(Shown_Station(), 5);
    TParaM_Grid_FrameF* g1 = Page(1);
    for (int p = 0; p < Group_Size; ++p) EXPECT_EQ(Cell_Of(g1, g1->nColValue, p + 1), std::to_string(File_Value(5, 1, p)));
}

} // namespace

} // namespace peer_param_editor_kip_ftp
