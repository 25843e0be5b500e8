// The compensation table window on an offscreen display against the simulated drive on a
// pseudo-terminal: reads of both tables, the requests of Write and Keep, the grid's typing
// filter, the chart's pixels and its read-out under the mouse, the CSV export and import
// with their questions, the refusal of a file naming indexes the drive lacks, the errors
// each handler shows, and the window freed on close.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/FwTableManager.h"
#include "param/TCoggingTable_F.h"
#include "platform/AppPaths.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Comp_Tables.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Step_Clock.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/support/As_User.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_cogging_table_window {

using as_user::click;
using testsupport::Scripted_Prompt;

namespace {

constexpr int kPort = 971;

std::string cell(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text().toStdString() : std::string();
}

std::vector<std::vector<std::string>> grid(const TCoggingTable_F& w)
{
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < w.strGridCoggingTable->rowCount(); ++r)
        out.push_back({cell(w.strGridCoggingTable, r, 0), cell(w.strGridCoggingTable, r, 1)});
    return out;
}

bool is_red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// Presses a key as the keyboard does: on the widget that has the focus.
void type(QWidget* window, int key)
{
    ASSERT_TRUE(as_user::press_key(window, key));
}

// Types a value into a cell of the grid as a person does: a click on the cell, the keys of
// the text (the first starts the edit), Enter.
void type_cell(QTableWidget* g, int row, int col, const QString& text)
{
    ASSERT_TRUE(as_user::click_entry(g, g->model()->index(row, col)));
    for (QChar ch : text) ASSERT_TRUE(as_user::press_key(g, ch.unicode()));
    ASSERT_TRUE(as_user::press_key(g, Qt::Key_Return));
    ASSERT_EQ(cell(g, row, col), text.toStdString());
}

