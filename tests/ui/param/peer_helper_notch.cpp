// The notch-filter page's "Write To Servo" against an independent Modbus RTU server
// (pymodbus, a separate process on one end of a socat pseudo-terminal pair) holding a
// drive's registers: every notch parameter and P2.047 must land in holding registers
// group * 256 + index * 2, low word first, with P2.047 composed from the page's controls
// over the value held.
#include "Communication/BASE_COMM.h"
#include "tests/ui/support/As_User.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Helper_Page_Notch_F.h"
#include "platform/SerialPort.h"
#include "Peer_Regs.h"
#include "Pymodbus_Rtu_Pair.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Status_Frame_Test_Util.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace peer_helper_notch {

namespace {

// One unit at axis 0 with groups 0 to 3 of 120 parameters, unsigned 16 bits 0 ~ 65535.
std::unique_ptr<CParaM_Worker> Make_Set()
{
    auto ds = std::make_unique<CParaM_Worker>();
    auto* u = new CParaM_MUnit(ds.get());
    u->nStationID = 0;
    u->Setup_Group_Size(4, 3);
    for (int g = 0; g < 4; ++g) u->Setup_Group_Capacity(g, 120);
    for (int g = 0; g < 4; ++g)
        for (int p = 0; p < 120; ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(g, p);
            it->Set_GPID(g, p);
            it->nConfigVer = 3;
            it->Get_sConfig()[6] = 0x0008;
            it->Get_sConfig()[7] = 0;
            it->Update_Cofig(65535, 0, 0);
        }
    ds->ModuleList.push_back(u);
    return ds;
}

} // namespace

TEST(HelperNotchPeer, WriteToServoPutsTheNotchSetIntoTheRegistersOfAPymodbusRtuServer)
{
    constexpr int kPort = 974;
    status_frame_test::Temp_Folders folders;   // the log and the settings stay out of the build
    testsupport::Recording_Ui rec;
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());
    platform::register_port_path(kPort, pair.Port_End());

    Device dev;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    dev.SetDevInf(inf);
    dev.Spec_Tune.Notch_Size = 0x555;
    dev.Spec_Tune.P2_47_U_Support = true;
    ASSERT_TRUE(ui_test::Peer_Link(dev, kPort));
    auto ds = Make_Set();
    dev.Set_ParaM_Worker(ds.get());
    CParaM_MUnit* unit = ds->ModuleList.front();

    // The work area's values: every notch parameter its own, P2.047 with bits 9 and 11
    // set and notch 5 by hand.
    std::map<int, int> expected;
    for (int index : {23, 24, 95, 43, 44, 96, 45, 46, 97, 98, 99, 100, 101, 102, 103}) {
        expected[index] = 1000 + index;
        unit->Get_Para_By_GPID(2, index)->Set_Value(1000 + index);
    }
    unit->Get_Para_By_GPID(2, 47)->Set_Value(0x0A00 | 0x100);

    {
        QWidget sheet;
        auto* page = new TParaM_Helper_Page_Notch_F(&sheet);
        ASSERT_TRUE(page->Show_Notch_Paras(&dev, 0));
        // On the screen, where the user works it.
        sheet.resize(560, 900);
        sheet.show();
        ASSERT_TRUE(as_user::wait_until([&] { return sheet.isVisible(); }));
        // The user opens notches 1 and 3, types new values, picks X 1 and U 2.
        as_user::tick(page->Notches[0].cbNotchFilter);
        as_user::tick(page->Notches[2].cbNotchFilter);
        as_user::type_into(page->Edit_Of(23), "2345");
        as_user::type_into(page->Edit_Of(97), "123");
        as_user::click(page->ragrpP247_X->Item(1));
        as_user::click(page->ragrpP247_U->Item(2));
        expected[23] = 2345;
        expected[97] = 123;
        EXPECT_TRUE(page->Update_Notch_Paras(&dev, 0, true)) << page->Get_Last_Error();
    }
    expected[47] = 0x2000 | 0x0A00 | 0x100 | 0x40 | 0x10 | 1;

    for (const auto& [index, value] : expected) {
        uint16_t regs[2] = {0xAAAA, 0xAAAA};
        // A raw read by address, apart from the parameter path that wrote them.
        ASSERT_TRUE(dev.CMD_Read_By_Addr(0, uint16_t(2 * 256 + index * 2), 2, regs)) << dev.Get_Last_Error();
        EXPECT_EQ(regs[0], uint16_t(value)) << "P2." << index;
        EXPECT_EQ(regs[1], 0) << "P2." << index;
    }
    dev.Set_ParaM_Worker(nullptr);
    dev.FreeComm();
    platform::unregister_port_path(kPort);
}

} // namespace peer_helper_notch
