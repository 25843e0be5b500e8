// A device whose drive goes away, against the simulated drives: the link tells the main
// window once, the device whose own link it is goes off-line with the loss's reason, and
// no other device does.
#include "Communication/BASE_COMM.h"
#include "Communication/CHCTL_COMM.h"
#include "Communication/Comm_Defs.h"
#include "device/DEVICE_CMD.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kLossPort = 941;

// One device on a simulated drive of its own, its link's notices going to main_w.
struct Loss_Device {
    Loss_Device(int type, platform::QueueTarget& main_w)
        : type(type), drive(type == COM_TYPE_HCTL ? std::make_unique<sim::Link_Drive>(sim::Mode::HCTL, 1)
                                                  : std::make_unique<sim::Link_Drive>(type, 1))
    {
        {
            std::lock_guard lk(drive->lock());
            drive->model().set_param(1, 0, 3, 0x1234);
        }
        if (!drive->start()) return;
        if (!dev.CreateComm(type)) return;
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        BASE_COMM& link = *dev.Get_Comm();
        link.hMainWnd = main_w.handle();
        link.nMainMsg = WM_COMM_MAIN_MSG;
        if (drive->serial()) {
            platform::register_port_path(kLossPort, drive->path());
            link.Set_Port_Check(false);   // the terminal is not in the system's port list
            link.ComInf.nPort = kLossPort;
            link.ComInf.nBaud = 501;
            link.ComInf.nPtrl = 6;
            open = link.InitCom(kLossPort, 501, 6);
        } else {
            link.ComInf.tcp_ip = "127.0.0.1";
            link.ComInf.nPort = drive->port();
            open = link.InitCom_TCP("127.0.0.1", drive->port());
        }
    }
    ~Loss_Device()
    {
        dev.FreeComm();   // nothing reads the drive's terminal or socket while it goes
        drive->stop();
        if (drive->serial()) platform::unregister_port_path(kLossPort);
    }
    bool read()
    {
        int32_t v = 0;
        return dev.CMD_read_para(0, 0, 3, v) && v == 0x1234;
    }
    int type;
    std::unique_ptr<sim::Link_Drive> drive;
    DEVICE_CMD dev;
    bool open = false;
};

// The drive goes away as the link type meets it: the USB drive stops answering in the
// middle of parameter writes; an Ethernet drive closes its end of the connection.
void kill(Loss_Device& d)
{
    if (d.drive->serial()) {
        d.drive->inject({sim::Fault::No_Answer, 1000000});
        d.dev.Get_Comm()->Set_Max_Retry(1);   // each write costs one wait, not three
    } else if (d.drive->mb) {
        d.drive->mb->close_client();
    } else {
        d.drive->st->close_client();
    }
}

int notices(const std::vector<platform::Message>& m)
{
    return int(std::count_if(m.begin(), m.end(), [](const platform::Message& x) {
        return x.wparam == COMM_MAIN_DISCONNECTED || x.wparam == COMM_MAIN_OFFLINE;
    }));
}

// Drives the dying device the way the program does (the status scan's reads, a
// parameter write) until its link has told of the loss; the notices seen.
std::vector<platform::Message> until_notice(Loss_Device& d, platform::QueueTarget& main_w)
{
    std::vector<platform::Message> seen;
    for (int i = 0; i < 40 && notices(seen) == 0; ++i) {
        if (d.drive->serial()) d.dev.CMD_write_para(0, 0, 4, i);
        else d.read();
        auto m = commtest::drain(main_w, 50);
        seen.insert(seen.end(), m.begin(), m.end());
    }
    return seen;
}

} // namespace

