// The E-CAM editor window on an offscreen display, opened through the project tree's
// E-CAM node for a Vel device: one window per device, the wizard's steps, the point
// table's creation, insert, delete, fast input and its refusals, position lists imported
// with mixed separators and exported to .csv files that Python's csv module reads back,
// the chart with its mouse read-out and XOR markers, the engage word, and the fast input
// dialog's gear page against the simulated drive on a pseudo-terminal.
#include "App_Fixture.h"

#include "Motion/ECAM_DS.h"
#include "Motion/Ecam.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "Motion/Ecam_creator_ds.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "Motion/Ecam_fastinput.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "platform/AppPaths.h"
#include "Motion/Ecam_util.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_Timer.h"
#include "platform/Clock.h"
#include "device/Device.h"
#include "main/Help_Topics.h"
#include "main/Qt_Form_Registry.h"
#include "main/Selected_Device.h"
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

#include <cmath>
#include <filesystem>
#include <memory>

using testsupport::click;
using testsupport::Scripted_Prompt;

namespace {

// The number under which the simulated drive's pseudo-terminal is registered. The same number goes
// into ComInf.nPort, which leads the device to that path, and TearDown unregisters it.
constexpr int kPort = 968;

// Takes the column first and the row second, the reverse of QTableWidget::item(). cell(t, 0, 2) is
// the title of row 2. A cell without an item reads as empty text instead of dereferencing null.
QString cell(const QTableWidget* t, int col, int row)
{
    const QTableWidgetItem* it = t->item(row, col);
    return it ? it->text() : QString();
}

// Starts at column 1 because column 0 holds the row's title. Element p of the result is therefore
// point p of the table, which sits in column p + 1.
std::vector<std::string> row_texts(const QTableWidget* t, int row)
{
    std::vector<std::string> out;
    for (int c = 1; c < t->columnCount(); ++c) out.push_back(cell(t, c, row).toStdString());
    return out;
}

// Both ends are included: numbers(1, 6) gives six texts, the row a new table of 5 areas starts
// with.
std::vector<std::string> numbers(int from, int to)
{
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

} // namespace

// The fixture for the window tests: a device without a connection, its form registry, and a
// recorder standing in for the user interface. Tests that need a drive start one in serial, and
// TearDown then stops it. Windows are opened through the same call as the project tree uses, and
// the helpers below bring them to a given step or queue the answers for a dialog.
class EcamWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        // From here on message boxes, help calls and pane lines are recorded in rec, so a test
        // compares their texts instead of answering boxes. TearDown puts the base fixture's ui
        // back before rec goes away.
        platform::set_ui(&rec);
        Main_F->show();
        Register_ECAM_Form();
        dev = std::make_unique<Device>();
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        // With this id the window shows no axis tabs. The tests of three axes replace it by (3, 6,
        // 0) before they open the window.
        dev->SetDevInf(inf);
        // A registry is made only if the device has none yet. The fixture owns that one and
        // releases it after the device that refers to it.
        if (!Qt_Form_Registry::Of(dev.get())) {
            registry = std::make_unique<Qt_Form_Registry>(*dev);
            dev->Set_Form_Registry(registry.get());
        }
    }
    void TearDown() override
    {
        // The windows go first, since they work on the device and its data store. Deleting is
        // harmless when no window was opened, because the pointer is then null. Next the device
        // lets go of its port and is destroyed, then the registry, and only after that does the
        // simulated drive at the other end of the line stop.
        delete TECAM_F::Of_Device(dev.get());
        delete TECAM_FastInput_F::Of_Device(dev.get());
        dev->FreeComm();
        dev.reset();
        registry.reset();
        // Only the tests that talk to a drive create one, so serial may be null here.
        if (serial) serial->stop();
        platform::unregister_port_path(kPort);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM);
        Qt_Form_Registry::Unregister(Device_Form_Kind::ECAM_FastInput);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // Opened as the project tree's E-CAM node opens it, then activated.
    TECAM_F* open()
    {
        // The node click opens the window or brings back the one the device already has.
        // FormActivate is called by hand so that the window's activation step runs in the test as
        // well.
        DEVICE_APP::EcamNodeClick(dev.get());
        TECAM_F* w = TECAM_F::Of_Device(dev.get());
        EXPECT_NE(w, nullptr);
        if (w) w->FormActivate();
        return w;
    }
    void choose_way(TECAM_F* w, int way)
    {
        // Setting the index from code does not emit activated(), which QComboBox sends only for a
        // user's choice. The signal is therefore emitted by hand, after the index, so that its
        // receivers find the new way selected.
        w->cbCreateTable->setCurrentIndex(way);
        emit w->cbCreateTable->activated(way);
    }
    // The way's settings step: the way picked and Next pressed.
    void go_to_way(TECAM_F* w, int way)
    {
        choose_way(w, way);
        click(w->bbNext);
    }
    // A manual table of `areas` areas on step 2.
    TECAM_F* manual_table(int areas)
    {
        // Goes through way 0 to its settings step and creates the table there. A table of n areas
        // has n + 1 points, because both 0 and 360 degrees are points: 5 areas give six points
        // and, with the title, seven columns. Returns null if the window did not open, so callers
        // assert on it.
        TECAM_F* w = open();
        if (!w) return nullptr;
        go_to_way(w, 0);
        w->edAreaNo->setText(QString::number(areas));
        click(w->bbCreatTable);
        return w;
    }
    // A right click on the point table's column of point p.
    void right_click_point(TECAM_F* w, int p)
    {
        // The column must be scrolled into view first, since the handler gets a position in the
        // viewport and works out the column from it. Two pixels past the column's left edge is
        // just inside it. Point p selects column p + 1.
        w->sgCAMtable->scrollToItem(w->sgCAMtable->item(2, p + 1));
        w->sgCAMtableMouseDown(w->sgCAMtable->columnViewportPosition(p + 1) + 2, 5);
    }
    // The fast input dialog answered with the operation and texts, then OK.
    void script_fast_input(Scripted_Prompt& sp, int op, const char* start, const char* end, const char* value,
                           const char* step, const char* interval)
    {
        // Queues the answers; the lambda runs later, when the dialog opens, and so captures by
        // value. The call must come before the action that opens the dialog. The texts are kept as
        // pointers, which is enough for string literals. What interval means depends on the
        // operation: a spacing for a run, the destination's first point for a copy.
        sp.expect_dialog("ECAM_FastInput_F", [=](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            EXPECT_EQ(f.PageControl1->currentWidget(), f.tsFastInput);
            f.rgOperate->Set_ItemIndex(op);
            f.edStart->setText(start);
            f.edEnd->setText(end);
            f.edStartVal->setText(value);
            f.edOffsetVal->setText(step);
            f.edIntervalPoint->setText(interval);
            click(f.BitBtn1);
        });
    }
    void script_list(Scripted_Prompt& sp, const std::string& path, int sep_item, bool all, const char* from = "0",
                     const char* to = "0", bool only_int = false)
    {
        // Queues the answers for the list page, used by both import and export. from and to are
        // given for the case that all is false; sep_item is the index in the separator list, where
        // 0 is the tab and 3 the bar.
        sp.expect_dialog("ECAM_FastInput_F", [=](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            EXPECT_EQ(f.PageControl1->currentWidget(), f.tsInsertPoints);
            f.edFPath->setText(QString::fromStdString(path));
            f.cbSeperater->setCurrentIndex(sep_item);
            f.cbAllPoints->setChecked(all);
            f.edFromP->setText(from);
            f.edEndP->setText(to);
            f.cbSaveOnlyInt->setChecked(only_int);
            click(f.BitBtn1);
        });
    }

    testsupport::Recording_Ui rec;
    // Declared before serial because the drive's model keeps a pointer to it as its hook. Members
    // are destroyed in reverse order, so the drive is gone before the hook.
    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> serial;
    std::unique_ptr<Device> dev;
    std::unique_ptr<Qt_Form_Registry> registry;
};

TEST_F(EcamWindow, OpensOncePerDeviceAndLeadsThroughTheSteps)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    // A second click on the node must bring back the same window: two windows would edit one store
    // of the device side by side.
    DEVICE_APP::EcamNodeClick(dev.get());
    EXPECT_EQ(TECAM_F::Of_Device(dev.get()), w);
    EXPECT_EQ(selectedDevice, dev.get());
    EXPECT_EQ(w->windowTitle().toStdString(), "E-Cam" + dev->Get_Dev_Title_Text());
    // A one-axis drive: no axis tabs, axis 0.
    EXPECT_FALSE(w->tcAxis->isVisible());
    EXPECT_EQ(w->Current_Axis(), 0);
    // The window works directly on the device's store, which is why the tests read results from
    // Get_ECAM_DS() and why values survive the closing of the window.
    EXPECT_EQ(w->pECAM, dev->Get_ECAM_DS());
    EXPECT_TRUE(w->Button1->isHidden());
    // Help opens the window's topic.
    click(w->ToolButton1);
    ASSERT_EQ(rec.helps.size(), 1u);
    EXPECT_NE(rec.helps[0].find(Help_Topic_Page(523)), std::string::npos) << rec.helps[0];

    // A new edit: a manual table of 5 areas on the first page, no way chosen.
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsBlank);
    EXPECT_EQ(w->cbCreateTable->currentIndex(), -1);
    // Five areas divide the circle into steps of 360 / 5 = 72 degrees, and six points include both
    // ends. The positions of a new table are just the points' running numbers.
    EXPECT_EQ(row_texts(w->sgCAMtable, 1), (std::vector<std::string>{"0", "72", "144", "216", "288", "360"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), numbers(1, 6));
    EXPECT_EQ(cell(w->sgCAMtable, 0, 2), "Postion Y");
    // Creation type 0 is the manual way. The store has it already although the list still shows no
    // choice.
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 0);

    choose_way(w, 0);
    EXPECT_FALSE(w->bbPrev->isEnabled());
    EXPECT_TRUE(w->bbNext->isEnabled());
    EXPECT_TRUE(w->palRAM_act->isHidden());
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 1\nChoose one approach to create E-CAM Table");
    // Each Next moves one page on: choice, table, parameters, engage settings. The Draw button
    // belongs to the table step and is hidden again from step 3.
    click(w->bbNext);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsTable);
    EXPECT_FALSE(w->palRAM_act->isHidden());
    EXPECT_FALSE(w->bbDraw->isHidden());
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 2\nMannually");
    click(w->bbNext);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsStep2);
    EXPECT_TRUE(w->bbDraw->isHidden());
    click(w->bbNext);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsStep3);
    EXPECT_FALSE(w->bbNext->isEnabled());
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 4\nEngage Setting");
    click(w->bbPrev);
    EXPECT_EQ(w->stStepInf->text(), "Mannually\n\n\nStep 3\nParameter Setting");

    // The cutter ways offer neither insert nor delete in the table's menu; the others do.
    choose_way(w, 3);
    EXPECT_EQ(w->edAreaNo->text(), "7");
    // The handler that prepares the menu is called directly, without opening the menu, and the
    // entries' visibility is read afterwards. A cutter's points come from its generator in a fixed
    // number, so that way offers no editing of their count.
    w->PopupMenu1Popup();
    EXPECT_FALSE(w->puInser1point1->isVisible());
    EXPECT_FALSE(w->puDelete1->isVisible());
    choose_way(w, 1);
    w->PopupMenu1Popup();
    EXPECT_TRUE(w->puInser1point1->isVisible());
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // Closed and opened again: a new window, the store keeps what was moved into it.
    dev->Get_ECAM_DS()->Para[0].nP5_81 = 77;
    w->close();
    // close() only schedules the window for deletion. No event loop runs between these lines, so
    // the deferred deletion is sent by hand; without it Of_Device would still find the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TECAM_F::Of_Device(dev.get()), nullptr);
    TECAM_F* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(dev->Get_ECAM_DS()->Para[0].nP5_81, 77);
}

