// The EEPROM tool as an engineer uses it: opened from the developer window's box, a Vel
// device of the project on the simulated drive over RTU in its EEPROM mode; what reached
// the drive, what both views show, the failures that end a read, the read on its thread
// behind the wait window (also when the tool is closed meanwhile), and the CSV export.
#include "tests/ui/support/As_User.h"
#include "Editor_Drive_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "app/TMSG_F.h"
#include "device/TMainGod_F.h"
#include "app/Vcl_String_Grid.h"
#include "app/App_Form_Registry.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "device/Project.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tools/engtools/TEEPROM_Tool_F.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <thread>

using testsupport::Scripted_Prompt;

namespace eeprom_tool_test {

constexpr int kPort = 1122;
// The Vel family's EEPROM block on the simulated drive (the drive refuses addresses
// outside it): its first address, 64 of them.
const int32_t kFirst = sim::profile_info(sim::Profile::Vel).eeprom_first;

// The independent reader of the image and the export (tests/tools/eeprom_reader.py).
testsupport::Run_Result eeprom_peer(const std::vector<std::string>& args)
{
    std::vector<std::string> cmd = {"/usr/bin/python3",
                                    std::string(VADOZ_SOURCE_DIR) + "/tests/tools/eeprom_reader.py"};
    cmd.insert(cmd.end(), args.begin(), args.end());
    return testsupport::run_program(cmd);
}

// 16-bit words packed two to a value, the low half first, as the drive's EEPROM holds
// them: packed by Python's struct module.
std::vector<int32_t> pack(const std::vector<uint16_t>& words)
{
    std::vector<std::string> args = {"pack"};
    for (uint16_t w : words) args.push_back(std::to_string(w));
    const auto r = eeprom_peer(args);
    EXPECT_EQ(r.exit_code, 0) << r.describe << r.err;
    std::istringstream in(r.out);
    std::vector<int32_t> v;
    for (long long x; in >> x;) v.push_back(int32_t(x));
    EXPECT_EQ(v.size(), (words.size() + 1) / 2);
    return v;
}

// The export saved through "Save as csv" and read back by the independent reader: its
// summary line.
std::string saved_and_checked(TEEPROM_Tool_F* t, const std::filesystem::path& file)
{
    {
        Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(file.string()));
        EXPECT_TRUE(as_user::click(t->Button2));
    }
    const auto r = eeprom_peer({"check", file.string()});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return r.out.substr(0, r.out.find('\n'));
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class EepromTool : public editor_test::Editor_Drive_Fixture {
protected:
    int Port() const override { return kPort; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(MainGod_F, nullptr);
        selectedDevice = dev;
        // The data set read, as the private parameters need it.
        ASSERT_NE(Open_And_Read(), nullptr);
        // MAGIC, VER_HEADER 2, TYPES 3, CRC_HEADER 0xABCD, ID 5, VER_DATA 6, DATA_NUM 4,
        // DATA 100..103, CRC_DATA 0xBEEF, then erased words up to 64 values.
        std::vector<uint16_t> words = {0x4C47, 2, 3, 0xABCD, 5, 6, 4, 100, 101, 102, 103, 0xBEEF};
        words.resize(128, 0xFFFF);
        with([&](sim::Sim_Commands& c) {
            ASSERT_EQ(c.eeprom_first, kFirst);
            ASSERT_EQ(c.eeprom_size, 64);
            c.set_eeprom_image(pack(words));
        });
    }
    void TearDown() override
    {
        if (TEEPROM_Tool_F* t = Tool()) t->close();
        settle();
        selectedDevice = nullptr;
        Editor_Drive_Fixture::TearDown();
    }
    template <class F>
    void with(F f)
    {
        std::lock_guard lk(drive.lock());
        f(cmds);
    }
    TEEPROM_Tool_F* Tool() const
    {
        auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
        return reg ? qobject_cast<TEEPROM_Tool_F*>(reg->Window(App_Form_Kind::EEPROM_Tool)) : nullptr;
    }
    // The developer window's "Enable EEPROM Tool Viewer", as the user clicks it.
    TEEPROM_Tool_F* Open_Tool()
    {
        // The developer window opens from the main window's hidden Ctrl+Alt+H and is left
        // with Cancel once the box has opened the tool.
        TMain_F::God_Permitted = [] { return true; };
        Main_F->show();
        {
            Scripted_Prompt p;
            p.expect_dialog("MainGod_F", [](QDialog& d) {
                auto& g = static_cast<TMainGod_F&>(d);
                EXPECT_TRUE(as_user::click(g.CheckBox4));
                EXPECT_TRUE(as_user::click(g.BitBtn1));
            });
            EXPECT_TRUE(as_user::press_key(Main_F, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier));
        }
        TMain_F::God_Permitted = nullptr;
        settle();
        return Tool();
    }
    // Waits, bounded as a safety net only, with the event loop running.
    template <class F>
    static bool until(F f)
    {
        for (int i = 0; i < 3000; ++i) {
            if (f()) return true;
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return f();
    }
    // Read, as the user clicks it: the wait window stays while the read runs on its
    // thread (none when the read is refused before the drive); the message boxes the
    // read brings answered; their texts.
    std::vector<QString> Read(TEEPROM_Tool_F* t, int boxes, bool waits = true)
    {
        Scripted_Prompt p;
        if (waits)
            p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(until([&] { return !d.isVisible(); })); });
        for (int i = 0; i < boxes; ++i) p.expect_message(QMessageBox::Ok);
        EXPECT_TRUE(as_user::click(t->Button1));
        std::vector<QString> texts;
        for (const auto& s : p.seen)
            if (s.kind == "message") texts.push_back(s.text);
        return texts;
    }
    static std::vector<QString> Row(Vcl_String_Grid* g, int r)
    {
        std::vector<QString> out;
        for (int c = 0; c < g->ColCount(); ++c) out.push_back(g->Cells(c, r));
        return out;
    }

};

