// A setting page's Enter against an independent Modbus/TCP server (pymodbus, a separate
// process) holding a single drive's registers: parameter group.index lies in holding
// registers group * 256 + index * 2, low word first. What the page writes must land in
// exactly those registers, the whole 32-bit value of an unsigned parameter included.
#include "tests/ui/support/As_User.h"
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "tests/support/Free_Port.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Status_Frame_Test_Util.h"
#include "tests/ui/Wizard_Test_Page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ParaWizardPeer, EnterWritesTheDocumentedRegistersOfAPymodbusServer)
{
    status_frame_test::Temp_Folders folders;
    testsupport::Recording_Ui rec;
    const int port = testsupport::free_port();
    const std::string script =
        (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/ui/peers/pymodbus_drive_regs.py").string();
    testsupport::Peer_Process py({"/usr/bin/python3", script, std::to_string(port)});
    ASSERT_TRUE(py.started());

    Device dev;
    status_frame_test::make_single_drive(dev);
    auto ds = wizard_test::Make_Data_Set({0});
    dev.Set_ParaM_Worker(ds.get());
    ASSERT_TRUE(dev.CreateComm(5));
    BASE_COMM* link = dev.Get_Comm();
    ASSERT_TRUE(py.wait_until([&] { return link->InitCom_TCP("127.0.0.1", port); }, "the server to listen"));

    wizard_test::Test_Page page(nullptr, &dev);
    page.resize(742, 606);
    page.show();   // a page of its own window here, shown as its wizard shows it
    ASSERT_TRUE(as_user::wait_until([&] { return page.isVisible(); }));
    struct Case {
        QLineEdit* edit;
        const char* text;
        int index;
        uint32_t value;
    };
    const Case cases[] = {
        {page.edP1_022, "3000000000", 22, 3000000000u},
        {page.edP1_021, "-41", 21, uint32_t(-41)},
        {page.edP1_020, "700", 20, 700},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(as_user::type_into(c.edit, c.text));
        ASSERT_TRUE(as_user::press_key(c.edit, Qt::Key_Return));   // the value is written when Enter is released
        EXPECT_TRUE(rec.messages.empty()) << c.text << ": " << rec.messages.back();
        uint16_t regs[2] = {0xAAAA, 0xAAAA};
        // A raw read by address, apart from the parameter path that wrote them.
        ASSERT_TRUE(dev.CMD_Read_By_Addr(0, uint16_t(256 + 2 * c.index), 2, regs)) << dev.Get_Last_Error();
        EXPECT_EQ(regs[0], c.value & 0xFFFF) << c.text;
        EXPECT_EQ(regs[1], c.value >> 16) << c.text;
    }
    dev.Set_ParaM_Worker(nullptr);
    dev.FreeComm();
}
