// The PR editor on a modular drive of the Kip family (drive-module axes at stations 1, 2
// and 5 over loopback Modbus/TCP): the station selector lists the drive-module axes and
// chooses the station every access goes to; an entry that names no station refuses every
// drive and data-set access with the same text until a station is chosen again.
#include "Grid_Kip_Fixture.h"
#include "Pr_User_Steps.h"

#include "Motion/TPrMode_F.h"
#include "HWconfig/HWconfig_Worker.h"

#include "tests/sim/Sim_PR.h"

#include <QComboBox>
#include <QMessageBox>
#include <QWidget>
#include <QLineEdit>
#include <QPushButton>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_pr_editor_kip {

using pr_editor_test::choose_in;
using pr_editor_test::press;
using pr_editor_test::tick_box;
using pr_editor_test::type_in;

namespace {

class PrEditorKip : public grid_kip::Grid_Kip_Fixture {
protected:
    TPrMode_F* Open()
    {
        // The device takes the drive's hardware configuration as its own.
        HWconfig_Worker read;
        EXPECT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        EXPECT_TRUE(dev->HWC_Set_Info(&read));
        // The program's start shows its main window and the device in its project tree.
        Main_F->showMaximized();   // the program's start shows it so, not a person's act
        ProjectTree_F->ReconstructTreeView();
        return pr_editor_test::open_from_tree(dev);
    }
    static void Choose(TPrMode_F* w, int index)
    {
        choose_in(w->cmbAxisSta, index);
    }
    static int Index_Of(TPrMode_F* w, const QString& part)
    {
        for (int i = 0; i < w->cmbAxisSta->count(); ++i)
            if (w->cmbAxisSta->itemText(i).contains(part)) return i;
        return -1;
    }
};

TEST_F(PrEditorKip, TheSelectorChoosesTheStationAndAnEntryWithoutOneRefusesEveryAccess)
{
    TPrMode_F* w = Open();
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back()) << " | "
                          << (rec.pane_lines().empty() ? std::string() : rec.pane_lines().back());
    EXPECT_FALSE(w->palHead->isHidden());
    // The drive modules' axes only (not the control or power module), the tree's axis
    // chosen: the editor has its station from the start.
    EXPECT_EQ(w->cmbAxisSta->count(), 3);
    EXPECT_GE(w->nAxisSta, 1);
    ASSERT_GE(Index_Of(w, "[5]"), 0);
    EXPECT_GE(Index_Of(w, "[1]"), 0);
    EXPECT_GE(Index_Of(w, "[2]"), 0);
    Choose(w, Index_Of(w, "[5]"));
    EXPECT_EQ(w->nAxisSta, 5);

    rec.messages.clear();
    w->cmbAxisSta->addItem("Axis");
    Choose(w, w->cmbAxisSta->count() - 1);
    EXPECT_EQ(w->nAxisSta, -2);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.front(), "Getting device station failed!");

    Clear_Drive_Log();
    for (QPushButton* b : {w->bbP507Start, w->bbP507Stop, w->Button6}) {
        rec.messages.clear();
        press(b);
        ASSERT_EQ(rec.messages.size(), 1u) << b->objectName().toStdString();
        EXPECT_EQ(rec.messages[0], "Getting device station failed!") << b->objectName().toStdString();
    }
    EXPECT_TRUE(Para_Requests().empty()) << "nothing reached the drive";

    Choose(w, Index_Of(w, "[2]"));
    EXPECT_EQ(w->nAxisSta, 2);
}

