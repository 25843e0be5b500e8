// The communication tool on an offscreen display, opened from the main window's menu and
// from the developer options window's "COMM Tool" button, against the simulated drive on a
// pseudo-terminal: each raw request kind typed and sent (what reached the drive, the word
// grid, the frame texts), a refused request shown as a failure, requests refused before
// anything is sent, the parameter reads and writes, and the list write both ways.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "device/TMainGod_F.h"
#include "app/TMessage_F.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tools/comtool/TCOM_Tool_F.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

using as_user::click;

namespace {

constexpr int kComToolPort = 976;

class ComTool : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
            drive.model().hook = &cmds;
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kComToolPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(COM_TYPE_HCT));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kComToolPort;
        ASSERT_TRUE(link.InitCom(kComToolPort, 401, 6));
        selectedDevice = &dev;
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        TMain_F::God_Permitted = nullptr;
        if (w) delete w.data();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kComToolPort);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    TCOM_Tool_F* window()
    {
        auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
        return reg ? qobject_cast<TCOM_Tool_F*>(reg->Window(App_Form_Kind::COM_Tool)) : nullptr;
    }
    // Opened as the user does from the main window's "COMM Tool" menu item.
    void open()
    {
        // The menu and its item as the developer options' switches show them (their own tests tick them).
        Main_F->muVUZerod->menuAction()->setVisible(true);
        Main_F->COMMTool1->setVisible(true);
        ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "COMM Tool"));
        w = window();
        ASSERT_FALSE(w.isNull());
        drive.clear_log();
    }
    // The parameter page, as the user picks its tab.
    void parameter_page()
    {
        ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), w->PageControl1->tabText(w->PageControl1->indexOf(w->TabSheet2))));
    }
    void choose(QButtonGroup* g, int id) { click(g->button(id)); }
    std::string cell(int r, int c)
    {
        auto* it = w->strData->item(r, c);
        return it ? it->text().toStdString() : "";
    }
    std::string memo() { return w->Memo1->toPlainText().toStdString(); }
    uint16_t reg(uint16_t addr)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().reg(1, addr);
    }
    void set_reg(uint16_t addr, uint16_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_reg(1, addr, v);
    }
    // Station, function and data of every request the drive took (the log is emptied).
    std::vector<std::vector<uint8_t>> requests() { return rtu_requests(drive); }
    static std::vector<std::vector<uint8_t>> rtu_requests(sim::Sim_Drive& d)
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : d.requests()) out.push_back(r.pdu);
        d.clear_log();
        return out;
    }
    testsupport::Recording_Ui rec;
    testsupport::Scripted_Prompt prompt;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    Device dev;
    QPointer<TCOM_Tool_F> w;
};

TEST_F(ComTool, OpensOnceFromTheMenuAndFromTheDeveloperOptions)
{
    open();
    EXPECT_EQ(w->windowTitle(), "COM_Tool_F");
    EXPECT_TRUE(Main_F->isAncestorOf(w));
    EXPECT_EQ(w->Edit8->text(), "1");   // the station of the selected device's link
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "COMM Tool"));
    EXPECT_EQ(window(), w.data());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(window(), nullptr);

    // The developer options window's "COMM Tool", on its unlocked software page: the window
    // opens from the main window's hidden Ctrl+Alt+H and is left with Cancel.
    ASSERT_NE(MainGod_F, nullptr);
    TMain_F::God_Permitted = [] { return true; };
    const auto options = [this](std::function<void(TMainGod_F&)> act) {
        prompt.expect_dialog("MainGod_F", [act](QDialog& d) {
            auto& g = static_cast<TMainGod_F&>(d);
            act(g);
            click(g.BitBtn1);
        });
        ASSERT_TRUE(as_user::press_key(Main_F, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier));
    };
    dev.Set_Station(3);
    options([this](TMainGod_F& g) {
        ASSERT_TRUE(as_user::type_into(g.edPWLock, "4719"));
        click(g.Button2);
        ASSERT_TRUE(as_user::choose_tab(g.PageControl1->tabBar(), "SW"));
        click(g.Button9);
        w = window();
    });
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(Main_F->isAncestorOf(w));
    EXPECT_EQ(w->Edit8->text(), "3");
    dev.Set_Station(1);
    EXPECT_EQ(w->Edit8->text(), "3");
    click(w->Label13);   // a click on the station's label takes the selected device's station again
    EXPECT_EQ(w->Edit8->text(), "1");
    options([](TMainGod_F& g) {
        ASSERT_TRUE(as_user::choose_tab(g.PageControl1->tabBar(), "SW"));
        click(g.Button9);
    });
    EXPECT_EQ(window(), w.data());
}