TEST_F(EcamWindow, PointTableCreationInsertAndDelete)
{
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    // An existing position stays, new cells count on.
    w->sgCAMtable->item(2, 2)->setText("500");
    // Growing from 5 to 8 areas keeps the cells that exist, including the edited 500, and fills
    // the three new ones with their own running numbers 7, 8 and 9. The angles are all
    // recalculated, now 360 / 8 = 45 degrees apart.
    w->edAreaNo->setText("8");
    click(w->bbCreatTable);
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "500", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 1), (std::vector<std::string>{"0", "45", "90", "135", "180", "225", "270", "315", "360"}));
    EXPECT_EQ(dev->Get_ECAM_DS()->Tables[0].nPoints, 9);
    // Only row 2 is edited.
    EXPECT_TRUE(w->sgCAMtable->item(2, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(w->sgCAMtable->item(1, 3)->flags() & Qt::ItemIsEditable);

    // One value below the range, one above it and one that is no number, all answered with the
    // same message. 5 and 720 are themselves allowed.
    for (const char* bad : {"4", "721", "x"}) {
        rec.messages.clear();
        w->edAreaNo->setText(bad);
        click(w->bbCreatTable);
        ASSERT_EQ(rec.messages.size(), 1u) << bad;
        // The message box shows "<br>" as a line break.
        EXPECT_EQ(rec.messages[0], "Input error, check again please! \nArea size out of range! Must in 5~720.");
    }
    // The loop left "x" in the field, so a valid count is restored and the table created again
    // before the next steps.
    w->edAreaNo->setText("8");
    click(w->bbCreatTable);

    // No right-clicked column: nothing is inserted.
    w->nSelCol = 0;
    // Column 0 holds the titles, so a selection of 0 means that no point was clicked, and the
    // command must leave the ten columns as they are.
    w->puInser1point1->trigger();
    EXPECT_EQ(w->sgCAMtable->columnCount(), 10);
    // Insert before point 2: its place is empty, the angles are spaced evenly again.
    right_click_point(w, 2);
    // Point 2 is the third point, as points count from 0, and with the title column before it it
    // sits in column 3.
    EXPECT_EQ(w->nSelCol, 3);
    w->puInser1point1->trigger();
    // The insert shifts the values from point 2 on by one column and leaves a gap for the user to
    // fill. Nine areas then give a step of 40 degrees, and the heading row is renumbered from 0 to
    // 9.
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "500", "", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(w->edAreaNo->text(), "9");
    EXPECT_EQ(row_texts(w->sgCAMtable, 1),
              (std::vector<std::string>{"0", "40", "80", "120", "160", "200", "240", "280", "320", "360"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 0), numbers(0, 9));
    // Drawing now refuses the empty cell and names its point.
    rec.messages.clear();
    // Inserting does not complain about the empty cell; the positions are checked when they are
    // drawn. The message counts points as the table's heading does.
    click(w->bbDraw);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Draw failed! : \nPoint 2 : Input error, check again please!");
    // Delete it again.
    right_click_point(w, 2);
    w->puDelete1->trigger();
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "500", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(w->edAreaNo->text(), "8");
    rec.messages.clear();
    click(w->bbDraw);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    // A successful Draw moves the table into the store: the position of point 1, and P5-82 as the
    // number of areas, which is one less than the number of points.
    EXPECT_EQ(dev->Get_ECAM_DS()->Tables[0].pPos[1], 500);
    EXPECT_EQ(dev->Get_ECAM_DS()->Para[0].nP5_82, 8);
}

TEST_F(EcamWindow, FastInputRunsAndRefusals)
{
    // Nine areas make ten points, numbered 0 to 9 and holding 1 to 10, which are the starting
    // values for the sums below.
    TECAM_F* w = manual_table(9);
    ASSERT_NE(w, nullptr);
    {
        Scripted_Prompt sp;
        // Increase from 2 to 8, interval 3, start 5, step 1: points 2, 5, 8 become 5, 6, 7.
        script_fast_input(sp, 0, "2", "8", "5", "1", "3");
        w->puFastInput->trigger();
        EXPECT_EQ(sp.seen.at(0).title, "Fast Input Editor");
    }
    // Point 5 held 6 already, so only points 2 and 8 look different: 3 became 5, and 9 became 7.
    // The points between the interval's steps are untouched.
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "2", "5", "4", "5", "6", "7", "8", "7", "10"}));
    {
        Scripted_Prompt sp;
        // "/" by 2 to the end of the table, stopping at its last point.
        script_fast_input(sp, 5, "8", "799", "0", "2", "1");
        w->puFastInput->trigger();
    }
    // Operation 5 divides the values in place: point 8 goes from 7 to 3.5 and point 9 from 10 to
    // 5. The end of 799 is the highest the dialog takes; the run itself ends with the table, at
    // point 9.
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1", "2", "5", "4", "5", "6", "7", "8", "3.5", "5"}));
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // Refused before any cell changes: a copy running past the table, a division by 0.
    const auto before = row_texts(w->sgCAMtable, 2);
    // The last point is 9. In the first case points 0 to 2 would be copied to 8, 9 and 10, one too
    // far. In the second the source itself ends at 10. The third divides by the step, which is 0.
    struct Case {
        int op;
        const char *start, *end, *step, *interval;
        std::string msg;
    } cases[] = {
        {6, "0", "2", "1", "8", "Cheack Value Error! \nThe source or the destination runs past the last point of the table!"},
        {7, "8", "10", "1", "0", "Cheack Value Error! \nThe source or the destination runs past the last point of the table!"},
        {5, "0", "9", "0", "1", "Cheack Value Error! \nFloating point division by zero"},
    };
    for (const Case& k : cases) {
        rec.messages.clear();
        Scripted_Prompt sp;
        script_fast_input(sp, k.op, k.start, k.end, "0", k.step, k.interval);
        w->puFastInput->trigger();
        ASSERT_EQ(rec.messages.size(), 1u) << k.op;
        EXPECT_EQ(rec.messages[0], k.msg);
        // The whole row is compared with the copy taken before the loop, so a run that fails
        // halfway and leaves some cells changed would show here.
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), before);
    }

    // The dialog keeps itself open on a bad range and closes on a good one; Copy takes
    // an interval of 0 (its destination).
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        // One dialog run with three tries. An end of 800 is one above the limit and is refused;
        // 799 passes, but then the interval of 0 is refused for a run. After the change to Copy
        // the same 0 is valid, because that field now names the first point of the destination,
        // and OK closes the dialog.
        sp.expect_dialog("ECAM_FastInput_F", [](QDialog& d) {
            auto& f = static_cast<TECAM_FastInput_F&>(d);
            f.rgOperate->Set_ItemIndex(0);
            f.edStart->setText("0");
            f.edEnd->setText("800");
            f.edIntervalPoint->setText("1");
            click(f.BitBtn1);
            EXPECT_TRUE(f.isVisible());
            f.edEnd->setText("799");
            f.edIntervalPoint->setText("0");
            click(f.BitBtn1);
            EXPECT_TRUE(f.isVisible());
            f.rgOperate->Set_ItemIndex(6);
            EXPECT_TRUE(f.edOffsetVal->isHidden());
            EXPECT_EQ(f.lbInterval->text(), "The Start Point of Destination");
            f.edStart->setText("9");
            f.edEnd->setText("9");
            click(f.BitBtn1);
            EXPECT_FALSE(f.isVisible());
        });
        w->puFastInput->trigger();
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"End Data No out of range!", "Interval Points Must >=1 !"}));
    // The last try copied point 9, which holds 5 after the division above, to point 0, which is
    // column 1.
    EXPECT_EQ(cell(w->sgCAMtable, 1, 2), "5");
}

TEST_F(EcamWindow, PositionListsImportAndExport)
{
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    const std::string in = (prog / "in.txt").string();
    // Mixed separators, "|" chosen, no separator after the last value.
    testsupport::write_bytes(in, "10,20;30\t40 \r\n50|60");
    {
        Scripted_Prompt sp;
        script_list(sp, in, 3, true);
        w->ImportPoint1->trigger();
        EXPECT_EQ(sp.seen.at(0).title, "Import points");
    }
    // The blank and the line break between 40 and 50 count as one gap, so no empty point comes
    // between them. The six values fill the six points exactly, and nothing is reported.
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"10", "20", "30", "40", "50", "60"}));
    // The user's file is only read.
    EXPECT_EQ(testsupport::read_bytes(in), "10,20;30\t40 \r\n50|60");
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // A range beyond the table fills it and says the rest stays out.
    testsupport::write_bytes(in, "1 2 3 4 5 6 7 8 9 10");
    {
        Scripted_Prompt sp;
        // The range names points of the table, not places in the file: the first value of the file
        // goes to point 2. Points 0 and 1 keep 10 and 20, points 2 to 5 take 1 to 4, and the other
        // six values are dropped with a message.
        script_list(sp, in, 0, false, "2", "20");
        w->ImportPoint1->trigger();
    }
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"10", "20", "1", "2", "3", "4"}));
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"The number of points to be imported exceeds the talbe size! \n"
                                                      "The remained points would not be imported!"}));
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        script_list(sp, (prog / "missing.txt").string(), 0, true);
        w->ImportPoint1->trigger();
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Import points failed! \nOpen File Failed!"}));

    // Export: "Tab" into a .csv file writes commas, into .CSV tabs; read back by Python.
    w->sgCAMtable->item(2, 2)->setText("20.75");
    // The two names differ in the case of the extension alone, so the test needs a file system
    // that tells them apart.
    const std::string csv = (prog / "out.csv").string(), CSV = (prog / "out.CSV").string();
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        // Both answers are queued before the first export. Dialogs take them in the order in which
        // they were queued, one for each trigger.
        script_list(sp, csv, 0, true);
        script_list(sp, CSV, 0, false, "1", "99", true);
        w->ExportPoints1->trigger();
        w->ExportPoints1->trigger();
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Export OK!", "Export OK!"}));
    // Each value is followed by a separator, the last one too. The second export starts at point
    // 1, stops at the table's end although 99 was asked for, and, with integers only, writes 20.75
    // as 20.
    EXPECT_EQ(testsupport::read_bytes(csv), "10,20.75,1,2,3,4,");
    EXPECT_EQ(testsupport::read_bytes(CSV), "20\t1\t2\t3\t4\t");
    // The files are read back by a program that shares no code with the export. The trailing
    // separator gives one empty last field, which appears as the closing bar in the joined line.
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", "-c",
         "import csv,sys\nfor p,d in ((sys.argv[1],','),(sys.argv[2],'\\t')):\n"
         "    print('|'.join(next(csv.reader(open(p,newline=''),delimiter=d))))",
         csv, CSV});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "10|20.75|1|2|3|4|\n20|1|2|3|4|\n");
}

TEST_F(EcamWindow, ChartReadOutAndXorMarkers)
{
    TECAM_F* w = manual_table(10);
    ASSERT_NE(w, nullptr);
    w->ed_nDetailY_No->setText("10");
    // Nothing is read before the first Draw.
    w->imgCAMMouseMove(200, 100);
    EXPECT_TRUE(w->stX->text().isEmpty());
    // Squares times 100, so the position curve rises ever more steeply and the values of
    // neighbouring points cannot be mistaken for each other.
    const std::vector<int> pos{0, 100, 400, 900, 1600, 2500, 3600, 4900, 6400, 8100, 10000};
    for (size_t i = 0; i < pos.size(); ++i) w->sgCAMtable->item(2, int(i) + 1)->setText(QString::number(pos[i]));
    click(w->bbDraw);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    ASSERT_TRUE(w->bDrawn);
    const CECAMTABLE& t = dev->Get_ECAM_DS()->Tables[0];
    // Ten areas with ten samples each, and one more for the end: 10 x 10 + 1 = 101. Sample 10 x p
    // therefore falls on point p, which the checks below rely on.
    EXPECT_EQ(t.nCurvePoints, 101);
    // The position curve alone: sample k at x = 30 + k x (468 / 100), scaled to the
    // plot's height between its extremes.
    click(w->ckY1);
    click(w->ckY2);
    {
        const QImage only_y = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor blue = w->paPosLine->palette().color(QPalette::Window);
        for (int k : {10, 50, 75}) {
            // The plot is 220 pixels high with its top at 15, so the highest value lies at y = 15
            // and the lowest at y = 235. For sample 50, x is 30 + 50 x 4.68 = 264.
            const int x = int(30 + k * 4.68), y = int((t.curPos.dMax - t.curPos.pValue[size_t(k)]) * (220 / (t.curPos.dMax - t.curPos.dMin)) + 15);
            EXPECT_EQ(QColor(only_y.pixel(x, y)), blue) << k;
        }
        EXPECT_EQ(QColor(only_y.pixel(200, 5)), QColor(223, 230, 224));
    }
    // The same two boxes are clicked back to bring the other curves in again. The picture taken
    // afterwards, without markers, is the reference for the comparisons that follow.
    click(w->ckY1);
    click(w->ckY2);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    const QImage drawn = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The read-out at sample 50 (x = 30 + 50 x 4.68).
    w->imgCAMMouseMove(30 + 234, 100);
    // Sample 50 of 100 steps is half the circle. The velocity is shown multiplied by the window's
    // dCK, while position and acceleration are shown as stored.
    EXPECT_EQ(w->stX->text().toStdString(), "180.00deg");
    EXPECT_EQ(w->stY->text().toStdString(), ecam::C_Fmt("%0.3f", t.curPos.pValue[50]));
    EXPECT_EQ(w->stV->text().toStdString(), ecam::C_Fmt("%0.3f", t.curVel.pValue[50] * w->dCK));
    EXPECT_EQ(w->stA->text().toStdString(), ecam::C_Fmt("%0.3f", t.curAcc.pValue[50]));
    // The marker's place is copied now because the next mouse move overwrites nIconX and nIconY.
    // The marker is 9 pixels wide and centred on its sample, which is why 4 is taken off x.
    const int ix = t.curPos.nIconX, iy = t.curPos.nIconY;
    EXPECT_EQ(ix, int(30 + 50 * t.curPos.dScaleX - 4));
    const QImage at_a = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(at_a.copy(ix, iy, 9, 9), drawn.copy(ix, iy, 9, 9));
    // A second move takes the markers away from there: the chart is as drawn again.
    w->imgCAMMouseMove(30 + 47, 100);
    const QImage at_b = w->imgCAM->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Drawing a marker with XOR a second time at the same place restores the pixels under it. The
    // old patch must therefore equal the reference exactly, while the patch at the marker's new
    // place must differ from it.
    EXPECT_EQ(at_b.copy(ix, iy, 9, 9), drawn.copy(ix, iy, 9, 9));
    EXPECT_NE(at_b.copy(t.curPos.nIconX, t.curPos.nIconY, 9, 9), drawn.copy(t.curPos.nIconX, t.curPos.nIconY, 9, 9));

    // A press left of the first sample picks point 1.
    w->imgCAMMouseDown(30, 100);
    // The label counts points from 1, so point 1 is shown as "Pos:2", with its position 100.
    EXPECT_EQ(w->lbNewV->text(), "Pos:2, Y:100");
    w->imgCAMMouseUp();
    EXPECT_FALSE(w->bMouseDown);

    // With the table values shown, rows 3 and 4 carry the samples at the points.
    w->cbShowTableVals->setChecked(true);
    EXPECT_EQ(cell(w->sgCAMtable, 0, 3), "Velocity V");
    // Column 3 is point 2, which falls on sample 2 x 10 = 20.
    EXPECT_EQ(cell(w->sgCAMtable, 3, 3).toDouble(), t.curVel.pValue[20]);
}