// The box makes one window owned by the main window; Read opens the EEPROM with the two
// codes between the private switch, reads every address of the model once, and shows the
// values and the image; the page turns to "Formated Values".
TEST_F(EepromTool, ReadShowsTheValuesAndTheDecodedImage)
{
    TEEPROM_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parentWidget(), static_cast<QWidget*>(Main_F));
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(Open_Tool(), t);
    ASSERT_EQ(t->ComboBox1->count(), 1);
    EXPECT_EQ(t->ComboBox1->itemText(0).toStdString(), dev->Get_Dev_Title_Text());
    t->PageControl1->setCurrentWidget(t->TabSheet1);
    with([](sim::Sim_Commands& c) { c.cmd_writes.clear(); });

    EXPECT_TRUE(Read(t, 0).empty());
    EXPECT_EQ(t->Chosen_Device(), dev);
    EXPECT_EQ(t->stDeviceName->text().toStdString(), dev->Get_Dev_Title_Text());
    EXPECT_FALSE(t->lbReaing->isVisible());
    EXPECT_EQ(t->PageControl1->currentWidget(), t->TabSheet2);
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    const Eeprom_Reg_Codes e = DEVICE_CMD_Settings::Eeprom_Codes();
    with([&](sim::Sim_Commands& s) {
        // The two codes in order, between the private switch when the drive has one.
        const auto at = std::find(s.cmd_writes.begin(), s.cmd_writes.end(), int32_t(e.Access_1));
        ASSERT_NE(at, s.cmd_writes.end());
        ASSERT_NE(at + 1, s.cmd_writes.end());
        EXPECT_EQ(*(at + 1), e.Access_2);
        if (at != s.cmd_writes.begin()) {
            EXPECT_EQ(s.cmd_writes.front(), c.Private_On);
            EXPECT_EQ(s.cmd_writes.back(), c.Private_Off);
        }
        EXPECT_EQ(s.eeprom_reads, 64);
    });

    Vcl_String_Grid* g1 = t->StringGrid1;
    ASSERT_EQ(g1->RowCount(), 66);
    EXPECT_EQ(Row(g1, 0), (std::vector<QString>{"", "ADDR", "DEC", "HEX"}));
    EXPECT_EQ(Row(g1, 1), (std::vector<QString>{"0", "8056(0x1F78)", "150599", "0x00024C47"}));
    EXPECT_EQ(Row(g1, 6), (std::vector<QString>{"5", "8061(0x1F7D)", "-1091633049", "0xBEEF0067"}));
    EXPECT_EQ(Row(g1, 64), (std::vector<QString>{"63", "8119(0x1FB7)", "-1", "0xFFFFFFFF"}));
    EXPECT_EQ(Row(g1, 65), (std::vector<QString>{"", "", "", ""}));

    Vcl_String_Grid* g2 = t->StringGrid2;
    ASSERT_EQ(g2->RowCount(), 13);   // DATA_NUM 4 + 9
    const std::vector<std::vector<QString>> want = {
        {"Name", "Value", "Data Index", "", ""},
        {"MAGIC", "19527", "0", "", ""},       {"VER_HEADER", "2", "0", "", ""},
        {"TYPES", "3", "1", "", ""},           {"CRC_HEADER", "43981", "1", "", ""},
        {"ID", "5", "2", "", ""},              {"VER_DATA", "6", "2", "", ""},
        {"DATA_NUM", "4", "3", "", ""},        {"DATA[0]", "100", "3", "", ""},
        {"DATA[1]", "101", "4", "", ""},       {"DATA[2]", "102", "4", "", ""},
        {"DATA[3]", "103", "5", "", ""},       {"CRC_DATA", "48879", "5", "", ""}};
    for (int r = 0; r < 13; ++r) EXPECT_EQ(Row(g2, r), want[size_t(r)]) << r;

    QPointer<TEEPROM_Tool_F> alive(t);
    t->close();
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Tool(), nullptr);
}

