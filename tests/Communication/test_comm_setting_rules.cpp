// The link settings frame's rules without a window: the pages a model offers, the port
// list and its fallback, port texts, IP checks and the record the pages fill.
#include "device/Comm_Setting_Rules.h"
#include "Communication/SerialPortInfo.h"
#include "Communication/Comm_Settings.h"
#include "platform/Error.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "platform/SerialPort.h"
#include "platform/IniFile.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <atomic>
#include <functional>

namespace {

std::string error_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::app_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Comm_Pages, EachConnectorEntryShowsItsPage)
{
    // Vel: the drive's USB port, then serial Modbus; the USB page stays chosen.
    Comm_Pages_Plan vel = Comm_Plan_Pages({4, 3});
    EXPECT_TRUE(vel.usb.shown);
    EXPECT_EQ(vel.usb.caption, "CN4: USB");
    EXPECT_EQ(vel.usb.tag, 4);
    EXPECT_TRUE(vel.modbus.shown);
    EXPECT_EQ(vel.modbus.caption, "CN3: Modbus");
    EXPECT_EQ(vel.modbus.tag, 3);
    EXPECT_FALSE(vel.tcp.shown);
    EXPECT_EQ(vel.chosen, COMM_PAGE_USB);
    EXPECT_TRUE(vel.mb_type_set);
    EXPECT_FALSE(vel.mb_type_visible);
    EXPECT_FALSE(vel.auto_panel);
    EXPECT_EQ(Comm_Plan_Pages({3, 4}).chosen, COMM_PAGE_USB);   // order does not matter for USB

    // Dov-L: the CP210x bridge with the automatic setting, Modbus with the RS-232/485 choice.
    Comm_Pages_Plan dovl = Comm_Plan_Pages({14, 13});
    EXPECT_EQ(dovl.usb.caption, "CN3: USB");
    EXPECT_TRUE(dovl.mb_type_visible);
    EXPECT_TRUE(dovl.auto_panel);

    // Only serial Modbus: that page alone.
    Comm_Pages_Plan mb = Comm_Plan_Pages({13});
    EXPECT_TRUE(mb.modbus.shown);
    EXPECT_FALSE(mb.usb.shown);
    EXPECT_EQ(mb.chosen, COMM_PAGE_MODBUS);

    // The TCP kinds and their default ports.
    struct Tcp_Case {
        int id;
        const char* caption;
        const char* ip;
        const char* port;
    };
    const Tcp_Case tcp[] = {
        {23, "CN12: TCP", "", "1502"},   // stream link (type 9)
        {26, "CN4: TCP", "", "1502"},
        {21, "MODBUS/TCP", "", "502"},   // type 8: the connector name alone
        {25, "COMMGR/NA", "127.0.0.1", "8895"},
    };
    for (const Tcp_Case& c : tcp) {
        Comm_Pages_Plan t = Comm_Plan_Pages({c.id});
        EXPECT_TRUE(t.tcp.shown) << c.id;
        EXPECT_EQ(t.tcp.caption, c.caption);
        EXPECT_EQ(t.tcp.tag, c.id);
        EXPECT_EQ(t.tcp_ip, c.ip);
        EXPECT_EQ(t.tcp_port, c.port);
        EXPECT_TRUE(t.tcp_tab_wide);
        EXPECT_EQ(t.chosen, COMM_PAGE_TCP);
        EXPECT_FALSE(t.modbus.shown);
    }

    // Nothing known: no page shown, the Modbus page chosen.
    Comm_Pages_Plan none = Comm_Plan_Pages({0, 99});
    EXPECT_FALSE(none.usb.shown || none.modbus.shown || none.tcp.shown);
    EXPECT_EQ(none.chosen, COMM_PAGE_MODBUS);
    EXPECT_FALSE(none.mb_type_set);
}

