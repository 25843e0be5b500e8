// The device status frame against an independent Modbus/TCP server (pymodbus, a separate
// process) holding a single drive's registers: parameter group.index lies in holding
// registers group * 256 + index * 2, low word first. The frame's alarm, servo and lamp
// states must come from exactly those registers.
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "main/TDevice_Status_Frame_F.h"
#include "tests/support/Free_Port.h"
#include "tests/support/Peer_Process.h"
#include "tests/ui/Status_Frame_Test_Util.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace status_frame_test;

namespace {

std::string reg(int group, int index, int word, uint32_t value)
{
    const int address = group * 256 + index * 2 + word;
    return std::to_string(address) + "=" + std::to_string(word ? value >> 16 : value & 0xFFFF);
}

} // namespace

TEST(StatusFramePeer, ShowsTheStateHeldInTheDocumentedRegistersOfAPymodbusServer)
{
    Temp_Folders folders;
    const int port = testsupport::free_port();
    const std::string script =
        (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/ui/peers/pymodbus_drive_regs.py").string();
    // P0.001 alarm 0xE1, P0.046 servo on (bit 1), P4.007 DI 1, 3 and 17 (bit 16 lies in
    // the high word), P4.009 DO 2 and 6.
    const uint32_t di = 0x00010005;
    const uint32_t dout = 0x22;
    testsupport::Peer_Process py({"/usr/bin/python3", script, std::to_string(port), reg(0, 1, 0, 0xE1),
                                  reg(0, 1, 1, 0xE1), reg(0, 46, 0, 2), reg(0, 46, 1, 2), reg(4, 7, 0, di),
                                  reg(4, 7, 1, di), reg(4, 9, 0, dout), reg(4, 9, 1, dout)});
    ASSERT_TRUE(py.started());

    Device dev;
    make_single_drive(dev);
    ASSERT_TRUE(dev.CreateComm(5));
    dev.Set_Station(1);
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(py.wait_until([&] { return link->InitCom_TCP("127.0.0.1", port); }, "the server to listen"));

    TDevice_Status_Frame_F frame(nullptr);
    frame.resize(300, 200);
    frame.show();
    frame.Set_Device(&dev);
    frame.Refresh_Status_Grid();
    ASSERT_TRUE(frame.Refresh_DIO_Grid());

    EXPECT_EQ(cell(frame.strgStatus, 0, 1), "AX000");
    EXPECT_EQ(cell(frame.strgStatus, 2, 1), "AL0E1");
    EXPECT_EQ(cell(frame.strgStatus, 3, 1), "ON");
    // The monitor items read back the plain register P0.044 (0): STO function off and no
    // motor.
    EXPECT_EQ(cell(frame.strgStatus, 5, 1), "X");
    EXPECT_EQ(cell(frame.strgStatus, 6, 1), "0");
    EXPECT_EQ(frame.nDI_Word, int32_t(di));
    EXPECT_EQ(frame.nDO_Word, int32_t(dout));

    QTableWidget* d = frame.strgDIO;
    const QImage img = shot(d);
    EXPECT_EQ(led_of(img, cell_rect(d, 1, 1)), Green);    // DI01
    EXPECT_EQ(led_of(img, cell_rect(d, 2, 1)), Silver);   // DI02
    EXPECT_EQ(led_of(img, cell_rect(d, 3, 1)), Green);    // DI03
    EXPECT_EQ(led_of(img, cell_rect(d, 1, 4)), Silver);   // DO01
    EXPECT_EQ(led_of(img, cell_rect(d, 2, 4)), Green);    // DO02
    EXPECT_EQ(led_of(img, cell_rect(d, 6, 4)), Green);    // DO06
    const QImage s = shot(frame.strgStatus);
    EXPECT_EQ(fill_of(s, cell_rect(frame.strgStatus, 2, 1)), Red);
    EXPECT_EQ(fill_of(s, cell_rect(frame.strgStatus, 3, 1)), Green);
    dev.FreeComm();
}
