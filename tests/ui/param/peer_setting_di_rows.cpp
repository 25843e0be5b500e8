// The command source page's input rows against an independent Modbus RTU server
// (pymodbus, a separate process on one end of a socat pseudo-terminal pair): after
// "Write Selected Item" on the speed rows, SPD0 with contact A on DI2 and SPD1 with
// contact B on DI5 are 0x114 and 0x015 in holding registers group * 256 + index * 2, low
// word first.
#include "Pymodbus_Rtu_Pair.h"
#include "Setting_Pages_B_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "param/TCommandSource_F.h"
#include "platform/IniFile.h"

using namespace setting_test;

namespace {

class SettingDiRowsPeer : public Setting_Pages_B_Fixture {
protected:
    int Port() const override { return 1124; }
};

} // namespace

TEST_F(SettingDiRowsPeer, SpeedRowsPutTheirCodesAndContactsIntoAPymodbusServer)
{
    Set(1, 1, 2);   // speed mode: the speed tab shows
    auto* p = Open<TCommandSource_F>("Command Source", Device_Form_Kind::CommandSource);
    ASSERT_NE(p, nullptr);

    ui_test::Pymodbus_Rtu_Pair pair;
    ASSERT_TRUE(pair.Start());
    platform::register_port_path(Port(), pair.Port_End());
    IniCfg::pAppIni->WriteString("PortMap", std::to_string(Port()), pair.Port_End());
    ASSERT_TRUE(dev->CreateComm(1));
    dev->Set_Station(1);
    ASSERT_TRUE(dev->Get_Comm()->InitCom(Port(), 5, 6)) << dev->Get_Last_Error();

    Choose(p->findChild<QComboBox*>("cmbSPD0DI"), 2);
    Choose(p->findChild<QComboBox*>("cmbSPD1DI"), 5);
    testsupport::click(p->findChild<QRadioButton*>("rbSpd1B"));
    Click(p->findChild<QLabel*>("lbSPD0DI"));
    ASSERT_EQ(p->pSelected_GroupBox, p->gbxSpdDI);
    testsupport::click(p->findChild<QPushButton*>("btnWriteSelectedItem"));

    struct Expect {
        int index;
        uint32_t value;
    };
    for (const Expect& e : {Expect{11, 0x114}, Expect{14, 0x015}}) {
        SCOPED_TRACE(e.index);
        uint16_t regs[2] = {0xAAAA, 0xAAAA};
        // A raw read by address, apart from the parameter path that wrote them.
        ASSERT_TRUE(dev->CMD_Read_By_Addr(0, 2 * 256 + e.index * 2, 2, regs)) << dev->Get_Last_Error();
        EXPECT_EQ(regs[0], e.value & 0xFFFF);
        EXPECT_EQ(regs[1], e.value >> 16);
    }
    p->close();
    QApplication::processEvents();
    dev->FreeComm();
}
