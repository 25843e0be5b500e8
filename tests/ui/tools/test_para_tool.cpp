// The engineering parameter tool as an engineer uses it: opened from the parameter
// editor's "Open Para Tool" button on a device read from the simulated Vel drive over RTU;
// the command-layer and link buttons against the drive (what reached the drive, what the
// window wrote), the size limits that send nothing, the refusals without a device, the
// batch write and read, and the listings, census and configuration test on the data set.
#include "Editor_Drive_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "app/God_Switches.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Timer.h"
#include "app/App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tools/engtools/TPara_Tool_F.h"
#include "tools/engtools/TPara_Tool_F_Registration.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_para_tool {

namespace {

class ParaTool : public editor_test::Editor_Drive_Fixture {
protected:
    int Port() const override { return 1071; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        if (HasFatalFailure()) return;
        reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
        ASSERT_NE(reg, nullptr);
        Register_Para_Tool_Form(*reg);
        selectedDevice = dev;
    }
    void TearDown() override
    {
        if (TPara_Tool_F* t = Tool()) t->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        selectedDevice = nullptr;
        if (reg) reg->Register(App_Form_Kind::Para_Tool, {});
        bDetailDebug = false;   // the editor's developer key turned it on
        Editor_Drive_Fixture::TearDown();
    }
    TPara_Tool_F* Tool() const
    {
        return reg ? qobject_cast<TPara_Tool_F*>(reg->Window(App_Form_Kind::Para_Tool)) : nullptr;
    }
    // The editor's button, as the user presses it.
    TPara_Tool_F* Open_Tool()
    {
        TParaM_Editor_F* e = Open_And_Read();
        if (!e) return nullptr;
        // The button is on the editor's "Debug" page, which the developer key Alt+D shows
        // once the editor has the keyboard (a click into its group tree).
        EXPECT_TRUE(as_user::click(e->tvGroupList->viewport()));
        EXPECT_TRUE(as_user::press_key(e, Qt::Key_D, Qt::AltModifier));
        Press(e->Button29);
        return Tool();
    }
    // The tool's pages that hold the widget brought to the front by their tabs, outermost
    // first, as a person does before using it.
    static bool Reach(QWidget* w)
    {
        std::vector<std::pair<QTabWidget*, QWidget*>> pages;
        for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
            if (auto* tabs = p->parentWidget() ? qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()) : nullptr;
                tabs && tabs->indexOf(p) >= 0)
                pages.insert(pages.begin(), {tabs, p});
        for (auto [tabs, page] : pages)
            if (tabs->currentWidget() != page && !as_user::choose_tab(tabs->tabBar(), tabs->tabText(tabs->indexOf(page))))
                return false;
        return true;
    }
    static void Type(QLineEdit* field, const QString& text)
    {
        ASSERT_TRUE(Reach(field));
        ASSERT_TRUE(as_user::type_into(field, text));
    }
    static void Press(QWidget* button)
    {
        ASSERT_TRUE(Reach(button));
        ASSERT_TRUE(as_user::click(button));
    }
    void Press(const char* button) { Press(Tool()->findChild<QPushButton*>(button)); }
    // The person turns to the main window (its status bar, beside the tool) and brings the
    // tool back with the editor's button: the tool comes to the front and is activated.
    void Come_Back(TPara_Tool_F* t)
    {
        ASSERT_TRUE(as_user::click(Main_F->statusBar()));
        ASSERT_NE(QApplication::activeWindow(), t);
        Press(Editor()->Button29);
        ASSERT_EQ(Tool(), t);
        ASSERT_TRUE(as_user::wait_until([t] { return QApplication::activeWindow() == t; }));
    }
    static void Tick(QCheckBox* box)
    {
        ASSERT_TRUE(Reach(box));
        ASSERT_TRUE(as_user::tick(box));
    }
    // A cell of the batch grid typed as a person does: clicked, the text's keys, Enter.
    static void Type_Cell(QTableWidget* grid, int row, int col, const QString& text)
    {
        ASSERT_TRUE(Reach(grid));
        ASSERT_TRUE(as_user::click_entry(grid, grid->model()->index(row, col)));
        for (QChar ch : text) ASSERT_TRUE(as_user::press_key(grid, ch.toUpper().unicode()));
        ASSERT_TRUE(as_user::press_key(grid, Qt::Key_Return));
    }
    // Lines shown in the message window since the last call.
    std::vector<std::string> Shown()
    {
        const QString text = Message_F->MemoMSG->toPlainText();
        const QStringList all = text.isEmpty() ? QStringList() : text.split('\n');
        std::vector<std::string> out;
        for (int i = shown_seen; i < all.size(); ++i) out.push_back(all[i].toStdString());
        shown_seen = int(all.size());
        return out;
    }
    // Lines logged in the message pane since the last call, without their time stamps.
    std::vector<std::string> Logged()
    {
        std::vector<std::string> out;
        const std::vector<std::string> pane = rec.pane_lines();
        for (size_t i = logged_seen; i < pane.size(); ++i) {
            const size_t cut = pane[i].find("]:");
            out.push_back(cut == std::string::npos ? pane[i] : pane[i].substr(cut + 2));
        }
        logged_seen = pane.size();
        return out;
    }
    void Forget_Output()
    {
        Shown();
        Logged();
        rec.messages.clear();
        drive.clear_log();
    }
    uint16_t Reg(uint16_t addr)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().reg(3, addr);
    }

    Qt_App_Form_Registry* reg = nullptr;
    int shown_seen = 0;
    size_t logged_seen = 0;
};

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// The editor's button makes one window, owned by the main window and not modal, showing
// the selected device; without a device the status line says so. Closing frees it.
TEST_F(ParaTool, TheEditorButtonOpensOneWindowOnTheSelectedDevice)
{
    TPara_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(t->isModal());
    EXPECT_EQ(t->parentWidget(), static_cast<QWidget*>(Main_F));
    EXPECT_EQ(t->Device(), dev);
    EXPECT_EQ(t->stDevInf->text().toStdString(), dev->Get_Dev_Title_Text());
    // Back in the main window (a click on its status bar, beside the tool), the button again.
    ASSERT_TRUE(as_user::click(Main_F->statusBar()));
    Press(Editor()->Button29);
    EXPECT_EQ(Tool(), t);

    // The box mirrors the status-scan timer and sets it.
    Main_F->Timer_Status_Scan->Set_Enabled(true);
    Come_Back(t);
    EXPECT_TRUE(t->ckbAPP_BG_Mon->isChecked());
    EXPECT_TRUE(as_user::click(t->ckbAPP_BG_Mon));
    EXPECT_FALSE(Main_F->Timer_Status_Scan->Enabled());

    selectedDevice = nullptr;
    Come_Back(t);
    EXPECT_EQ(t->stDevInf->text(), "No device is selected!");
    EXPECT_EQ(t->Device(), nullptr);
    QPointer<TPara_Tool_F> alive(t);
    t->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Tool(), nullptr);
}