void move_mouse(QWidget* w, int x, int y)
{
    const QPointF local(x, y);
    QMouseEvent ev(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

} // namespace

using ui_test::Temp_Program_Folders;

class CoggingTableWindow : public ::testing::Test {
protected:
    template <class F>
    auto with_drive(F f)
    {
        std::lock_guard lk(drive.lock());
        return f(tables);
    }
    void SetUp() override
    {
        drive.model().hook = &tables;
        with_drive([](sim::Sim_Comp_Tables& t) {
            for (size_t i = 0; i < t.cogging.size(); ++i) t.cogging[i] = int32_t(i) * 3 - 100;
            for (size_t i = 0; i < t.dead_time.size(); ++i) t.dead_time[i] = int32_t(i) + 1000;
        });
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        open();
        drive.clear_log();
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    // Opens the window as the main window's menu does, through the device's registry; the
    // modal seam only shows it, so that the test can work it.
    void open()
    {
        struct Modeless : Qt_Modal_Prompt {
            int exec_dialog(QDialog& d) override
            {
                d.show();
                return mr::None;
            }
        } modeless;
        Modal_Prompt* before = set_prompt(&modeless);
        DEVICE_APP::Open_CoggingTable_Form(&dev);
        set_prompt(before);
        w = TCoggingTable_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull());
        w->resize(800, 500);
        QApplication::processEvents();
    }
    // Writes of the table value register and of the keep register seen by the drive.
    std::pair<int, int> writes_and_keeps()
    {
        return with_drive([](sim::Sim_Comp_Tables& t) { return std::pair{t.value_writes, t.keeps}; });
    }
    void import_file(const std::string& bytes)
    {
        const auto file = prog / "in.csv";
        testsupport::write_bytes(file, bytes);
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(file.string()));
        click(w->btnImport);
    }

    Temp_Program_Folders folders;
    const testsupport::Temp_Dir& prog = folders.prog;
    testsupport::Recording_Ui ui;
    testsupport::Step_Clock clock;   // the drive's table pauses are skipped
    sim::Sim_Commands cmds;
    sim::Sim_Comp_Tables tables{cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TCoggingTable_F> w;
};

TEST_F(CoggingTableWindow, ReadsBothTablesWithTheirDefaultEndsAndTheDrivesLastIndex)
{
    EXPECT_EQ(w->windowTitle(), "CoggingTable_F");
    EXPECT_EQ(TCoggingTable_F::Of_Device(&dev), w.data());
    struct Case {
        const char* name;
        QRadioButton* (*item)(TCoggingTable_F&);
        const char* end;      // typed into edEnd, or null for the default
        const char* shown;    // edEnd afterwards
        int entries;
        bool cogging;
    };
    const Case cases[] = {
        {"cogging", [](TCoggingTable_F& f) { return f.rbCogging; }, nullptr, "127", 128, true},
        {"dead time", [](TCoggingTable_F& f) { return f.rbDeadTime; }, nullptr, "32", 33, false},
        {"cogging to 300", [](TCoggingTable_F& f) { return f.rbCogging; }, "300", "255", 256, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(c.item(*w));
        EXPECT_EQ(w->btnWrite->isEnabled(), c.cogging);
        EXPECT_EQ(w->btnKeepTable->isEnabled(), c.cogging);
        EXPECT_EQ(w->btnImport->isEnabled(), c.cogging);
        EXPECT_TRUE(w->btnRead->isEnabled());
        EXPECT_TRUE(w->btnExport->isEnabled());
        if (c.end) {
            ASSERT_TRUE(as_user::type_into(w->edEnd, c.end));
        }
        click(w->btnRead);
        EXPECT_EQ(w->edEnd->text().toStdString(), c.shown);
        const auto g = grid(*w);
        ASSERT_EQ(g.size(), size_t(c.entries + 1));
        EXPECT_EQ(g[0], (std::vector<std::string>{"Index", "Value"}));
        for (int i = 0; i < c.entries; ++i) {
            const int32_t v = c.cogging ? i * 3 - 100 : i + 1000;
            ASSERT_EQ(g[size_t(i + 1)], (std::vector<std::string>{std::to_string(i), std::to_string(v)})) << i;
        }
        EXPECT_EQ(w->m_pCurTable->Get_Table_Size(), c.entries);
    }
    // Switching clears neither table.
    EXPECT_EQ(w->DT_Table()->Get_Table_Size(), 33);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CoggingTableWindow, WriteAndKeepSendTheGridToTheDrive)
{
    // A new window's one empty row fails the check: nothing reaches the drive.
    click(w->btnWrite);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Table Index  value invalid: ", "沒有資料或資料數值有錯"}));
    EXPECT_TRUE(drive.requests().empty());
    ui.messages.clear();

    ASSERT_TRUE(as_user::type_into(w->edEnd, "4"));
    click(w->btnRead);
    type_cell(w->strGridCoggingTable, 2, 1, "77");
    type_cell(w->strGridCoggingTable, 5, 1, "-5");
    drive.clear_log();
    click(w->btnWrite);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"寫入完畢"});
    EXPECT_EQ(with_drive([](sim::Sim_Comp_Tables& t) { return std::vector<int32_t>(t.cogging.begin(), t.cogging.begin() + 6); }),
              (std::vector<int32_t>{-100, 77, -94, -91, -5, -85}));
    EXPECT_EQ(writes_and_keeps(), (std::pair{5, 0}));
    EXPECT_EQ(w->Cog_Table()->Get_Value(1), 77);

    click(w->btnKeepTable);
    EXPECT_EQ(writes_and_keeps(), (std::pair{5, 1}));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"寫入完畢"});   // a keep says nothing

    // A drive failure is shown (the handler keeps it inside the window) and the success
    // text is not.
    ui.messages.clear();
    with_drive([](sim::Sim_Comp_Tables& t) { t.fail_cogging_entry = 2; });
    click(w->btnWrite);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0], "寫入完畢");
    EXPECT_FALSE(ui.messages[0].empty());
}

TEST_F(CoggingTableWindow, TypingInTheGridTakesDigitsMinusAndBackspaceOnly)
{
    QTableWidget* g = w->strGridCoggingTable;
    ASSERT_TRUE(as_user::click_entry(g, g->model()->index(1, 1)));
    QApplication::processEvents();
    type(g, Qt::Key_A);   // no edit starts
    EXPECT_EQ(cell(g, 1, 1), "");
    const auto open_editor = [g] {
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return static_cast<QLineEdit*>(nullptr);
    };
    EXPECT_EQ(open_editor(), nullptr);
    type(g, Qt::Key_Minus);   // starts the edit with the sign
    QLineEdit* editor = open_editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "-");
    for (int key : {Qt::Key_1, Qt::Key_X, Qt::Key_2, Qt::Key_Period, Qt::Key_3, Qt::Key_Space, Qt::Key_Backspace})
        type(editor, key);
    type(editor, Qt::Key_Return);
    EXPECT_EQ(cell(g, 1, 1), "-12");
}

