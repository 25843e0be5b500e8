// The E-CAM editor's job as a person does it with only the screen: the device's "E-CAM" node
// under "Motion" in the project tree opens the editor over the main window, a way is chosen
// from its list, the steps are walked with Next, a table of five areas is made, downloaded
// into the drive's data array, and E-CAM is switched on and off; each step's buttons are in
// view and uncovered in the main window's work area.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Motion/Ecam.h"
#include "Motion/Ecam_Registration.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/support/As_User.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kEcamJobPort = 1071;

class EcamJob : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Register_ECAM_Form();
        cmds.pw_state_in_p5_005 = true;
        cmds.array_size_in_p5_010 = true;
        ASSERT_TRUE(Start_Drive());
        dev = ui_test::New_Vel_Device(kEcamJobPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        dev->SW_ECAM_NODE = true;
        dev->SW_MOTION_MAIN_NODE = true;
        dev->Cfg_Fmt_Ver = 2;
        Main_F->showMaximized();   // the program's start shows it so, not a person's act
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    virtual bool Start_Drive() { return ui_test::Start_Vel_Drive(drive, &cmds, kEcamJobPort); }
    void TearDown() override
    {
        if (dev) delete TECAM_F::Of_Device(dev);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kEcamJobPort);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM_FastInput);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    int32_t p5(int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(3, 5, index);
    }
    QString Node_Text(int depth) const
    {
        QTreeWidgetItem* root = ProjectTree_F->projectTreeView->topLevelItem(0);
        if (!root) return {};
        return depth == 0 ? root->text(0) : root->child(0) ? root->child(0)->text(0) : QString();
    }

    // The E-CAM node, the manual way and its table of five areas, made.
    TECAM_F* Open_And_Make_Table()
    {
        EXPECT_TRUE(as_user::tree_node(ProjectTree_F->projectTreeView, {Node_Text(0), Node_Text(1), "Motion", "E-CAM"}));
        TECAM_F* w = TECAM_F::Of_Device(dev);
        if (!w || !as_user::wait_until([&] { return w->isVisible(); })) return nullptr;
        if (w->cbCreateTable->count() == 0 || !as_user::choose(w->cbCreateTable, w->cbCreateTable->itemText(0)))
            return nullptr;
        // The steps scroll inside their column; the step buttons below them are in view.
        if (!as_user::scroll_into_view(w->bbNext) || !as_user::click(w->bbNext)) return nullptr;
        if (!as_user::scroll_into_view(w->edAreaNo) || !as_user::type_into(w->edAreaNo, "5")) return nullptr;
        if (!as_user::scroll_into_view(w->bbCreatTable) || !as_user::click(w->bbCreatTable)) return nullptr;
        return w;
    }
    // The buttons of the window on show that tell a person nothing: neither a text nor a
    // picture (a tab bar's scroll arrows excepted).
    static std::vector<std::string> Blank_Buttons(QWidget* w)
    {
        std::vector<std::string> out;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            auto* tool = qobject_cast<QToolButton*>(b);
            if (!as_user::detail::shown_to_person(b) || (tool && tool->arrowType() != Qt::NoArrow)) continue;
            if (as_user::plain(b->text()).trimmed().isEmpty() && b->icon().isNull()) out.push_back(as_user::describe(b));
        }
        return out;
    }
    // The table downloaded from data-array position `at`, as typed into P5-81.
    bool Download_At(TECAM_F* w, const char* at)
    {
        return as_user::scroll_into_view(w->edP581) && as_user::type_into(w->edP581, at) && Download(w);
    }
    bool Download(TECAM_F* w)
    {
        return as_user::scroll_into_view(w->bbDownloadStep1) && as_user::click(w->bbDownloadStep1);
    }
    // The writes of the cam's parameters and table (group 5, P5-11/P5-12 carrying the
    // table) that reached the drive since its log was cleared.
    int Cam_Writes()
    {
        int n = 0;
        for (const auto& r : drive.requests())
            n += (r.function == 0x06 || r.function == 0x10) && r.pdu.size() > 2 && r.pdu[2] == 0x05 ? 1 : 0;
        return n;
    }
    // Next through the steps to the engage step.
    bool To_Engage_Step(TECAM_F* w)
    {
        while (w->bbNext->isEnabled() && w->nWizardStep < 4)
            if (!as_user::scroll_into_view(w->bbNext) || !as_user::click(w->bbNext)) return false;
        return w->nWizardStep == 4;
    }
    // Back through the steps to the one that downloads the table.
    bool To_Table_Step(TECAM_F* w)
    {
        while (!w->bbDownloadStep1->isVisible() && w->bbPrev->isEnabled())
            if (!as_user::scroll_into_view(w->bbPrev) || !as_user::click(w->bbPrev)) return false;
        return w->bbDownloadStep1->isVisible();
    }
    bool Switch_Cam(TECAM_F* w)
    {
        return as_user::scroll_into_view(w->bbECAM_ON_OFF) && as_user::click(w->bbECAM_ON_OFF);
    }
    int32_t Array_Value(size_t at)
    {
        std::lock_guard lk(drive.lock());
        return at < cmds.data_array.size() ? cmds.data_array[at] : -1;
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

// The drive as the simulated drive program starts it: its whole parameter table.
class EcamFirstRun : public EcamJob {
protected:
    bool Start_Drive() override { return ui_test::Start_Vel_Drive_With_Table(drive, cmds, kEcamJobPort); }
};

} // namespace