// The TCP links tell of a drive that reset or closed its connection as the serial links
// tell of a lost port: once, with the reason, and the link closes. The socket's error is
// written to the log once however often the program asks the dead link afterwards.
TEST(LinkLoss, ATcpDriveThatClosesItsEndTakesItsDeviceOffLineOnce)
{
    device_test::temp_root();
    for (int type : {COM_TYPE_TCP_MB, COM_TYPE_HLLT_MB, COM_TYPE_HLLT, COM_TYPE_HLT}) {
        SCOPED_TRACE("link type " + std::to_string(type));
        platform::QueueTarget main_w;
        Loss_Device d(type, main_w);
        ASSERT_TRUE(d.open);
        ASSERT_TRUE(d.read()) << d.dev.Get_Last_Error();
        const device_test::Log_Capture log;
        kill(d);
        auto seen = until_notice(d, main_w);
        ASSERT_EQ(notices(seen), 1);
        // The status scan goes on asking: nothing more is told, nothing goes out.
        for (int i = 0; i < 20; ++i) EXPECT_FALSE(d.read());
        auto more = commtest::drain(main_w, 50);
        EXPECT_EQ(notices(more), 0);
        EXPECT_FALSE(d.dev.Get_Comm()->Is_Open());
        std::string why;
        ASSERT_TRUE(d.dev.Take_Link_Loss(why));
        EXPECT_EQ(why.rfind("The drive closed or reset the connection (socket error ", 0), 0u) << why;
        EXPECT_FALSE(d.dev.Take_Link_Loss(why));
        // No socket error line twice in a row.
        std::map<std::string, int> lines;
        for (const std::string& e : log.entries())
            if (e.find("WSAGetLastError") != std::string::npos) ++lines[e.substr(0, e.find(" in #L"))];
        EXPECT_FALSE(lines.empty());
        for (const auto& [text, n] : lines) EXPECT_EQ(n, 1) << text;
    }
}

// A Vel on the USB link and a Kip on Modbus/TCP are on line together; each drive dies in
// turn. Only the device whose link lost its drive goes off-line, the reason its link
// gave as the notice's detail; the other one's link stays open and answers.
TEST(LinkLoss, OneDrivesLostLinkTakesOnlyItsOwnDeviceOffLine)
{
    device_test::temp_root();
    for (bool usb_dies : {true, false}) {
        SCOPED_TRACE(usb_dies ? "the USB drive stops answering" : "the Ethernet drive closes its end");
        platform::QueueTarget main_w;
        Loss_Device vel(COM_TYPE_HCTL, main_w);
        Loss_Device kip(COM_TYPE_HLLT_MB, main_w);
        ASSERT_TRUE(vel.open);
        ASSERT_TRUE(kip.open);
        ASSERT_TRUE(vel.read()) << vel.dev.Get_Last_Error();
        ASSERT_TRUE(kip.read()) << kip.dev.Get_Last_Error();
        Loss_Device& dying = usb_dies ? vel : kip;
        Loss_Device& living = usb_dies ? kip : vel;
        kill(dying);
        auto seen = until_notice(dying, main_w);
        ASSERT_EQ(notices(seen), 1);
        // What the main window does with the notice: every device is asked.
        std::string why, other;
        EXPECT_FALSE(living.dev.Take_Link_Loss(other)) << other;
        ASSERT_TRUE(dying.dev.Take_Link_Loss(why));
        EXPECT_EQ(why.rfind(usb_dies ? "The drive did not answer for the time-outs of 6 requests in a row"
                                     : "The drive closed or reset the connection",
                            0),
                  0u)
            << why;
        EXPECT_FALSE(dying.dev.Get_Comm()->Is_Open());
        EXPECT_TRUE(living.dev.Get_Comm()->Is_Open());
        EXPECT_TRUE(living.read()) << living.dev.Get_Last_Error();
    }
}

