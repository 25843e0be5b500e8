// The scope window's job as a person does it, on the streaming serial link of the simulated
// Vel drive: opened from the project tree's "Data Scope" node, channels chosen in the frames,
// Run and Stop (the button and Alt+R), zoom, the tool bar's hidden part behind its extension
// button, save, open and export, ending with what reached the drive and what the window shows.
#include "tests/ui/Scope_Job_Fixture.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CQueue_Short.h"
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_ui_vch_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace scope_job_test {

namespace fs = std::filesystem;

class ScopeJob : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJob() : Scope_Job_Fixture(986) {}
};

TEST_F(ScopeJob, ChannelsRunStopZoomSaveOpenAndExportFromTheTree)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    // The window's tab in the main window names the window and the device.
    auto* tabs = Main_F->findChild<QTabBar*>("TabSet1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(as_user::sees(tabs, "Scope[Device#01]")) ;
    EXPECT_TRUE(as_user::sees(w, "CH1"));

    // CH1 to CH4 are chosen in their frames, on the bottom panel.
    std::vector<QString> items;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        TCH_Frame* f = w->CH_Frames().at(size_t(c));
        ASSERT_TRUE(as_user::can_use(f->cbxCH_Show));
        const QString item = f->cmbMonItem->itemText(c + 1);
        ASSERT_TRUE(as_user::choose(f->cmbMonItem, item));
        items.push_back(item);
    }
    drive.clear_log();
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running());
    EXPECT_TRUE(as_user::sees(w, "Stop"));
    // The four selectors carry the chosen items, then the run command.
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const int sel[4] = {reg_of(0, 4), reg_of(0, 6), reg_of(0, 5), reg_of(0, 7)};
    for (int c = 0; c < 4; ++c) {
        bool found = false;
        for (const auto& [reg, value] : writes())
            if (reg == sel[c]) found = value == sw->Get_CH(c)->nMonCmdRipe;
        EXPECT_TRUE(found) << c;
    }
    EXPECT_EQ(writes_to(3, 8), std::vector<int32_t>{4});
    ASSERT_TRUE(as_user::wait_until([w] { return w->Got_Data_Size() >= 2000; }));

    // Alt+R stops it, as the button's tip says.
    drive.clear_log();
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_R, Qt::AltModifier));
    EXPECT_FALSE(dev->Is_Comm_Scope_Running());
    EXPECT_EQ(writes_to(3, 8), std::vector<int32_t>{0});
    EXPECT_TRUE(as_user::sees(w, "Run"));

    // Zoom in narrows the view, Show All gives the whole capture back.
    const auto view = [sw] { return sw->Get_CH(0)->end - sw->Get_CH(0)->start; };
    const int32_t all = view();
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbZoomIn));
    EXPECT_LT(view(), all);
    // Show All lies behind the tool bar's extension button at this width.
    EXPECT_FALSE(w->ToolBar1->widgetForAction(w->tbShowALL)->isVisible());
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbShowALL));
    EXPECT_EQ(view(), all);

    // Save: a scope file of the capture under the name given in the dialog; the save
    // preference (the setting dialog's page 701) says "scope file only, do not ask".
    IniCfg::pAppIni->WriteInteger("ScopePVel", "AskScopeSaveOption", 0);
    IniCfg::pAppIni->WriteInteger("ScopePVel", "ScopeSaveOption", 1);
    const fs::path scp = prog / "capture.scp";
    prompts.expect_save_file(QString::fromStdString(scp.string()));
    expect_message_window("Scope Data File Save OK !");
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbSave));
    ASSERT_TRUE(fs::exists(scp));
    EXPECT_GT(fs::file_size(scp), 1000u);

    // Export: the plot menu's "Save Data as *.txt" writes the whole capture as text.
    const fs::path txt = prog / "capture.txt";
    prompts.expect_save_file(QString::fromStdString(txt.string()));
    expect_message_window("Scope Data File Save OK !");
    ASSERT_TRUE(as_user::context_menu(w->imgScope, w->imgScope->rect().center(), "Save Data as *.txt"));
    ASSERT_TRUE(fs::exists(txt));
    {
        std::ifstream in(txt);
        std::string all_text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(all_text.find(items[0].left(8).toStdString()), std::string::npos);
    }

    // Open: the window clears and shows the saved capture, the file's name in its caption.
    const int32_t code1 = sw->Get_CH(0)->nMonCmdRaw;
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbClear));
    prompts.expect_open_file(QString::fromStdString(scp.string()));
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbOpen));
    EXPECT_TRUE(as_user::sees(w, "capture.scp"));
    EXPECT_GT(sw->Get_CH_Time_Length(-1), 0);
    EXPECT_EQ(sw->Get_CH(0)->nMonCmdRaw, code1);
    EXPECT_TRUE(as_user::sees(w, items[0]));
}

} // namespace scope_job_test