TEST_F(EcamJob, FromTheTreeATableIsMadeDownloadedAndSwitchedOn)
{
    // The manual way, then its table step.
    TECAM_F* w = Open_And_Make_Table();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(as_user::sees(w, "144"));

    // Downloaded at data-array position 10.
    ASSERT_TRUE(Download_At(w, "10"));
    ASSERT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(82), 5);
    EXPECT_EQ(p5(81), 10);
    EXPECT_EQ(Array_Value(10 + 3), 4);   // the position of point 3 (1 .. 6 as made)

    // Next to the engage step, where E-CAM is switched on and off again.
    ASSERT_TRUE(To_Engage_Step(w));
    ASSERT_TRUE(as_user::scroll_into_view(w->bbECAM_ON_OFF));
    ASSERT_TRUE(as_user::sees(w, "Start E-CAM"));
    ASSERT_TRUE(Switch_Cam(w));
    EXPECT_EQ(p5(88) & 0xF, 1);
    EXPECT_TRUE(as_user::sees(w, "Stop E-CAM"));
    ASSERT_TRUE(Switch_Cam(w));
    EXPECT_EQ(p5(88) & 0xF, 0);
    // Back and forth through the steps: the two step buttons stay in view.
    ASSERT_TRUE(as_user::scroll_into_view(w->bbPrev));
    ASSERT_TRUE(as_user::click(w->bbPrev));
    EXPECT_TRUE(as_user::can_use(w->bbNext));
}