// "Read all PR parameters of this axis" reads the runs of the chosen station in their order
// into the data set; a run the drive refuses ends the read with the device's text.
TEST_F(PrEditorKip, ReadingTheAxisFetchesItsPrRunsInOrderAndStopsAtTheFirstRefusal)
{
    // Station 5 holds the PR groups in full.
    CParaM_MUnit* u = Unit(5);
    u->Setup_Group_Size(8, 3);
    for (int g = 0; g < 8; ++g) u->Setup_Group_Capacity(g, 100);
    for (int g = -1; g >= -3; --g) u->Setup_Group_Capacity(g, grid_kip::Hidden_Size);
    {
        // The motor group is open, as after the hidden parameters were shown.
        std::lock_guard lk(drive.lock());
        cmds.lock_hidden = false;
    }
    Set_Drive(5, -3, 0, 250);
    Set_Drive(5, 7, 50, 4321);
    Set_Drive(5, 5, 98, 17);
    int tree_axis = 0;
    const auto saved = DEVICE_APP::Tree_Set_ActiveAxis;
    DEVICE_APP::Tree_Set_ActiveAxis = [&](int a) {
        tree_axis = a;
        return true;
    };
    TPrMode_F* w = Open();
    ASSERT_NE(w, nullptr);
    Choose(w, Index_Of(w, "[5]"));
    ASSERT_EQ(w->nAxisSta, 5);
    EXPECT_EQ(tree_axis, 5) << "the tree follows the selector";
    EXPECT_TRUE(w->panStatus->isHidden()) << "the progress panel is gone again";
    DEVICE_APP::Tree_Set_ActiveAxis = saved;

    const std::vector<std::pair<int, int>> runs = {{5, 20}, {5, 40}, {5, 60}, {1, 44}, {5, 8}, {5, 3},
                                                   {5, 98}, {5, 4},  {6, 0},  {6, 2},  {7, 0}, {2, 52}};
    // Where each run's first read stands in the station's requests (-1: never asked).
    auto positions = [&] {
        const std::vector<grid_kip::Para_Request> log = Para_Requests_To(5);
        std::vector<int> at;
        size_t from = 0;
        for (const auto& run : runs) {
            int found = -1;
            for (size_t k = from; k < log.size(); ++k)
                if (!log[k].write && log[k].group == run.first && log[k].index == run.second) {
                    found = int(k);
                    from = k + 1;
                    break;
                }
            at.push_back(found);
        }
        return at;
    };
    Clear_Drive_Log();
    rec.messages.clear();
    const size_t panes = rec.pane_lines().size();
    press(w->Button6);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    for (size_t k = 0; k < runs.size(); ++k)
        EXPECT_GE(positions()[k], 0) << "P" << runs[k].first << "." << runs[k].second << " in its turn";
    EXPECT_TRUE(Para_Requests_To(1).empty());
    EXPECT_EQ(Item(5, 7, 50)->Get_Value(), 4321);
    EXPECT_EQ(Item(5, -3, 0)->Get_Value(), 250) << "the motor group's first parameter comes last";
    ASSERT_GT(rec.pane_lines().size(), panes);
    EXPECT_NE(rec.pane_lines().back().find("OK!"), std::string::npos);

    Refuse(5, 5, 98, sim::Sim_Missing::Read);
    Set_Drive(5, 7, 50, 99);
    Clear_Drive_Log();
    rec.messages.clear();
    const size_t before = rec.pane_lines().size();
    press(w->Button6);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], dev->Get_Last_Error());
    const std::vector<int> at = positions();
    for (size_t k = 0; k < runs.size(); ++k)
        EXPECT_EQ(at[k] >= 0, k <= 6) << "P" << runs[k].first << "." << runs[k].second;
    EXPECT_EQ(Item(5, 7, 50)->Get_Value(), 4321) << "the runs after the refusal are not read";
    for (size_t k = before; k < rec.pane_lines().size(); ++k)
        EXPECT_EQ(rec.pane_lines()[k].find("OK!"), std::string::npos) << rec.pane_lines()[k];
}

// The engineering view's clearing methods on a Kip family drive go to the editor's axis
// station: station 0 is the broadcast station, which takes a write and answers nothing, so
// a clearing sent there never ends.
TEST_F(PrEditorKip, ClearingTheStatementsAddressesTheChosenAxisStation)
{
    dev->PR_Support_Statements = true;
    TPrMode_F* w = Open();
    ASSERT_NE(w, nullptr);
    Choose(w, Index_Of(w, "[5]"));
    ASSERT_EQ(w->nAxisSta, 5);
    for (const char* method : {"1", "3"}) {
        SCOPED_TRACE(method);
        {
            std::lock_guard lk(drive.lock());
            sim::put_statement_image(drive.model(), 9, {7, 7, 7, 7, 7});
            cmds.burn_busy_polls = 0;
        }
        // The byte-code panel belongs to the engineering view (Alt+D): set and pressed from code.
        w->Edit2->setText(method);   // the debug panel, on the statements tab this drive hides
        Clear_Drive_Log();
        const size_t from = rec.pane_lines().size();
        prompt.expect_message(QMessageBox::Yes);
        w->Button8->click();   // as above
        bool to_broadcast = false, block_to_5 = false;
        const std::vector<sim::Logged_Request> log = drive.requests();
        for (size_t k = drive_log_from; k < log.size(); ++k) {
            to_broadcast |= log[k].station == 0;
            block_to_5 |= log[k].station == 5 && log[k].function == 0xF5;
        }
        EXPECT_FALSE(to_broadcast) << "nothing goes to the broadcast station";
        EXPECT_TRUE(block_to_5) << "the program went to the axis station";
        bool cleared = false;
        for (size_t k = from; k < rec.pane_lines().size(); ++k)
            cleared |= rec.pane_lines()[k].find("after clearing, ByteCodeSize=") != std::string::npos;
        EXPECT_TRUE(cleared) << (rec.pane_lines().empty() ? std::string() : rec.pane_lines().back());
    }
}

} // namespace

} // namespace test_pr_editor_kip
