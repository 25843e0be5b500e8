// The parameter grid frame's writes against an independent Modbus RTU server (pymodbus, a
// separate process on one end of a socat pseudo-terminal pair) answering stations 1, 2
// and 5 of a multi-station drive, each with registers of its own: Enter in one station's
// cell and "All same->" on a row land in the stations' holding registers
// group * 256 + index * 2, low word first, and nowhere else.
#include "Grid_Kip_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Pymodbus_Rtu_Pair.h"

#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace peer_param_grid_edit {

namespace {

using namespace grid_kip;

class GridEditPeer : public App_Fixture {
protected:
    static constexpr int kPort = 1002;

    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        ASSERT_TRUE(pair.Start(kAxes));
        platform::register_port_path(kPort, pair.Port_End());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kPort), pair.Port_End());
        dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 18, 0);
        dev->SetDevInf(inf);
        currentProject->DevVector.push_back(dev);
        ds = Make_Set({{1, 3, U32, 0, 0, 4294967295LL, 0}, {1, 4, U32, 0, 0, 4294967295LL, 0}});
        ds->nParaLoadSrc = 1;
        dev->Set_ParaM_Worker(ds.get());
        ASSERT_TRUE(dev->CreateComm(1));
        dev->Set_Station(1);
        ASSERT_TRUE(dev->Get_Comm()->InitCom(kPort, 5, 6)) << dev->Get_Last_Error();
        window.resize(1400, 420);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 1400, 420);
        window.show();
        ASSERT_TRUE(frame->Setup_Grid_1GAA(&host, dev, ds.get(), 1));
    }
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        if (dev) {
            dev->FreeComm();
            dev->Set_ParaM_Worker(nullptr);
        }
        if (currentProject) currentProject->ClearDevices();
        ds.reset();
        platform::unregister_port_path(kPort);
        App_Fixture::TearDown();
    }
    int Col_Of(int station) const
    {
        for (int c = para_grid::kFirstAxisCol; c < frame->strgPara->ColCount(); ++c)
            if (frame->strgPara->Cells(c, 0).toStdString() == para_grid::Axis_Header_Text(station)) return c;
        return -1;
    }
    // The two registers of a parameter at a station, read by address apart from the
    // parameter path that wrote them.
    std::pair<uint16_t, uint16_t> Regs(int station, int group, int index)
    {
        uint16_t regs[2] = {0xAAAA, 0xAAAA};
        EXPECT_TRUE(dev->CMD_Read_By_Addr(station, group * 256 + index * 2, 2, regs)) << dev->Get_Last_Error();
        return {regs[0], regs[1]};
    }

    testsupport::Recording_Ui rec;
    testsupport::Scripted_Prompt prompt;
    ui_test::Pymodbus_Rtu_Pair pair;
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
    Recording_Host host;
    QWidget window;
    TParaM_Grid_FrameF* frame = nullptr;
};

using Words = std::pair<uint16_t, uint16_t>;

TEST_F(GridEditPeer, EnterAndAllSameLandInTheStationsRegisters)
{
    // Enter in station 2's cell of P1.003: 70000 = 0x0001'1170.
    frame->strgPara->Select_Cell(Col_Of(2), 4);
    ASSERT_TRUE(frame->InputEd->isVisible());
    frame->InputEd->selectAll();
    QTest::keyClicks(frame->InputEd, "70000");
    QTest::keyClick(frame->InputEd, Qt::Key_Return);
    EXPECT_TRUE(rec.messages.empty() && rec.error_boxes.empty());
    EXPECT_EQ(Regs(2, 1, 3), Words(0x1170, 0x0001));
    EXPECT_EQ(Regs(1, 1, 3), Words(0, 0));
    EXPECT_EQ(Regs(5, 1, 3), Words(0, 0));

    // "All same->" on P1.004: 131073 = 0x0002'0001 to every station.
    frame->strgPara->Select_Cell(Col_Of(5), 5);
    as_user::type_into(frame->InputEd, "131073");
    testsupport::click(frame->btnWriteAllAx);
    EXPECT_TRUE(rec.messages.empty() && rec.error_boxes.empty());
    for (int st : kAxes) EXPECT_EQ(Regs(st, 1, 4), Words(0x0001, 0x0002)) << st;
    EXPECT_EQ(frame->strgPara->Cells(Col_Of(1), 5).toStdString(), "131073");
}

} // namespace

} // namespace peer_param_grid_edit