namespace scope_job_test {

// The X-Y chart as a person opens it: the side panel's "X-Y Chart" tab, "Enable XY-Chart"
// ticked; the first set's frame opens whole and both sets' frames are readable at the
// tab's width (the second, unticked, shows its tick alone).
TEST_F(ScopeJob, TheXyChartsSetFramesOpenReadableInTheirTab)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(choose_scrolled_tab(w->PageControl2->tabBar(), "X-Y Chart"));
    TScope_Page_XYchart_F* page = w->XYchart_Page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(as_user::tick(page->cbxEnableXY));
    ASSERT_EQ(page->XY_Set_UI_Frame_Count(), 2);
    TScope_XYChart_CH_UI_Frame* set1 = page->Get_XY_Set_UI_Frame(0);
    EXPECT_TRUE(set1->cbxEnable->isChecked());
    for (QWidget* x : std::initializer_list<QWidget*>{set1->cbxEnable, set1->cmbCH_X, set1->stCH_Val_X, set1->cmbCH_Y,
                                                      set1->stCH_Val_Y, set1->edChartStart_Y, set1->edChartEnd_Y,
                                                      set1->bbSetXYchatSE})
        EXPECT_TRUE(as_user::can_use(x)) << x->objectName().toStdString();
    // Each row at least as high as its contents want.
    for (QWidget* x : std::initializer_list<QWidget*>{set1->cmbCH_X, set1->edChartEnd_Y, set1->bbSetXYchatSE})
        EXPECT_GE(x->height(), x->minimumSizeHint().height()) << x->objectName().toStdString();
    // A value box shows its whole value.
    EXPECT_GE(set1->stCH_Val_X->width(), set1->stCH_Val_X->minimumSizeHint().width());

    ASSERT_TRUE(as_user::choose_tab(page->PageControl1->tabBar(), "Set#2"));
    TScope_XYChart_CH_UI_Frame* set2 = page->Get_XY_Set_UI_Frame(1);
    EXPECT_FALSE(set2->cbxEnable->isChecked());
    EXPECT_TRUE(as_user::can_use(set2->cbxEnable));
    EXPECT_FALSE(set2->cmbCH_X->isVisible());   // folded: its rows wait until it is ticked
    ASSERT_TRUE(as_user::tick(set2->cbxEnable));
    for (QWidget* x : std::initializer_list<QWidget*>{set2->cmbCH_X, set2->stCH_Val_X, set2->edChartEnd_Y, set2->bbSetXYchatSE})
        EXPECT_TRUE(as_user::can_use(x)) << x->objectName().toStdString();
    ASSERT_TRUE(as_user::tick(set2->cbxEnable, false));
    EXPECT_FALSE(set2->cmbCH_X->isVisible());
    EXPECT_TRUE(as_user::can_use(set2->cbxEnable));
}

} // namespace scope_job_test

namespace scope_job_test {

// The virtual-channel editor from the tool bar's "CH" button: its Method list offers the
// ways a virtual channel is made, and choosing one shows its fields.
TEST_F(ScopeJob, TheVirtualChannelEditorOffersItsMethods)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    bool played = false;
    prompts.expect_dialog("Scope_UI_VCH_Editor_F", [&played](QDialog& d) {
        played = true;
        auto& e = static_cast<TScope_UI_VCH_Editor_F&>(d);
        d.raise();
        d.activateWindow();
        as_user::wait_until([&d] { return QApplication::activeWindow() == &d; }, 2000);
        QStringList entries;
        for (int i = 0; i < e.cbxMethod->count(); ++i) entries << e.cbxMethod->itemText(i);
        EXPECT_EQ(entries, (QStringList{"<<VCH setting options>>", "Formula", "Bit range"}));
        EXPECT_TRUE(as_user::choose(e.cbxMethod, "Formula"));
        EXPECT_TRUE(as_user::can_use(e.edFormular));
        as_user::click(e.btnCancel);
        if (d.isVisible()) d.reject();
    });
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbCHSetting));
    EXPECT_TRUE(played);
}

} // namespace scope_job_test