// The disengage step's long captions ("4: Disengage and stop for LEAD PULSE assigned. Lead
// Pulse=" and the others) sit in the narrow column of steps: each button on the step is as
// wide as its caption needs at the least (a wrapping caption: its longest word) and as high
// as its caption's lines at the width it has, so no caption is cut at the column's edge.
TEST_F(EcamJob, TheEngageStepsCaptionsAreWholeInTheColumn)
{
    TECAM_F* w = Open_And_Make_Table();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(To_Engage_Step(w));
    ASSERT_TRUE(as_user::scroll_into_view(w->bbECAM_ON_OFF));
    std::vector<std::string> cut;
    int shown = 0;
    for (QAbstractButton* b : w->tsStep3->findChildren<QAbstractButton*>()) {
        // Every button the step shows, scrolled to as a person scrolls the column.
        if (!b->isVisible() || !as_user::scroll_into_view(b) || !as_user::detail::shown_to_person(b)) continue;
        ++shown;
        const bool narrow = b->width() < b->minimumSizeHint().width();
        const bool low = b->hasHeightForWidth() && b->height() < b->heightForWidth(b->width());
        if (narrow || low)
            cut.push_back(as_user::describe(b) + " '" + b->text().toStdString() + "' " + std::to_string(b->width()) +
                          "x" + std::to_string(b->height()));
    }
    EXPECT_GE(shown, 3) << "the three ways of stopping are not on show";
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// The list of the ways to make a table offers each of them; a person chooses each in turn
// and the list shows the one chosen, the step's text reads whole, and no button on show is
// without a text.
TEST_F(EcamJob, EachWayOfTheListIsChosenAndNoButtonIsWithoutText)
{
    ASSERT_TRUE(as_user::tree_node(ProjectTree_F->projectTreeView, {Node_Text(0), Node_Text(1), "Motion", "E-CAM"}));
    TECAM_F* w = TECAM_F::Of_Device(dev);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    as_user::detail::lay_out();
    EXPECT_EQ(Blank_Buttons(w), std::vector<std::string>{}) << "as the window opens";
    const QStringList ways = {"Mannually",  "Profile1",          "Cutting", "Cutting II", "Cutting : Dynamic Sync.",
                              "3-Polynomial", "Cutting : Printer", "3-Polynomial (*.ecm)"};
    ASSERT_EQ(w->cbCreateTable->count(), ways.size());
    for (const QString& way : ways) {
        SCOPED_TRACE(way.toStdString());
        ASSERT_TRUE(as_user::choose(w->cbCreateTable, way));
        as_user::detail::lay_out();
        EXPECT_EQ(w->cbCreateTable->currentText(), way);
        EXPECT_TRUE(as_user::sees(w, way));
        EXPECT_TRUE(as_user::sees_whole(w->stStepInf)) << "the step's text beside the step buttons";
        EXPECT_EQ(Blank_Buttons(w), std::vector<std::string>{});
    }
}

// A first run on a drive as it starts: its cam is disengaged and the table goes in. With
// the cam switched on the download is refused before anything is written, and the window
// shows that as a failure; switched off again, the table goes in.
TEST_F(EcamFirstRun, TheDownloadGoesInOnADisengagedCamAndIsRefusedOnAnEngagedOne)
{
    TECAM_F* w = Open_And_Make_Table();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Download_At(w, "10"));
    EXPECT_TRUE(rec.error_boxes.empty()) << rec.error_boxes.front();
    ASSERT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(81), 10);
    EXPECT_EQ(Array_Value(10 + 3), 4);   // the position of point 3 (1 .. 6 as made)

    // The cam switched on, then off again, at the engage step; the table downloaded from
    // its step each time.
    struct Case {
        int cam;
        std::vector<std::string> boxes, messages;
        bool cam_written;
    } cases[] = {
        {1, {"E-CAM command now is ON!"}, {}, false},
        {0, {}, {"Download OK!"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cam ? "engaged" : "disengaged");
        ASSERT_TRUE(To_Engage_Step(w));
        ASSERT_TRUE(Switch_Cam(w));
        ASSERT_EQ(p5(88) & 0xF, c.cam);
        rec.messages.clear();
        rec.error_boxes.clear();
        ASSERT_TRUE(To_Table_Step(w));
        drive.clear_log();
        ASSERT_TRUE(Download(w));
        EXPECT_EQ(rec.error_boxes, c.boxes);
        EXPECT_EQ(rec.messages, c.messages);
        if (c.cam_written) {
            EXPECT_GT(Cam_Writes(), 6) << "the parameters and the table's six points";
        }
        else EXPECT_EQ(Cam_Writes(), 0) << "the refused download wrote the cam";
    }
    EXPECT_EQ(Array_Value(10 + 3), 4);
}
