// The E-CAM editor window as its window tests share it: the editor opened through the
// project tree's E-CAM node for a Vel device, its cells read back, and the downloads'
// simulated drive on a pseudo-terminal with the requests it took.
#pragma once
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tests/ui/support/User_Steps.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam.h"
#include "Motion/Ecam_Registration.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_creator_ds.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "Motion/Ecam_fastinput.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "platform/AppPaths.h"
#include "device/Ecam_util.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_Timer.h"
#include "platform/Clock.h"
#include "device/Device.h"
#include "device/Project.h"
#include "main/TProjectTree_F.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"

#include <QAction>
#include <QColorDialog>
#include <QTest>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

using testsupport::click;

namespace {
// A button pressed as the person presses it, scrolled into view first.
using ui_steps::press;
// A check box ticked or cleared as the person does, scrolled into view first.
[[maybe_unused]] void check(QAbstractButton* b, bool on)
{
    ASSERT_TRUE(as_user::scroll_into_view(b));
    ASSERT_TRUE(as_user::tick(b, on));
}
// A page of a tab widget shown by a click on its tab, the tabs scrolled into view first.
[[maybe_unused]] void show_tab(QTabWidget* tabs, QWidget* page)
{
    ASSERT_TRUE(as_user::scroll_into_view(tabs->tabBar()));
    ASSERT_TRUE(as_user::choose_tab(tabs->tabBar(), tabs->tabText(tabs->indexOf(page))));
}
// A value typed into an edit as the person types it, the edit scrolled into view first.
[[maybe_unused]] void type(QLineEdit* e, const QString& text)
{
    ASSERT_TRUE(as_user::scroll_into_view(e));
    ASSERT_TRUE(as_user::type_into(e, text));
}
} // namespace
using testsupport::Scripted_Prompt;

namespace {

constexpr int kPort = 968;

[[maybe_unused]] QString cell(const QTableWidget* t, int col, int row)
{
    const QTableWidgetItem* it = t->item(row, col);
    return it ? it->text() : QString();
}

[[maybe_unused]] std::vector<std::string> row_texts(const QTableWidget* t, int row)
{
    std::vector<std::string> out;
    for (int c = 1; c < t->columnCount(); ++c) out.push_back(cell(t, c, row).toStdString());
    return out;
}

[[maybe_unused]] std::vector<std::string> numbers(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

} // namespace

class EcamWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
        Register_ECAM_Form();
        dev = std::make_unique<Device>();
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        if (!Qt_Form_Registry::Of(dev.get())) {
            registry = std::make_unique<Qt_Form_Registry>(*dev);
            dev->Set_Form_Registry(registry.get());
        }
        // The device in the project, its tree showing the E-CAM node under "Motion".
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        currentProject->DevVector.push_back(dev.get());
        Show_Ecam_Node();
    }
    // Undoes only what the set-up and the test did (a set-up stopped part way made no
    // device).
    void TearDown() override
    {
        if (dev) {
            delete TECAM_F::Of_Device(dev.get());
            delete TECAM_FastInput_F::Of_Device(dev.get());
            // The fixture owns the device: the project lets it go without freeing it.
            if (currentProject) {
                auto& devs = currentProject->DevVector;
                devs.erase(std::remove(devs.begin(), devs.end(), dev.get()), devs.end());
            }
            dev->FreeComm();
            dev.reset();
        }
        registry.reset();
        if (serial) serial->stop();
        platform::unregister_port_path(kPort);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM_FastInput);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // The device's model offers the E-CAM node, and the tree shows it as the program
    // shows a device it has just added or connected.
    void Show_Ecam_Node()
    {
        dev->SW_ECAM_NODE = true;
        dev->SW_MOTION_MAIN_NODE = true;
        ProjectTree_F->ReconstructTreeView();
    }
    // Opened as a person opens it, by the device's E-CAM node in the project tree; the
    // program activates the window it shows once the tree's change is done.
    TECAM_F* open()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, dev.get());
        EXPECT_EQ(at.size(), 2) << "the project tree shows no node of the device";
        if (at.size() != 2) return nullptr;
        EXPECT_TRUE(as_user::tree_node(tree, {at[0], at[1], "Motion", "E-CAM"}));
        TECAM_F* w = TECAM_F::Of_Device(dev.get());
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The way chosen in step 1's list, the person first going back to step 1 with Previous.
    void choose_way(TECAM_F* w, int way)
    {
        for (int i = 0; i < 4 && !w->cbCreateTable->isVisible() && w->bbPrev->isEnabled(); ++i) press(w->bbPrev);
        pick(w->cbCreateTable, w->cbCreateTable->itemText(way));
    }
    // The way's settings step: the way picked and Next pressed.
    void go_to_way(TECAM_F* w, int way)
    {
        choose_way(w, way);
        press(w->bbNext);
    }
    // A manual table of `areas` areas on step 2.
    TECAM_F* manual_table(int areas)
    {
        TECAM_F* w = open();
        if (!w) return nullptr;
        go_to_way(w, 0);
        type(w->edAreaNo, QString::number(areas));
        press(w->bbCreatTable);
        return w;
    }
    // The point table's menu, opened with a right click on the column of point p and its
    // item chosen.
    void point_menu(TECAM_F* w, int p, const QString& item)
    {
        QTableWidget* t = w->sgCAMtable;
        ASSERT_TRUE(as_user::scroll_into_view(t));
        t->scrollToItem(t->item(2, p + 1));   // the person scrolls the table to the column
        QApplication::processEvents();
        const QRect r = t->visualRect(t->model()->index(2, p + 1));
        ASSERT_TRUE(as_user::context_menu(t->viewport(), QPoint(r.left() + 2, r.center().y()), item));
    }
    // An entry of a list whose box also takes typing: its arrow opens the list.
    static void pick(QComboBox* c, const QString& text)
    {
        ASSERT_TRUE(as_user::scroll_into_view(c));
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
        if (c->isEditable()) {
            ASSERT_TRUE(as_user::click(c, arrow.center()));
        }
        ASSERT_TRUE(as_user::choose(c, text));
    }
    // A cell of a table typed into as the person does: a double click opens the cell's
    // editor, the text is typed and Enter takes it.
    static void edit_cell(QTableWidget* t, int row, int col, const QString& text)
    {
        ASSERT_TRUE(as_user::scroll_into_view(t));
        // A double click is a click and then the double click's own event (QTest's double
        // click alone brings no press, and a view edits only the entry pressed before).
        ASSERT_TRUE(as_user::click_entry(t, t->model()->index(row, col)));
        ASSERT_TRUE(as_user::click_entry(t, t->model()->index(row, col), true));
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(as_user::wait_until([&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor && t->isAncestorOf(editor);
        })) << "no editor opened on the cell " << row << "," << col << " of " << t->objectName().toStdString();
        ASSERT_TRUE(as_user::type_into(editor, text));
        ASSERT_TRUE(as_user::press_key(t, Qt::Key_Return));
    }
    // The fast input dialog answered with the operation and texts, then OK.
    void script_fast_input(Scripted_Prompt& sp, int op, const char* start, const char* end, const char* value,
                           const char* step, const char* interval)
    {
        sp.expect_dialog("ECAM_FastInput_F", [=](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            EXPECT_EQ(f.PageControl1->currentWidget(), f.tsFastInput);
            ASSERT_TRUE(as_user::click(f.rgOperate->Item(op)));
            // The person fills the fields the operation shows.
            for (auto [e, text] : {std::pair{f.edStart, start}, {f.edEnd, end}, {f.edStartVal, value},
                                   {f.edOffsetVal, step}, {f.edIntervalPoint, interval}})
                if (!e->isHidden()) {
                    ASSERT_TRUE(as_user::type_into(e, text));
                }
            ASSERT_TRUE(as_user::click(f.BitBtn1));
        });
    }
    void script_list(Scripted_Prompt& sp, const std::string& path, int sep_item, bool all, const char* from = "0",
                     const char* to = "0", bool only_int = false)
    {
        sp.expect_dialog("ECAM_FastInput_F", [=](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            EXPECT_EQ(f.PageControl1->currentWidget(), f.tsInsertPoints);
            ASSERT_TRUE(as_user::type_into(f.edFPath, QString::fromStdString(path)));
            pick(f.cbSeperater, f.cbSeperater->itemText(sep_item));
            ASSERT_TRUE(as_user::tick(f.cbAllPoints, all));
            if (!all) {
                ASSERT_TRUE(as_user::type_into(f.edFromP, from));
                ASSERT_TRUE(as_user::type_into(f.edEndP, to));
            }
            ASSERT_TRUE(as_user::tick(f.cbSaveOnlyInt, only_int));
            ASSERT_TRUE(as_user::click(f.BitBtn1));
        });
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> serial;
    std::unique_ptr<Device> dev;
    std::unique_ptr<Qt_Form_Registry> registry;
};

