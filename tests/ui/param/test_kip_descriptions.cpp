// The descriptions a person reads beside a Kip drive's parameters, from the family's own
// field language file as the program ships it: the simulated Kip with its modules on
// loopback Modbus/TCP, its parameters opened in the Parameter Editor from the file its
// control module prepares (every unit's groups as the drive holds them), every row of
// every page of every unit with its description, and the Notch Filter page's
// low-frequency parameters with theirs.
#include "App_Fixture.h"
#include "Kip_Link_Device.h"
#include "Ui_Waits.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "Scope_User_Steps.h"

#include "HWconfig/HWconfig_Worker.h"
#include "app/Vcl_String_Grid.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/ST_GROUP_UI.h"
#include "param/TNotchFilter_F.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_Control.h"
#include "tests/sim/Sim_Kip_Par_File.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_kip_descriptions {

namespace {

class KipDescriptions : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        kip_test::Copy_Program_Data(prog);
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "icons", prog / "icons",
                              std::filesystem::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        // The windows registered as the program registers its own.
        Register_Built_In_Forms();
        Para_Editor_Registration::Install();
        const sim::Kip_HWC_Profile modules = kip_test::Two_Axis_Modules();
        std::string why;
        {
            std::lock_guard lk(drive.lock());
            sim::serve_kip_drive(drive.model(), hwc, cmds, modules);
            sim::serve_kip_control_module(drive.model(), cmds);
            sim::install_kip_defaults(drive.model(), modules);
            file = sim::kip_parameter_file(drive.model(), modules, hwc.files, why);
        }
        ASSERT_FALSE(file.empty()) << why;
        testsupport::write_bytes(files / "Kip.par", file);
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Kip", drive.port(), 200);
        dev->Set_Dev_No(1);
        // The model's settings give the device its "Setting" branch.
        dev->SW_PAR_MAIN_NODE = true;
        Main_F->showMaximized();   // the program's start shows its main window
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        Para_Editor_Registration::Uninstall();
        drive.stop();
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }

    // The person switches the drive on line, opens the Parameter Editor from the tree and
    // opens the drive's parameter file in it.
    TParaM_Editor_F* Editor_With_The_Drives_Set()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        {
            // The connect makes the editor, whose first showing asks how to fill it: the
            // person closes the question and opens the file.
            testsupport::Scripted_Prompt p;
            p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
                EXPECT_TRUE(as_user::click(static_cast<TParaM_Setting_F&>(d).btnCancel));
            });
            EXPECT_TRUE(tree_steps::choose_first_device(tree));
            EXPECT_TRUE(as_user::click(Main_F->imgOnOff));
            EXPECT_TRUE(as_user::wait_until([&] { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }))
                << dev->Get_Last_Error();
            // The drive's modules, as the hardware configuration's read gives them to the device.
            HWconfig_Worker read;
            EXPECT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
            EXPECT_TRUE(dev->HWC_Set_Info(&read));
            EXPECT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "[Device#01]", "Parameter Editor"));
            QApplication::processEvents();
        }
        auto* editor = dynamic_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
        if (!editor) {
            ADD_FAILURE() << "no editor opened: " << (rec.messages.empty() ? "" : rec.messages.back());
            return nullptr;
        }
        // Its pages' tabs need the work area's width: the person maximises the window with a
        // double click on its frame's title bar.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget())) {
            EXPECT_TRUE(as_user::double_click(frame, QPoint(frame->width() / 2, editor->y() / 2)));
            EXPECT_TRUE(as_user::wait_until([frame] { return frame->isMaximized(); }));
        }
        {
            testsupport::Scripted_Prompt p;
            p.expect_open_file(QString::fromStdString((files / "Kip.par").string()));
            EXPECT_TRUE(as_user::click(editor->tbOpen));
        }
        QApplication::processEvents();
        return editor;
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, 200};
    testsupport::Temp_Dir files;
    std::string file;
    Device* dev = nullptr;
};

} // namespace