TEST_F(EcamWindow, EngageWordFromTheBoxes)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    choose_way(w, 0);
    // Three times Next lead from the choice of the way to step 4, where the engage boxes are.
    for (int i = 0; i < 3; ++i) click(w->bbNext);
    ASSERT_EQ(w->pcSetting->currentWidget(), w->tsStep3);
    EXPECT_EQ(w->Engage_Word(), 0);
    w->gbP588_Y->setCurrentIndex(2);
    w->gbP588_Z->setCurrentIndex(1);
    click(w->cbP588_U_1);
    // Choosing a way to disengage takes the tick off "no disengagement", as the two exclude each
    // other.
    EXPECT_FALSE(w->cbP588_U_0->isChecked());
    click(w->cbP588_U_2);
    EXPECT_TRUE(w->rgP588_U2->button(0)->isChecked());
    EXPECT_TRUE(w->edP589->isEnabled());
    w->rgP588_U2->button(1)->setChecked(true);
    click(w->cbP588_U_8);
    // The list may hold fewer than six entries, so the index is limited to the last one, and the
    // full word is compared only when entry 5 exists.
    w->cbP588_BA->setCurrentIndex(std::min(5, w->cbP588_BA->count() - 1));
    if (w->cbP588_BA->count() > 5) {
        // Read from the right by hexadecimal digits: 0 is the switch, off; 2 is the choice in
        // gbP588_Y; 1 the choice in gbP588_Z; D the disengage boxes together with the second
        // option of rgP588_U2; 5 the choice in cbP588_BA.
        EXPECT_EQ(w->Engage_Word(), 0x5D120);
    }
    // "No disengagement" clears the others; unchecking it alone checks it again.
    click(w->cbP588_U_0);
    EXPECT_FALSE(w->cbP588_U_1->isChecked() || w->cbP588_U_2->isChecked() || w->cbP588_U_8->isChecked());
    click(w->cbP588_U_0);
    EXPECT_TRUE(w->cbP588_U_0->isChecked());
    // The other direction: the word sets the boxes, and reading the boxes gives the same word
    // again. Here the fifth digit is 0, so the check does not depend on the length of the last
    // list.
    w->Show_Engage_Word(0x0D120);
    EXPECT_TRUE(w->cbP588_U_1->isChecked() && w->cbP588_U_2->isChecked() && w->cbP588_U_8->isChecked());
    EXPECT_TRUE(w->rgP588_U2->button(1)->isChecked());
    EXPECT_EQ(w->Engage_Word(), 0x0D120);
}

TEST_F(EcamWindow, GearPageReadsAndWritesTheDrive)
{
    serial = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 3);
    // The hook answers what the plain parameter model does not, such as the password state. It is
    // set before the drive starts to serve requests.
    serial->model().hook = &cmds;
    cmds.pw_state_in_p5_005 = true;   // the transfer checks the password state first
    {
        // The drive answers requests while the test runs, so its model is touched only under this
        // lock. The block ends before start(), which leaves the lock free for the drive.
        std::lock_guard lk(serial->lock());
        sim::apply_profile(serial->model(), sim::Profile::Vel, 3);
        serial->model().set_param(3, 1, 44, 1000);
        serial->model().set_param(3, 1, 45, 250);
    }
    ASSERT_TRUE(serial->start());
    // The path is known only once the drive has started, and it must be registered before the
    // device connects, because the device looks up its port by kPort. Station 3 below is the one
    // the drive was created with.
    platform::register_port_path(kPort, serial->path());
    dev->ComInf.nCOMM_Type = 1;
    dev->ComInf.nPort = kPort;
    dev->ComInf.nBaud = 5;
    dev->ComInf.nPtrl = 6;
    dev->ComInf.nStat = 3;
    ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
    ASSERT_NE(open(), nullptr);
    const QString res = QString::number(dev->FW_POS_RESOLUTION);
    Scripted_Prompt sp;
    // Capturing by reference is fine here: the lambda runs inside Show_Page further down, while
    // the test's local variables still exist.
    sp.expect_dialog("ECAM_FastInput_F", [&](QDialog& d) {
        auto& f = static_cast<TECAM_FastInput_F&>(d);
        // The drive's gear on activation, and the pulses it gives.
        EXPECT_EQ(f.edP144->text(), "1000");
        EXPECT_EQ(f.edP145->text(), "250");
        EXPECT_EQ(f.lbEncoderResolution->text(), res);
        // The pulses are the encoder resolution times P1-45 over P1-44, so with 250 and 1000 a
        // quarter of the resolution.
        EXPECT_EQ(f.stPu->text().toDouble(), dev->FW_POS_RESOLUTION * 250.0 / 1000.0);
        f.edP144->setText("0");
        // The result follows the typing at once. P1-44 is the divisor, so a 0 there shows an error
        // text in place of a number.
        EXPECT_EQ(f.stPu->text(), "Error!");
        // A gear of 0 is refused before anything is written.
        serial->clear_log();
        click(f.bbWrite);
        EXPECT_EQ(rec.messages.back(), "Wrtie P1-44, P1-45 failed! \nP1-44 must be a whole number above 0!");
        // Not even a read was sent: the text is checked before the drive is asked for anything.
        EXPECT_TRUE(serial->requests().empty());
        // Both values are too large for one 16-bit register, so the check below also covers the
        // writing of both halves.
        f.edP144->setText("16777216");
        f.edP145->setText("100000");
        click(f.bbWrite);
        click(f.BitBtn1);
    });
    TECAM_FastInput_F::Show_Page(dev.get(), TECAM_FastInput_F::PuEdit, "PUU");
    std::lock_guard lk(serial->lock());
    // Read from the drive's own model after the dialog has closed, not from the dialog's fields,
    // so it proves that the values arrived.
    EXPECT_EQ(serial->model().param(3, 1, 44), 16777216);
    EXPECT_EQ(serial->model().param(3, 1, 45), 100000);
}

TEST_F(EcamWindow, SaveAsSettingsFileAndOpenAgain)
{
    TECAM_F* w = manual_table(6);
    ASSERT_NE(w, nullptr);
    // Negative, falling and uneven values, so that a lost sign or a changed order would show when
    // the file is opened again.
    const std::vector<std::string> pos{"0", "-50", "200", "300", "250", "100", "7"};
    w->Set_Position_Texts(pos);
    w->edP581->setText("140");
    w->edP585->setText("12");
    w->Show_Engage_Word(0x0D120);
    // Saved under the name as chosen; its extension is compared in lower case.
    const std::string file = (prog / "Cam.ECD").string();
    {
        Scripted_Prompt sp;
        sp.expect_save_file(QString::fromStdString(file));
        click(w->tbSave);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Save as E-CAM file OK !"}));
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file's bytes are kept to prove later that answering No leaves it exactly as it was,
    // although P5-81 has been changed in the window meanwhile.
    const std::string saved = testsupport::read_bytes(file);
    // An existing file is kept when the overwrite question is answered No.
    w->edP581->setText("999");
    {
        Scripted_Prompt sp;
        // Two answers in the order in which the dialogs come: the file name, then the question
        // about overwriting. seen.at(1) is therefore the question.
        sp.expect_save_file(QString::fromStdString(file));
        sp.expect_message(QMessageBox::No);
        click(w->tbSave);
        EXPECT_EQ(sp.seen.at(1).text, "File Existed, Overwrite it ?");
        EXPECT_EQ(sp.seen.at(1).title, "Write Parameter file");
    }
    EXPECT_EQ(testsupport::read_bytes(file), saved);

    // A new edit, then the file again: the axis comes back into the window.
    click(w->tbNewEdit);
    EXPECT_EQ(w->edAreaNo->text(), "5");
    EXPECT_EQ(w->edP581->text(), "100");
    EXPECT_EQ(w->sgCAMtable->columnCount(), 7);
    // The rows are filled with other values first, so the positions found after opening must have
    // come from the file. The file's table also has seven points, one more than the new edit's.
    w->Set_Position_Texts(numbers(1, 6));
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        sp.expect_open_file(QString::fromStdString(file));
        click(w->tbOpen);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Open File OK!"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), pos);
    EXPECT_EQ(w->edP581->text(), "140");
    EXPECT_EQ(w->edP585->text(), "12");
    EXPECT_EQ(w->Engage_Word(), 0x0D120);
    EXPECT_EQ(w->cbCreateTable->currentIndex(), 0);

    // Other extensions are refused; a missing file is named.
    rec.messages.clear();
    {
        // Both file dialogs are queued together; the click on Save uses up the first and the click
        // on Open the second. The extension is checked after the name was chosen, and no file is
        // created for a refused one.
        Scripted_Prompt sp;
        sp.expect_save_file(QString::fromStdString((prog / "cam.txt").string()));
        sp.expect_open_file(QString::fromStdString((prog / "gone.ecd").string()));
        click(w->tbSave);
        click(w->tbOpen);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Don't support this file format!", "File not Exists !"}));
    EXPECT_FALSE(std::filesystem::exists(prog / "cam.txt"));
}

TEST_F(EcamWindow, AxisTabsOfAThreeAxisDrive)
{
    DEV_INF vez;
    // The id of a three-axis device. It must be set before the window is opened, which then shows
    // its axis tabs.
    vez.Set_Dev_ID(3, 6, 0);
    dev->SetDevInf(vez);
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->tcAxis->isHidden());
    w->Set_Position_Texts({"10", "20", "30", "40", "50", "60"});
    // Leaving axis 1 moves it into the store; axis 2 was never edited: step 1.
    emit w->tcAxis->tabBarClicked(1);
    // Emitting the signal does not move the tab by itself. The window's handler does so after
    // storing the axis that is being left, and so it can also refuse.
    EXPECT_EQ(w->tcAxis->currentIndex(), 1);
    EXPECT_EQ(w->Current_Axis(), 1);
    ECAM_DS& s = *dev->Get_ECAM_DS();
    // The store counts axes from 0: what the user calls axis 1 is index 0. The step is stored with
    // the table, so the axis later comes back on the same page.
    EXPECT_EQ(s.Tables[0].pPos, (std::vector<int32_t>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(s.nCreateType[0], 0);
    EXPECT_EQ(s.nStep[0], 2);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsBlank);
    // A refused check keeps the tab and says why.
    w->edP581->setText("abc");
    rec.messages.clear();
    // The check is made on the axis being left. "Axis=1" in the message is its index, and the tab
    // stays there, so the user still has the bad field in view and the store does not take it
    // over.
    emit w->tcAxis->tabBarClicked(0);
    EXPECT_EQ(w->tcAxis->currentIndex(), 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].substr(0, 37), "CheckECAM() Failed! at Axis=1:\nP5-81 ");
    // Back to axis 1 (index 0): its table and step come back.
    w->edP581->setText("100");
    emit w->tcAxis->tabBarClicked(0);
    EXPECT_EQ(w->tcAxis->currentIndex(), 0);
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"10", "20", "30", "40", "50", "60"}));
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsTable);
}

// The downloads and the switch against the simulated drive, with the requests it took.
class EcamDownload : public EcamWindow {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as it creates the device. The drive is then prepared and
        // started, the device connected to it, and a table of 5 areas opened, so a test begins on
        // step 2 with a connected window.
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
        // Set by hand for these tests. When a test sets it to false again, the window refuses to
        // work with the device.
        dev->SW_ECAM_NODE = true;
        dev->Cfg_Fmt_Ver = 2;
        w = manual_table(5);
        ASSERT_NE(w, nullptr);
        // Connecting and opening have sent requests of their own. Clearing the log last makes
        // writes() and requests() report only what the test itself causes.
        serial->clear_log();
    }
    // Reads the drive's memory directly, for station 3 and group 5. This sends no request, so it
    // does not disturb the log.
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
        // Picks the Modbus writes, function 0x06 for one register and 0x10 for several, and
        // returns their start addresses, high byte first. A write to P5-88 carries the bytes 05
        // and B0 and gives 0x05B0, which is 0x0500 + 2 x 88. Shorter requests are skipped before
        // their bytes are read.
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
    // Not owned here: the base fixture's TearDown finds the window through its device and deletes
    // it.
    TECAM_F* w = nullptr;
};

TEST_F(EcamDownload, EngageSettingsAreCheckedBeforeAnythingIsWritten)
{
    step_to(4);
    w->Show_Engage_Word(0x0D120);   // U 13: P5-89 and the lead pulse P5-92 go too
    w->edP589->setText("4000");
    w->edP592V->setText("12");
    click(w->bbDownloadStep3);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(88), 0x0D120);
    EXPECT_EQ(p5(89), 4000);
    EXPECT_EQ(p5(92), 12);
    // Each parameter takes two registers, hence twice the index. The list also fixes the order and
    // shows that nothing else was written.
    EXPECT_EQ(writes(), (std::vector<int>{0x0500 + 2 * 88, 0x0500 + 2 * 89, 0x0500 + 2 * 92}));

    // Letters in P5-89: refused before P5-88 is written.
    set_p5(88, 0);
    // P5-88 was put back to 0, so a write of it would show both in the log and in the value.
    serial->clear_log();
    rec.messages.clear();
    w->edP589->setText("4k");
    click(w->bbDownloadStep3);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].substr(0, 59), "Download Failed! : \nPlease cheack step 3 input value again!");
    // All the fields are checked before the first write. Otherwise the drive could be left with a
    // new engage word and the old pulses.
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(p5(88), 0);

    // An engaged cam refuses every download before any write.
    set_p5(88, 0x1001);
    // The word just set has its lowest bit on, which means the cam is engaged. Both downloads must
    // read it from the drive first, so there are requests, but no writes.
    serial->clear_log();
    rec.messages.clear();
    w->edP589->setText("4000");
    click(w->bbDownloadStep3);
    step_to(3);
    click(w->bbDownloadStep2);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download Failed! : \nE-CAM command now is ON!",
                                                      "Download Failed! : \nE-CAM is ON! Please turn it off, and then download again!"}));
    EXPECT_TRUE(writes().empty());
}

