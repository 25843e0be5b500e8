// The Parameter Helper's Write to Servo against an independent Modbus/TCP server (pymodbus,
// a separate process) holding a single drive's registers, read back by an independent
// client (pymodbus too): a 32-bit parameter group.index lies in holding registers
// group * 256 + index * 2, low word first.
#include "View_Test_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "app/Modal_Prompt.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "tests/support/Free_Port.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Scripted_Prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace view_test;

namespace {

std::string peer_script(const char* name)
{
    return (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/ui/peers" / name).string();
}

// The server's registers from the address, as the independent client reads them.
std::vector<int> read_registers(int port, int address, int count)
{
    testsupport::Peer_Process reader({"/usr/bin/python3", peer_script("pymodbus_read_regs.py"), std::to_string(port),
                                      std::to_string(address), std::to_string(count)});
    EXPECT_TRUE(reader.started());
    EXPECT_TRUE(reader.wait_end());
    EXPECT_EQ(reader.status(), 0) << reader.describe();
    std::istringstream in(reader.out_text());
    std::vector<int> out;
    for (int v = 0; in >> v;) out.push_back(v);
    return out;
}

using View_Peer = View_Test;

} // namespace

TEST_F(View_Peer, WriteToServoLandsInTheDocumentedRegistersLowWordFirst)
{
    const int port = testsupport::free_port();
    testsupport::Peer_Process server({"/usr/bin/python3", peer_script("pymodbus_drive_regs.py"), std::to_string(port)});
    ASSERT_TRUE(server.started());
    dev->Set_Station(1);
    ASSERT_TRUE(dev->CreateComm(5));
    BASE_COMM* link = dev->Get_Comm();
    ASSERT_TRUE(server.wait_until([&] { return link->InitCom_TCP("127.0.0.1", port); }, "the server to listen"));

    // P1.005, 32-bit signed: -70000 is 0xFFFEEE90.
    ASSERT_TRUE(Para_Field_View_F->Show_Para_Field(dev, 0, 1, 5));
    auto* frame = Para_Field_View_F->findChild<TPara_Field_Frame_Edit_F*>("PF_P1_5_ALL");
    ASSERT_NE(frame, nullptr);
    frame->Edit1->clear();
    QTest::keyClicks(frame->Edit1, "-70000");
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("Para_Field_View_F",
                             [](QDialog& d) { testsupport::click(static_cast<TPara_Field_View_F&>(d).btnWritePara); });
        EXPECT_EQ(prompt().exec_dialog(*Para_Field_View_F), mr::Ok);
    }
    EXPECT_EQ(read_registers(port, 1 * 256 + 5 * 2, 2), (std::vector<int>{0xEE90, 0xFFFE}));
    // Nothing around it was touched.
    EXPECT_EQ(read_registers(port, 1 * 256 + 4 * 2, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(read_registers(port, 1 * 256 + 6 * 2, 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(dev->Get(1, 5), -70000);
    EXPECT_FALSE(dev->Modified(1, 5));
    dev->FreeComm();
}
