// The dashboard's PR trigger page against an independent Modbus RTU server (pymodbus, a
// separate process on one end of a socat pseudo-terminal pair) holding a drive's
// registers: "Run Pr. Path" with the servo on writes the typed path number, a negative one
// included, and "Stop" writes 1000, each into P5.007 at holding register 5 * 256 + 7 * 2,
// low word first; the monitor shows what the server holds there.
#include "Communication/BASE_COMM.h"
#include "Dashboard/TScope_Page_Motion_PR_F.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "Peer_Regs.h"
#include "Pymodbus_Rtu_Pair.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Status_Frame_Test_Util.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

TEST(DashboardPrPeer, RunAndStopLandInP5007OfAPymodbusRtuServer)
{
    constexpr int kPrPeerPort = 987;
    status_frame_test::Temp_Folders folders;
    testsupport::Recording_Ui rec;
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());
    platform::register_port_path(kPrPeerPort, pair.Port_End());

    Device dev;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    dev.SetDevInf(inf);
    ASSERT_TRUE(ui_test::Peer_Link(dev, kPrPeerPort));
    ui_test::Peer_Hold(dev, 0, 46, 2);   // servo on
    {
        auto page = std::make_unique<TScope_Page_Motion_PR_F>(nullptr, &dev);
        page->show();
        QApplication::processEvents();
        for (int32_t v : {7, -5}) {
            SCOPED_TRACE(v);
            ASSERT_TRUE(as_user::type_into(page->edP507, QString::number(v)));
            ASSERT_TRUE(as_user::click(page->bbP507Start));
            EXPECT_EQ(ui_test::Peer_Held(dev, 5, 7), v);
            page->TimerMonPrTimer();
            EXPECT_EQ(page->stNowPrId->text(), QString::number(v));
        }
        ASSERT_TRUE(as_user::click(page->bbP507Stop));
        EXPECT_EQ(ui_test::Peer_Held(dev, 5, 7), 1000);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    }
    dev.FreeComm();
    platform::unregister_port_path(kPrPeerPort);
}