// The CMD and COM buttons reach the drive: values written one by one, in blocks, by
// address and by the link's own requests come back from the drive and sit in its registers.
TEST_F(ParaTool, TheCommandAndLinkButtonsWriteAndReadTheDrive)
{
    TPara_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    Forget_Output();

    // Write N with size 3 and five entries writes three values; Read N reads them back.
    Type(t->Edit2, "0");
    Type(t->Edit3, "1");
    Type(t->Edit4, "22");
    Type(t->Edit6, "3");
    Type(t->Edit5, "11, 12 13,14 15");
    Press("Button17");
    std::vector<std::string> shown = Shown();
    EXPECT_TRUE(has(shown, "  final size to write =3"));
    EXPECT_TRUE(has(shown, "CMD_write_para_N() OK")) << (shown.empty() ? "" : shown.back());
    Press("Button3");
    std::vector<std::string> logged = Logged();
    EXPECT_EQ(logged, (std::vector<std::string>{"Val[0]]=11", "Val[1]]=12", "Val[2]]=13", "CMD_read_para() OK"}));

    // Write 1 in hexadecimal, read back one value.
    Type(t->Edit5, "0x20");
    Press("Button4");
    Type(t->Edit6, "1");
    Press("Button3");
    EXPECT_EQ(Logged(), (std::vector<std::string>{"CMD_write_para()OK", "Val[0]]=32", "CMD_read_para() OK"}));

    // By address: the low 16 bits of each entry, read back as signed words.
    Type(t->Edit3, "0x0300");
    Type(t->Edit6, "2");
    Type(t->Edit5, "-2 70000");
    Press("Button21");
    EXPECT_TRUE(has(Shown(), "CMD_write_para_N() OK"));
    EXPECT_EQ(Reg(0x0300), 0xFFFE);
    EXPECT_EQ(Reg(0x0301), uint16_t(70000 & 0xFFFF));
    Press("Button20");
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Val[0]]=-2", "Val[1]]=4464", "CMD_read_para() OK"}));

    // The COM page's requests go to the station it names.
    Type(t->Edit7, "3");
    Type(t->Edit9, "0x0310");
    Type(t->Edit10, "0x22 0x8000 7");
    Type(t->Edit8, "2");
    Press("Button37");
    EXPECT_TRUE(has(Shown(), "  final size to write =2"));
    EXPECT_EQ(Reg(0x0310), 0x22);
    EXPECT_EQ(Reg(0x0311), 0x8000);
    EXPECT_NE(Reg(0x0312), 7);
    Type(t->Edit9, "0x0312");
    Press("Button36");
    EXPECT_TRUE(has(Shown(), "  final size to write =1"));
    EXPECT_EQ(Reg(0x0312), 0x22);
    Type(t->Edit9, "0x0310");
    Type(t->Edit8, "3");
    Press("Button34");
    logged = Logged();
    ASSERT_EQ(logged.size(), 4u);   // the two writes' and the read's result lines, one pair line
    for (int i = 0; i < 3; ++i) EXPECT_EQ(logged[i].rfind("Read_N() rlt=1, cost=", 0), 0u) << logged[i];
    EXPECT_EQ(logged[3], "  [0]=34(0x22), [1]=-32768(0xFFFF8000), ==> -2147483614(0x80000022)");

    // A refused read logs the result 0 and nothing else.
    fault.fail_at(0x03, 0x0310);
    Press("Button34");
    logged = Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Read_N() rlt=0, cost=", 0), 0u) << logged[0];
    fault.clear();

    // The panel: the link is open; the retry count goes to and from the link.
    Press("Button33");
    EXPECT_EQ(Shown(), std::vector<std::string>{"IsOnline=1"});
    Type(t->Edit11, " 4 ");
    Press("Button39");
    EXPECT_EQ(dev->Get_Comm()->Get_Max_Retry(), 4);
    Type(t->Edit11, "");
    Press("Button38");
    EXPECT_EQ(t->Edit11->text(), "4");
    Press("Button30");
    logged = Logged();
    EXPECT_TRUE(has(logged, dev->Get_Comm()->Get_TX_OG_Text()));
    EXPECT_TRUE(has(logged, dev->Get_Comm()->Get_RX_MB_Text()));
}