TEST_F(CoggingTableWindow, TheChartIsBlackWithARisingRedCurveAfterAnImport)
{
    const QImage before = w->Image1->grab().toImage();
    ASSERT_GT(before.width(), 100);
    EXPECT_EQ(before.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(before.width() - 5, before.height() - 5), qRgb(0, 0, 0));
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) ASSERT_FALSE(is_red(before.pixel(x, y))) << x << "," << y;

    import_file("0,5\n1,6\n");
    EXPECT_EQ(grid(*w), (std::vector<std::vector<std::string>>{{"Index", "Value"}, {"0", "5"}, {"1", "6"}}));
    EXPECT_EQ(w->Cog_Table()->To_String(), "startIndex=0, endIndex=1, Table is not null.");
    EXPECT_EQ(w->Cog_Table()->Get_Value(0), 5);
    EXPECT_EQ(w->Cog_Table()->Get_Value(1), 6);

    const QImage img = w->Image1->grab().toImage();
    const int l = w->m_nChartLeft, t = w->m_nChartTop, r = w->m_nChartRight, b = w->m_nChartBottom;
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));
    // From (left, bottom) to (left + (right - left) / 2, top), straight and rising.
    const int end = l + (r - l) / 2;
    int last_y = b + 1;
    for (int x = l; x <= end; x += 4) {
        int red_y = -1;
        for (int y = t; y <= b; ++y)
            if (is_red(img.pixel(x, y))) red_y = y;   // the lowest red pixel of the column
        ASSERT_GE(red_y, 0) << "no curve at x " << x;
        const double expected = b - double(b - t) * (x - l) / double(end - l);
        EXPECT_NEAR(red_y, expected, 3.0) << x;
        EXPECT_LT(red_y, last_y) << x;
        last_y = red_y;
    }
    for (int x = end + 2; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y) ASSERT_FALSE(is_red(img.pixel(x, y))) << x << "," << y;
}

TEST_F(CoggingTableWindow, TheReadOutFollowsTheMouseInsideTheChart)
{
    import_file("0,5\n1,6\n");
    const int l = w->m_nChartLeft, t = w->m_nChartTop, r = w->m_nChartRight, b = w->m_nChartBottom;
    struct Case {
        int x, y;
        const char* index;
        const char* value;
    };
    const Case cases[] = {
        {l, t, "0", "5"},
        {r - 1, b, "1", "6"},
        {l + (r - l) / 2 - 1, (t + b) / 2, "0", "5"},
        {r + 1, (t + b) / 2, "0", "5"},   // outside: unchanged
        {r, (t + b) / 2, "0", "5"},      // k = n: nothing
        {l + (r - l) / 2 + 1, b, "1", "6"},
        {l + 5, t - 1, "1", "6"},         // above the chart: unchanged
    };
    for (const Case& c : cases) {
        move_mouse(w->Image1, c.x, c.y);
        EXPECT_EQ(w->edIndex->text().toStdString(), c.index) << c.x << "," << c.y;
        EXPECT_EQ(w->edValue->text().toStdString(), c.value) << c.x << "," << c.y;
    }
    // A table that starts above 0 shows the entries of its own indexes.
    import_file("3,30\n4,40\n5,50\n");
    EXPECT_EQ(w->Cog_Table()->startIndex, 3);
    move_mouse(w->Image1, r - 1, b);
    EXPECT_EQ(w->edIndex->text().toStdString(), "5");
    EXPECT_EQ(w->edValue->text().toStdString(), "50");
    // A table of one entry shows nothing.
    import_file("0,9\n");
    move_mouse(w->Image1, l + 1, t + 1);
    EXPECT_EQ(w->edValue->text().toStdString(), "50");
}