// Every row the editor shows has its description, on every page of every unit the axis
// list offers: the drive modules' axes, the control module and the power module.
TEST_F(KipDescriptions, EveryRowOfTheEditorHasItsDescription)
{
    TParaM_Editor_F* editor = Editor_With_The_Drives_Set();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    std::vector<QTreeWidgetItem*> buttons;
    for (int c = 0; c < editor->catbnAxList->topLevelItemCount(); ++c)
        for (int b = 0; b < editor->catbnAxList->topLevelItem(c)->childCount(); ++b)
            buttons.push_back(editor->catbnAxList->topLevelItem(c)->child(b));
    ASSERT_EQ(buttons.size(), 4u) << "the control module, the power module and two axes";
    int rows = 0;
    for (QTreeWidgetItem* button : buttons) {
        SCOPED_TRACE(button->text(0).toStdString());
        editor->catbnAxList->scrollToItem(button);
        ASSERT_TRUE(as_user::click(editor->catbnAxList->viewport(), editor->catbnAxList->visualItemRect(button).center()));
        for (size_t page = 0; page < editor->ParaGroupUIList.size(); ++page) {
            ST_GROUP_UI* group = editor->ParaGroupUIList[page];
            TParaM_Grid_FrameF* grid = group->pGridFrame;
            const int tab = grid ? editor->pgctlPara->indexOf(group->pTabSheet) : -1;
            // A group whose tab the editor does not show (the hidden groups) shows no rows.
            if (tab < 0 || !editor->pgctlPara->isTabVisible(tab)) continue;
            SCOPED_TRACE(editor->pgctlPara->tabText(editor->pgctlPara->indexOf(group->pTabSheet)).toStdString());
            ASSERT_TRUE(ui_test::choose_scrolled_tab(
                editor->pgctlPara->tabBar(),
                editor->pgctlPara->tabText(editor->pgctlPara->indexOf(group->pTabSheet)).trimmed()));
            for (int r = 1; r < grid->strgPara->RowCount(); ++r) {
                const std::string name = grid->strgPara->Cells(0, r).toStdString();
                if (name.empty()) continue;
                ++rows;
                const QString desc = grid->strgPara->Cells(grid->nColDesc, r).trimmed();
                EXPECT_FALSE(desc.isEmpty()) << name << " has no description";
            }
        }
    }
    // Nine groups of 120 on each of the four units, and the motor group of the two axes.
    EXPECT_GE(rows, 4 * 9 * 120 + 2 * 4);
    // As a person reads it: the description column of the axis's low-frequency filter row.
    const auto axis_at = std::find_if(buttons.begin(), buttons.end(),
                                      [](QTreeWidgetItem* b) { return b->text(0).trimmed().startsWith("Axis["); });
    ASSERT_NE(axis_at, buttons.end());
    QTreeWidgetItem* axis = *axis_at;
    ASSERT_TRUE(as_user::click(editor->catbnAxList->viewport(), editor->catbnAxList->visualItemRect(axis).center()));
    ASSERT_TRUE(ui_test::choose_scrolled_tab(editor->pgctlPara->tabBar(), "P1.XXX"));
    TParaM_Grid_FrameF* p1 = nullptr;
    for (ST_GROUP_UI* g : editor->ParaGroupUIList)
        if (g->pTabSheet == editor->pgctlPara->currentWidget()) p1 = g->pGridFrame;
    ASSERT_NE(p1, nullptr);
    const QString text = p1->strgPara->Cells(p1->nColDesc, 26).trimmed();
    EXPECT_EQ(text.toStdString(), "Low-frequency vibration suppression 1, frequency");
    ASSERT_TRUE(as_user::click_entry(p1->strgPara, p1->strgPara->model()->index(26, p1->nColDesc)));
    EXPECT_TRUE(as_user::sees(editor, text));
}

// The Notch Filter page names each low-frequency parameter with its description between
// its name and its range, every caption read whole.
TEST_F(KipDescriptions, TheNotchFilterPageNamesTheLowFrequencyParametersWithTheirDescriptions)
{
    ASSERT_NE(Editor_With_The_Drives_Set(), nullptr);
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    ASSERT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "[Device#01]", "Setting", "Notch Filter"));
    QApplication::processEvents();
    auto* page = dynamic_cast<TNotchFilter_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::NotchFilter));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return page->isVisible(); }));
    as_user::detail::settle();
    const struct {
        const char* label;
        const char* start;
    } rows[] = {
        {"lbP1_25", "P1.025 Low-frequency vibration suppression 1, frequency "},
        {"lbP1_26", "P1.026 Low-frequency vibration suppression 1, level "},
        {"lbP1_27", "P1.027 Low-frequency vibration suppression 2, frequency "},
        {"lbP1_28", "P1.028 Low-frequency vibration suppression 2, level "},
        {"lbP1_30", "P1.030 Low-frequency vibration detection level "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        auto* label = page->findChild<QLabel*>(row.label);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().startsWith(row.start)) << label->text().toStdString();
        EXPECT_TRUE(as_user::sees(page, row.start));
        EXPECT_TRUE(as_user::reads_whole(label));
    }
    EXPECT_TRUE(as_user::sees(page, "P1.029 Low-frequency vibration suppression, detection mode"));
}

} // namespace test_kip_descriptions