// A read that fails on the way shows why, leaves both views empty and hides the private
// parameters again when the drive was reached; without a device or link nothing is sent.
TEST_F(EepromTool, FailedReadsShowWhyAndLeaveEmptyViews)
{
    TEEPROM_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString text;
        bool reaches_drive;
        bool waits;   // the read reaches its thread
    };
    const std::vector<Case> cases = {
        {"refused address", [&] { with([](sim::Sim_Commands& s) { s.eeprom_refused = {kFirst + 4}; }); },
         "Reading EEPROM addr=8060 failed!!", true, true},
        {"no EEPROM on the model", [&] { dev->FW_VBUS_SIZE = 0; },
         QString::fromStdString(dev->DevInf.Get_Series_Type_Text()) + " don't support reading EEPROM! ", true, false},
        {"off-line", [&] { dev->Get_Comm()->CloseCom(); }, "The selected device is NOT on-line!", false, false},
        {"no device", [&] {
             selectedDevice = nullptr;
             currentProject->ClearDevices();
             dev = nullptr;
             // The person brings the tool back as it opened: its activation lists the
             // project's devices, none now.
             ASSERT_TRUE(as_user::click(Main_F->statusBar()));
             ASSERT_EQ(Open_Tool(), t);
             EXPECT_EQ(t->ComboBox1->count(), 0);
         }, "pNowDevice is NULL!", false, false},
    };
    for (const Case& k : cases) {
        if (k.reaches_drive) {
            // A good read first, so that the failure is seen to empty the views.
            with([](sim::Sim_Commands& s) { s.eeprom_refused.clear(); });
            ASSERT_TRUE(Read(t, 0).empty()) << k.what;
            ASSERT_EQ(t->Image().size(), 64u) << k.what;
        }
        k.arrange();
        with([](sim::Sim_Commands& s) { s.cmd_writes.clear(); });
        drive.clear_log();
        EXPECT_EQ(Read(t, 1, k.waits), std::vector<QString>{k.text}) << k.what;
        EXPECT_TRUE(t->Image().empty()) << k.what;
        EXPECT_EQ(t->StringGrid1->RowCount(), 2) << k.what;
        EXPECT_EQ(t->StringGrid2->RowCount(), 2) << k.what;
        EXPECT_EQ(t->StringGrid2->Cells(0, 1), "") << k.what;
        EXPECT_FALSE(t->lbReaing->isVisible()) << k.what;
        with([&](sim::Sim_Commands& s) {
            // The private parameters, when they were opened, are hidden again.
            if (k.reaches_drive && !s.cmd_writes.empty() && s.cmd_writes.front() == c.Private_On) {
                EXPECT_EQ(s.cmd_writes.back(), c.Private_Off) << k.what;
            }
        });
        if (!k.waits) {
            EXPECT_TRUE(drive.requests().empty()) << k.what;
        }
    }
}