TEST_F(EcamDownload, ParameterDownloadWritesP519ByItsConfiguration)
{
    step_to(3);
    w->edP585->setText("5");
    w->edP590->setText("9");
    w->edP519->setText("0.5");
    {
        std::lock_guard lk(serial->lock());
        // The configuration the hook returns for P5-19: sixteen words, stored under 256 x group +
        // index. With two decimal places the typed 0.5 must arrive as the whole number 50.
        std::vector<uint16_t> c(16, 0);
        c[6] = 3;   // two decimal places
        cmds.cfg[5 * 256 + 19] = c;
    }
    click(w->bbDownloadStep2);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    EXPECT_EQ(p5(83), 1);
    EXPECT_EQ(p5(84), 3600);
    EXPECT_EQ(p5(85), 5);
    EXPECT_EQ(p5(90), 9);
    EXPECT_EQ(p5(19), 50);
    // A read-only P5-19 is not written, and the message says so.
    {
        std::lock_guard lk(serial->lock());
        // Now bit 10 alone is set in the same word, which marks the parameter as read-only. The
        // rest of the download still succeeds, and P5-19 keeps the 50 written before.
        cmds.cfg[5 * 256 + 19][6] = 1u << 10;
    }
    rec.messages.clear();
    w->edP519->setText("0.25");
    click(w->bbDownloadStep2);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Download OK!\nP5-19 was not written (its configuration is read-only or could not be read).");
    EXPECT_EQ(p5(19), 50);
    // A text that is no number names its parameter; nothing is written.
    serial->clear_log();
    rec.messages.clear();
    w->edP591->setText("x");
    click(w->bbDownloadStep2);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Download Failed! : \nP5-91:Input error, check again please!"}));
    // The texts are converted before the drive is asked for anything, so a bad one causes neither
    // a write nor a read.
    EXPECT_TRUE(serial->requests().empty());
}

TEST_F(EcamDownload, TableDownloadAndTheSwitch)
{
    w->Set_Position_Texts({"0", "100", "300", "600", "800", "900"});
    // The table must fit the drive's data array (64 values here).
    click(w->bbDownloadStep1);
    // A new edit starts at array address 100, which already lies beyond the 64 values. With start
    // 10, the six points end at address 15 and fit.
    EXPECT_EQ(rec.messages, (std::vector<std::string>{
                                "The sum of the data arrary start position and E-CAM points exceeds the total data array size (64)!"}));
    rec.messages.clear();
    w->edP581->setText("10");
    click(w->bbDownloadStep1);
    ASSERT_EQ(rec.messages, (std::vector<std::string>{"Download OK!"}));
    // P5-82 receives the number of areas, 5, and not that of the points.
    EXPECT_EQ(p5(82), 5);
    EXPECT_EQ(p5(81), 10);
    {
        std::lock_guard lk(serial->lock());
        const auto& arr = cmds.data_array;
        // Asserted before indexing: the points occupy addresses 10 to 15, so the array needs at
        // least 16 values. Address 13 holds the fourth point, 600.
        ASSERT_GE(arr.size(), 16u);
        EXPECT_EQ(arr[10 + 3], 600);
    }
    // Equal angles stop at the second of them.
    rec.messages.clear();
    // Column 3 is point 2, whose angle should be 144. With 72 it equals the angle of point 1, and
    // the angles have to rise from point to point.
    w->sgCAMtable->item(1, 3)->setText("72");
    click(w->bbDownloadStep1);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{
                                "Point 2 : Input error, check again please!Point 2can't large thna previous points!"}));
    // A field that is no number is named.
    rec.messages.clear();
    // The angle is repaired first, so that the next message can come only from the text in P5-81.
    w->sgCAMtable->item(1, 3)->setText("144");
    w->edP581->setText("a");
    click(w->bbDownloadStep1);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"P5-81: Input error, check again please!"}));

    // The switch writes bits 0..3 and clears 28..31, keeping the rest.
    set_p5(88, int32_t(0xF00D1230u));
    step_to(4);
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Start E-CAM");
    click(w->bbECAM_ON_OFF);
    // Worked through: 0xF00D1230 loses its top digit F, its last digit becomes 1, and the digits
    // between stay, which gives 0x000D1231. Switching off then changes just the last digit back to
    // 0.
    EXPECT_EQ(uint32_t(p5(88)), 0x000D1231u);
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Stop E-CAM");
    click(w->bbECAM_ON_OFF);
    EXPECT_EQ(uint32_t(p5(88)), 0x000D1230u);
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Start E-CAM");
    // A refused device leaves the button.
    dev->SW_ECAM_NODE = false;
    rec.messages.clear();
    rec.details.clear();
    click(w->bbECAM_ON_OFF);
    // The refusal comes as a short message with the reason in its details. Neither the button's
    // text nor bEcamOn may change, as the drive's state did not.
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Set E-CAM ON Failed!"}));
    EXPECT_EQ(rec.details, (std::vector<std::string>{"The Servo Drive connected is NOT a Vadoz-Tav!"}));
    EXPECT_EQ(w->bbECAM_ON_OFF->text(), "Start E-CAM");
    EXPECT_FALSE(w->bEcamOn);
}

// The burn on the program clock: polling of P2-08 only after 5 s, done at 999, a time-out
// after 15 s, the window disabled meanwhile, and a refusal while the servo is on.
TEST_F(EcamDownload, BurnPollsAfterFiveSecondsAndTimesOut)
{
    // The program clock stands still until the test advances it, so the 15 seconds pass without
    // waiting. It is a local object and is therefore taken out of use again on the last line.
    platform::ManualClock clk(1000);
    platform::set_clock(&clk);
    struct Case {
        int polls;   // -1: the drive never reports the end
        std::string msg;
    } cases[] = {{2, "Burn E-CAM table OK!"}, {-1, "Burn E-CAM table Failed! Time out=1"}};
    for (const Case& k : cases) {
        cmds.array_burn_polls = k.polls;
        // The count before the click, so that the check below sees exactly one burn command for
        // each case.
        const int burns = cmds.data_array_burns;
        rec.messages.clear();
        {
            Scripted_Prompt sp;
            sp.expect_message(QMessageBox::Yes);
            click(w->bbBurnToROM);
            EXPECT_EQ(sp.seen.at(0).text, "Burn table data?");
        }
        EXPECT_EQ(cmds.data_array_burns, burns + 1);
        EXPECT_TRUE(w->Timer2->Enabled());
        serial->clear_log();
        int ticks = 0, reads_before_5s = 0;
        // Each round moves the clock by 800 ms and fires the timer by hand. The time-out comes
        // with the first tick past 15 s: tick 18 is at 14400 ms, tick 19 at 15200 ms. The limit of
        // 40 ends the loop even if the timer stays on.
        while (w->Timer2->Enabled() && ticks < 40) {
            clk.advance(800);
            emit w->Timer2->Timer();
            ++ticks;
            // On the last tick the handler stops the timer and enables the window again, so the
            // window must be disabled only while the timer still runs.
            if (w->Timer2->Enabled()) {
                EXPECT_FALSE(w->isEnabled());
            }
            // Holds for ticks 1 to 6, the last of them at 4800 ms. The log was cleared after the
            // burn command, so a single early read would make the sum greater than 0.
            if (ticks * 800 <= 4999) reads_before_5s += int(serial->requests().size());
        }
        EXPECT_EQ(reads_before_5s, 0) << k.polls;
        EXPECT_FALSE(w->Timer2->Enabled());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->ProgressBar1->isHidden());
        EXPECT_EQ(rec.messages, (std::vector<std::string>{k.msg}));
        // Ended by the drive after its polls, or by the clock at 15 s.
        if (k.polls > 0) EXPECT_LT(ticks, 15000 / 800);
        else EXPECT_EQ(ticks, 15000 / 800 + 1);
    }
    // The servo on: refused before the burn command.
    {
        std::lock_guard lk(serial->lock());
        // This value of P0-46 makes the drive report its servo as on.
        serial->model().set_param(3, 0, 46, 2);
    }
    const int burns = cmds.data_array_burns;
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        sp.expect_message(QMessageBox::Yes);
        click(w->bbBurnToROM);
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Burn E-CAM table Failed! : \nServo is ON now! Please set Servo off!"}));
    // The question is still asked and answered Yes, but the servo's state is read before the
    // command goes out: the count of burns stays, and the timer is not started.
    EXPECT_EQ(cmds.data_array_burns, burns);
    EXPECT_FALSE(w->Timer2->Enabled());
    platform::set_clock(nullptr);
}

TEST_F(EcamDownload, ReadFromTheDriveShowsItsTable)
{
    // The drive's cam: 5 areas from array address 8.
    set_p5(81, 8);
    // The values differ from those of a new edit, so what the window shows afterwards can only
    // come from the drive.
    set_p5(82, 5);
    set_p5(83, 2);
    set_p5(84, 7200);
    set_p5(88, 0x0D120);
    {
        std::lock_guard lk(serial->lock());
        // Six values for five areas at addresses 8 to 13, starting with -7 and rising by 1000. The
        // negative first value also checks the sign.
        for (int i = 0; i < 6; ++i) cmds.data_array[size_t(8 + i)] = 1000 * i - 7;
    }
    click(w->tbReadDrv);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Read from Servo Drive OK! Please Reset.");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"-7", "993", "1993", "2993", "3993", "4993"}));
    EXPECT_EQ(w->edP581->text(), "8");
    EXPECT_EQ(w->edP583->text(), "2");
    EXPECT_EQ(w->edP584->text(), "7200");
    EXPECT_EQ(w->Engage_Word(), 0x0D120);
    // A table that was read has no generator behind it, so it is kept as a manual one.
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 0);
}

// ---- the creation ways, each from the wizard's choice to row 2 ----
namespace {

// Brings a generator's whole numbers into the form row_texts() returns, so the two rows can be
// compared as texts.
std::vector<std::string> ints_text(const std::vector<int32_t>& v)
{
    std::vector<std::string> out;
    for (int32_t x : v) out.push_back(std::to_string(x));
    return out;
}

// n must not exceed the number of points, because resize() would otherwise pad the result with
// empty texts.
std::vector<std::string> first_points(const QTableWidget* t, int n)
{
    std::vector<std::string> r = row_texts(t, 2);
    r.resize(size_t(n));
    return r;
}

// The detail dialog's main text, answered with OK.
void expect_detail(Scripted_Prompt& sp, std::string& seen)
{
    // seen is captured by reference and filled when the dialog opens, so the string must still
    // exist then. The OK click lets the call that opened the dialog return.
    sp.expect_dialog("Dlg_Msg_Detail_F", [&seen](QDialog& d) {
        auto& f = static_cast<TDlg_Msg_Detail_F&>(d);
        seen = f.stMsgMain->text().toStdString();
        f.btnOK->click();
    });
}

} // namespace

TEST_F(EcamWindow, SpeedAreaWayFillsTheTableAsItsGenerator)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 1);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsProfile1);
    EXPECT_EQ(w->paTable->parentWidget(), w->tsTableInProfile1);
    // Percent and points follow each other.
    w->edAreaNo->setText("200");
    std::vector<std::string> pts;
    for (QLineEdit* e : w->edPoints_S) pts.push_back(e->text().toStdString());
    // With 200 areas one point is half a percent, so the last area's 44 points are 22 percent. The
    // five areas together give 16 + 54 + 60 + 26 + 44 = 200.
    EXPECT_EQ(pts, (std::vector<std::string>{"16", "54", "60", "26", "44"}));
    EXPECT_EQ(w->edProfile1_S[4]->text(), "22");
    w->edPoints_S[0]->setText("10");
    // 10 of 200 points are 5 percent. The last area takes up the difference, so the sum stays at
    // 200: the 6 points freed raise it from 44 to 50, or 25 percent.
    EXPECT_EQ(w->edProfile1_S[0]->text(), "5.0");
    EXPECT_EQ(w->edProfile1_S[4]->text(), "25.0");
    EXPECT_EQ(w->edPoints_S[4]->text(), "50");
    w->edAreaNo->setText("7");
    EXPECT_EQ(w->ed_nDetailY_No->text(), "103");
    w->edAreaNo->setText("200");

    struct Case {
        int auto_way;
    } cases[] = {{0}, {2}};
    // The same input goes to the generator directly and through the window, and the two results
    // must agree. So the test checks that the window passes on its fields correctly, not the
    // generator's formulas.
    for (const Case& c : cases) {
        w->cbAutoMatchWay->setCurrentIndex(c.auto_way);
        CSPEEDSEC ref;
        // Read from the field before the creation is clicked, because matching way 2 writes a new
        // lead into that field. Here nTotN is the number of points, one more than the 200 areas.
        ref.nLead = w->edLead->text().toInt();
        ref.nTotN = 201;
        ref.nSs = 10;
        ref.dAutoP583 = 1;
        ref.dAutoP584 = 3600;
        ref.dPulseS = ref.dPulseM = 100000;
        // The five members have separate names; through this array of their addresses, field i
        // goes into member i.
        int32_t* s[] = {&ref.nS1, &ref.nS2, &ref.nS3, &ref.nS4, &ref.nS5};
        for (int i = 0; i < 5; ++i) *s[i] = w->edPoints_S[i]->text().toInt();
        ref.cbAutoMatchWay = c.auto_way;
        ASSERT_TRUE(ref.CaleSpeedSec()) << ref.strErrMsg;
        rec.messages.clear();
        click(w->bbCreateProfileTB);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        std::vector<int32_t> want;
        // Adding 0.5 before cutting off the fraction rounds to the nearest whole number, so 12.5
        // becomes 13.
        for (double p : ref.dPOS) want.push_back(int32_t(std::trunc(p + 0.5)));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want)) << c.auto_way;
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 1);
        EXPECT_EQ(w->paTable->parentWidget(), w->tsTableInProfile1);
        EXPECT_TRUE(w->bDrawn);
        // In this way the lead is a result of the calculation, so the field must show the
        // generator's value as a whole number.
        if (c.auto_way == 2) {
            EXPECT_EQ(w->edLead->text().toStdString(), std::to_string(int32_t(ref.dAuto_Rlt)));
        }
    }
    // A letter in an area's points stops the generation with the area's name.
    const QString before = cell(w->sgCAMtable, 5, 2);
    w->edPoints_S[2]->setText("x");
    rec.messages.clear();
    click(w->bbCreateProfileTB);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "CONST: Input error, check again please!");
    EXPECT_EQ(cell(w->sgCAMtable, 5, 2), before);
    // The master speed per pulse, and the input error in its place when a field is empty.
    w->edMaster_V->setText("50");
    // 50 divided by 100000 pulses gives 0.0005.
    EXPECT_EQ(w->stMaster_V2->text(), "0.0005");
    w->edMaster_V->setText("");
    EXPECT_EQ(w->stMaster_V2->text(), "Input error, check again please!");
    // A slave pulse text that is no number leaves no exception, only the last error.
    w->edPulseS->setText("abc");
    EXPECT_EQ(w->strErrMsg, "Input error! abc");
}

