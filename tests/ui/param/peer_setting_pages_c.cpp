// The fieldbus page's push and the gear page's "Write all item in this page" against an
// independent Modbus RTU server (pymodbus, a separate process on one end of a socat
// pseudo-terminal pair) holding a drive's registers: what the pages write lands in holding
// registers group * 256 + index * 2, low word first (the simulated drive's request log
// gives the order in the window tests).
#include "tests/ui/support/As_User.h"
#include "Setting_Page_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "param/TFieldBus_F.h"
#include "param/TGearRatio_F.h"
#include "platform/IniFile.h"
#include "Peer_Regs.h"
#include "Pymodbus_Rtu_Pair.h"

#include <QLineEdit>
#include <QPushButton>

#include <string>

using namespace setting_test;

class SettingPagesPeer : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1145; }
    std::vector<Para_Def> Records() const override
    {
        return {{1, 44, U32, 0, 1, 536870911, 16}, {2, 60, U32, 0, 1, 536870911, 16}, {2, 61, U32, 0, 1, 536870911, 16},
                {2, 62, U32, 0, 1, 536870911, 16}, {1, 45, U32, 0, 1, 2147483647, 10}, {3, 0, U16, 0, 1, 254, 1}};
    }
    // The device's link moves to the server's end; the server answers as station 1.
    ::testing::AssertionResult Link_To(ui_test::Pymodbus_Rtu_Pair& pair)
    {
        const ::testing::AssertionResult up = pair.Start();
        if (!up) return up;
        platform::register_port_path(Port(), pair.Port_End());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(Port()), pair.Port_End());
        return ui_test::Peer_Link(*dev, Port());
    }
    // Parameter group.index as the server holds it, read raw by address.
    uint32_t Held(int group, int index) { return uint32_t(ui_test::Peer_Held(*dev, group, index)); }
};

TEST_F(SettingPagesPeer, ThePushAndTheGearValuesLandInTheDocumentedRegisters)
{
    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(Link_To(pair));

    Set(3, 0, 5);
    Main_F->showMaximized();   // the program's start shows its main window
    auto* bus = Open<TFieldBus_F>("Field Bus", Device_Form_Kind::FieldBus);
    ASSERT_NE(bus, nullptr);
    const char* const octets[12] = {"10", "20", "30", "40", "255", "255", "254", "0", "10", "20", "30", "1"};
    // This model shows no Ethernet tab (the window tests of a model with one type into it):
    // the push's fields are filled and pressed from code to prove the registers it writes.
    for (int i = 0; i < 12; ++i) bus->edOctet[size_t(i)]->setText(octets[i]);
    bus->radgP349->Item(0)->click();
    bus->btnP365_Set->click();
    EXPECT_EQ(Held(3, 49), 0u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Held(3, 50 + i), uint32_t(std::stoi(octets[i]))) << "P3.0" << 50 + i;
    EXPECT_EQ(Held(3, 0), 5u);   // the server held 0: the station differs and is written
    EXPECT_EQ(Held(3, 65), 1u);
    bus->close();

    auto* gear = Open<TGearRatio_F>("Gear Ratio", Device_Form_Kind::GearRatio);
    ASSERT_NE(gear, nullptr);
    const char* const values[5] = {"1048576", "131072", "2621440", "20000", "625"};
    for (int k = 0; k < 4; ++k) {
        // Each numerator on its own tab, "Gear1" to "Gear4".
        ASSERT_TRUE(as_user::choose_tab(gear->PageControl1->tabBar(), "Gear" + QString::number(k + 1)));
        ASSERT_TRUE(as_user::type_into(gear->edNumerator[size_t(k)], values[k]));
    }
    ASSERT_TRUE(as_user::type_into(gear->edP1_045, values[4]));
    ASSERT_TRUE(as_user::click(gear->btnWriteAllItem));
    EXPECT_EQ(Held(1, 44), 1048576u);
    EXPECT_EQ(Held(2, 60), 131072u);
    EXPECT_EQ(Held(2, 61), 2621440u);
    EXPECT_EQ(Held(2, 62), 20000u);
    EXPECT_EQ(Held(1, 45), 625u);
    dev->FreeComm();
}