TEST(Comm_Ports, PortTextsAndTheirNumbers)
{
    const std::pair<const char*, int> good[] = {
        {"[COM3] USB serial", 3}, {"[Com7]", 7}, {"  [com12] x ", 12}, {"[COM777] /dev/pts/5", 777}};
    for (const auto& [text, n] : good) EXPECT_EQ(Comm_Port_From_Text(text), n) << text;
    EXPECT_EQ(error_of([] { Comm_Port_From_Text(""); }), "'' is not a valid integer value");
    EXPECT_EQ(error_of([] { Comm_Port_From_Text("[COMx] y"); }), "'X' is not a valid integer value");

    // The item of a port number, in the fallback list and in a list of real ports.
    std::vector<std::string> fallback;
    for (int n = 1; n <= 255; ++n) fallback.push_back("[Com" + std::to_string(n) + "]");
    EXPECT_EQ(Comm_Find_Port_Item(fallback, 7), 6);
    EXPECT_EQ(Comm_Find_Port_Item(fallback, 70), 69);
    const std::vector<std::string> real = {"[COM1] board", "[COM17] bridge", "[COM5] drive"};
    EXPECT_EQ(Comm_Find_Port_Item(real, 5), 2);
    EXPECT_EQ(Comm_Find_Port_Item(real, 17), 1);
    EXPECT_EQ(Comm_Find_Port_Item(real, 9), -1);
}

class Comm_Port_List : public ::testing::Test {
protected:
    void SetUp() override
    {
        SerialPortInfo::Set_Enumerator([this](std::vector<SerialPortInfo::Port_Desc>& out) {
            out = ports;
            return true;
        });
    }
    void TearDown() override { SerialPortInfo::Set_Enumerator({}); }
    std::vector<SerialPortInfo::Port_Desc> ports;
    SerialPortInfo info;
};

TEST_F(Comm_Port_List, KindFirstThenAllThenNumberedFallback)
{
    ports = {{"/dev/ttyS0", "Board", false, 0, 0},
             {"/dev/ttyACM2", "Drive", true, Comm_Settings::Drive_USB_VID(), Comm_Settings::Drive_USB_PID()}};
    bool none = true;
    EXPECT_EQ(Comm_Port_Items(info, 3, none), std::vector<std::string>{"[COM202] Drive"});
    EXPECT_FALSE(none);
    // No CP210x bridge present: every port.
    EXPECT_EQ(Comm_Port_Items(info, 2, none), (std::vector<std::string>{"[COM1] Board", "[COM202] Drive"}));
    EXPECT_EQ(Comm_Port_Items(info, 1, none).size(), 2u);
    EXPECT_FALSE(none);

    ports.clear();
    const auto items = Comm_Port_Items(info, 0, none);
    EXPECT_TRUE(none);
    ASSERT_EQ(items.size(), 255u);
    EXPECT_EQ(items.front(), "[Com1]");
    EXPECT_EQ(items.back(), "[Com255]");
    EXPECT_EQ(Comm_Port_Kind_Of_Page(COMM_PAGE_USB, 14), 2);
    EXPECT_EQ(Comm_Port_Kind_Of_Page(COMM_PAGE_USB, 4), 3);
    EXPECT_EQ(Comm_Port_Kind_Of_Page(COMM_PAGE_USB, 0), 0);
    EXPECT_EQ(Comm_Port_Kind_Of_Page(COMM_PAGE_MODBUS, 4), 1);
    EXPECT_EQ(Comm_Port_Kind_Of_Page(COMM_PAGE_TCP, 4), 4);
    EXPECT_EQ(Comm_Port_Kind_Of_Page(COMM_PAGE_MANUAL, 4), 0);
}