TEST_F(EcamWindow, CutterWaysFillTheTableAsTheirGenerator)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    // Both ways use the same page but different generators: way 2 has 6 areas and 7 nodes, way 3
    // has 7 areas and 8 nodes. Since the number is fixed, the area field is read-only.
    for (int way : {2, 3}) {
        go_to_way(w, way);
        EXPECT_EQ(w->pcSetting->currentWidget(), w->tsCutting);
        EXPECT_EQ(w->paTable->parentWidget(), w->tsTableInCutter);
        EXPECT_EQ(w->edAreaNo->text(), way == 2 ? "6" : "7");
        EXPECT_TRUE(w->edAreaNo->isReadOnly());
        EXPECT_TRUE(w->edP519->isReadOnly());
        // The knife roller: diameter and circumference follow each other; the typed one
        // is white, its partner tinted.
        QFocusEvent in(QEvent::FocusIn);
        // The focus event is sent directly, so the colours can be checked without the window
        // having the keyboard focus.
        QCoreApplication::sendEvent(w->edLd1, &in);
        EXPECT_EQ(w->edLd1->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(w->edD1->palette().color(QPalette::Base), QColor(0xDA, 0xED, 0xDB));
        // Circumference is diameter times pi: 600 gives 1884.956, and back again 1570.796 gives
        // 500 and 785.398 gives 250. The last of these stays in the fields as the input for the
        // reference below.
        w->edD1->setText("600");
        EXPECT_EQ(w->edLd1->text(), "1884.956");
        w->edLd2->setText("1570.796");
        EXPECT_EQ(w->edD2->text(), "500.000");
        w->edLd2->setText("785.398");

        CCUTTER ref;
        CSLAVEINF si;
        // ref only points to the slave data, so si has to live as long as ref is used.
        ref.pSlaveInf = &si;
        ref.nGA = ref.nGB = ref.nKnife = 1;
        ref.dENDpls = 10000;
        ref.dDR2 = 785.398;
        ref.dPUU = 100000;
        ref.dBigL = 2000;
        ref.dVcp = 0;
        ASSERT_EQ(w->edD2->text(), "250.000");
        ref.dDR1 = 1884.956;
        ref.dMinL = way == 2 ? 0.3 : 0.07;
        ref.dMaxL = way == 2 ? 3.0 : 2.5;
        // With true the generator works out K itself, and the track bar must then show it in
        // thousandths. With false it uses the K it was given, which is how the second comparison
        // below runs.
        ASSERT_TRUE(way == 2 ? ref.CalcuateCutterTable_I(true) : ref.CalcuateCutterTable_II(true)) << ref.strErrMsg;
        rec.messages.clear();
        click(w->bbCutterOk);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        const int nodes = way == 2 ? 7 : 8;
        std::vector<int32_t> want;
        for (int i = 0; i < nodes; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want)) << way;
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], way);
        EXPECT_EQ(w->edP584->text().toStdString(), std::to_string(ref.nP584_Rlt));
        EXPECT_FALSE(w->gbK->isHidden());
        EXPECT_EQ(w->tbK->value(), int(ref.dK * 1000));

        // The K track bar reshapes the table with the K it sets.
        const int k = (w->tbK->minimum() + w->tbK->maximum()) / 2;
        // setValue() sends no signal for a value that is already set, and nothing would then be
        // recalculated. The check makes sure that the middle of the bar really is a change.
        ASSERT_NE(k, w->tbK->value());
        w->tbK->setValue(k);
        ref.dK = k / 1000.0;
        ASSERT_TRUE(way == 2 ? ref.CalcuateCutterTable_I(false) : ref.CalcuateCutterTable_II(false));
        want.clear();
        for (int i = 0; i < nodes; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want)) << way;
    }
    // A letter in L stops the creation: the detail dialog names the input error and the
    // conversion's own text; the table stays.
    const auto kept = row_texts(w->sgCAMtable, 2);
    w->edBigL->setText("2k");
    Scripted_Prompt sp;
    std::string shown;
    // The answer is registered before the click, because the click does not return until the
    // dialog has been closed.
    expect_detail(sp, shown);
    click(w->bbCutterOk);
    EXPECT_EQ(shown, "Creating the table failed! :\n\nCutter: Input error, check again please!Input error! 2k");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), kept);
    // The flag must be down again after a failure too, not just after a successful creation.
    EXPECT_FALSE(w->bCutterBusy);
}

TEST_F(EcamWindow, SyncWaysFillTheTableAsTheirGenerator)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 4);
    EXPECT_EQ(w->PageControl3->currentWidget(), w->tsCuttingIV);
    EXPECT_EQ(w->edAreaNo->text(), "200");
    // Way 4 shares the cutter's page but has a tab and a create button of its own, so the common
    // button is hidden.
    EXPECT_TRUE(w->bbCutterOk->isHidden());
    EXPECT_EQ(w->edPS2->text(), "70");
    EXPECT_EQ(w->stPS5->text(), "60");
    QFocusEvent in(QEvent::FocusIn);
    // With the focus in a degree field, the points are a result rather than an input, so their
    // field is locked. After the creation it shows the generator's number.
    QCoreApplication::sendEvent(w->edPS1, &in);
    EXPECT_FALSE(w->edNN1->isEnabled());
    EXPECT_TRUE(w->edAreaNo->isEnabled());
    {
        CCUTTER ref;
        CSLAVEINF si;
        ref.pSlaveInf = &si;
        // In CCUTTER the number counts areas: 200 gives the nodes 0 to 200, which are 201 values.
        // The speed generator's member of the same name counts points.
        ref.nTotN = 200;
        // The degrees are checked and split up first; Cutting_AdjSyn further down works with what
        // this call leaves in ref.
        ASSERT_TRUE(ref.Input_And_Check_Degree_For_AdjSyn(20, 80, 60));
        ref.dDR1 = 1884.939;
        ref.dBigL = 2000;
        ref.nGA = ref.nGB = ref.nKnife = 1;
        ref.dPUU = 100000;
        ref.nP584_Rlt = 3600;
        ref.dENDpls = 10000;
        ref.dDR2 = 785.398;
        ref.knifeDiameter = 600;
        ref.encoderDiameter = 250;
        ASSERT_TRUE(ref.Cutting_AdjSyn()) << ref.strErrMsg;
        rec.messages.clear();
        click(w->bbCreateCutIV);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        std::vector<int32_t> want;
        for (int i = 0; i <= 200; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want));
        EXPECT_EQ(w->edNN1->text().toStdString(), std::to_string(ref.ns1));
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 4);
    }
    // Degrees that leave no room: the two-line message in red and in a box.
    rec.messages.clear();
    w->edPS3->setText("300");
    // The check runs while the field is being edited, so the box appears without a button being
    // pressed. The field is put back to 80 before the next way is chosen.
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("The range of input degree is out of range!"), std::string::npos) << rec.messages[0];
    EXPECT_EQ(w->stCutIVinf->text().toStdString().substr(0, 42), "The range of input degree is out of range!");
    EXPECT_NE(w->stCutIVinf->styleSheet().indexOf("red"), -1);
    w->edPS3->setText("80");

    // The printer way with its value lists' defaults.
    go_to_way(w, 6);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tbCutPrint);
    EXPECT_EQ(w->edAreaNo->text(), "60");
    EXPECT_EQ(w->paTable->parentWidget(), w->tsCutPtrTbl);
    CCUTTER ref;
    CSLAVEINF si;
    ref.pSlaveInf = &si;
    ref.nTotN = 60;
    ref.nGA = ref.nGB = 1;
    ref.dENDpls = 10000;
    ref.dPUU = 100000;
    // The circumference of a roller with diameter 100, the value this way's list starts with.
    ref.dDR2 = 3.141592653589793 * 100;
    ref.nPL = 200;
    ref.nBL = 20;
    ref.dd1 = 30;
    ref.ns1 = 0, ref.ns2 = 7, ref.ns3 = 42, ref.nsS = 4;
    ASSERT_TRUE(ref.Cutting_PrinterSyn()) << ref.strErrMsg;
    rec.messages.clear();
    click(w->bbCuterPrinter);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    std::vector<int32_t> want;
    for (int i = 0; i <= 60; ++i) want.push_back(int32_t(ref.pNode[size_t(i)]));
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), ints_text(want));
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 6);
    // The encoder pulses typed in the list become P5-84.
    w->veCutPtr->item(8, 1)->setText("12345");
    // Editing the list is enough; P5-84 follows without the table being created again.
    EXPECT_EQ(w->edP584->text(), "12345");
}

TEST_F(EcamWindow, CubicWaysSampleTheCurveIntoTheTable)
{
    // The axis's curve: a line to (90, 9000), then level to 360.
    CCUBIC& c = dev->Get_ECAM_DS()->Cubic[0];
    // The nodes are allocated before they are filled, and all of it happens before the window
    // opens, so that the window shows this curve and not a default one.
    c.Init_NodeA(3);
    const double pts[3][2] = {{0, 0}, {90, 9000}, {360, 9000}};
    for (int i = 0; i < 3; ++i) {
        c.pNodeA[size_t(i)].dThea = pts[i][0];
        c.pNodeA[size_t(i)].dRpos = pts[i][1];
        c.pNodeA[size_t(i)].nType = 1;
    }
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 5);
    EXPECT_EQ(w->pcSetting->currentWidget(), w->tsCubic);
    EXPECT_EQ(w->paTable->parentWidget(), w->tsCubicSampTBL);
    ASSERT_EQ(w->sgM->rowCount(), 4);
    EXPECT_EQ(cell(w->sgM, 2, 2), "9000");
    EXPECT_EQ(cell(w->sgM, 3, 1), "[1]:Constant Line");
    // A type belongs to the segment that begins at its point. Three points have two segments, so
    // the last point has no type.
    EXPECT_EQ(cell(w->sgM, 3, 3), "NA");

    rec.messages.clear();
    click(w->bbCreateCubic);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    // One sample every 5 degrees: 360 / 5 = 72 areas and 73 points.
    EXPECT_EQ(w->edAreaNo->text(), "72");
    std::vector<std::string> want;
    // The line climbs 9000 in 90 degrees, which is 100 a degree and 500 a sample. Points 0 to 17
    // thus hold 0 to 8500. Point 18, in column 19, is at 90 degrees and reaches 9000, and the
    // level part keeps that to the last column, 73.
    for (int j = 0; j < 18; ++j) want.push_back(std::to_string(500 * j));
    EXPECT_EQ(first_points(w->sgCAMtable, 18), want);
    EXPECT_EQ(cell(w->sgCAMtable, 19, 2), "9000");
    EXPECT_EQ(cell(w->sgCAMtable, 73, 2), "9000");
    EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[0], 5);

    // A position with a fraction, as a drag writes it, is read; P5-19 "0.01" scales by 100.
    w->sgM->item(2, 2)->setText("4500.5");
    w->cbP519->setCurrentIndex(2);
    click(w->bbCreateCubic);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    // The scale is applied to the sampled position: about 250 at 5 degrees becomes 25000.
    EXPECT_EQ(cell(w->sgCAMtable, 2, 2), "25000");
    w->cbP519->setCurrentIndex(0);
    // A point past 360 degrees fails the sampling with its segment; the table stays.
    const auto kept = row_texts(w->sgCAMtable, 2);
    // A copy of the chart, because a failed sampling must leave the picture as well as the table
    // as it was. The angle is put right afterwards so that the next steps have a valid curve.
    const QImage chart = w->Chart_Image().copy();
    w->sgM->item(3, 1)->setText("400");
    click(w->bbCreateCubic);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].substr(0, 35), "SampleFromPoly() failed! :\n at i=1 ");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), kept);
    EXPECT_EQ(w->Chart_Image(), chart);
    w->sgM->item(3, 1)->setText("360");

    // Type changes fill the directions; insert and delete keep the first and last points.
    w->sgM->item(1, 4)->setText("NA");
    w->sgM->item(1, 5)->setText("NA");
    // Selecting a cell in the type column brings up the list of curve types in the grid.
    w->sgM->setCurrentCell(1, 3);
    EXPECT_FALSE(w->cbPoly2Curve->isHidden());
    w->cbPoly2Curve->setCurrentIndex(2);
    // Sent by hand, because setting the index in code does not count as a user's choice. The
    // handler then replaces the two "NA" texts by directions.
    emit w->cbPoly2Curve->activated(2);
    EXPECT_EQ(cell(w->sgM, 4, 1), "90");
    EXPECT_EQ(cell(w->sgM, 5, 1), "270");
    // The selection leaves the type column before the grid is read again.
    w->sgM->setCurrentCell(1, 1);
    click(w->bbCreateCubic);
    // nP3Row is the point's index, counted from 0, while the grid's rows start at 1. Deleting
    // point 0 is refused, and so is inserting after point 2, the last one; the four rows stay in
    // both cases.
    w->nP3Row = 0;
    w->Delete1Click();
    EXPECT_EQ(w->sgM->rowCount(), 4);
    w->nP3Row = 2;
    w->pmInsertClick();
    EXPECT_EQ(w->sgM->rowCount(), 4);
    w->nP3Row = 0;
    w->dP3Angle = 45;
    w->dP3Pos = 100;
    w->pmInsertClick();
    ASSERT_EQ(w->sgM->rowCount(), 5);
    // The new point goes in after point 0, so it becomes point 1 and stands in grid row 2.
    // Deleting index 1 then removes just this point.
    EXPECT_EQ(cell(w->sgM, 1, 2), "45");
    w->nP3Row = 1;
    w->Delete1Click();
    EXPECT_EQ(w->sgM->rowCount(), 4);

    // The binary file's way samples each degree; it allows only the first three scales.
    go_to_way(w, 7);
    EXPECT_EQ(w->edSapRate->text(), "1");
    EXPECT_FALSE(w->edSapRate->isEnabled());
    // The first segment was changed to a curve above; it is made a line again so that the expected
    // sample can be worked out by hand.
    w->sgM->item(1, 3)->setText("[1]:Constant Line");
    rec.messages.clear();
    click(w->bbCreateCubic);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->edAreaNo->text(), "360");
    // With one sample a degree, column 46 is point 45 at 45 degrees, halfway to 4500.5 at 90
    // degrees. The half is 2250.25, and the cell holds the whole number.
    EXPECT_EQ(cell(w->sgCAMtable, 46, 2), "2250");
    rec.messages.clear();
    w->cbP519->setCurrentIndex(3);
    emit w->cbP519->activated(3);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "HMI P5-19 only supports 1, 0.1 and 0.01!");
    EXPECT_EQ(w->pcPoly3Rlt->currentWidget(), w->tsCubicSampTBL);
    // Step 3 of a cubic way shows the list's scale as P5-19.
    choose_way(w, 5);
    w->cbP519->setCurrentIndex(2);
    click(w->bbNext);
    click(w->bbNext);
    // Two times Next lead from the choice to step 3, where the field takes over the scale chosen
    // in the list.
    EXPECT_EQ(w->edP519->text(), "0.01");
}

