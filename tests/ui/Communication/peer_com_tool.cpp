// The communication tool against an independent Modbus RTU server (pymodbus on a socat
// pseudo-terminal): a typed list written with function 0x10 lands in the server's holding
// registers, is read back with function 0x03, and the frame texts show the exact bytes
// with their check codes.
#include "Communication/BASE_COMM.h"
#include "Peer_Regs.h"
#include "Pymodbus_Rtu_Pair.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/SerialPort.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tools/comtool/TCOM_Tool_F.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

using as_user::click;

namespace {

constexpr int kPeerPort = 978;

class ComToolPeer : public App_Fixture {
protected:
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (w) delete w.data();
        dev.FreeComm();
        platform::unregister_port_path(kPeerPort);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    testsupport::Recording_Ui rec;
    Device dev;
    QPointer<TCOM_Tool_F> w;
};

TEST_F(ComToolPeer, WordsWrittenAndReadBackThroughAPymodbusServerWithTheirFrames)
{
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());
    platform::set_ui(&rec);
    platform::register_port_path(kPeerPort, pair.Port_End());
    ASSERT_TRUE(ui_test::Peer_Link(dev, kPeerPort));
    selectedDevice = &dev;
    Main_F->show();
    // The menu and its item as the developer options' switches show them.
    Main_F->muVUZerod->menuAction()->setVisible(true);
    Main_F->COMMTool1->setVisible(true);
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "COMM Tool"));
    auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
    ASSERT_NE(reg, nullptr);
    w = qobject_cast<TCOM_Tool_F*>(reg->Window(App_Form_Kind::COM_Tool));
    ASSERT_FALSE(w.isNull());

    click(w->ragModbusCode->button(TCOM_Tool_F::Write_N_10));
    ASSERT_TRUE(as_user::type_into(w->Edit7, "7, 0xFFFE"));
    click(w->Button1);
    EXPECT_EQ(w->edTx->text().toStdString(), "OG Tx[13]:01 10 03 00 00 02 04 00 07 FF FE 96 EE ");
    EXPECT_EQ(w->edRx->text().toStdString(), "OG Rx[8]:01 10 03 00 00 02 41 8C ");

    click(w->ragModbusCode->button(TCOM_Tool_F::Read_N_03));
    ASSERT_TRUE(as_user::type_into(w->Edit7, "0"));
    click(w->Button1);
    EXPECT_EQ(w->edTx->text().toStdString(), "OG Tx[8]:01 03 03 00 00 02 C4 4F ");
    EXPECT_EQ(w->edRx->text().toStdString(), "OG Rx[9]:01 03 04 00 07 FF FE 8B 82 ");
    ASSERT_NE(w->strData->item(1, 2), nullptr);
    EXPECT_EQ(w->strData->item(1, 1)->text().toStdString(), "7[0x7]");
    EXPECT_EQ(w->strData->item(1, 2)->text().toStdString(), "-2[0xFFFFFFFE]");
}

} // namespace