namespace {

// Refuses the requests of one function code with an exception answer; the rest go on.
struct Refuse_Function : sim::Model_Hook {
    Refuse_Function(uint8_t f, sim::Model_Hook* n) : function(f), next(n) {}
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override
    {
        if (req.size() >= 2 && req[1] == function) {
            ans = sim::Drive_Model::exception_for(req[0], function, 1);
            return true;
        }
        return next && next->answer(m, req, ans);
    }
    uint8_t function;
    sim::Model_Hook* next;
};

bool starts(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

} // namespace

// The identity, the identification object and the raw bytes: each request reaches the
// drive at the device's station and its answer is shown; a refusal is shown as a failure
// with the link's own text.
TEST_F(ParaTool, TheIdentityAndRawButtonsAskTheDrive)
{
    TPara_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    {
        std::lock_guard lk(drive.lock());
        drive.model().id_words[0] = 5;
        drive.model().id_words[1] = 0x0107;
        drive.model().id_words[2] = 0x0234;
        drive.model().id_objects = {{0x00, "VADOZ"}, {0x01, "VEL-7A"}};
    }
    auto only_request = [this](uint8_t function) {
        const std::vector<sim::Logged_Request> reqs = drive.requests();
        EXPECT_EQ(reqs.size(), 1u);
        if (reqs.empty()) return sim::Logged_Request{};
        EXPECT_EQ(reqs[0].function, function);
        return reqs[0];
    };

    Forget_Output();
    Press("Button11");
    EXPECT_EQ(Shown(), std::vector<std::string>{"CMD_Read_DEV_INF OK!:5, 263, 564"});
    sim::Logged_Request r = only_request(0x67);
    EXPECT_EQ(r.station, 3);

    // Read device identification, one object (code 4), object 1.
    Type(t->Edit2, "0");
    Type(t->Edit3, "4");
    Type(t->Edit4, "1");
    Forget_Output();
    Press("Button10");
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(starts(shown[0], "Read_2B0E() =")) << shown[0];
    EXPECT_NE(shown[0].find("VEL-7A"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("VADOZ"), std::string::npos) << shown[0];
    r = only_request(0x2B);
    EXPECT_EQ(r.pdu, (std::vector<uint8_t>{3, 0x2B, 0x0E, 4, 1}));
    // An object the drive lacks is refused: shown as a failure with the link's text.
    Type(t->Edit4, "0x55");
    Forget_Output();
    Press("Button10");
    shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    // What happened in words, the link's number after them.
    EXPECT_EQ(shown[0], "Read_2B0E failed!:" + dev->Get_Comm()->Get_Err_Words());
    EXPECT_TRUE(starts(shown[0], "Read_2B0E failed!:The drive refused the request. (CERR#")) << shown[0];

    // A refused identity request.
    Refuse_Function refuse{0x67, &fault};
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = &refuse;
    }
    Forget_Output();
    Press("Button11");
    shown = Shown();
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = &fault;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "CMD_Read_DEV_INF failed!:" + dev->Get_Comm()->Get_Err_Words());
    EXPECT_TRUE(starts(shown[0], "CMD_Read_DEV_INF failed!:The drive refused the request. (CERR#")) << shown[0];
    EXPECT_FALSE(drive.requests().empty());