TEST_F(EcamWindow, CubicChartDragMovesThePoint)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 5);
    // Creating also draws the chart, which sets the scales the mouse handlers need to turn pixels
    // into values. The next check makes sure of it.
    click(w->bbCreateCubic);
    CCUBIC& c = dev->Get_ECAM_DS()->Cubic[0];
    ASSERT_GT(c.dScaleY, 0);
    // Move over point 2 (144 degrees), press, drag up and right past its neighbour.
    const QImage before = w->Cubic_Image().copy();
    // The chart starts at x = 20 and uses one pixel for each degree, so 20 + 144 lies on the point
    // at 144 degrees. Moving there only selects the point; dragging needs the button pressed.
    w->imgP3MouseMove(20 + 144, 100);
    EXPECT_EQ(w->nP3Point, 2);
    EXPECT_EQ(cell(w->sgM, 0, 3), "2<==");
    EXPECT_NE(w->Cubic_Image(), before);
    w->imgP3MouseDown();
    w->imgP3MouseMove(20 + 300, 50);
    EXPECT_EQ(c.pNodeA[2].dThea, 216);   // stops at its neighbour's angle
    const double r = c.pNodeA[2].dRpos;
    // The grid follows the drag. The comparison allows for the conversion of the number to text
    // and back.
    EXPECT_NEAR(cell(w->sgM, 2, 3).toDouble(), r, 1e-9);
    w->imgP3MouseUp();
    // The first point keeps its angle when dragged.
    w->imgP3MouseMove(20, 150);
    EXPECT_EQ(w->nP3Point, 0);
    w->imgP3MouseDown();
    w->imgP3MouseMove(60, 150);
    // The mouse went to x = 60, which would be 40 degrees, but the curve has to begin at 0.
    EXPECT_EQ(c.pNodeA[0].dThea, 0);
    w->imgP3MouseUp();
}

TEST_F(EcamWindow, HiddenTestCommandComparesWithTheTable)
{
    const std::filesystem::path folder = platform::AppPaths::user_path("Temp/ECAM");
    // The command writes its report files here, so the folder has to exist beforehand.
    std::filesystem::create_directories(folder);
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Button1->isHidden());
    // With no way chosen the command does nothing.
    rec.pane.clear();
    // QAbstractButton::click() needs an enabled button but not a visible one, so the hidden
    // command can be run like this.
    w->Button1->click();
    EXPECT_TRUE(rec.pane.empty());
    go_to_way(w, 2);
    click(w->bbCutterOk);
    rec.pane.clear();
    w->Button1->click();
    ASSERT_FALSE(rec.pane.empty());
    // The table is compared with a fresh calculation from the same fields. The cutter of way 2 has
    // seven nodes, so all seven agree.
    EXPECT_NE(rec.pane.back().find(" Compare result, the size of differences: 0, same=7"), std::string::npos) << rec.pane.back();
    EXPECT_TRUE(std::filesystem::exists(folder / "S_CUT-T1.ini"));
    // A changed cell is one difference.
    w->sgCAMtable->item(2, 3)->setText("1");
    w->Button1->click();
    EXPECT_NE(rec.pane.back().find("differences: 1, same=6"), std::string::npos) << rec.pane.back();

    // The speed areas write row 3 and their report, and no pane line.
    go_to_way(w, 1);
    w->edAreaNo->setText("20");
    w->ed_nS->setText("2");
    click(w->bbCreateProfileTB);
    rec.pane.clear();
    rec.messages.clear();
    w->Button1->click();
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_TRUE(rec.pane.empty());
    // Column 21 is point 20, the last of 20 areas. That it is filled shows that row 3 was written
    // to the end.
    EXPECT_FALSE(cell(w->sgCAMtable, 21, 3).isEmpty());
    EXPECT_TRUE(std::filesystem::exists(folder / "S_SPD.ini"));
    // The cubic way compares rows 1 and 2 with a fresh node list: equal, then a list
    // sampled at another angle, shorter than the grid, which ends at its first missing
    // node with a box and neither a summary line nor a report.
    go_to_way(w, 5);
    click(w->bbCreateCubic);
    rec.pane.clear();
    rec.messages.clear();
    w->Button1->click();
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    ASSERT_EQ(rec.pane.size(), 1u);
    EXPECT_NE(rec.pane[0].find(" Compare result, the size of differences: 0"), std::string::npos) << rec.pane[0];
    EXPECT_TRUE(std::filesystem::exists(folder / "S_Cubic.ini"));
    // The report of the successful run is removed, so that its absence below proves that the
    // failed run wrote none.
    std::filesystem::remove(folder / "S_Cubic.ini");
    // Sampled every 6 degrees, the fresh list has 360 / 6 + 1 = 61 nodes, while the table still
    // has the 73 of the 5-degree sampling.
    w->edSapRate->setText("6");
    rec.pane.clear();
    w->Button1->click();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("out of bounds"), std::string::npos) << rec.messages[0];
    ASSERT_FALSE(rec.pane.empty());
    EXPECT_NE(rec.pane[0].find("The nTotN is not the same!"), std::string::npos) << rec.pane[0];
    for (const std::string& l : rec.pane) EXPECT_EQ(l.find("Compare result"), std::string::npos) << l;
    EXPECT_FALSE(std::filesystem::exists(folder / "S_Cubic.ini"));
    // An empty gear: the cutter's input error and the conversion's text, in a box.
    go_to_way(w, 2);
    w->edGearA->setText("");
    rec.messages.clear();
    w->Button1->click();
    ASSERT_EQ(rec.messages.size(), 1u);
    // Only the beginning is compared; it names the cutter and the conversion's text for the empty
    // field.
    EXPECT_EQ(rec.messages[0].substr(0, 48), "Cutter: Input error, check again please!'' is no");
}

TEST_F(EcamDownload, ArrayReadsFillThePointTable)
{
    {
        std::lock_guard lk(serial->lock());
        // The value tells its address: address 10 holds 100 x 10 - 50 = 950. An error of one
        // address would shift the whole row by 100.
        for (int i = 0; i < 64; ++i) cmds.data_array[size_t(i)] = 100 * i - 50;
    }
    // Seven points from address 10: the address, three pair reads and one single read.
    w->edFromAreaNo->setText("6");
    EXPECT_EQ(w->edSize->text(), "7");
    w->edAdr->setText("10");
    serial->clear_log();
    click(w->bbRAry);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"950", "1050", "1150", "1250", "1350", "1450", "1550"}));
    EXPECT_EQ(w->edP581->text(), "10");
    EXPECT_EQ(w->edAreaNo->text(), "6");
    std::vector<std::pair<int, int>> window;   // (address, words) of the data register accesses
    for (const auto& r : serial->requests())
        if (r.pdu.size() >= 6 && r.pdu[1] == 0x03 && (r.pdu[2] << 8 | r.pdu[3]) == 0x0518)
            window.push_back({0x0518, r.pdu[4] << 8 | r.pdu[5]});
    // A value takes two registers. Seven values are read as three pairs of four words and one
    // single of two, 14 words in all.
    EXPECT_EQ(window, (std::vector<std::pair<int, int>>{{0x0518, 4}, {0x0518, 4}, {0x0518, 4}, {0x0518, 2}}));
    // The start address is written once for the four reads of one and the same register, so the
    // drive moves on through its array by itself.
    EXPECT_EQ(writes(), (std::vector<int>{0x0516}));

    // From the last capture: its start and count in P5-36 and P5-38.
    set_p5(36, 20);
    // Address 20 and 7 values; the count must suit the 7 points set in the window.
    set_p5(38, 7);
    w->rbLoadFromCap->setChecked(true);
    click(w->bbRAry);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->stCAPinf->text(), "CAP array start addr.=20,  CAP array size=7");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"1950", "2050", "2150", "2250", "2350", "2450", "2550"}));

    // Refusals, each before the address is written.
    struct Case {
        bool capture;
        const char* areas;
        const char* adr;
        int cap_count;
        const char* text;
    } cases[] = {{true, "6", "0", 6, "The CAP array size is 0, it can't be loaded!"},
                 {false, "4", "0", 7, "Data size  must be 6~721!"},
                 {false, "6", "58", 7, "The size for reading from array is out of data array size!"},
                 {false, "6", "-3", 7, "The size for reading from array is out of data array size!"}};
    for (const Case& c : cases) {
        (c.capture ? w->rbLoadFromCap : w->rbLoadFromAryAdr)->setChecked(true);
        w->edFromAreaNo->setText(c.areas);
        w->edAdr->setText(c.adr);
        set_p5(38, c.cap_count);
        serial->clear_log();
        rec.messages.clear();
        click(w->bbRAry);
        ASSERT_EQ(rec.messages.size(), 1u) << c.text;
        EXPECT_EQ(rec.messages[0], c.text);
        EXPECT_TRUE(writes().empty()) << c.text;
    }
    // An area count outside 5..720 shows the range and still sets the point size.
    w->edFromAreaNo->setText("4");
    EXPECT_EQ(w->stSizeHint->text(), "Area size out of range! Must in 5~720.");
    EXPECT_EQ(w->edSize->text(), "5");
    w->edFromAreaNo->setText("5");
    EXPECT_TRUE(w->stSizeHint->text().isEmpty());
}

TEST_F(EcamDownload, PasswordAndInformationPages)
{
    ASSERT_NE(ParaM_Form_F, nullptr);
    // Values put straight into the store. That the dialog shows them proves that it is filled from
    // the device's data when it opens.
    dev->Get_ECAM_DS()->Cutter[0].dMinL = 0.07;
    dev->Get_ECAM_DS()->Cutter[0].dMaxL = 2.5;
    Scripted_Prompt sp;
    QString page, lmin, lmax;
    // The lambda only notes what the dialog shows and closes it with reject(), so no password is
    // set. The comparisons follow after the dialog has gone.
    sp.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
        auto& f = static_cast<TParaM_Form_F&>(d);
        page = f.pcType->currentWidget()->objectName();
        lmin = f.edL_min->text();
        lmax = f.edL_max->text();
        f.reject();
    });
    click(w->tbPW);
    EXPECT_EQ(lmin, "0.07");
    EXPECT_EQ(lmax, "2.5");
    EXPECT_EQ(page, "tsSetPw");
    // A device without E-CAM support is refused before the dialog.
    dev->SW_ECAM_NODE = false;
    rec.messages.clear();
    click(w->tbPW);
    // No answer is queued for a further dialog here, so the refusal has to come before one is
    // opened.
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "The connected device is NOT Vadoz-Tav device!");
    dev->SW_ECAM_NODE = true;

    // The information page lists the curves' data, which must be calculated by a Draw first.
    click(w->bbDraw);
    const CECAMTABLE& t = dev->Get_ECAM_DS()->Tables[0];
    w->btInfReflashClick();
    EXPECT_EQ(cell(w->sgInf, 0, 10).toStdString(), "TblInf.nArea, nTot_Point_N=5,6");
    EXPECT_EQ(cell(w->sgInf, 0, 11).toStdString(), "nDetailY_No, nTotDetailNo=145," + std::to_string(t.nCurvePoints));
    // The expected text is built from the same stored scale and sample range as the page uses, so
    // it holds whatever the sample count is.
    EXPECT_EQ(cell(w->sgInf, 0, 2).toStdString(),
              "TblInf.cY.main_pos, SetX=" + ecam_edit::Number_Text(t.curPos.dScaleX * (t.curPos.nLast - t.curPos.nFirst)) + "," +
                  std::to_string(t.curPos.nLast));
    EXPECT_EQ(cell(w->sgInf, 0, 3).toStdString().substr(0, 12), "TblInf.cY.d_");
}

