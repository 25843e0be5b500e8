// The setting helper's gear set against an independent Modbus RTU server (pymodbus, a
// separate process on one end of a socat pseudo-terminal pair) holding a drive's
// registers: after "Write To Servo" P1.044, P1.045 and P2.060 to P2.062 hold the typed
// numbers in holding registers group * 256 + index * 2, low word first.
#include "Helper_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "app/IniCfg.h"
#include "param/TParaM_Helper_Page_G1_F.h"
#include "platform/IniFile.h"
#include "Pymodbus_Rtu_Pair.h"

#include <QPushButton>

#include <string>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace peer_helper_gear {

using namespace helper_test;

class HelperGearPeer : public Helper_Fixture {
protected:
    int Port() const override { return 966; }
    std::vector<Para_Def> Records() const override
    {
        return {{1, 44, U32, 0, 1, 536870911, 16},
                {1, 45, U32, 0, 1, 2147483647, 10},
                {2, 60, U32, 0, 1, 536870911, 16},
                {2, 61, U32, 0, 1, 536870911, 16},
                {2, 62, U32, 0, 1, 536870911, 16}};
    }
};

TEST_F(HelperGearPeer, WriteToServoPutsTheGearSetIntoAPymodbusRtuServer)
{
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());

    // The device's port number now names the server's end; the server answers as station 1.
    platform::register_port_path(Port(), pair.Port_End());
    IniCfg::pAppIni->WriteString("PortMap", std::to_string(Port()), pair.Port_End());
    ASSERT_TRUE(dev->CreateComm(1));
    dev->Set_Station(1);
    ASSERT_TRUE(dev->Get_Comm()->InitCom(Port(), 5, 6)) << dev->Get_Last_Error();

    const int r = Open(1, 45, [&](TParaM_PHelper_F& h) {
        auto* p = Page_Of<TParaM_Helper_Page_G1_F>(1);
        as_user::type_into(p->edP144, "131072");
        as_user::type_into(p->edP145, "10");
        as_user::type_into(p->edP260, "70000");
        as_user::type_into(p->edP261, "30");
        as_user::type_into(p->edP262, "40");
        as_user::click(h.bbWrite);
    });
    EXPECT_EQ(r, mr::Ok) << Last_Message();

    struct Expect {
        int group, index;
        uint32_t value;
    };
    for (const Expect& e : {Expect{1, 44, 131072}, Expect{1, 45, 10}, Expect{2, 60, 70000}, Expect{2, 61, 30},
                            Expect{2, 62, 40}}) {
        SCOPED_TRACE(e.index);
        uint16_t regs[2] = {0xAAAA, 0xAAAA};
        // A raw read by address, apart from the parameter path that wrote them.
        ASSERT_TRUE(dev->CMD_Read_By_Addr(0, e.group * 256 + e.index * 2, 2, regs)) << dev->Get_Last_Error();
        EXPECT_EQ(regs[0], e.value & 0xFFFF);
        EXPECT_EQ(regs[1], e.value >> 16);
    }
    dev->FreeComm();
}

} // namespace peer_helper_gear