    // Raw bytes: each token a hexadecimal byte of which the low 8 bits go out ("103" is
    // 0x03), so the drive reads a plain register read of P0.001 and answers its 9 bytes.
    Type(t->Edit1, "103 03,00 02 00 02 64 29 ");
    Forget_Output();
    Press("Button31");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Send_Raw_Data OK!:", "Recv_Raw_Data OK!: recv=9"}));
    r = only_request(0x03);
    EXPECT_EQ(r.pdu, (std::vector<uint8_t>{3, 3, 0, 2, 0, 2}));
    // A token that is no hexadecimal number is refused in a box before anything is sent.
    Type(t->Edit1, "03 xy");
    Forget_Output();
    Press("Button31");
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(drive.requests().empty());
}

// Sizes and lists beyond the working buffers, and actions without a device or a link, are
// refused in a box before anything is sent.
TEST_F(ParaTool, RefusalsSendNothing)
{
    TPara_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    QStringList list257;
    for (int i = 0; i < 257; ++i) list257 << QString::number(i);
    struct Case {
        const char* button;
        const char* size;   // into "size" (Edit6) and the COM page's size (Edit8)
        bool long_list;
        bool device;
        const char* box;
    };
    const Case cases[] = {
        {"Button3", "257", false, true, "Max size : 256"},
        {"Button17", "257", false, true, "Max size : 256"},
        {"Button17", "3", true, true, "Max size of Input: 256"},
        {"Button21", "3", true, true, "Max size of Input: 256"},
        {"Button20", "257", false, true, "Max size : 256"},
        {"Button13", "101", false, true, "Max size : 100"},
        {"Button34", "257", false, true, "Max size : 256"},
        {"Button36", "1", true, true, "Max size of Input: 256"},
        {"Button37", "3", true, true, "Max size of Input: 256"},
        {"Button3", "2", false, false, "No device is selected!"},
        {"Button34", "2", false, false, "No device is selected!"},
        {"Button4", "1", false, false, "No device is selected!"},
        {"Button11", "1", false, false, "No device is selected!"},
        {"Button10", "1", false, false, "No device is selected!"},
        {"Button31", "1", false, false, "No device is selected!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.size + " " + c.box);
        selectedDevice = c.device ? dev : nullptr;
        Come_Back(t);
        Type(t->Edit6, c.size);
        Type(t->Edit8, c.size);
        Type(t->Edit5, c.long_list ? list257.join(' ') : "5");
        Type(t->Edit10, c.long_list ? list257.join(',') : "5");
        Forget_Output();
        Press(c.button);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], c.box);
        EXPECT_TRUE(drive.requests().empty());
    }
    // Without the link the device is off line; "IsOnline" says 0.
    selectedDevice = dev;
    Come_Back(t);
    Main_F->Disconnect_Device(dev);
    Type(t->Edit6, "1");
    for (const char* b : {"Button3", "Button11", "Button10", "Button31"}) {
        SCOPED_TRACE(b);
        Forget_Output();
        Press(b);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], "It's off-line!");
        EXPECT_TRUE(Shown().empty());
    }
    Press("Button33");
    EXPECT_EQ(Shown(), std::vector<std::string>{"IsOnline=0"});
}

