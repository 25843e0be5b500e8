// The motor barcode window as the user opens it from the device's "Encoder Burn" node,
// against the simulated drive's encoder window on a pseudo-terminal: the read with its
// hexadecimal cells, text, model name and message-pane line; the copy; writes to each
// encoder kind with the words landing on the drive; the refusal of a barcode too long
// for the encoder before any encoder command; the byte editor ("Method2") with a byte of
// the 8-bit code page above 0x7F and its collection up to the first empty cell; the axis
// tabs of the three-axis drive; and the monitor read of a drive that is not of the second
// generation. The core texts and collection rules are checked beside them as tables.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Motor_Tool_Support.h"

#include "Communication/BASE_COMM.h"
#include "app/God_Switches.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Device.h"
#include "main/MyTreeNode.h"
#include "device/Project.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder_Window.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Code_Page_Scope.h"
#include "device/CMotorBarcodeTranslator_V45.h"
#include "tools/motor/Motor_Barcode_RW_Rules.h"
#include "tools/motor/TMotorBarCodeRW_F.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_motor_barcode_window {

using namespace std::string_literals;

using testsupport::Scripted_Prompt;
using motor_test::find_key;
using motor_test::read_text;
using motor_test::settle;
using Kind = sim::Sim_Encoder_Window::Kind;

namespace {

constexpr int kPort = 943;

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

QStringList cells(const TMotorBarCodeRW_F* w)
{
    QStringList out;
    for (QLabel* c : w->stCells) out << c->text();
    return out;
}

} // namespace

// ---------------- the window's core texts ----------------
TEST(MotorBarcodeRules, CellsPaneLineAndByteSize)
{
    EXPECT_EQ(barcode_rw::Cell_Text(0), "0");
    EXPECT_EQ(barcode_rw::Cell_Text(0x0A), "A");
    EXPECT_EQ(barcode_rw::Cell_Text(0xE4), "E4");
    const uint8_t b[] = {'A', 0, 0xC1};
    EXPECT_EQ(barcode_rw::Pane_Line(b, 3), "41,0,C1,");
    EXPECT_EQ(barcode_rw::Barcode_Text(b, 3), "A");
    const std::pair<int32_t, std::string> sizes[] = {{-1, "7/0"}, {0, "7/18"}, {1, "7/20"}, {2, "7/22"}, {9, "7/0"}};
    for (const auto& [company, text] : sizes) EXPECT_EQ(barcode_rw::Byte_Size_Text(7, company), text) << company;
    EXPECT_TRUE(barcode_rw::Shows_Axis_Tabs(0x30006));
    EXPECT_FALSE(barcode_rw::Shows_Axis_Tabs(0x30004));
}

