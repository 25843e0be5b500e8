// The protection codes the command layer writes are the codes every frame dump hides,
// also when the configured list cannot be used and the built-in codes serve: the device
// writes a code over the threaded serial link with its Tx/Rx traces on, once through and
// once failing, and no trace, dump or failure text shows the code or the check bytes
// that would give it away.
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD.h"
#include "device/DEVICE_CMD_Settings.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 936;

std::string hex_pair(uint8_t a, uint8_t b)
{
    char t[8];
    std::snprintf(t, sizeof t, "%02X %02X", a, b);
    return t;
}

TEST(DeviceCodesOnWire, UnusableConfiguredCodesStayHiddenInTracesDumpsAndFailures)
{
    device_test::temp_root();
    testsupport::Temp_Dir dir;
    platform::IniFile ini(dir.path() / "APP.ini");
    ini.WriteString("Comm_Secret", "ProtectCodes", "1,2,3");   // not eight codes: not used
    platform::IniFile* const saved_ini = IniCfg::pAppIni;
    IniCfg::pAppIni = &ini;
    struct Restore {
        platform::IniFile* ini;
        ~Restore() { IniCfg::pAppIni = ini; }
    } restore{saved_ini};
    const uint16_t code = DEVICE_CMD_Settings::Codes().Protected_Access;
    ASSERT_EQ(code, 2711);   // the built-in code serves

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    drive.model().hook = &cmds;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPort, drive.path());
    DEVICE_CMD dev;
    ASSERT_TRUE(dev.CreateComm(COM_TYPE_HCT));
    dev.Set_Station(1);
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(link->InitCom(kPort, 401, 6));
    link->bEnableLogTxRx = true;

    device_test::Log_Capture log;
    std::vector<std::string> texts;
    auto keep_texts = [&] {
        texts.push_back(ErrMsg::Last_Msg_Text.get());
        texts.push_back(dev.Get_Last_Error());
        texts.push_back(link->Get_TX_MB_Text() + link->Get_RX_MB_Text());
        texts.push_back(link->Get_TX_OG_Text() + link->Get_RX_OG_Text());
    };
    ASSERT_TRUE(dev.CMD_write_para(0, 2, 8, code)) << dev.Get_Last_Error();
    keep_texts();
    drive.inject({sim::Fault::Bad_Check, 20, 0, 2});   // every attempt fails its check
    EXPECT_FALSE(dev.CMD_write_para(0, 2, 8, code));
    keep_texts();
    for (const auto& e : log.entries()) texts.push_back(e);

    // The frames that carried the code, as the drive received them.
    std::vector<std::string> secrets = {hex_pair(uint8_t(code >> 8), uint8_t(code))};
    size_t carried = 0;
    for (const auto& r : drive.requests()) {
        if (r.function != 0x10 || r.pdu.size() < 9 || r.pdu[7] != uint8_t(code >> 8)) continue;
        const uint16_t crc = sim::crc16(r.pdu.data(), r.pdu.size());
        secrets.push_back(hex_pair(uint8_t(crc), uint8_t(crc >> 8)));
        ++carried;
    }
    ASSERT_GE(carried, 2u);
    bool traced = false;
    for (const auto& t : texts) {
        if (t.find("MB Tx[") != std::string::npos) traced = true;
        for (const auto& s : secrets) EXPECT_EQ(t.find(s), std::string::npos) << s << " in: " << t;
    }
    EXPECT_TRUE(traced) << "the link wrote no trace of its frames";

    dev.FreeComm();
    drive.stop();
    platform::unregister_port_path(kPort);
}

} // namespace