// The batch write takes its values from the list or the grid, which must match the size;
// the batch read fills the grid with the names and the drive's values.
TEST_F(ParaTool, TheBatchButtonsWriteAndReadThroughTheDataSet)
{
    TPara_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    Type(t->Edit2, "0");
    Type(t->Edit3, "1");
    Type(t->Edit4, "22");
    Tick(t->CheckBox3);   // to the drive
    auto* set = t->findChild<QPushButton*>("Button41");
    auto* get = t->findChild<QPushButton*>("Button42");
    struct Case {
        const char* size;
        const char* list;
        const char* line;
    };
    const Case refused[] = {{"0", "1", "Size is <1 !"}, {"3", "1 2", "Size are not equal!!"},
                            {"3", "1 2 3 4", "Size are not equal!!"}, {"1", "x", "'x' is not a valid floating point value"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.line);
        Type(t->Edit6, c.size);
        Type(t->Edit5, c.list);
        Forget_Output();
        Press(set);
        EXPECT_EQ(Logged(), std::vector<std::string>{c.line});
        EXPECT_TRUE(drive.requests().empty());
    }

    Type(t->Edit6, "3");
    Type(t->Edit5, "7, 8, 9");
    Forget_Output();
    Press(set);
    std::vector<std::string> logged = Logged();
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[1], "PARA_Set_Values() OK!") << logged.back();
    EXPECT_FALSE(drive.requests().empty());
    ASSERT_EQ(t->StringGrid1->rowCount(), 4);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(t->StringGrid1->item(r, 0)->text(), QString("Para(1, %1)").arg(21 + r));
        EXPECT_TRUE(t->StringGrid1->item(r, 1)->text().isEmpty());
    }

    // The grid's values, written from the grid, come back in it.
    for (int r = 1; r <= 3; ++r) Type_Cell(t->StringGrid1, r, 1, QString::number(40 + r));
    Tick(t->CheckBox6);
    Press(set);
    t->StringGrid1->setRowCount(1);
    Press(get);
    logged = Logged();
    EXPECT_TRUE(has(logged, "PARA_Get_Values() OK!"));
    ASSERT_EQ(t->StringGrid1->rowCount(), 4);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(t->StringGrid1->item(r, 1)->text(), QString::number(40 + r));
    // The grid must hold exactly the size.
    Type(t->Edit6, "2");
    Forget_Output();
    Press(set);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Size are not equal!!"});
}

