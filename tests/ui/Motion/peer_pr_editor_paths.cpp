// "Write all paths to drive" of the PR editor against an independent Modbus/TCP server
// (pymodbus, a process of its own) holding a single drive's registers, read back by an
// independent client (pymodbus too): every path's two words land in P6.002 to P7.099,
// low word first, equal to the data set.
#include "App_Fixture.h"
#include "Pr_User_Steps.h"

#include "Communication/BASE_COMM.h"
#include "Motion/PR_Path.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_F.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "tests/support/Free_Port.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"

#include "app/Vcl_Timer.h"

#include <QPushButton>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Pr_Peer_Script(const char* name)
{
    return (std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/ui/peers" / name).string();
}

// The server's registers from the address, as the independent client reads them (at most
// 125 a request).
std::vector<int> Pr_Peer_Read(int port, int address, int count)
{
    std::vector<int> out;
    for (int at = address; at < address + count; at += 100) {
        const int n = std::min(100, address + count - at);
        testsupport::Peer_Process reader({"/usr/bin/python3", Pr_Peer_Script("pymodbus_read_regs.py"),
                                          std::to_string(port), std::to_string(at), std::to_string(n)});
        EXPECT_TRUE(reader.started());
        EXPECT_TRUE(reader.wait_end());
        EXPECT_EQ(reader.status(), 0) << reader.describe();
        std::istringstream in(reader.out_text());
        for (int v = 0; in >> v;) out.push_back(v);
    }
    return out;
}

// A single-axis drive of the project with its own data set: groups 0 to 7 of 100 32-bit
// parameters, no PR statements.
class Pr_Peer_Device : public Device {
public:
    explicit Pr_Peer_Device(int number)
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        SetDevInf(inf);
        Set_Dev_No(number);
        Set_Dev_Name("Vel");
        PR_Path_Max_Size = 99;
        PR_Support_Statements = false;
        ds = std::make_unique<CParaM_Worker>();
        Set_ParaM_Worker(ds.get());
        unit = new CParaM_MUnit(ds.get());
        unit->nStationID = 0;
        unit->Setup_Group_Size(8, 0);
        for (int g = 0; g < 8; ++g) {
            unit->Setup_Group_Capacity(g, 100);
            for (int p = 0; p < 100; ++p) {
                CParaM_Item* it = unit->Get_Para_By_GPID(g, p);
                it->Set_GPID(g, p);
                it->nConfigVer = 3;
                it->sConfig[6] = 0x0001;   // 32-bit
                it->sConfig[7] = 0;
                it->Update_Cofig(2147483647LL, -2147483648LL, 0);
                it->Set_Value(0);
            }
        }
        ds->ModuleList.push_back(unit);
        ds->nParaLoadSrc = 1;
    }
    ~Pr_Peer_Device() override { Set_ParaM_Worker(nullptr); }

    std::unique_ptr<CParaM_Worker> ds;
    CParaM_MUnit* unit = nullptr;
};

class PrEditorPeer : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        dev = new Pr_Peer_Device(currentProject->Get_Max_Device_List_ID() + 1);
        currentProject->DevVector.push_back(dev);
        // The program's start shows its main window and the device in its project tree.
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        App_Fixture::TearDown();
    }
    testsupport::Recording_Ui rec;
    Pr_Peer_Device* dev = nullptr;   // owned by the project
};

TEST_F(PrEditorPeer, WriteAllPathsLandsEveryPathInItsRegistersLowWordFirst)
{
    const int port = testsupport::free_port();
    testsupport::Peer_Process server(
        {"/usr/bin/python3", Pr_Peer_Script("pymodbus_drive_regs.py"), std::to_string(port)});
    ASSERT_TRUE(server.started());
    dev->Set_Station(1);
    ASSERT_TRUE(dev->CreateComm(5));
    BASE_COMM* link = dev->Get_Comm();
    ASSERT_TRUE(server.wait_until([&] { return link->InitCom_TCP("127.0.0.1", port); }, "the server to listen"));

    // Paths of several types, some data words negative.
    for (int p = 1; p <= 99; ++p) {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(p, g, i);
        dev->unit->Get_Para_By_GPID(g, i)->Set_Value(int32_t(0x00000002u | uint32_t(p % 16) << 8));
        dev->unit->Get_Para_By_GPID(g, i + 1)->Set_Value(p % 3 ? p * 1111 : -p * 70001);
    }
    TPrMode_F* w = pr_editor_test::open_from_tree(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back());
    // Path 1's button in the list, then "Write all paths to drive", as the person clicks them.
    const QRect first = w->cbMain->Button_Rect(3, 0);
    ASSERT_FALSE(first.isEmpty()) << "the list shows no button of path 1";
    ASSERT_TRUE(as_user::scroll_into_view(w->cbMain, first.center()));
    ASSERT_TRUE(as_user::click(w->cbMain, first.center()));
    pr_editor_test::press(w->bbDownloadAllPr);
    for (const std::string& m : rec.messages) EXPECT_EQ(m.find("ailed"), std::string::npos) << m;

    // P6.002..P6.099 and P7.000..P7.099: register group * 256 + index * 2, low word first.
    const std::vector<int> p6 = Pr_Peer_Read(port, 6 * 256 + 4, 2 * 98);
    const std::vector<int> p7 = Pr_Peer_Read(port, 7 * 256, 2 * 100);
    ASSERT_EQ(p6.size(), 196u);
    ASSERT_EQ(p7.size(), 200u);
    auto word = [&](int g, int i) {
        const std::vector<int>& r = g == 6 ? p6 : p7;
        const size_t k = size_t(g == 6 ? 2 * (i - 2) : 2 * i);
        return int32_t(uint32_t(r[k]) | uint32_t(r[k + 1]) << 16);
    };
    for (int g : {6, 7})
        for (int i = g == 6 ? 2 : 0; i < 100; ++i)
            EXPECT_EQ(word(g, i), int32_t(dev->unit->Get_Para_By_GPID(g, i)->Get_Value())) << "P" << g << "." << i;
    EXPECT_FALSE(dev->unit->Get_Para_By_GPID(7, 1)->Is_Modified());
    w->close();
    dev->FreeComm();
}

} // namespace
