// The workspace and unit frames and the add-module dialog on an offscreen display: module
// pictures at their places, the selection and its lime frame, unit frames, a missing
// picture, the read-only mode, the station check, and the dialog's filter and result.
#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/THWAddModule_F.h"
#include "HWconfig/TfrmHWworkSpace.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "platform/AppPaths.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/support/As_User.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_hwc_workspace {

using testsupport::Scripted_Prompt;

namespace {

namespace fs = std::filesystem;

// The first four hex digits agree with the moduleID the tests look modules up by: DM_2 begins
// 0x0003 and is found with moduleID 3, CM begins 0x0001 and is found with moduleID 1.
const std::string CM = "0x0001002000080000", PM = "0x0002002000000000", DM_2 = "0x0003004100000100",
                  IOM = "0x0004001000000000";

// Keeps the list's own order, so comparing the result with a vector checks order as well as
// content; an empty list gives an empty vector.
std::vector<std::string> items(const QListWidget* l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
}
// Reads all the entries of the drop-down, not just the current one.
std::vector<std::string> items(const QComboBox* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

} // namespace

// Gives each test its own program folder with a copy of the catalogue and the module pictures, so
// a test may delete a picture without touching the build's files or another test.
class HwcWorkspace : public ::testing::Test {
protected:
    HwcWorkspace()
    {
        const fs::path bin = VADOZ_BIN_DIR;
        fs::create_directories(prog / "Data");
        fs::copy_file(bin / "Data/HW Module Spec.csv", prog / "Data/HW Module Spec.csv");
        fs::create_directories(prog / "icons");
        // The pictures looked for lie in a subfolder (Enable), which a copy without the recursive
        // option would leave out. The parent icons folder has to exist first, because the copy
        // creates only the last folder of the target path.
        fs::copy(bin / "icons/HW_Img", prog / "icons/HW_Img", fs::copy_options::recursive);
    }
    // A failed ASSERT returns from this helper only; the calling test runs on with a shorter
    // module list.
    void add(const std::string& code)
    {
        int index = 0;
        ASSERT_TRUE(cfg.AddNewModuleAuto(code, index)) << cfg.ErrMsg;
    }
    // The order of these members matters: folders takes its paths from prog, and destruction runs
    // backwards, so cfg goes first and prog last. All of them are built before the constructor's
    // body runs, so cfg already exists when the catalogue is copied in.
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    testsupport::Recording_Ui ui;
    HWconfig_Worker cfg;
};

TEST_F(HwcWorkspace, AnEmptyConfigurationShowsNothing)
{
    TfrmHWworkSpace ws(nullptr, true, &cfg);
    EXPECT_EQ(ws.size(), QSize(875, 430));
    EXPECT_EQ(ws.pnlWorkSpace->geometry(), QRect(13, 10, 849, 161));
    EXPECT_TRUE(ws.Pictures().empty());
    EXPECT_EQ(ws.lbModuleCountVal->text(), "0");
    // With no modules there is nothing to focus, so -1 fails here; with a module in the list the
    // same call succeeds, as the station check test relies on.
    EXPECT_FALSE(ws.FocusModule(-1));
    EXPECT_EQ(ws.Selected(), -1);
    EXPECT_TRUE(ws.pgctrlModuleInfo->isHidden());
    EXPECT_TRUE(ws.Unit_Frames().empty());
    EXPECT_EQ(ws.imgNewModule->pos(), QPoint(40, 15));
    EXPECT_TRUE(ws.imgNewModule->isHidden());
}

TEST_F(HwcWorkspace, PicturesInSortedOrderTheSelectionAndItsUnits)
{
    add(CM);
    add(PM);
    add(DM_2);
    TfrmHWworkSpace ws(nullptr, true, &cfg);
    ws.show();
    ASSERT_EQ(ws.Pictures().size(), 3u);
    // Left to right from 40 with 2 pixels between, each as large as its picture.
    int x = 40;
    // Picture i belongs to moduleList[i]. A one-slot module at 40 is 36 wide, so the next picture
    // starts at 40 + 36 + 2 = 78.
    for (size_t i = 0; i < 3; ++i) {
        const QLabel* p = ws.Pictures()[i];
        EXPECT_EQ(p->pos(), QPoint(x, 15)) << i;
        EXPECT_EQ(p->height(), 120);
        const int slot_count = cfg.moduleList[i]->slotCount;
        EXPECT_EQ(p->width(), 36 * slot_count) << i;
        x += p->width() + 2;
    }
    // After the loop x is already past the last picture and its gap, which is where the picture of
    // a new module goes.
    EXPECT_EQ(ws.imgNewModule->pos(), QPoint(x, 15));
    EXPECT_TRUE(ws.imgROI->isHidden());

    // The second picture: module 1, its units stacked one frame height apart.
    ASSERT_TRUE(as_user::click(ws.Pictures()[1]));
    EXPECT_EQ(ws.Selected(), 1);
    EXPECT_TRUE(ws.imgROI->isVisible());
    // The frame reaches 2 pixels beyond the picture on each side, so a 36 by 120 picture gets a 40
    // by 124 frame that just fills the gap to its neighbours.
    EXPECT_EQ(ws.imgROI->geometry(), ws.Pictures()[1]->geometry().adjusted(-2, -2, 2, 2));
    const Module_Base* m = cfg.moduleList[1].get();
    ASSERT_EQ(ws.Unit_Frames().size(), m->unitList.size());
    for (size_t k = 0; k < ws.Unit_Frames().size(); ++k) {
        const TfrmHWunit* f = ws.Unit_Frames()[k];
        EXPECT_EQ(f->objectName().toStdString(), "Unit_" + std::to_string(k));
        EXPECT_EQ(f->pos(), QPoint(0, int(k) * 60));
        EXPECT_EQ(f->height(), 60);
        EXPECT_EQ(f->width(), 545);
    }
    EXPECT_EQ(ws.edQIP->text().toStdString(), m->QIPCode);
    EXPECT_EQ(ws.edModelName->text().toStdString(), m->modelName);

    // A lime border around the selected picture.
    const QImage roi = ws.imgROI->grab().toImage();
    // Column 1 at half height lies inside the 2-pixel margin left of the picture, so the pixel
    // shows the border and not the module.
    EXPECT_EQ(QColor(roi.pixel(1, roi.height() / 2)), QColor(0, 255, 0));

    // "Close" hides the page and the units; selections outside the list change nothing.
    {
        QTabBar* tabs = ws.pgctrlModuleInfo->tabBar();
        // The tab's rectangle is in the tab bar's coordinates, while the menu is asked for on the
        // page control, so the point is mapped first.
        const QPoint on_tab = tabs->mapTo(ws.pgctrlModuleInfo, tabs->tabRect(0).center());
        ASSERT_TRUE(as_user::context_menu(ws.pgctrlModuleInfo, on_tab, "Close"));
    }
    EXPECT_EQ(ws.Selected(), -1);
    EXPECT_TRUE(ws.pgctrlModuleInfo->isHidden());
    EXPECT_TRUE(ws.Unit_Frames().empty());
    // Three modules have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(ws.SelectModule(3));
    EXPECT_FALSE(ws.SelectModule(-1));
    EXPECT_EQ(ws.Selected(), -1);
    EXPECT_TRUE(ws.SelectModule(2));
    EXPECT_EQ(ws.Selected(), 2);
}

TEST_F(HwcWorkspace, AMissingPictureIsDrawnAsUnknownAndNamedInThePane)
{
    struct Case {
        const char* name;
        std::string code;
        const char* picture;   // the picture file looked for
        bool remove;           // taken away before drawing
    };
    // The two file names differ only in the type part: "DM" in the second, "--" in the first,
    // where the type text gives no name.
    const Case cases[] = {
        {"a kind the catalogue's type text does not name", IOM, "Kvr-Kip----STD-1.png", false},
        {"a picture file taken away", DM_2, "Kvr-Kip-DM-STD-1.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A worker of its own for each case keeps the list at one module, so exactly one picture
        // and one pane line are expected.
        HWconfig_Worker one;
        int index = 0;
        ASSERT_TRUE(one.AddNewModuleAuto(c.code, index));
        const fs::path missing = platform::AppPaths::program_path(std::string("icons/HW_Img/Enable/") + c.picture);
        if (c.remove) {
            // remove returns false when there is no such file, so this also proves that the
            // picture was there before.
            ASSERT_TRUE(fs::remove(missing));
        }
        // The recording UI keeps its lines across both cases, so the new line is counted from
        // here.
        const size_t before = ui.pane_lines().size();
        TfrmHWworkSpace ws(nullptr, true, &one);
        ASSERT_EQ(ws.Pictures().size(), 1u);
        EXPECT_EQ(ws.Pictures()[0]->size(), QSize(36, 120));   // the unknown module's picture
        const auto lines = ui.pane_lines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find("]:Not exist: " + missing.string()), std::string::npos) << lines.back();
    }
}

TEST_F(HwcWorkspace, UnitFramesByStationAndMode)
{
    add(CM);
    add(DM_2);
    // Modules are found by id because their place in the list is not assumed; the index is worked
    // out again further down.
    Module_Base* dm = nullptr;
    for (auto& m : cfg.moduleList)
        if (m->moduleID == 3) dm = m.get();
    ASSERT_NE(dm, nullptr);
    dm->unitList[0]->stationID = 3;
    // The two units differ in the low bits of the layout id: 0x301 shows the motor panel, 0x300
    // hides it.
    dm->unitList[0]->layoutID = 0x301;
    dm->unitList[0]->positionCode = 26;
    dm->unitList[0]->MotorName = "MOT-1";
    dm->unitList[1]->layoutID = 0x300;
    for (auto& m : cfg.moduleList)
        if (m->moduleID == 1) m->unitList[0]->stationID = 200;

    struct Case {
        const char* name;
        bool editable;
    };
    for (const Case c : {Case{"editable", true}, Case{"read only", false}}) {
        SCOPED_TRACE(c.name);
        TfrmHWworkSpace ws(nullptr, c.editable, &cfg);
        ws.show();
        EXPECT_EQ(ws.pnlWorkSpace->palette().color(QPalette::Window),
                  c.editable ? QColor(Qt::white) : ws.palette().color(QPalette::Button));
        int dm_index = -1;
        for (size_t i = 0; i < cfg.moduleList.size(); ++i)
            if (cfg.moduleList[i].get() == dm) dm_index = int(i);
        // If the module were not found, dm_index would still be -1, which SelectModule refuses, so
        // the test stops here.
        ASSERT_TRUE(ws.SelectModule(dm_index));
        ASSERT_EQ(ws.Unit_Frames().size(), 2u);
        const TfrmHWunit* axis = ws.Unit_Frames()[0];
        // Position code 26 is 0x1A, shown with four hex digits.
        EXPECT_EQ(axis->edPosCode->text(), "0x001A");
        EXPECT_FALSE(axis->palMotor->isHidden());
        EXPECT_EQ(axis->edMotorName->text(), "MOT-1");
        EXPECT_TRUE(ws.Unit_Frames()[1]->palMotor->isHidden());   // low bits of its layout id are 0
        // Only the station field follows the mode; the position code stays disabled in both.
        EXPECT_EQ(axis->edStation->isEnabled(), c.editable);
        EXPECT_FALSE(axis->edPosCode->isEnabled());

        // There are just two modules, so the other one is at 1 when the drive module is at 0, and
        // at 0 otherwise.
        int cm_index = dm_index == 0 ? 1 : 0;
        ASSERT_TRUE(ws.SelectModule(cm_index));
        // The frames are fetched again because the selection changed; axis belongs to the module
        // selected before and must not be used from here on.
        const TfrmHWunit* cm = ws.Unit_Frames()[0];
        EXPECT_EQ(cm->palHead->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_TRUE(cm->palMotor->isHidden());
    }
}

TEST_F(HwcWorkspace, TheStationCheckRefusesADuplicate)
{
    add(DM_2);
    cfg.moduleList[0]->unitList[0]->stationID = 1;
    cfg.moduleList[0]->unitList[1]->stationID = 2;
    TfrmHWworkSpace ws(nullptr, true, &cfg);
    ASSERT_TRUE(ws.FocusModule(-1));
    TfrmHWunit* f = ws.Unit_Frames()[0];
    // The station field is read-only on the page: no person types a station, so the check runs from code.
    {
        Scripted_Prompt script;   // unchanged: nothing asked
        f->edStationExit();
    }
    f->edStation->setText("2");   // read-only on the page: no person types a station
    {
        Scripted_Prompt script;
        // The answer has to be queued before the key is sent, because the message comes up inside
        // that call.
        script.expect_message(QMessageBox::Ok);
        f->edStationKeyUp(Qt::Key_Return);
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text, "Duplicate station ID.");
    }
    // A refused station is undone in the field and never reaches the unit: both are back at 1.
    EXPECT_EQ(f->edStation->text(), "1");
    EXPECT_EQ(cfg.moduleList[0]->unitList[0]->stationID, 1);
    f->edStation->setText("7");   // read-only on the page: no person types a station
    f->edStationKeyUp(Qt::Key_A);   // other keys do nothing
    // At this point 7 stands only in the field; leaving the field is what stores it, since no
    // other unit has that station.
    EXPECT_EQ(cfg.moduleList[0]->unitList[0]->stationID, 1);
    f->edStationExit();
    EXPECT_EQ(cfg.moduleList[0]->unitList[0]->stationID, 7);
}

TEST_F(HwcWorkspace, TheAddModuleDialogFiltersAndAnswersTheCode)
{
    THWAddModule_F all(nullptr);
    EXPECT_EQ(items(all.cmbModuleType), (std::vector<std::string>{"<ALL>", "Control Module", "Power Module",
                                                                  "Drive Module", "IO Module", "Backplane"}));
    EXPECT_TRUE(all.cmbModuleType->isEnabled());
    // Of these 15 models, 8 are drive modules and 2 are power modules, as the filters below show.
    EXPECT_EQ(all.lstModule->count(), 15);
    EXPECT_FALSE(all.btnOK->isEnabled());
    {
        Scripted_Prompt script;
        // The function given here plays the user once exec_dialog opens the dialog, and it must
        // close the dialog itself.
        script.expect_dialog("HWAddModule_F", [](QDialog& d) {
            auto& f = static_cast<THWAddModule_F&>(d);
            ASSERT_TRUE(as_user::choose(f.cmbModuleType, "Power Module"));
            EXPECT_EQ(items(f.lstModule), (std::vector<std::string>{"KPM-P20A", "KPM-P40A"}));
            ASSERT_TRUE(as_user::press_key(&f, Qt::Key_Escape));
        });
        EXPECT_EQ(prompt().exec_dialog(all), mr::Cancel);
    }

    struct Case {
        const char* type;
        size_t count;
    };
    // A type passed to the constructor becomes the only entry and locks the filter; a type that
    // matches no model leaves the list empty.
    for (const Case c : {Case{"Drive Module", 8}, Case{"unknow type", 0}}) {
        SCOPED_TRACE(c.type);
        THWAddModule_F fixed(nullptr, c.type);
        EXPECT_EQ(items(fixed.cmbModuleType), (std::vector<std::string>{c.type}));
        EXPECT_FALSE(fixed.cmbModuleType->isEnabled());
        EXPECT_EQ(size_t(fixed.lstModule->count()), c.count);
    }

    // Picking the first model and OK gives its code.
    {
        THWAddModule_F dlg(nullptr);
        Scripted_Prompt script;
        script.expect_dialog("HWAddModule_F", [](QDialog& d) {
            auto& f = static_cast<THWAddModule_F&>(d);
            ASSERT_TRUE(as_user::click_entry(f.lstModule, f.lstModule->model()->index(0, 0)));
            EXPECT_TRUE(f.btnOK->isEnabled());
            ASSERT_TRUE(as_user::click(f.btnOK));
        });
        EXPECT_EQ(prompt().exec_dialog(dlg), mr::Ok);
        std::string code;
        EXPECT_TRUE(dlg.GetSelectedQIP(code));
        EXPECT_EQ(code, "0x0001001700040000");
    }
    // A typed name not in the catalogue: the "not found" text, OK with an empty code.
    {
        THWAddModule_F dlg(nullptr);
        Scripted_Prompt script;
        script.expect_dialog("HWAddModule_F", [](QDialog& d) {
            auto& f = static_cast<THWAddModule_F&>(d);
            // OK starts disabled, so an entry is picked first to enable it; the typed name then
            // replaces the picked one.
            ASSERT_TRUE(as_user::click_entry(f.lstModule, f.lstModule->model()->index(1, 0)));
            ASSERT_TRUE(as_user::type_into(f.edModule, "NOPE"));
            ASSERT_TRUE(as_user::click(f.btnOK));
        });
        script.expect_message(QMessageBox::Ok);
        EXPECT_EQ(prompt().exec_dialog(dlg), mr::Ok);
        // Starting from "x" shows that the call really empties the code.
        std::string code = "x";
        // A true result does not mean a model was found, so a caller has to check for an empty
        // code too.
        EXPECT_TRUE(dlg.GetSelectedQIP(code));
        EXPECT_EQ(code, "");
        ASSERT_EQ(script.seen.size(), 2u);
        // The message is recorded ahead of the dialog, although the dialog was expected first.
        EXPECT_EQ(script.seen[0].text, "Model Name :NOPE not found.");
    }
    // Closed without OK.
    {
        THWAddModule_F dlg(nullptr);
        dlg.reject();
        std::string code = "x";
        // Without OK the call returns false and still clears the code.
        EXPECT_FALSE(dlg.GetSelectedQIP(code));
        EXPECT_EQ(code, "");
    }
}

} // namespace test_hwc_workspace