// The listings and the census walk the read data set: an unknown axis is refused, the
// census' classes add up to the unit's items, the configuration test changes only a copy.
TEST_F(ParaTool, TheListingsAndTheCensusWalkTheDataSet)
{
    TPara_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    CParaM_MUnit* u = dev->Get_ParaM_Worker()->Get_MUnit_By_StationID(0);
    ASSERT_NE(u, nullptr);

    // No such axis.
    Type(t->Edit2, "99");
    struct Refusal {
        const char* button;
        std::vector<std::string> lines;
    };
    const Refusal refusals[] = {
        {"Button8", {"List All Reserverd Para : ", "No Para is selected!"}},
        {"Button7", {"No Para is selected!"}},
        {"Button40", {"List All List Is_VPM_Para Para : ", "No Para is selected!"}},
        {"Button19", {"List All Reserverd Para : ", "No Para is selected!"}},
        {"Button23", {"List All Reserverd Para : ", "No Para is selected!"}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.button);
        Forget_Output();
        Press(r.button);
        EXPECT_EQ(Shown(), r.lines);
        EXPECT_TRUE(drive.requests().empty());
    }

    // Each listing names exactly the items that pass its test, and sends nothing. P1.022
    // is made a 32-bit unsigned parameter in the set first, so that some listing names it.
    Type(t->Edit2, "0");
    {
        CParaM_Item* p = u->Get_Para_By_GPID(1, 22);
        ASSERT_NE(p, nullptr);
        uint16_t words[16];
        std::copy(p->Get_sConfig(), p->Get_sConfig() + 16, words);
        words[6] = uint16_t((words[6] & 0x1F7F) | 0x2080);
        ASSERT_TRUE(p->Set_Config(1, 22, 2, words));
        ASSERT_TRUE(p->Is_Unsigned());
    }
    struct Listing {
        const char* button;
        std::vector<std::string> head;
        bool (*test)(const CParaM_Item&);
        const char* mark;
    };
    const Listing listings[] = {
        {"Button6", {"List All Reserverd Para : ", "", "List All Read-only Para : "},
         [](const CParaM_Item& i) { return i.Is_Read_Only(); }, " is Read Only! "},
        {"Button8", {"List All Reserverd Para : ", "", "List All UNSIGNED Para : "},
         [](const CParaM_Item& i) { return i.Is_Unsigned(); }, " is UNSIGNED! "},
        {"Button7", {"", "List All HEX Para : "}, [](const CParaM_Item& i) { return i.Is_Hex_Display(); }, " is HEX! "},
        {"Button9", {"List All Reserverd Para : ", "", "List All Is_WRITE_ALL_ENABLE Para : "},
         [](const CParaM_Item& i) { return !i.Is_WRITE_ALL_ENABLE(); }, "not Is_WRITE_ALL_ENABLE! "},
    };
    int items = 0;
    size_t listed = 0;
    for (const Listing& l : listings) {
        SCOPED_TRACE(l.button);
        std::vector<std::string> want = l.head;
        items = 0;
        for (int g = 0; g < u->Get_Total_Group_Num(); ++g)
            for (int j = 0; j < u->Get_Group_Capacity_by_Index(g); ++j)
                if (const CParaM_Item* it = u->Get_Para_By_Index(g, j)) {
                    ++items;
                    if (l.test(*it)) want.push_back(it->Get_Name_Text(true, u->nModuleID) + l.mark);
                }
        listed += want.size() - l.head.size();
        Forget_Output();
        Press(l.button);
        EXPECT_EQ(Shown(), want);
        EXPECT_TRUE(drive.requests().empty());
    }
    EXPECT_GT(listed, 0u);

    // The census: the group sizes first, then the four classes adding up to every item.
    Press("Button19");
    const std::vector<std::string> census = Shown();
    auto res = std::find(census.begin(), census.end(), "===> result==>");
    ASSERT_NE(res, census.end());
    EXPECT_EQ(*(res + 1), "G[0] size=" + std::to_string(u->Get_Group_Capacity_by_Index(0)));
    EXPECT_EQ(census.back(), "  Sum of cnt total num=" + std::to_string(items));
    int marked = 0;
    for (const std::string& l : census)
        if (l.rfind("    ", 0) == 0 && l.find("bit! ") != std::string::npos) ++marked;
    EXPECT_EQ(marked, items);

    EXPECT_TRUE(has(census, "    P1.022 is Unsigned-32bit! "));

    // The configuration test on P1.023: a 32-bit unsigned copy shows 0x90000000 unsigned;
    // the set's own item keeps its configuration.
    CParaM_Item* item = u->Get_Para_By_GPID(1, 23);
    ASSERT_NE(item, nullptr);
    const uint16_t word6 = item->Get_sConfig()[6];
    Type(t->Edit3, "1");
    Type(t->Edit4, "23");
    Press("Button29");
    const std::vector<std::string> cfg = Shown();
    ASSERT_EQ(cfg.size(), 3u);
    EXPECT_EQ(cfg[2].substr(cfg[2].find(':') + 1), "2415919104") << cfg[2];
    EXPECT_EQ(item->Get_sConfig()[6], word6);
}