TEST_F(EcamWindow, ColourPanelsAndTheTestPie)
{
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    w->Set_Position_Texts({"0", "300", "100", "500", "200", "0"});
    // The other curves are switched off, so they cannot hide the position curve whose pixels are
    // counted.
    for (QCheckBox* c : {w->ckY1, w->ckY2}) c->setChecked(false);
    click(w->bbDraw);
    // Counts the pixels of exactly one colour. None is orange before the change, so those found
    // later belong to the newly drawn curve.
    auto count = [&](QColor c) {
        const QImage& img = w->Chart_Image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == c) ++n;
        return n;
    };
    const QColor orange(250, 120, 10);
    EXPECT_EQ(count(orange), 0);
    {
        Scripted_Prompt sp;
        sp.expect_dialog("ColorDialog1", [&](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(orange);
            d.accept();
        });
        // The click opens the colour dialog and returns after it has closed, which is why the
        // answer is queued first. The pixels can then be counted straight away.
        QTest::mouseClick(w->paPosLine, Qt::LeftButton);
    }
    // The position curve is drawn again in the chosen colour.
    EXPECT_EQ(w->paPosLine->palette().color(QPalette::Window), orange);
    EXPECT_GT(count(orange), 100);
    // A cancelled dialog keeps the colour.
    {
        Scripted_Prompt sp;
        sp.expect_dialog("ColorDialog1", [](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(Qt::green);
            d.reject();
        });
        QTest::mouseClick(w->paPosLine, Qt::LeftButton);
    }
    EXPECT_EQ(w->paPosLine->palette().color(QPalette::Window), orange);

    // The test pie covers the left of its ellipse and leaves its thin wedge.
    EXPECT_NE(w->Circuit_Image().pixelColor(5, 50), QColor(Qt::white));
    // The same pixel is checked before and after the click, so its white must come from the pie
    // and not from an empty picture.
    QTest::mouseClick(w->Panel6, Qt::LeftButton);
    EXPECT_EQ(w->Circuit_Image().pixelColor(5, 50), QColor(Qt::white));
    EXPECT_NE(w->Circuit_Image().pixelColor(48, 62), QColor(Qt::white));
}

TEST_F(EcamWindow, SharedEditorsMoveWithTheWay)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    // There is one set of these editors in the window, moved from page to page as the way changes.
    // The row names the expected parent of P5-83 and P5-84, of the area number and of the table.
    // Way 0 comes first and last, so that moving back is covered too.
    struct Case {
        int way;
        QWidget* p583;
        QWidget* area;
        QWidget* table_on;
    } cases[] = {{0, w->tsStep2, w->paTable, w->tsTable},           {1, w->paTable, w->paTable, w->tsTableInProfile1},
                 {2, w->paTable, w->paTable, w->tsTableInCutter},   {4, w->paTable, w->tsCuttingIV, w->tsTableInCutter},
                 {5, w->tsStep2, w->paTable, w->tsCubicSampTBL},    {6, w->paTable, w->paTable, w->tsCutPtrTbl},
                 {0, w->tsStep2, w->paTable, w->tsTable}};
    for (const Case& c : cases) {
        // Choosing the way is enough to move them; the settings page does not need to be open.
        choose_way(w, c.way);
        EXPECT_EQ(w->edP583->parentWidget(), c.p583) << c.way;
        EXPECT_EQ(w->edP584->parentWidget(), c.p583) << c.way;
        EXPECT_EQ(w->edAreaNo->parentWidget(), c.area) << c.way;
        EXPECT_EQ(w->paTable->parentWidget(), c.table_on) << c.way;
        EXPECT_EQ(w->gbLoadFromTable->isHidden(), c.way != 0) << c.way;
    }
}

TEST_F(EcamWindow, EachAxisKeepsItsWayAndTable)
{
    DEV_INF vez;
    vez.Set_Dev_ID(3, 6, 0);
    dev->SetDevInf(vez);
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->tcAxis->isHidden());
    // Axis 1: speed areas of 40 areas; axis 2: a rotary cutter II; axis 3: a cubic curve.
    go_to_way(w, 1);
    // Each axis gets its own way and its own field values, and the row is kept before the tab
    // changes, as the expected result for the return.
    w->edAreaNo->setText("40");
    w->ed_nS->setText("3");
    w->edLead->setText("90000");
    click(w->bbCreateProfileTB);
    const auto axis1 = row_texts(w->sgCAMtable, 2);
    emit w->tcAxis->tabBarClicked(1);
    ASSERT_EQ(w->Current_Axis(), 1);
    go_to_way(w, 3);
    w->edBigL->setText("1500");
    click(w->bbCutterOk);
    const auto axis2 = row_texts(w->sgCAMtable, 2);
    // Way 3 has 8 nodes. Together with the 73 points of the cubic way and the 41 of the speed
    // areas, the three tables differ in length as well.
    ASSERT_EQ(axis2.size(), 8u);
    emit w->tcAxis->tabBarClicked(2);
    go_to_way(w, 5);
    click(w->bbCreateCubic);
    // The shared fields typed on this axis do not leak into the others.
    w->edBigL->setText("1800");
    // The same field objects serve all the axes, so what is typed here has to be stored with axis
    // index 2 only.
    w->edLead->setText("50000");
    const auto axis3 = row_texts(w->sgCAMtable, 2);
    ASSERT_EQ(axis3.size(), 73u);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    ECAM_DS& s = *dev->Get_ECAM_DS();
    // The axes are visited in turn and index 1 a second time, which leaves the cutter's axis on
    // the screen for the check of its length below.
    struct Case {
        int axis, way;
        QWidget* page;
        const std::vector<std::string>* row;
    } cases[] = {{0, 1, w->tsProfile1, &axis1}, {1, 3, w->tsCutting, &axis2}, {2, 5, w->tsCubic, &axis3},
                 {1, 3, w->tsCutting, &axis2}};
    for (const Case& c : cases) {
        emit w->tcAxis->tabBarClicked(c.axis);
        ASSERT_EQ(w->Current_Axis(), c.axis);
        EXPECT_EQ(w->cbCreateTable->currentIndex(), c.way) << c.axis;
        EXPECT_EQ(w->pcSetting->currentWidget(), c.page) << c.axis;
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), *c.row) << c.axis;
        EXPECT_EQ(s.nCreateType[c.axis], c.way);
    }
    EXPECT_EQ(w->edBigL->text(), "1500");
    EXPECT_EQ(s.Cutter[1].dBigL, 1500);
    emit w->tcAxis->tabBarClicked(0);
    EXPECT_EQ(w->edLead->text(), "90000");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), axis1);
    // 40 areas are stored as 41 points.
    EXPECT_EQ(s.SpeedSec[0].nTotN, 41);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
}

// A data set that knows P1-44, P1-45 and P5-85..P5-91 with their ranges.
class EcamRanges : public EcamDownload {
protected:
    // The step-3 fields as a new edit leaves them.
    void tbNewEdit_defaults()
    {
        // Puts the fields back to valid values, so that in the next case only the one field under
        // test can be refused.
        for (QLineEdit* e : {w->edP585, w->edP586, w->edP587, w->edP590}) e->setText("0");
        w->edP591->setText("1");
    }
    void SetUp() override
    {
        EcamDownload::SetUp();
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        // Six groups, 0 to 5, with room for 100 parameters each, which takes in the highest index
        // needed here, 91.
        u->Setup_Group_Size(6, 0);
        for (int g = 0; g < 6; ++g) u->Setup_Group_Capacity(g, 100);
        uint16_t words[16] = {};
        struct Range {
            int g, i;
            int64_t max, min;
        } ranges[] = {{1, 44, 536870911, 1}, {1, 45, 2147483647, 1}, {5, 85, 720, 0}, {5, 86, 100000, -100000},
                      {5, 87, 65535, 0},     {5, 90, 100, 0},        {5, 91, 9, 0}};
        // Each range is written with its maximum first, as in the table above. The item is looked
        // up and asserted before use, because it exists only if the group sizes were set first.
        for (const Range& r : ranges) {
            CParaM_Item* it = u->Get_Para_By_GPID(r.g, r.i);
            ASSERT_NE(it, nullptr);
            it->Set_Config(r.g, r.i, 2, words);
            it->Update_Cofig(r.max, r.min, r.min);
        }
        ds.ModuleList.push_back(u);
        // The device's own data set is remembered, because ds belongs to the fixture. TearDown
        // puts it back before the base fixture destroys the device, so the device no longer refers
        // to ds by then.
        before = dev->Get_ParaM_Worker();
        dev->Set_ParaM_Worker(&ds);
    }
    void TearDown() override
    {
        dev->Set_ParaM_Worker(before);
        EcamDownload::TearDown();
    }
    CParaM_Worker ds;
    CParaM_Worker* before = nullptr;
};

TEST_F(EcamRanges, ParameterDownloadRefusesValuesOutOfTheirRanges)
{
    step_to(3);
    // Each refused value is one step past its limit, for example 721 where 720 is the highest. The
    // last row writes exactly the limit, 9, which shows that the limit itself is allowed.
    struct Case {
        QLineEdit* field;
        const char* text;
        const char* refusal;   // empty: written
    } cases[] = {{w->edP585, "721", "P5-85: 721 is out of the parameter's range!"},
                 {w->edP586, "-100001", "P5-86: -100001 is out of the parameter's range!"},
                 {w->edP587, "65536", "P5-87: 65536 is out of the parameter's range!"},
                 {w->edP590, "101", "P5-90: 101 is out of the parameter's range!"},
                 {w->edP591, "10", "P5-91: 10 is out of the parameter's range!"},
                 {w->edP591, "9", ""}};
    for (const Case& c : cases) {
        tbNewEdit_defaults();
        c.field->setText(c.text);
        serial->clear_log();
        rec.messages.clear();
        click(w->bbDownloadStep2);
        ASSERT_EQ(rec.messages.size(), 1u) << c.text;
        if (*c.refusal) {
            EXPECT_EQ(rec.messages[0], std::string("Download Failed! : \n") + c.refusal);
            EXPECT_TRUE(writes().empty()) << c.text;
        } else {
            // Only the first 12 characters are compared, since a remark about P5-19 can follow
            // them.
            EXPECT_EQ(rec.messages[0].substr(0, 12), "Download OK!") << rec.messages[0];
            EXPECT_EQ(p5(91), 9);
        }
    }
}

TEST_F(EcamRanges, GearWriteRefusesValuesOutOfTheirRanges)
{
    Scripted_Prompt sp;
    sp.expect_dialog("ECAM_FastInput_F", [&](QDialog& d) {
        auto& f = static_cast<TECAM_FastInput_F&>(d);
        // One more than the maximum of 536870911, which is refused; the maximum itself is written
        // afterwards.
        f.edP144->setText("536870912");
        f.edP145->setText("10");
        serial->clear_log();
        click(f.bbWrite);
        EXPECT_EQ(rec.messages.back(), "Wrtie P1-44, P1-45 failed! \nP1-44 is out of the parameter's range!");
        EXPECT_TRUE(writes().empty());
        f.edP144->setText("536870911");
        click(f.bbWrite);
        // P1-44 and P1-45 go out together in one request, so the drive does not hold half of a new
        // gear ratio in between.
        EXPECT_EQ(writes().size(), 1u);
        click(f.BitBtn1);
    });
    TECAM_FastInput_F::Show_Page(dev.get(), TECAM_FastInput_F::PuEdit, "PUU");
    std::lock_guard lk(serial->lock());
    EXPECT_EQ(serial->model().param(3, 1, 44), 536870911);
}

TEST_F(EcamWindow, DenseCurveDrawsTheSamePixelsAsAllItsSamples)
{
    // 60 areas at detail 145: about 150 samples per pixel column.
    TECAM_F* w = manual_table(60);
    ASSERT_NE(w, nullptr);
    std::vector<std::string> pos;
    // A wave with jumps of its own from point to point, so the curve has steep parts in which many
    // samples share a pixel column.
    for (int i = 0; i <= 60; ++i) pos.push_back(std::to_string(int(5000 * std::sin(i * 0.3)) + (i % 7) * 900));
    w->Set_Position_Texts(pos);
    for (QCheckBox* c : {w->ckY1, w->ckY2}) c->setChecked(false);
    w->ed_nDetailY_No->setText("145");
    click(w->bbDraw);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    const CECAMTABLE& t = dev->Get_ECAM_DS()->Tables[0];
    const CURVEINF& c = t.curPos;
    // 60 areas x 145 samples + 1 = 8701, so the condition holds if the detail was taken over.
    ASSERT_GT(c.pValue.size(), 8000u);
    // Every sample through one polyline, as a reference.
    QImage ref(w->Chart_Image().size(), QImage::Format_RGB32);
    ref.fill(Qt::white);
    {
        // The same scales, offsets and cutting to whole pixels as the chart uses, but with no
        // sample left out. The two pictures may differ in nothing but the colour of the line.
        QPolygon all;
        for (size_t k = 0; k < c.pValue.size(); ++k)
            all << QPoint(int(std::trunc(w->nLeft + double(k) * c.dScaleX)),
                          int(std::trunc((c.dMax - c.pValue[k]) * c.dScaleY + w->nTop)));
        QPainter p(&ref);
        p.setPen(QPen(QColor(0, 0, 255), 1, Qt::SolidLine));
        p.drawPolyline(all);
    }
    const QImage& img = w->Chart_Image();
    const QColor y = w->paPosLine->palette().color(QPalette::Window);
    int compared = 0;
    for (int py = w->nTop; py <= w->nBottom; ++py)
        for (int px = w->nLeft; px <= w->nRight; ++px) {
            // The marker lies over the curve, drawn by XOR.
            if (std::abs(px - (c.nIconX + 4)) <= 5 && std::abs(py - (c.nIconY + 4)) <= 5) continue;
            // Each picture is asked only whether the pixel belongs to its curve, so grid and
            // background do not matter.
            const bool drawn = img.pixelColor(px, py) == y;
            const bool want = ref.pixelColor(px, py) == QColor(0, 0, 255);
            EXPECT_EQ(drawn, want) << px << "," << py;
            compared += want;
        }
    // Counts the curve pixels of the reference. An empty reference would agree with an empty
    // chart, and this check rules that out.
    EXPECT_GT(compared, 468);
}