// The downloads and the switch against the simulated drive, with the requests it took.
class EcamDownload : public EcamWindow {
protected:
    void SetUp() override
    {
        EcamWindow::SetUp();
        serial = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 3);
        serial->model().hook = &cmds;
        cmds.pw_state_in_p5_005 = true;
        cmds.array_size_in_p5_010 = true;
        {
            std::lock_guard lk(serial->lock());
            sim::apply_profile(serial->model(), sim::Profile::Vel, 3);
        }
        ASSERT_TRUE(serial->start());
        platform::register_port_path(kPort, serial->path());
        dev->ComInf.nCOMM_Type = 1;
        dev->ComInf.nPort = kPort;
        dev->ComInf.nBaud = 5;
        dev->ComInf.nPtrl = 6;
        dev->ComInf.nStat = 3;
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        Show_Ecam_Node();
        dev->Cfg_Fmt_Ver = 2;
        w = manual_table(5);
        ASSERT_NE(w, nullptr);
        serial->clear_log();
    }
    int32_t p5(int index)
    {
        std::lock_guard lk(serial->lock());
        return serial->model().param(3, 5, index);
    }
    void set_p5(int index, int32_t v)
    {
        std::lock_guard lk(serial->lock());
        serial->model().set_param(3, 5, index, v);
    }
    // The registers written since the log was cleared.
    std::vector<int> writes()
    {
        std::vector<int> out;
        for (const auto& r : serial->requests())
            if (r.pdu.size() >= 4 && (r.pdu[1] == 0x06 || r.pdu[1] == 0x10)) out.push_back(r.pdu[2] << 8 | r.pdu[3]);
        return out;
    }
    // The wizard's step n, as the user gets there.
    void step_to(int n)
    {
        while (w->nWizardStep < n) click(w->bbNext);
        while (w->nWizardStep > n) click(w->bbPrev);
    }
    TECAM_F* w = nullptr;
};