// "Write Pure Hidden Group" opens the hidden groups and writes them to the drive; when
// the opening is refused it logs that alone and writes nothing more.
TEST_F(ParaTool, TheHiddenGroupWriteOpensTheGroupsFirst)
{
    TPara_Tool_F* t = Open_Tool();
    ASSERT_NE(t, nullptr);
    Type(t->Edit2, "0");
    auto* write = t->findChild<QPushButton*>("Button23");
    auto writes = [this] {
        int n = 0;
        for (const sim::Logged_Request& r : drive.requests())
            if (r.function == 0x06 || r.function == 0x10) ++n;
        return n;
    };

    Forget_Output();
    fault.fail_at(0, 0x0210);   // P2.008, where the access codes go
    Press(write);
    EXPECT_EQ(Shown(), std::vector<std::string>{"List All Reserverd Para : "});
    EXPECT_EQ(Logged(), std::vector<std::string>{"Enable Hidden failed!"});
    EXPECT_LE(writes(), 1);   // the refused opening only
    fault.clear();

    // The set holds hidden items: their writes follow the opening.
    CParaM_MUnit* u = dev->Get_ParaM_Worker()->Get_MUnit_By_StationID(0);
    ASSERT_NE(u, nullptr);
    int hidden = 0;
    for (int g = 0; g < u->Get_Total_Group_Num(); ++g)
        for (int j = 0; j < u->Get_Group_Capacity_by_Index(g); ++j)
            if (const CParaM_Item* it = u->Get_Para_By_Index(g, j); it && it->Get_Name_Text(true, u->nModuleID)[0] == 'H')
                ++hidden;
    Forget_Output();
    Press(write);
    EXPECT_EQ(Logged(), std::vector<std::string>{"Write Hidden OK!"});
    if (hidden > 0) {
        EXPECT_GT(writes(), 1);
    }
    else EXPECT_EQ(writes(), 1);
}

} // namespace test_para_tool