TEST_F(CoggingTableWindow, ImportRefusesIndexesTheDriveLacksAndShowsBrokenFiles)
{
    ASSERT_TRUE(as_user::type_into(w->edEnd, "2"));
    click(w->btnRead);
    const auto before = grid(*w);
    ASSERT_EQ(before.size(), 4u);

    import_file("0,1\n300,2\n");
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Table Index 300 is out of range (0 ~ 255)! The file is not imported."});
    EXPECT_EQ(grid(*w), before);
    EXPECT_EQ(w->Cog_Table()->To_String(), "startIndex=0, endIndex=2, Table is not null.");
    EXPECT_EQ(w->Cog_Table()->Get_Value(2), -94);
    // Nothing to write beyond the drive's registers either.
    drive.clear_log();
    click(w->btnWrite);
    EXPECT_EQ(writes_and_keeps().first, 3);

    // A line with one field: the message, the rows before it, the table as it was.
    ui.messages.clear();
    import_file("0,7\n1\n2,9\n");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(grid(*w), (std::vector<std::vector<std::string>>{{"Index", "Value"}, {"0", "7"}}));
    EXPECT_EQ(w->Cog_Table()->Get_Value(0), -100);

    // A missing file, and an empty one.
    ui.messages.clear();
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString((prog / "none.csv").string()));
        click(w->btnImport);
    }
    EXPECT_EQ(ui.messages, std::vector<std::string>{"The File : \"" + (prog / "none.csv").string() + "\" is not exist"});
    import_file("");
    EXPECT_EQ(grid(*w), (std::vector<std::vector<std::string>>{{"Index", "Value"}}));
    EXPECT_EQ(w->Cog_Table()->To_String(), "startIndex=0, endIndex=0, Table is not null.");
    EXPECT_EQ(w->Cog_Table()->Get_Value(0), 0);

    // The lines in the file's order; the range from the smaller to the larger index.
    import_file("2,7\n1,-2\n0,10\n");
    EXPECT_EQ(grid(*w), (std::vector<std::vector<std::string>>{{"Index", "Value"}, {"2", "7"}, {"1", "-2"}, {"0", "10"}}));
    EXPECT_EQ(w->Cog_Table()->To_String(), "startIndex=0, endIndex=2, Table is not null.");
    EXPECT_EQ(w->Cog_Table()->Get_Value(0), 10);
}

TEST_F(CoggingTableWindow, ExportWritesTheGridAndAsksBeforeReplacing)
{
    import_file("0,10\n1,-2\n2,7\n");
    const auto file = prog / "out.csv";
    {
        Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString((prog / "out").string()));   // the default extension
        click(w->btnExport);
    }
    EXPECT_EQ(testsupport::read_bytes(file), "0,10\n1,-2\n2,7\n");

    type_cell(w->strGridCoggingTable, 1, 1, "11");
    struct Case {
        QMessageBox::StandardButton answer;
        const char* content;
    };
    for (const Case& c : {Case{QMessageBox::No, "0,10\n1,-2\n2,7\n"}, Case{QMessageBox::Yes, "0,11\n1,-2\n2,7\n"}}) {
        Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(file.string()));
        script.expect_message(c.answer);
        click(w->btnExport);
        ASSERT_EQ(script.seen.size(), 2u);
        EXPECT_EQ(script.seen[1].text.toStdString(), "File already Existed ! Overwrite ?");
        EXPECT_EQ(script.seen[1].title.toStdString(), "");
        EXPECT_EQ(testsupport::read_bytes(file), c.content);
    }

    // A value that is no integer (only a file can bring one) stops the export.
    import_file("0,1\n1,12a\n");
    {
        Scripted_Prompt script;   // no dialog
        click(w->btnExport);
    }
    EXPECT_EQ(ui.messages.back(), "Table Index 1 value invalid: 12a");
    // Cancelled: nothing written.
    type_cell(w->strGridCoggingTable, 2, 1, "12");
    {
        Scripted_Prompt script;
        script.expect_save_file("");
        click(w->btnExport);
    }
    EXPECT_EQ(testsupport::read_bytes(file), "0,11\n1,-2\n2,7\n");
}

TEST_F(CoggingTableWindow, ClosingFreesTheWindowAndANewOneStartsEmpty)
{
    click(w->btnRead);
    ASSERT_TRUE(w->Cog_Table()->Has_Table());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(TCoggingTable_F::Of_Device(&dev), nullptr);

    open();
    EXPECT_EQ(TCoggingTable_F::Of_Device(&dev), w.data());
    EXPECT_FALSE(w->Cog_Table()->Has_Table());
    EXPECT_FALSE(w->DT_Table()->Has_Table());
    EXPECT_EQ(grid(*w), (std::vector<std::vector<std::string>>{{"Index", "Value"}, {"", ""}}));
    EXPECT_EQ(w->edEnd->text(), "127");
    EXPECT_TRUE(w->rbCogging->isChecked());

    // Freed without a close (its owner going): the device's entry goes too.
    w->strGridCoggingTable->setFocus();
    delete w.data();
    EXPECT_EQ(TCoggingTable_F::Of_Device(&dev), nullptr);
}

} // namespace test_cogging_table_window