TEST(MotorBarcodeRules, WriteIntervalAndByteEditorCollection)
{
    struct Interval {
        bool ticked;
        std::string typed;
        bool ok;
        int ms;
        std::string error;
    };
    const Interval intervals[] = {
        {false, "abc", true, 1, ""}, {true, " 50 ", true, 50, ""}, {true, "0x10", true, 16, ""},
        {true, "5 ms", false, 0, "'5 ms' is not a valid integer value"}, {true, "", false, 0, "'' is not a valid integer value"},
    };
    for (const Interval& c : intervals) {
        int ms = -7;
        std::string error;
        EXPECT_EQ(barcode_rw::Write_Interval(c.ticked, c.typed, ms, error), c.ok) << c.typed;
        if (c.ok) EXPECT_EQ(ms, c.ms) << c.typed;
        else EXPECT_EQ(error, c.error);
    }

    struct Collect {
        std::vector<std::string> cells;
        bool ok;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const Collect collects[] = {
        {{"41", " e4 ", "0"}, true, {0x41, 0xE4, 0x00}, ""},
        {{"41", "42", "", "ZZ", "43"}, true, {0x41, 0x42}, ""},   // the first empty cell ends them
        {{"1FF", "7"}, true, {0xFF, 0x07}, ""},                   // low 8 bits
        {{"  "}, true, {}, ""},
        {{"41", "G1", "42"}, false, {}, "'0xG1' is not a valid integer value"},
        {{"-1"}, false, {}, "'0x-1' is not a valid integer value"},
        {{"123456789"}, false, {}, "'0x123456789' is not a valid integer value"},
    };
    for (const Collect& c : collects) {
        std::vector<uint8_t> got{9, 9};
        std::string error;
        EXPECT_EQ(barcode_rw::Collect_M2_Bytes(c.cells, got, error), c.ok) << c.cells[0];
        EXPECT_EQ(got, c.bytes) << c.cells[0];
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(barcode_rw::M2_Pane_Line({'A', 'B'}), "New size=2, BarCode=AB");
    EXPECT_EQ(barcode_rw::M2_Pane_Line({}), "New size=0, BarCode=");   // an empty first cell
    EXPECT_EQ(barcode_rw::Write_Ok_Text(2), "Write BarCode OK!  ");
    EXPECT_EQ(barcode_rw::Write_Ok_Text(3), "Write BarCode OK!  Please reboot the Device!! (驅動器請重新上電)");
}

// ---------------- the window on the simulated drive ----------------
class MotorBarcodeWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->resize(1200, 900);
        Main_F->show();
        win.next = &cmds;
        bGod_Burn = true;
    }
    void TearDown() override
    {
        bGod_Burn = false;
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
        // The clicks on the tree leave the hand-over of window activations armed.
        treeChangeDone = false;
    }
    // The drive of the family on line as the user connects it, with the burn node shown.
    Device* On_Line(sim::Profile p, const std::function<void()>& monitor = {})
    {
        drive.model().hook = &win;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, p, 3);
            if (monitor) monitor();
        }
        if (!drive.start()) return nullptr;
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kPort), drive.path());
        auto* dev = new Device;
        const auto& info = sim::profile_info(p);
        DEV_INF inf;
        inf.Set_Dev_ID(int16_t(info.id_words[0]), int16_t(info.id_words[1]), int16_t(info.id_words[2]));
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Drive");
        dev->ComInf.nCOMM_Type = 1;
        dev->ComInf.nPort = kPort;
        dev->ComInf.nStat = 255;
        dev->ComInf.nBaud = 3;
        dev->ComInf.nPtrl = 6;
        currentProject->DevVector.push_back(dev);
        selectedDevice = dev;
        Main_F->UpdateToolBarStatus();   // as a change of the selected device does
        Main_F->show();
        if (!as_user::wait_until([] { return Main_F->isVisible(); }) || !as_user::click(Main_F->imgOnOff))
            return nullptr;
        if (!dev->Get_Comm() || !dev->Get_Comm()->Is_Open()) return nullptr;
        dev->FW_MOTOR_BARCODE_RULE_TYPE = 3;
        dev->SW_TOOL_ENCODER_BURNER = true;
        ProjectTree_F->ReconstructTreeView();
        settle();
        std::lock_guard lk(drive.lock());
        win.commands.clear();   // the connect's own brand and barcode reads
        return dev;
    }
    // The "Encoder Burn" node, as the user clicks it.
    TMotorBarCodeRW_F* Open_From_Node(Device* dev)
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        MyTreeNode* node = find_key(tree->topLevelItem(0), "encoderBurnNode");
        if (!node) return nullptr;
        QStringList path;
        for (QTreeWidgetItem* i = node; i; i = i->parent()) path.prepend(i->text(0));
        bool clicked = false;
        if (path.size() == 3) clicked = as_user::tree_node(tree, path[0], path[1], path[2]);
        else if (path.size() == 4) clicked = as_user::tree_node(tree, path[0], path[1], path[2], path[3]);
        else ADD_FAILURE() << "the node lies " << path.size() << " deep";
        if (!clicked) return nullptr;
        settle();
        return TMotorBarCodeRW_F::Of_Device(dev);
    }
    std::vector<int32_t> commands()
    {
        std::lock_guard lk(drive.lock());
        return win.commands;
    }
    std::vector<uint8_t> on_drive(int axis, int words)
    {
        std::lock_guard lk(drive.lock());
        return win.barcode(3, axis, words);
    }
    void type_barcode(TMotorBarCodeRW_F* w, const QString& text)
    {
        bool ascii = true;
        for (QChar ch : text) ascii = ascii && ch.unicode() < 0x80;
        if (ascii) {
            EXPECT_TRUE(as_user::type_into(w->edBarCode, text));
            return;
        }
        // The test library types no character beyond ASCII: it is put into the field a
        // person can reach, then a key ends the typing.
        EXPECT_TRUE(as_user::can_use(w->edBarCode));
        w->edBarCode->setText(text);   // the test library types no character beyond ASCII
        QTest::keyClick(w->edBarCode, Qt::Key_End);
    }

    sim::Sim_Commands cmds;
    sim::Sim_Encoder_Window win;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
};