// A USB drive that stops answering, with three tries a request as during a scope capture.
// Before each request the link waits for the answers the silent ones before it still owe.
// A frozen drive sends nothing during those waits either: they are silence too, and the
// link is given up once the line has been dead for the tries of six requests, when the
// drive has heard the tries of three or four. A drive that does send bytes, during the
// tries (every answer cut short) or only during the waits (every answer late), is ridden
// out for six silent requests, as long as a run of answers that are late, held or broken
// lasts.
TEST(LinkLoss, ASilentUsbDriveIsGivenUpOnceItsLineHasBeenDeadForTheTimeOutsOfSixRequests)
{
    device_test::temp_root();
    struct Row {
        const char* name;
        sim::Fault_Spec fault;
        int tries;   // a request's
        size_t least_requests, most_requests;
    };
    // The late answers come after their try's 400 ms and well before the wait behind it
    // ends (four tries after the try went out).
    const Row rows[] = {
        {"frozen", {sim::Fault::No_Answer, 1000000}, 3, 2, 4},
        {"every answer cut short", {sim::Fault::Cut_Short, 1000000}, 3, 6, 6},
        {"every answer late", {sim::Fault::Late_Answer, 1000000, 800}, 1, 6, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform::QueueTarget main_w;
        Loss_Device vel(COM_TYPE_HCTL, main_w);
        ASSERT_TRUE(vel.open);
        ASSERT_TRUE(vel.read()) << vel.dev.Get_Last_Error();
        vel.dev.Get_Comm()->Set_Max_Retry(row.tries);
        const size_t before = vel.drive->requests().size();
        // Nothing can come late from here on but what the drive makes late: the link
        // waits what it is set to.
        const testsupport::Shipped_Reply_Waits shipped;
        vel.drive->inject(row.fault);
        std::vector<platform::Message> seen;
        int requests = 0;
        for (; requests < 12 && notices(seen) == 0; ++requests) {
            EXPECT_FALSE(vel.read());
            auto m = commtest::drain(main_w, 50);
            seen.insert(seen.end(), m.begin(), m.end());
        }
        ASSERT_EQ(notices(seen), 1) << "no loss after " << requests << " requests";
        const size_t tries = vel.drive->requests().size() - before;
        EXPECT_GE(tries, row.least_requests * size_t(row.tries)) << requests << " requests were made";
        EXPECT_LE(tries, row.most_requests * size_t(row.tries)) << requests << " requests were made";
        std::string why;
        ASSERT_TRUE(vel.dev.Take_Link_Loss(why));
        EXPECT_EQ(why.rfind("The drive did not answer for the time-outs of 6 requests in a row", 0), 0u) << why;
    }
}

// A frozen USB drive (three tries a request, as during a capture) is taken off line by the
// time the link's own time-outs say: the line dead for the tries of six requests (six
// times three tries of its read time-out), told at the next look at the line. The link
// looks after each request's tries and after each wait for the answers they owe, so the
// notice comes at most one such wait (an owed answer's life, four read time-outs) later.
// Without the look after the tries it would come a whole request's time-outs later. The
// time is the real one the link waits, from the drive's last answer to the notice, so the
// bound leaves the machine half a try of its own.
TEST(LinkLoss, AFrozenUsbDriveIsTakenOffLineWithinTheTimeOutsOfSixRequests)
{
    device_test::temp_root();
    platform::QueueTarget main_w;
    Loss_Device vel(COM_TYPE_HCTL, main_w);
    ASSERT_TRUE(vel.open);
    auto* link = dynamic_cast<CHCTL_COMM*>(vel.dev.Get_Comm());
    ASSERT_NE(link, nullptr);
    constexpr int tries = 3;
    link->Set_Max_Retry(tries);
    const testsupport::Shipped_Reply_Waits shipped;   // the link waits what it is set to
    ASSERT_TRUE(vel.read()) << vel.dev.Get_Last_Error();
    const auto last_answer = std::chrono::steady_clock::now();
    vel.drive->inject({sim::Fault::No_Answer, 1000000});
    std::vector<platform::Message> seen;
    // The status scan's reads, back to back; once the link has given up they fail at once,
    // and the notice is waited for (its receive loop posts it).
    for (int requests = 0; requests < 40 && notices(seen) == 0; ++requests) {
        EXPECT_FALSE(vel.read());
        auto m = commtest::drain(main_w, link->Is_Com_Failed() ? 50 : 0);
        seen.insert(seen.end(), m.begin(), m.end());
    }
    ASSERT_EQ(notices(seen), 1);
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - last_answer).count();
    const int timeout = link->nRead_Timeout;
    ASSERT_GT(timeout, 0);
    // Half a try more for what the machine itself adds to the link's waits (eighteen tries
    // and the waits between them, each woken by the scheduler): without the look after the
    // tries the notice comes a whole request's tries (three of them) later.
    EXPECT_LE(took, 6 * tries * timeout + 4 * timeout + timeout / 2) << "read time-out " << timeout << " ms";
}