TEST_F(EcamWindow, ReadFromAThreeAxisDriveShowsEachAxisTable)
{
    serial = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 3);
    serial->model().hook = &cmds;
    cmds.pw_state_in_p5_005 = true;
    cmds.array_size_in_p5_010 = true;
    {
        std::lock_guard lk(serial->lock());
        sim::apply_profile(serial->model(), sim::Profile::Vez, 3);
        // Each axis gets a table of 5 areas from address 0, and a P5-84 that tells it apart: 3600,
        // 7200 and 10800.
        for (int a = 0; a < 3; ++a) {
            sim::set_axis_param(serial->model(), 3, a, 5, 81, 0);
            sim::set_axis_param(serial->model(), 3, a, 5, 82, 5);
            sim::set_axis_param(serial->model(), 3, a, 5, 83, 1);
            sim::set_axis_param(serial->model(), 3, a, 5, 84, 3600 * (a + 1));
        }
        // The first axis uses the common array, the others have their own under their index.
        // Different values in each show at once if one axis's table were read for another.
        cmds.data_array = {0, 1, 2, 3, 4, 5};
        cmds.axis_data_arrays[1] = {10, 11, 12, 13, 14, 15};
        cmds.axis_data_arrays[2] = {-20, -21, -22, -23, -24, -25};
    }
    ASSERT_TRUE(serial->start());
    platform::register_port_path(kPort, serial->path());
    DEV_INF vez;
    vez.Set_Dev_ID(3, 6, 0);
    dev->SetDevInf(vez);
    dev->ComInf.nCOMM_Type = 1;
    dev->ComInf.nPort = kPort;
    dev->ComInf.nBaud = 5;
    dev->ComInf.nPtrl = 6;
    dev->ComInf.nStat = 3;
    ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
    dev->SW_ECAM_NODE = true;
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->tcAxis->isHidden());
    // One click reads the three axes and reports once. The first axis is on the screen; the other
    // two wait in the store until their tabs are clicked.
    click(w->tbReadDrv);
    ASSERT_EQ(rec.messages.size(), 1u) << rec.messages.front();
    EXPECT_EQ(rec.messages[0], "Read from Servo Drive OK! Please Reset.");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    // From the last axis back to the first, with all the expected values taken from the drive's
    // arrays above.
    struct Case {
        int axis;
        std::vector<std::string> row;
        const char* p584;
    } cases[] = {{2, {"-20", "-21", "-22", "-23", "-24", "-25"}, "10800"},
                 {1, {"10", "11", "12", "13", "14", "15"}, "7200"},
                 {0, {"0", "1", "2", "3", "4", "5"}, "3600"}};
    for (const Case& c : cases) {
        emit w->tcAxis->tabBarClicked(c.axis);
        ASSERT_EQ(w->Current_Axis(), c.axis);
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), c.row) << c.axis;
        EXPECT_EQ(w->edP584->text(), c.p584) << c.axis;
        EXPECT_EQ(dev->Get_ECAM_DS()->nCreateType[c.axis], 0);
    }
}

// The developer's segment builder (Ctrl+D shows its tab): line segments from the start
// position into the point table; a curve row, a bad field or too many points is refused
// with a message and leaves the table as it was.
TEST_F(EcamWindow, SegmentBuilderBuildsLinesAndRefusesCurves)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    go_to_way(w, 5);
    const int tab = w->pcPoly3Rlt->indexOf(w->tsPolyProp);
    EXPECT_FALSE(w->pcPoly3Rlt->isTabVisible(tab));
    w->ActUnMark->trigger();
    // The tab is hidden in normal use and appears only through this action.
    ASSERT_TRUE(w->pcPoly3Rlt->isTabVisible(tab));
    w->pcPoly3Rlt->setCurrentWidget(w->tsPolyProp);

    // Fills the whole grid: rows beyond the given ones become empty, so nothing of an earlier case
    // stays. The columns are name, target position, number of points and type. setItem() takes
    // over the new item and deletes the old one.
    auto set_rows = [w](const std::vector<std::vector<const char*>>& rows) {
        for (int r = 1; r < w->sgPolyProp->rowCount(); ++r)
            for (int c = 1; c <= 4; ++c) {
                const char* t = size_t(r - 1) < rows.size() ? rows[size_t(r - 1)][size_t(c - 1)] : "";
                w->sgPolyProp->setItem(r, c, new QTableWidgetItem(t));
            }
    };
    w->edInitPos->setText("1000");
    w->edP519->setText("0.010");
    set_rows({{"up", "4000", "3", "1"}, {"down", "1000", "3", "1"}, {"", "9", "9", "2"}});
    click(w->BitBtn7);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    // The third row has no name and is left out, although its type 2 would otherwise be refused.
    // The two others add 3 points each to the start, which makes 6 areas. From 1000 to 4000 in 3
    // points is a step of 1000.
    EXPECT_EQ(w->edAreaNo->text(), "6");
    // The builder sets P5-19 itself, over the 0.010 typed before.
    EXPECT_EQ(w->edP519->text(), "1.000");
    EXPECT_EQ(row_texts(w->sgCAMtable, 2),
              (std::vector<std::string>{"1000", "2000", "3000", "4000", "3000", "2000", "1000"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 1), (std::vector<std::string>{"0", "60", "120", "180", "240", "300", "360"}));
    EXPECT_EQ(row_texts(w->sgCAMtable, 0), numbers(0, 6));
    // The built table draws.
    click(w->bbDraw);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(dev->Get_ECAM_DS()->Tables[0].pPos[3], 4000);

    // The table built above, kept for the comparison in each refused case.
    const std::vector<std::string> kept = row_texts(w->sgCAMtable, 2);
    struct Case {
        std::vector<std::vector<const char*>> rows;
        const char* init;
        const char* shown;
    };
    // Each case has one reason for refusal. In the last one the rows are good by themselves, but
    // 400 + 400 points make 800 areas, more than the 720 allowed. In the first the good segment
    // before the curve is not built either.
    const Case refused[] = {
        {{{"a", "5000", "5", "1"}, {"b", "0", "5", "2"}}, "0", "Segment 2: type 2 (curve) cannot be built here"},
        {{{"a", "5000", "5", "3"}}, "0", "Segment 1: type 3 (curve) cannot be built here"},
        {{{"a", "5000", "5", "4"}}, "0", "Segment 1: Type Input error"},
        {{{"a", "5x", "5", "1"}}, "0", "Segment 1: Target Input error"},
        {{{"a", "5000", "0", "1"}}, "0", "Segment 1: Points Input error"},
        {{{"a", "5000", "5", "1"}}, "abc", "Init Pos: Input error"},
        {{{"a", "5000", "400", "1"}, {"b", "0", "400", "1"}}, "0", "Area size out of range! Must in 5~720."},
    };
    for (const Case& c : refused) {
        rec.messages.clear();
        w->edInitPos->setText(c.init);
        set_rows(c.rows);
        click(w->BitBtn7);
        ASSERT_EQ(rec.messages.size(), 1u) << c.shown;
        EXPECT_NE(rec.messages[0].find(c.shown), std::string::npos) << rec.messages[0];
        EXPECT_EQ(row_texts(w->sgCAMtable, 2), kept) << c.shown;
    }
}

// The smaller parts of the wizard as the user meets them: the step-1 figure of the chosen
// way, the step-3 remark and its width, the matching list's width and hint, and the cubic
// grid's hint panel over the direction columns.
TEST_F(EcamWindow, WizardFiguresRemarkListWidthAndGridHint)
{
    TECAM_F* w = open();
    ASSERT_NE(w, nullptr);
    // The casts give the list one element type. Before a way is chosen no figure is shown.
    for (QWidget* f : {(QWidget*)w->imgSpdFig, (QWidget*)w->imgCutterFig, (QWidget*)w->imgCubic, (QWidget*)w->imgCutPtr})
        EXPECT_FALSE(f->isVisible());
    struct Way {
        int way;
        QLabel* figure;
        bool remark;
    };
    // The cutter ways 2 to 4 share a figure, as do the cubic ways 5 and 7; the manual way has
    // none. The inner loop below checks the other figures as well, so the one of the previous way
    // must have gone.
    const Way ways[] = {{0, nullptr, false}, {1, w->imgSpdFig, true},  {2, w->imgCutterFig, true}, {3, w->imgCutterFig, true},
                        {4, w->imgCutterFig, true}, {5, w->imgCubic, false}, {6, w->imgCutPtr, true},   {7, w->imgCubic, false}};
    for (const Way& c : ways) {
        choose_way(w, c.way);
        for (QLabel* f : {w->imgSpdFig, w->imgCutterFig, w->imgCubic, w->imgCutPtr})
            EXPECT_EQ(f->isVisible(), f == c.figure) << c.way << " " << f->objectName().toStdString();
        click(w->bbNext);
        click(w->bbNext);
        ASSERT_EQ(w->pcSetting->currentWidget(), w->tsStep2);
        EXPECT_EQ(w->stMark->isVisible(), c.remark) << c.way;
    }
    // The remark keeps 18 pixels inside its panel as the window changes size.
    for (int width : {1036, 1300}) {
        w->resize(width, 720);
        // The width is adjusted while the resize is processed, so the events have to run before it
        // is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(w->stMark->width(), w->Panel8->width() - 18) << width;
    }

    // The matching list: wide while open, the panel's width less 15 after, its text as hint.
    go_to_way(w, 1);
    QCoreApplication::processEvents();
    // The list must be narrower than 400 at first, or the widening below would prove nothing.
    ASSERT_LT(w->cbAutoMatchWay->width(), 400);
    w->cbAutoMatchWay->showPopup();
    EXPECT_EQ(w->cbAutoMatchWay->width(), 400);
    w->cbAutoMatchWay->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cbAutoMatchWay->width(), w->cbProfile1->width() - 15);
    w->cbAutoMatchWay->setCurrentIndex(2);
    {
        // The enter event is made by hand and sent to the list, which then takes its current
        // entry's text as its hint.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w->cbAutoMatchWay->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(w->cbAutoMatchWay, &enter);
    }
    EXPECT_EQ(w->cbAutoMatchWay->toolTip(), "Auto Match Lead");

    // The cubic grid: the hint follows the mouse right of the type column and hides left
    // of it and when the mouse leaves the grid.
    go_to_way(w, 5);
    w->pcPoly3Rlt->setCurrentWidget(w->tsCubic_SGA);
    QCoreApplication::processEvents();
    // A table's mouse events arrive at its viewport, so the test's moves and the leave event are
    // sent there.
    QWidget* vp = w->sgM->viewport();
    auto move = [vp](int x, int y) {
        QMouseEvent e(QEvent::MouseMove, QPointF(x, y), vp->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    int edge = 0;
    // The right edge of the type column: the widths of columns 0 to 3, with one pixel of grid line
    // for each.
    for (int c = 0; c <= 3; ++c) edge += w->sgM->columnWidth(c) + 1;
    move(edge + 5, 12);
    ASSERT_TRUE(w->paHint->isVisible());
    // The panel stands 20 pixels right of the mouse and 30 below it: from (edge + 5, 12) to (edge
    // + 25, 42), converted to the coordinates of the panel's parent.
    EXPECT_EQ(w->paHint->pos(), vp->mapTo(w->paHint->parentWidget(), QPoint(edge + 25, 42)));
    move(edge - 5, 12);
    EXPECT_FALSE(w->paHint->isVisible());
    move(edge + 5, 12);
    ASSERT_TRUE(w->paHint->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(vp, &leave);
    EXPECT_FALSE(w->paHint->isVisible());
}

TEST_F(EcamWindow, RedrawsAfterOtherAreasAndDetailMatchAFirstDraw)
{
    // The same window drawn through tables of other sizes and details shows each one as a
    // window that draws it first: nothing of an earlier table stays in either view.
    struct Case {
        int areas, detail;
        bool sections;
        int amplitude, step;  // of the positions; a small span gives fewer grid lines
    } cases[] = {{10, 20, false, 4000, 300}, {12, 20, true, 4000, 300}, {12, 7, false, 4000, 300},
                 {10, 20, false, 4000, 300}, {10, 20, false, 3, 0}, {9, 33, true, 4000, 300}};
    // Sets up and draws one case and returns copies of both pictures, which outlast both the next
    // drawing and the window itself.
    auto draw = [&](TECAM_F* w, const Case& c) {
        w->edAreaNo->setText(QString::number(c.areas));
        click(w->bbCreatTable);
        std::vector<std::string> pos;
        for (int i = 0; i <= c.areas; ++i) pos.push_back(std::to_string(int(c.amplitude * std::sin(i * 0.7)) + c.step * i));
        w->Set_Position_Texts(pos);
        w->cbSecLine->setChecked(c.sections);
        w->ed_nDetailY_No->setText(QString::number(c.detail));
        // The grid's division follows the span of the table drawn before, so the second
        // Draw is the one compared.
        click(w->bbDraw);
        click(w->bbDraw);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        rec.messages.clear();
        return std::pair{w->Chart_Image().copy(), w->Circuit_Image().copy()};
    };
    std::vector<std::pair<QImage, QImage>> first;
    // First pass: a new window for each case gives the expected pictures. Deleting the window
    // makes the next manual_table() open a fresh one.
    for (const Case& c : cases) {
        TECAM_F* w = manual_table(5);
        ASSERT_NE(w, nullptr);
        first.push_back(draw(w, c));
        delete w;
    }
    TECAM_F* w = manual_table(5);
    ASSERT_NE(w, nullptr);
    // Second pass: one window goes through the cases in order, with more and fewer areas, other
    // details and section lines on and off, and must match the fresh window each time.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto [chart, circuit] = draw(w, cases[i]);
        EXPECT_EQ(chart, first[i].first) << i;
        EXPECT_EQ(circuit, first[i].second) << i;
        // The first dotted grid line lies where this table's division puts it.
        const int gy = w->nTop + 220 / w->nGridDiv;
        int grey = 0;
        // Columns at multiples of 39 are left out, since the vertical grid lines run there and are
        // grey at any height. More than 100 remaining grey pixels can only come from a horizontal
        // line.
        for (int x = w->nLeft + 1; x < w->nRight; ++x)
            grey += (x - w->nLeft) % 39 != 0 && chart.pixelColor(x, gy) == QColor(128, 128, 128);
        EXPECT_GT(grey, 100) << i;
    }
    // Cases that should look different really do, so the equalities above could not have been met
    // by pictures that are all the same.
    EXPECT_NE(first[0].second, first[1].second);
    EXPECT_NE(first[3].first, first[4].first);
}