TEST_F(MotorBarcodeWindow, TheNodeOpensOneWindowThatReadsAndCopiesTheBarcode)
{
    const std::string code = "ECMA-C20807RS";
    win.set_barcode(3, 0, Kind::Tav, bytes_of(code));
    Device* dev = On_Line(sim::Profile::Tav);
    ASSERT_NE(dev, nullptr);
    TMotorBarCodeRW_F* w = Open_From_Node(dev);
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), Main_F->MdiArea);
    // Its activation read the brand.
    EXPECT_EQ(w->stMotorType->text(), "ENC_NORVIK_TAV");
    EXPECT_EQ(commands(), std::vector<int32_t>{0x99});
    EXPECT_FALSE(w->tcAxis->isVisible());
    EXPECT_EQ(w->stRead->text(), "Press 'Read'");
    EXPECT_EQ(cells(w), QStringList(22, "--"));
    EXPECT_EQ(w->edBarCode->maxLength(), 22);
    EXPECT_FALSE(w->palEdit_M2->isVisible());
    const QColor first = w->stMotorType->palette().color(QPalette::WindowText);

    Scripted_Prompt p;   // no box on the way
    as_user::click(w->bbRead);
    EXPECT_EQ(w->stInf->text(), "Read BarCode OK!");
    EXPECT_EQ(w->stRead->text().toStdString(), code);
    QStringList want;
    std::string line;
    for (size_t k = 0; k < 22; ++k) {
        const uint8_t b = k < code.size() ? uint8_t(code[k]) : 0;
        want << QString::number(b, 16).toUpper();
        line += want.back().toStdString() + ",";
    }
    EXPECT_EQ(cells(w), want);   // zero bytes show "0"
    EXPECT_TRUE(Main_F->meErrMsg->toPlainText().contains(QString::fromStdString(line)));
    CMotorBarcodeTranslator_V45 t;
    std::string model;
    t.Translate(code.c_str(), int(code.size()), model);
    EXPECT_EQ(w->edModelName->text().toStdString(), model);
    EXPECT_FALSE(model.empty());
    EXPECT_EQ(w->lbByteSize->text(), "0/18");
    // Each company shown takes the other colour.
    EXPECT_NE(w->stMotorType->palette().color(QPalette::WindowText), first);

    as_user::click(w->bbCopy);
    EXPECT_EQ(w->edBarCode->text().toStdString(), code);
    EXPECT_EQ(w->lbByteSize->text(), "13/18");
    ASSERT_EQ(w->M2_Hex.size(), 22u);
    EXPECT_EQ(w->M2_Hex[0]->text(), "45");
    EXPECT_EQ(w->M2_Char[0]->text(), "E");
    EXPECT_EQ(w->M2_Hex[13]->text(), "");
    EXPECT_EQ(w->M2_Number[21]->text(), "22");

    // The node brings the same window forward.
    EXPECT_EQ(Open_From_Node(dev), w);
    w->close();
    settle();
    EXPECT_EQ(TMotorBarCodeRW_F::Of_Device(dev), nullptr);
}

struct Write_Case {
    const char* name;
    sim::Profile profile;
    Kind kind;
    int words;
    const char* company;
    const char* size;
};

class MotorBarcodeWrite : public MotorBarcodeWindow, public ::testing::WithParamInterface<Write_Case> {};