// An image without the magic word brings the erased-data box once and lists four raw
// values only; a data count past the values read marks the missing words "---".
TEST_F(EepromTool, ErasedImageAndDataCountPastTheValues)
{
    TEEPROM_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    with([](sim::Sim_Commands& s) { s.eeprom[kFirst] = 0x00021234; });
    EXPECT_EQ(Read(t, 1), std::vector<QString>{"The EEPROM data may have been erased!"});
    EXPECT_EQ(t->Image().size(), 64u);
    EXPECT_EQ(t->StringGrid1->RowCount(), 6);
    EXPECT_EQ(t->StringGrid1->Cells(0, 4), "3");
    EXPECT_EQ(t->StringGrid2->RowCount(), 2);
    EXPECT_EQ(t->StringGrid2->Cells(0, 1), "");
    testsupport::Temp_Dir dir;
    EXPECT_EQ(saved_and_checked(t, dir / "erased.csv"), "erased values=4 fields=0 first=" + std::to_string(kFirst));

    // DATA_NUM 130: words 7..127 are inside the 64 values, DATA[121] on are not.
    std::vector<uint16_t> words = {0x4C47, 2, 3, 4, 5, 6, 130};
    for (uint16_t i = 0; words.size() < 128; ++i) words.push_back(i);
    with([&](sim::Sim_Commands& s) { s.set_eeprom_image(kFirst, pack(words)); });
    EXPECT_TRUE(Read(t, 0).empty());
    Vcl_String_Grid* g2 = t->StringGrid2;
    ASSERT_EQ(g2->RowCount(), 139);
    EXPECT_EQ(Row(g2, 8 + 120), (std::vector<QString>{"DATA[120]", "120", "63", "", ""}));
    EXPECT_EQ(Row(g2, 8 + 121), (std::vector<QString>{"DATA[121]", "---", "64", "", ""}));
    EXPECT_EQ(Row(g2, 8 + 130), (std::vector<QString>{"CRC_DATA", "---", "68", "", ""}));
    // The reader decodes the exported raw values itself and finds the same fields.
    EXPECT_EQ(saved_and_checked(t, dir / "past.csv"), "valid values=64 fields=138 first=" + std::to_string(kFirst));
}

// The read runs on its own thread behind the wait window: while the drive holds the
// twentieth address, the window's event loop runs (a timer fires), the wait window and
// "reading......" show, Read is disabled and nothing is in the views yet; the progress
// reaches 100 % and the result is shown once the wait window has closed.
TEST_F(EepromTool, ReadRunsOnItsThreadBehindTheWaitWindow)
{
    TEEPROM_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    struct Flags {
        std::atomic<bool> held{false}, release{false}, released_by_ui{false};
    };
    const auto flags = std::make_shared<Flags>();   // outlives the test should it stop early
    drive.set_on_taken([this, flags] {
        {
            std::lock_guard lk(drive.lock());
            if (cmds.eeprom_reads != 20 || flags->held) return;
        }
        flags->held = true;
        for (int i = 0; i < 600 && !flags->release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        flags->released_by_ui = flags->release.load();
    });
    bool timer_fired = false, reading_shown = false, read_disabled = false, views_empty = false;
    int reads_while_held = 0;
    {
        Scripted_Prompt p;
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            ASSERT_TRUE(until([&] { return flags->held.load(); }));
            QTimer::singleShot(0, [&] { timer_fired = true; });
            until([&] { return timer_fired; });
            reading_shown = d.isVisible() && t->lbReaing->isVisible() && t->Is_Reading();
            read_disabled = !t->Button1->isEnabled();
            views_empty = t->Image().empty() && t->StringGrid1->RowCount() == 2;
            with([&](sim::Sim_Commands& s) { reads_while_held = s.eeprom_reads; });
            flags->release = true;
            ASSERT_TRUE(until([&] { return !d.isVisible(); }));
        });
        EXPECT_TRUE(as_user::click(t->Button1));
    }
    drive.set_on_taken(nullptr);
    EXPECT_TRUE(flags->released_by_ui) << "the drive was held until the window's own loop let it go";
    EXPECT_TRUE(timer_fired);
    EXPECT_TRUE(reading_shown);
    EXPECT_TRUE(read_disabled);
    EXPECT_TRUE(views_empty);
    EXPECT_EQ(reads_while_held, 20);
    EXPECT_FALSE(t->Is_Reading());
    EXPECT_TRUE(t->Button1->isEnabled());
    EXPECT_FALSE(t->lbReaing->isVisible());
    ASSERT_NE(MSG_F, nullptr);
    EXPECT_EQ(MSG_F->ProgressBar1->value(), 100);
    EXPECT_EQ(t->Image().size(), 64u);
    EXPECT_EQ(t->StringGrid2->RowCount(), 13);
    with([](sim::Sim_Commands& s) { EXPECT_EQ(s.eeprom_reads, 64); });
}