TEST(Comm_IP, FourNumbersNormalisedWithoutRangeCheck)
{
    const std::pair<const char*, const char*> good[] = {
        {"192.168.1.10", "192.168.1.10"},
        {" 192 . 168.001. 010 ", "192.168.1.10"},
        {"999.0.0.1", "999.0.0.1"},
        {"$A.0.0.1", "10.0.0.1"},
    };
    for (const auto& [text, norm] : good) {
        std::string out;
        EXPECT_TRUE(Comm_Check_IP_Text(text, out)) << text;
        EXPECT_EQ(out, norm);
    }
    const std::pair<const char*, const char*> bad[] = {
        {"1.2.3", "IP format error: 4 numbers!"},
        {"1.2.3.4.5", "IP format error: 4 numbers!"},
        {"", "IP format error: 4 numbers!"},
        {"1.2.x.4", "'x' is not a valid integer value"},
        {"1.2.3.", "'' is not a valid integer value"},
    };
    for (const auto& [text, err] : bad) {
        std::string out = "kept";
        const char* const t = text;   // clang 14 cannot capture a structured binding
        EXPECT_EQ(error_of([&] { Comm_Check_IP_Text(t, out); }), err) << text;
        EXPECT_EQ(out, "kept");
    }
}

TEST(Comm_Fill, EachPageFillsTheRecord)
{
    // USB page of the Dov-L bridge entry.
    Comm_Setting_Input usb;
    usb.page = COMM_PAGE_USB;
    usb.port_text = "[COM105] CP2102";
    usb.usb_tag = 14;
    CCOMINF r;
    r.bDoComTypeSwitch = true;
    Comm_Fill_Settings(usb, r);
    EXPECT_EQ(r.nPort, 105);
    EXPECT_EQ(r.nStat, 255);
    EXPECT_EQ(r.nPtrl, 6);
    EXPECT_EQ(r.nBaud, 7);   // 460800
    EXPECT_EQ(r.nCOMM_Type, 4);
    EXPECT_EQ(r.nHW_CN_Port, 3);
    EXPECT_EQ(r.nMB_Type, -1);
    EXPECT_FALSE(r.bDoComTypeSwitch);
    usb.usb_tag = 0;
    EXPECT_EQ(error_of([&] { Comm_Fill_Settings(usb, r); }), "This device doesn't support USB connection!");
    usb.port_text = "";   // the port is read first
    EXPECT_EQ(error_of([&] { Comm_Fill_Settings(usb, r); }), "'' is not a valid integer value");

    // Modbus page: station automatic or typed, the RS-232/485 choice only when shown.
    Comm_Setting_Input mb;
    mb.page = COMM_PAGE_MODBUS;
    mb.port_text = "[Com7]";
    mb.protocol_index = 1;
    mb.baud_index = 5;
    mb.mb_type_index = 1;
    Comm_Fill_Settings(mb, r);
    EXPECT_EQ(r.nPort, 7);
    EXPECT_EQ(r.nStat, 255);
    EXPECT_EQ(r.nPtrl, 1);
    EXPECT_EQ(r.nBaud, 5);
    EXPECT_EQ(r.nCOMM_Type, 1);
    EXPECT_EQ(r.nHW_CN_Port, 3);
    EXPECT_EQ(r.nMB_Type, -1);
    mb.station_auto = false;
    mb.station_text = " 12 ";
    mb.mb_type_visible = true;
    Comm_Fill_Settings(mb, r);
    EXPECT_EQ(r.nStat, 12);
    EXPECT_EQ(r.nMB_Type, 1);
    mb.station_text = "one";
    EXPECT_EQ(error_of([&] { Comm_Fill_Settings(mb, r); }), "'one' is not a valid integer value");

    // TCP page: the link type by port and box, the address normalised.
    Comm_Setting_Input tcp;
    tcp.page = COMM_PAGE_TCP;
    tcp.tcp_tag = 23;
    tcp.tcp_ip = "127.000.0.01";
    const std::pair<const char*, int> types[] = {{"8895", 12}, {" 1502 ", 10}, {"502", 5}, {"7000", 5}};
    for (bool hllt : {false, true})
        for (const auto& [port, type] : types) {
            tcp.tcp_port_text = port;
            tcp.mb_hllt = hllt;
            Comm_Fill_Settings(tcp, r);
            EXPECT_EQ(r.nCOMM_Type, hllt ? 11 : type) << port;
            EXPECT_EQ(r.tcp_ip, "127.0.0.1");
            EXPECT_EQ(r.nStat, 255);
            EXPECT_EQ(r.nPtrl, -2);
            EXPECT_EQ(r.nBaud, -2);
            EXPECT_EQ(r.nHW_CN_Port, 3);
        }
    tcp.tcp_ip = "10.0.1";
    EXPECT_EQ(error_of([&] { Comm_Fill_Settings(tcp, r); }), "IP format error: 4 numbers!");
    // Shown for a model without a TCP entry: neither protocol nor rate.
    tcp.tcp_ip = "10.0.0.1";
    tcp.tcp_tag = 0;
    tcp.tcp_port_text = "1502";
    tcp.mb_hllt = false;
    Comm_Fill_Settings(tcp, r);
    EXPECT_EQ(r.nCOMM_Type, 10);
    EXPECT_EQ(r.nPtrl, -2);

    Comm_Setting_Input manual;
    manual.page = COMM_PAGE_MANUAL;
    EXPECT_EQ(error_of([&] { Comm_Fill_Settings(manual, r); }), "Please select a COMM type!");
}

} // namespace

