// The password page's reset to defaults against an independent Modbus RTU server (pymodbus,
// a separate process on one end of a socat pseudo-terminal pair) holding a drive's
// registers: after Yes, P2.008 (holding registers 2 * 256 + 8 * 2, low word first) holds 10.
#include "Communication/BASE_COMM.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "platform/SerialPort.h"
#include "Peer_Regs.h"
#include "Pymodbus_Rtu_Pair.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/Status_Frame_Test_Util.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

TEST(SettingDialogPeer, ResetWritesTenIntoP2_008OfAPymodbusRtuServer)
{
    constexpr int kPort = 947;
    status_frame_test::Temp_Folders folders;   // the log and the settings stay out of the build
    testsupport::Recording_Ui rec;
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());
    platform::register_port_path(kPort, pair.Port_End());

    Device dev;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    dev.SetDevInf(inf);
    dev.FW_ParaProtectdPW = true;
    ASSERT_TRUE(ui_test::Peer_Link(dev, kPort));
    CParaM_Worker ds;
    auto* unit = new CParaM_MUnit(&ds);
    unit->nLayoutID = 2;
    ds.ModuleList.push_back(unit);
    ST_PARA_DLG_OPT opt{&dev, &ds, 2};

    TParaM_Form_F dlg(nullptr);
    {
        testsupport::Scripted_Prompt prompts;
        prompts.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
            testsupport::click(static_cast<TParaM_Form_F&>(d).bbReset);
            testsupport::click(static_cast<TParaM_Form_F&>(d).bbExit);
        });
        prompts.expect_message(QMessageBox::Yes);
        EXPECT_EQ(dlg.OpenParaDlg(110, &opt), 1);
    }
    ASSERT_FALSE(rec.messages.empty()) << "the reset said nothing; log: " << testing::PrintToString(rec.pane) << " boxes: " << testing::PrintToString(rec.error_boxes);
    EXPECT_EQ(rec.messages.back(), "When the parameter reset is complete, please re-power on the Servo!");
    uint16_t regs[2] = {0xAAAA, 0xAAAA};
    // A raw read by address, apart from the parameter path that wrote them.
    ASSERT_TRUE(dev.CMD_Read_By_Addr(0, 2 * 256 + 8 * 2, 2, regs)) << dev.Get_Last_Error();
    EXPECT_EQ(regs[0], 10);
    EXPECT_EQ(regs[1], 0);
    dev.FreeComm();
    platform::unregister_port_path(kPort);
}