// Closing the tool while its read runs: the read stops before its next address, hides the
// private parameters again, the wait window closes, and the tool is freed; nothing of the
// read arrives afterwards, and a new tool reads the whole image again.
TEST_F(EepromTool, ClosingDuringAReadStopsItAndFreesTheTool)
{
    TEEPROM_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    struct Flags {
        std::atomic<bool> held{false}, closing{false};
    };
    const auto flags = std::make_shared<Flags>();
    // The drive holds the tenth address until the tool's close has begun.
    drive.set_on_taken([this, flags] {
        {
            std::lock_guard lk(drive.lock());
            if (cmds.eeprom_reads != 10 || flags->held) return;
        }
        flags->held = true;
        for (int i = 0; i < 600 && !flags->closing; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    struct Close_Spy : QObject {
        std::shared_ptr<Flags> f;
        explicit Close_Spy(std::shared_ptr<Flags> flags) : f(std::move(flags)) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close) f->closing = true;
            return false;
        }
    };
    Close_Spy spy(flags);
    t->installEventFilter(&spy);
    with([](sim::Sim_Commands& s) { s.cmd_writes.clear(); });
    QPointer<TEEPROM_Tool_F> alive(t);
    {
        Scripted_Prompt p;
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            ASSERT_TRUE(until([&] { return flags->held.load(); }));
            t->close();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(as_user::click(t->Button1));
    }
    drive.set_on_taken(nullptr);
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Tool(), nullptr);
    with([&](sim::Sim_Commands& s) {
        EXPECT_GE(s.eeprom_reads, 10);
        EXPECT_LT(s.eeprom_reads, 64) << "the read went on after the close";
        ASSERT_FALSE(s.cmd_writes.empty());
        if (s.cmd_writes.front() == c.Private_On) {
            EXPECT_EQ(s.cmd_writes.back(), c.Private_Off);
        }
        s.eeprom_reads = 0;
    });
    drive.clear_log();
    settle();
    EXPECT_TRUE(drive.requests().empty()) << "nothing is sent once the tool is gone";

    TEEPROM_Tool_F* again = Open_Tool();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Read(again, 0).empty());
    EXPECT_EQ(again->Image().size(), 64u);
}

// The export: ".csv" appended unless the name holds it, both sections with every row of
// each grid, each cell followed by a comma, lines ended by CR LF.
TEST_F(EepromTool, ExportWritesBothGridsAsCsv)
{
    TEEPROM_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(Read(t, 0).empty());
    testsupport::Temp_Dir dir;
    const std::vector<std::pair<std::string, std::string>> names = {
        {"image", "image.csv"}, {"image.csv.bak", "image.csv.bak"}, {"IMAGE.CSV", "IMAGE.CSV.csv"}};
    for (const auto& [typed, written] : names) {
        {
            Scripted_Prompt p;
            p.expect_save_file(QString::fromStdString((dir / typed).string()));
            EXPECT_TRUE(as_user::click(t->Button2));
        }
        std::ifstream in(dir / written, std::ios::binary);
        ASSERT_TRUE(in) << written;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        size_t at = 0;
        for (size_t cr; (cr = text.find("\r\n", at)) != std::string::npos; at = cr + 2) lines.push_back(text.substr(at, cr - at));
        EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
        ASSERT_EQ(lines.size(), 1u + 66u + 1u + 13u) << written;
        EXPECT_EQ(lines[0], "[Original Values]");
        EXPECT_EQ(lines[1], ",ADDR,DEC,HEX,");
        EXPECT_EQ(lines[2], "0,8056(0x1F78),150599,0x00024C47,");
        EXPECT_EQ(lines[66], ",,,,");
        EXPECT_EQ(lines[67], "[Formated Values]");
        EXPECT_EQ(lines[68], "Name,Value,Data Index,,,");
        EXPECT_EQ(lines[80], "CRC_DATA,48879,5,,,");
        for (size_t i = 68; i < lines.size(); ++i) EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 5) << i;
        const auto r = eeprom_peer({"check", (dir / written).string()});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(r.out, "valid values=64 fields=12 first=" + std::to_string(kFirst) + "\n") << written;
    }
}

} // namespace eeprom_tool_test