TEST_F(ComTool, EachRequestKindReachesTheDriveAndShowsItsWords)
{
    open();
    // The initial texts: two words at 0x0300; words shown signed with the sign-extended hex.
    set_reg(0x0300, 0x8000);
    set_reg(0x0301, 0xFFFF);
    click(w->Button1);
    EXPECT_EQ(requests(), (std::vector<std::vector<uint8_t>>{{1, 0x03, 0x03, 0x00, 0x00, 0x02}}));
    EXPECT_EQ(w->strData->columnCount(), 3);
    EXPECT_EQ(cell(0, 1), "0");
    EXPECT_EQ(cell(0, 2), "1");
    EXPECT_EQ(cell(1, 1), "-32768[0xFFFF8000]");
    EXPECT_EQ(cell(1, 2), "-1[0xFFFFFFFF]");
    EXPECT_TRUE(w->edTx->text().startsWith("OG Tx[")) << w->edTx->text().toStdString();
    EXPECT_TRUE(w->edRx->text().startsWith("OG Rx[")) << w->edRx->text().toStdString();
    EXPECT_TRUE(w->edTx->text().contains("03 03 00 00 02")) << w->edTx->text().toStdString();

    struct Case {
        int kind;
        const char *addr, *count, *list;
        std::vector<uint8_t> pdu;            // what the drive must get
        std::vector<std::string> cells;      // row 1 from column 1
    };
    const std::vector<Case> cases = {
        {TCOM_Tool_F::Write_1_06, " 0x0310 ", "1", "0x1234, 9", {1, 0x06, 0x03, 0x10, 0x12, 0x34}, {"4660[0x1234]"}},
        // Blanks separate items too; data words keep their low 16 bits.
        {TCOM_Tool_F::Write_N_10, "800", "3", "1, 2 0x1FFFF", {1, 0x10, 0x03, 0x20, 0x00, 0x03, 0x06, 0, 1, 0, 2, 0xFF, 0xFF},
         {"1[0x1]", "2[0x2]", "-1[0xFFFFFFFF]"}},
        {TCOM_Tool_F::Read_N_03, "0x0320", "3", "", {1, 0x03, 0x03, 0x20, 0x00, 0x03}, {"1[0x1]", "2[0x2]", "-1[0xFFFFFFFF]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addr);
        choose(w->ragModbusCode, c.kind);
        as_user::type_into(w->edAddr, c.addr);
        as_user::type_into(w->edDataNo, c.count);
        as_user::type_into(w->Edit7, c.list);
        click(w->Button1);
        EXPECT_EQ(requests(), std::vector<std::vector<uint8_t>>{c.pdu});
        ASSERT_EQ(w->strData->columnCount(), int(c.cells.size()) + 1);
        for (size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(cell(1, int(i) + 1), c.cells[i]);
    }
    EXPECT_EQ(reg(0x0310), 0x1234);
    EXPECT_EQ(reg(0x0322), 0xFFFF);

    // The drive's own F-E block read, from its diagnosis space.
    {
        std::lock_guard lk(drive.lock());
        drive.model().ecat[1].set_item(0x0004, 0x00020007);
    }
    choose(w->ragModbusCode, TCOM_Tool_F::Read_FE);
    as_user::type_into(w->edAddr, "4");
    as_user::type_into(w->edDataNo, "2");
    click(w->Button1);
    const auto fe = requests();
    ASSERT_EQ(fe.size(), 1u);
    EXPECT_EQ(fe[0][1], 0xFE);
    EXPECT_EQ(cell(1, 1), "7[0x7]");
    EXPECT_EQ(cell(1, 2), "2[0x2]");

    choose(w->ragModbusCode, TCOM_Tool_F::Read_2B);
    EXPECT_EQ(w->Label1->text(), "DevID");
    EXPECT_EQ(w->Label2->text(), "ObjID");
    choose(w->ragModbusCode, TCOM_Tool_F::Read_N_03);
    EXPECT_EQ(w->Label1->text(), "Addr");
    EXPECT_EQ(w->Label2->text(), "Data NO");
}

TEST_F(ComTool, TheIdentificationReadShowsItsAnswerOnAModbusLink)
{
    // The streaming link has no identification read: the request fails without a frame.
    open();
    choose(w->ragModbusCode, TCOM_Tool_F::Read_2B);
    click(w->Button1);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(cell(1, 1), "Error");

    // The same device on a Modbus RTU link to a drive that answers it.
    sim::Sim_Drive rtu{sim::Mode::RTU, 1};
    {
        std::lock_guard lk(rtu.lock());
        rtu.model().id_objects = {{0x01, "PRODUCT-X"}};
    }
    ASSERT_TRUE(rtu.start());
    platform::register_port_path(kComToolPort + 1, rtu.path());
    dev.FreeComm();
    ASSERT_TRUE(dev.CreateComm(COM_TYPE_MODBUS));
    dev.Get_Comm()->ComInf.nPort = kComToolPort + 1;
    ASSERT_TRUE(dev.Get_Comm()->InitCom(kComToolPort + 1, 401, 6));
    // The identification read: address and count give code and object, the answer goes to
    // the memo, and the grid shows the data list.
    choose(w->ragModbusCode, TCOM_Tool_F::Read_2B);
    as_user::type_into(w->edAddr, "0x104");   // low byte: code 4 (one object)
    as_user::type_into(w->edDataNo, "1");
    as_user::type_into(w->Edit7, "5");
    click(w->Button1);
    const auto id = rtu_requests(rtu);
    ASSERT_EQ(id.size(), 1u) << memo();
    EXPECT_EQ(id[0], (std::vector<uint8_t>{1, 0x2B, 0x0E, 0x04, 0x01})) << memo();
    EXPECT_NE(memo().find("DevID=260, ObjID=1:"), std::string::npos) << memo();
    EXPECT_NE(memo().find("PRODUCT-X"), std::string::npos) << memo();
    EXPECT_EQ(cell(1, 1), "5[0x5]");
    dev.FreeComm();
    rtu.stop();
    platform::unregister_port_path(kComToolPort + 1);
}

TEST_F(ComTool, FailuresAreShownAndRefusedRequestsSendNothing)
{
    open();
    // The drive refuses: "Error" in the grid, the link's error text in the memo, frames shown.
    drive.inject({sim::Fault::Exception, 10, 0, 2});
    click(w->Button1);
    EXPECT_FALSE(requests().empty());
    EXPECT_EQ(cell(1, 1), "Error");
    EXPECT_EQ(cell(1, 2), "");
    // In words first, the link's number after them.
    EXPECT_NE(memo().find("The drive refused the request. (CERR#"), std::string::npos) << memo();
    EXPECT_EQ(memo().find("\nCERR#"), std::string::npos) << memo();
    EXPECT_TRUE(w->edRx->text().startsWith("OG Rx[")) << w->edRx->text().toStdString();
    drive.clear_faults();

    // Refused before any request: each shows its reason and sends nothing.
    struct Case {
        const char* count;
        std::string list;
        std::function<void()> arrange;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"133", "1", [] {}, "Max size : 132"},
        {"2", std::string(132, ','), [] {}, "Max size : 132"},   // 133 items
        {"2", "1, x", [] {}, "'x' is not a valid integer value"},
        {"2", "1", [this] { dev.Get_Comm()->CloseCom(); }, "It's off-line!"},
        {"2", "1", [] { selectedDevice = nullptr; }, "No device is selected!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        c.arrange();
        as_user::type_into(w->edDataNo, c.count);
        as_user::type_into(w->Edit7, QString::fromStdString(c.list));
        as_user::type_into(w->edTx, "kept");
        rec.messages.clear();
        click(w->Button1);
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.shown});
        EXPECT_NE(memo().find(c.shown), std::string::npos);
        EXPECT_EQ(w->edTx->text(), "kept");
    }
    // The parameter actions refuse the same way.
    parameter_page();
    rec.messages.clear();
    for (QPushButton* b : {w->Button3, w->Button4, w->Button13}) click(b);
    EXPECT_EQ(rec.messages, std::vector<std::string>(3, "No device is selected!"));
    EXPECT_TRUE(requests().empty());
}

TEST_F(ComTool, ParametersAreReadAndWrittenOneAndByList)
{
    open();
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, 1, 22, -2);
    }
    parameter_page();
    const auto shown = [] { return Message_F->MemoMSG->toPlainText().toStdString(); };
    click(w->Button3);
    EXPECT_NE(shown().find("Axis=0, P1-22=-2(0xFFFFFFFE)"), std::string::npos) << shown();
    EXPECT_TRUE(w->edTx->text().startsWith("OG Tx["));
    as_user::type_into(w->Edit1, "0x41");
    click(w->Button4);
    EXPECT_NE(shown().find("Axis=0, P1-22=65(0x41) write ok"), std::string::npos) << shown();
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, 1, 22), 65);
    }

    // The initial list holds six items (the last one empty), not four.
    rec.messages.clear();
    drive.clear_log();
    click(w->Button13);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"The size and the value list's size are NOT the same!"});
    EXPECT_TRUE(requests().empty());

    // "COM: Write_N": two words a value, low word first, always at 0x0300.
    as_user::type_into(w->Edit5, "1, 2");
    as_user::type_into(w->Edit6, "2");
    choose(w->rgpWriteN_Opt, 1);
    click(w->Button13);
    EXPECT_EQ(requests(), (std::vector<std::vector<uint8_t>>{{1, 0x10, 0x03, 0x00, 0x00, 0x04, 0x08, 0, 1, 0, 0, 0, 2, 0, 0}}));
    EXPECT_NE(memo().find("0=1\n1=2\nWrite_N ok!"), std::string::npos) << memo();

    // "Device:Write_N_Para": consecutive parameters from the typed one.
    as_user::type_into(w->Edit5, "7 0x10000 -3");
    as_user::type_into(w->Edit6, "3");
    as_user::type_into(w->Edit4, "30");
    choose(w->rgpWriteN_Opt, 0);
    click(w->Button13);
    EXPECT_NE(memo().find("CMD_write_para_N ok!"), std::string::npos) << memo();
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, 1, 30), 7);
        EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, 1, 31), 0x10000);
        EXPECT_EQ(sim::axis_param(drive.model(), 1, 0, 1, 32), -3);
    }
    // A refused list write says so in the memo.
    drive.inject({sim::Fault::Exception, 10, 0, 2});
    click(w->Button13);
    drive.clear_faults();
    EXPECT_NE(memo().find("Write CMD_write_para_N() error"), std::string::npos) << memo();
    click(w->Button2);
    EXPECT_EQ(memo(), "");
}

} // namespace