TEST_P(MotorBarcodeWrite, TheTypedBarcodeLandsOnTheEncoder)
{
    const Write_Case& c = GetParam();
    win.set_barcode(3, 0, c.kind, std::vector<uint8_t>(24, 0x55));
    // a Vel-type encoder where the company is a monitor item
    Device* dev = On_Line(c.profile, [this] { cmds.station_monitor[3][-164] = 0; });
    ASSERT_NE(dev, nullptr);
    TMotorBarCodeRW_F* w = Open_From_Node(dev);
    ASSERT_NE(w, nullptr);
    Scripted_Prompt p;
    const std::string typed = "AB\xC3\xA4Z";   // UTF-8 is the 8-bit code page here: 5 bytes
    type_barcode(w, QString::fromStdString(typed));
    EXPECT_EQ(w->lbByteSize->text(), c.size);
    as_user::click(w->bbWrite);
    EXPECT_EQ(w->stMotorType->text(), c.company);
    EXPECT_EQ(w->stInf->text().toStdString(), barcode_rw::Write_Ok_Text(3));
    std::vector<uint8_t> want(size_t(2 * c.words), 0);
    std::copy(typed.begin(), typed.end(), want.begin());
    EXPECT_EQ(on_drive(0, c.words), want);
    EXPECT_EQ(w->edTimeInterval->text(), "1");   // the box not ticked: 1 ms between words
    EXPECT_EQ(w->cbSCMD->isVisible(), c.kind != Kind::Nikon);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MotorBarcodeWrite,
    ::testing::Values(Write_Case{"Tav", sim::Profile::Tav, Kind::Tav, 9, "ENC_NORVIK_TAV", "4/18"},
                      Write_Case{"Nikon", sim::Profile::Tav, Kind::Nikon, 11, "ENC_NIKON", "4/22"},
                      // the company by monitor item -164 on a drive not of the second generation
                      Write_Case{"Vel", sim::Profile::Vel, Kind::Vel, 10, "ENC_NORVIK_VEL", "4/20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MotorBarcodeWindow, TooLongBarcodeIsRefusedBeforeAnyEncoderWrite)
{
    win.set_barcode(3, 0, Kind::Tav, bytes_of("OLD"));
    Device* dev = On_Line(sim::Profile::Tav);
    ASSERT_NE(dev, nullptr);
    TMotorBarCodeRW_F* w = Open_From_Node(dev);
    ASSERT_NE(w, nullptr);
    Scripted_Prompt p;
    QString box;
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    type_barcode(w, "ABCDEFGHIJKLMNOPQRS");   // 19 characters for an 18-byte encoder
    EXPECT_EQ(w->lbByteSize->text(), "19/18");
    as_user::click(w->bbWrite);
    EXPECT_EQ(box, "Write Err : Exceed max size");
    EXPECT_EQ(w->stInf->text(), "Write BarCode failed! \nExceed max size");
    EXPECT_EQ(w->stRead->text(), "- - -");
    EXPECT_EQ(commands(), (std::vector<int32_t>{0x99, 0x99}));   // the company reads only
    EXPECT_EQ(on_drive(0, 2), bytes_of("OLD\0"s));

    // A refused word read: the box, and the window stays usable.
    {
        std::lock_guard lk(drive.lock());
        win.refused = {10};
    }
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    as_user::click(w->bbRead);
    EXPECT_EQ(box, "Read Err : Read Motor Barcode failed!");
    EXPECT_EQ(w->stInf->text(), "Read BarCode failed! \nRead Motor Barcode failed!");
    EXPECT_EQ(w->stRead->text(), "- - -");
}

TEST_F(MotorBarcodeWindow, ByteEditorWritesCodePageBytesUpToTheFirstEmptyCell)
{
    testsupport::Code_Page_Scope cp("CP1252");
    win.set_barcode(3, 0, Kind::Tav, std::vector<uint8_t>(20, 0x55));
    Device* dev = On_Line(sim::Profile::Tav);
    ASSERT_NE(dev, nullptr);
    TMotorBarCodeRW_F* w = Open_From_Node(dev);
    ASSERT_NE(w, nullptr);
    as_user::click(w->CheckBox1);
    EXPECT_TRUE(w->palEdit_M2->isVisible());
    type_barcode(w, QString::fromUtf8("Bär"));
    as_user::click(w->bbCopyToM2);
    ASSERT_EQ(w->M2_Hex.size(), 22u);
    EXPECT_EQ(w->M2_Hex[1]->text(), "E4");
    EXPECT_EQ(w->M2_Char[1]->text(), QString::fromUtf8("ä"));
    EXPECT_TRUE(w->M2_Char[1]->isReadOnly());
    EXPECT_EQ(w->M2_Hex[1]->geometry(), QRect(18, 39, 18, 20));
    Scripted_Prompt p;
    as_user::click(w->bbWrite_M2);
    EXPECT_EQ(w->stInf->text().toStdString(), barcode_rw::Write_Ok_Text(3));
    EXPECT_EQ(on_drive(0, 2), (std::vector<uint8_t>{'B', 0xE4, 'r', 0}));
    EXPECT_TRUE(Main_F->meErrMsg->toPlainText().contains(QString::fromUtf8("New size=3, BarCode=Bär")));

    // Column 3 emptied: two bytes, whatever the later columns hold.
    ASSERT_TRUE(as_user::type_into(w->M2_Hex[2], ""));
    ASSERT_TRUE(as_user::type_into(w->M2_Hex[3], "7A"));
    as_user::click(w->bbWrite_M2);
    EXPECT_EQ(on_drive(0, 2), (std::vector<uint8_t>{'B', 0xE4, 0, 0}));

    // No number in a cell: the conversion's message, and nothing reaches the encoder.
    const size_t before = commands().size();
    ASSERT_TRUE(as_user::type_into(w->M2_Hex[1], "Q"));
    QString box;
    p.expect_dialog("Dlg_Msg_Detail_F", read_text(box));
    as_user::click(w->bbWrite_M2);
    EXPECT_EQ(box, "'0xQ' is not a valid integer value");
    EXPECT_EQ(commands().size(), before);
}

TEST_F(MotorBarcodeWindow, ThreeAxisDriveChoosesTheAxisAndTheTabClearsTheDisplay)
{
    win.set_barcode(3, 0, Kind::Tav, bytes_of("AXIS-X"));
    win.set_barcode(3, 1, Kind::Tav, bytes_of("AXIS-Y"));
    Device* dev = On_Line(sim::Profile::Vez);
    ASSERT_NE(dev, nullptr);
    TMotorBarCodeRW_F* w = Open_From_Node(dev);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->tcAxis->isVisible());
    ASSERT_EQ(w->tcAxis->count(), 3);
    EXPECT_EQ(w->tcAxis->tabText(1), "      [Y]      ");
    Scripted_Prompt p;
    as_user::click(w->bbRead);
    EXPECT_EQ(w->stRead->text(), "AXIS-X");
    as_user::click(w->bbCopy);
    const QString company = w->stMotorType->text();
    ASSERT_TRUE(as_user::choose_tab(w->tcAxis, w->tcAxis->tabText(1)));
    EXPECT_EQ(w->stRead->text(), "");
    EXPECT_EQ(cells(w), QStringList(22, "--"));
    EXPECT_EQ(w->edBarCode->text(), "");
    EXPECT_EQ(w->stMotorType->text(), company);   // not read again
    as_user::click(w->bbRead);
    EXPECT_EQ(w->stRead->text(), "AXIS-Y");
}

TEST_F(MotorBarcodeWindow, DriveNotOfTheSecondGenerationReadsTheMonitorItems)
{
    const std::string code24 = "ECMA-C20807RSXYZ01234567";
    Device* dev = On_Line(sim::Profile::Vel, [&] {
        cmds.station_monitor[3][-164] = 2;
        sim::set_barcode_monitor(cmds, 3, bytes_of(code24));
    });
    ASSERT_NE(dev, nullptr);
    TMotorBarCodeRW_F* w = Open_From_Node(dev);
    ASSERT_NE(w, nullptr);
    Scripted_Prompt p;
    as_user::click(w->bbRead);
    EXPECT_EQ(w->stRead->text().toStdString(), code24);   // the whole text
    EXPECT_EQ(w->stCells[21]->text(), QString::number(uint8_t(code24[21]), 16).toUpper());
    EXPECT_EQ(w->stMotorType->text(), "ENC_NORVIK_TAV");
    EXPECT_TRUE(commands().empty());   // no encoder window on this drive
}

} // namespace test_motor_barcode_window