// A port entered into APP.ini's [PortMap] while the program runs is registered by the next
// search, and the program's own unsaved settings stay.
TEST(Comm_Ports, APortEnteredIntoTheSettingsMeanwhileIsRegistered)
{
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "APP.ini", "[Global]\nLangSW=0\n");
    platform::IniFile ini(dir / "APP.ini");
    ini.set_merge_on_update(true);
    ini.WriteString("Global", "LangSW", "1");
    platform::IniFile* const old = IniCfg::pAppIni;
    IniCfg::pAppIni = &ini;
    testsupport::write_bytes(dir / "APP.ini", "[Global]\nLangSW=0\n[PortMap]\n941=/dev/pts/941\n");
    Comm_Settings::Load_Port_Map();
    IniCfg::pAppIni = old;
    const auto ports = platform::registered_port_paths();
    platform::unregister_port_path(941);
    EXPECT_NE(std::find(ports.begin(), ports.end(), std::pair<int, std::string>{941, "/dev/pts/941"}), ports.end());
    EXPECT_EQ(ini.ReadString("Global", "LangSW", ""), "1");
}

// A link's thread searches the ports while the window thread loads the settings anew (a new
// main window, a language switch), which frees the shared settings object: the search reads
// the file through a copy of its own and still registers the file's ports.
TEST(Comm_Ports, APortSearchOnAnotherThreadMeetsTheSettingsLoadedAnew)
{
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "APP.ini", "[Global]\nLangSW=0\n[PortMap]\n942=/dev/pts/942\n");
    std::atomic<int> loads{0};
    {
        testsupport::Folder_Scope in_dir{{.user = dir.path()}};
        testsupport::Ini_Tables_Scope tables;   // the ones loaded here are freed at the end
        ASSERT_TRUE(IniCfg::Init_INI_File());
        std::atomic<bool> done{false};
        // The search goes on until the settings have been loaded anew a few times meanwhile,
        // however the two threads are given the cores.
        std::thread search([&] {
            for (int i = 0; i < 100 || loads.load() < 3; ++i) Comm_Settings::Load_Port_Map();
            done = true;
        });
        while (!done.load()) {
            IniCfg::Init_INI_File();
            ++loads;
        }
        search.join();
    }
    const auto ports = platform::registered_port_paths();
    platform::unregister_port_path(942);
    EXPECT_GE(loads.load(), 3);
    EXPECT_NE(std::find(ports.begin(), ports.end(), std::pair<int, std::string>{942, "/dev/pts/942"}), ports.end());
}
