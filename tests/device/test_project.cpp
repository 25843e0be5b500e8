// The project's device list: numbering, deletion, look-up by port and the disconnects of
// a clear, read back from the log.
#include "device/Project.h"

#include "tests/app/Log_Fixture.h"
#include "tests/main/tools_test_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using main_test::Tool_Device;

class Project_Test : public Log_Fixture {
protected:
    void SetUp() override
    {
        Log_Fixture::SetUp();
        ErrMsg::StartLog("test");
    }

    // Numbers and appends a new device as the add-device window does.
    static Tool_Device* Add(Project& p, const std::string& name)
    {
        auto* d = new Tool_Device(name);
        d->Set_Dev_No(p.Get_Max_Device_List_ID() + 1);
        p.DevVector.push_back(d);
        return d;
    }

    size_t Count_Lines(const std::string& part) const
    {
        const auto v = log_values();
        return size_t(std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

TEST_F(Project_Test, NumberingAfterDeletion)
{
    struct Case {
        const char* what;
        int deleted;          // number of the device deleted from 1, 2, 3 (0: none)
        int next;             // number the next device gets
        std::vector<int> left;
    };
    const Case cases[] = {
        {"nothing deleted", 0, 4, {1, 2, 3}},
        {"the last deleted", 3, 3, {1, 2}},
        {"a middle one deleted", 2, 4, {1, 3}},
        {"the first deleted", 1, 4, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project p;
        EXPECT_EQ(p.Get_Max_Device_List_ID(), 0);
        for (int i = 0; i < 3; ++i) Add(p, "d" + std::to_string(i));
        if (c.deleted) p.DeleteDevice(p.Get_Device_By_Dev_No(c.deleted));
        EXPECT_EQ(p.Get_Max_Device_List_ID() + 1, c.next);
        std::vector<int> left;
        for (Device* d : p.DevVector) left.push_back(d->Get_Dev_No());
        EXPECT_EQ(left, c.left);
        if (c.deleted) {
            EXPECT_EQ(p.Get_Device_By_Dev_No(c.deleted), nullptr);
        }
        Tool_Device* n = Add(p, "new");
        EXPECT_EQ(n->Get_Dev_No(), c.next);
        EXPECT_EQ(p.Get_Device_By_Dev_No(c.next), n);
    }
}

// The number of the last device is given again once it is deleted; its serial number is
// not: a window that kept it finds nothing, never the newer device.
TEST_F(Project_Test, ASerialNumberFindsItsDeviceOnlyWhileItIsInTheProject)
{
    Project p;
    Tool_Device* a = Add(p, "a");
    Tool_Device* b = Add(p, "b");
    const uint64_t serial_a = a->Get_Serial_No(), serial_b = b->Get_Serial_No();
    EXPECT_NE(serial_a, 0u);
    EXPECT_NE(serial_a, serial_b);
    EXPECT_EQ(p.Get_Device_By_Serial_No(serial_a), a);
    EXPECT_EQ(p.Get_Device_By_Serial_No(serial_b), b);
    EXPECT_EQ(p.Get_Device_By_Serial_No(0), nullptr);

    p.DeleteDevice(b);
    EXPECT_EQ(p.Get_Device_By_Serial_No(serial_b), nullptr);
    Tool_Device* c = Add(p, "c");
    EXPECT_EQ(c->Get_Dev_No(), 2);   // the deleted device's number
    EXPECT_EQ(p.Get_Device_By_Dev_No(2), c);
    EXPECT_NE(c->Get_Serial_No(), serial_b);
    EXPECT_EQ(p.Get_Device_By_Serial_No(serial_b), nullptr);
    EXPECT_EQ(p.Get_Device_By_Serial_No(c->Get_Serial_No()), c);
    EXPECT_EQ(p.Get_Device_By_Serial_No(serial_a), a);

    // Nor is one given again after the project is cleared.
    const uint64_t serial_c = c->Get_Serial_No();
    p.ClearDevices();
    for (uint64_t old : {serial_a, serial_c}) EXPECT_EQ(p.Get_Device_By_Serial_No(old), nullptr);
    Tool_Device* d = Add(p, "d");
    EXPECT_EQ(d->Get_Dev_No(), 1);
    for (uint64_t old : {serial_a, serial_b, serial_c}) EXPECT_NE(d->Get_Serial_No(), old);
    EXPECT_EQ(p.Get_Device_By_Serial_No(d->Get_Serial_No()), d);
}

TEST_F(Project_Test, NumbersOfZeroOrLessNeverCount)
{
    Project p;
    auto* d = new Tool_Device("neg");
    d->Set_Dev_No(-4);
    p.DevVector.push_back(d);
    EXPECT_EQ(p.Get_Max_Device_List_ID(), 0);
}

TEST_F(Project_Test, DeleteDeviceOfAPointerNotInTheListFreesNothing)
{
    Project p;
    Add(p, "a");
    Add(p, "b");
    auto stranger = std::make_unique<Tool_Device>("stranger");
    p.DeleteDevice(stranger.get());
    p.DeleteDevice(nullptr);
    EXPECT_EQ(p.DevVector.size(), 2u);
    EXPECT_EQ(Count_Lines("After DeleteDevice(), DevVector Size=2"), 2u);
    p.DeleteDevice(p.DevVector.front());
    EXPECT_EQ(Count_Lines("After DeleteDevice(), DevVector Size=1"), 1u);
    // A deletion frees the device without disconnecting it first.
    EXPECT_EQ(Count_Lines("test device a"), 0u);
}

TEST_F(Project_Test, DeviceInProjectByPort)
{
    struct Case {
        const char* what;
        int port;
        bool found;
        bool open;   // the flag afterwards (it starts true for "untouched")
    };
    Project p;
    Tool_Device* no_link = Add(p, "no link");
    (void)no_link;
    Tool_Device* first = Add(p, "first");
    first->Connect_Link()->ComInf.nPort = 7;
    first->Get_Comm()->CloseCom();   // closed: the first one in list order decides
    Tool_Device* second = Add(p, "second");
    second->Connect_Link()->ComInf.nPort = 7;
    Tool_Device* tcp = Add(p, "tcp");
    auto* l = tcp->Connect_Link();
    l->ComInf.nPort = 1502;   // a network link's TCP port counts as its port
    const Case cases[] = {
        {"two devices on one port", 7, true, false},
        {"a TCP port", 1502, true, true},
        {"no device on the port", 0, false, true},
        {"unknown port", 9, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool open = true;
        EXPECT_EQ(p.Is_Device_In_Project(c.port, open), c.found);
        EXPECT_EQ(open, c.open);
    }
}

TEST_F(Project_Test, ClearDevicesDisconnectsEachWithTheProjectsCode)
{
    Project p;
    Add(p, "a");
    p.DevVector.push_back(nullptr);   // passed over
    Add(p, "b")->Connect_Link();
    Add(p, "c");
    p.ClearDevices();
    EXPECT_TRUE(p.DevVector.empty());
    EXPECT_EQ(Count_Lines("DEVICE_APP::DisConnect caller=9990101"), 3u);
    for (const char* n : {"test device a", "test device b", "test device c"}) EXPECT_EQ(Count_Lines(n), 1u) << n;
}

TEST_F(Project_Test, ClearDevicesStopsAtAFailedDisconnect)
{
    Project p;
    Add(p, "a");
    Add(p, "b")->throw_on_disconnect = true;
    Tool_Device* c = Add(p, "c");
    p.ClearDevices();
    EXPECT_EQ(Count_Lines("Enter Project::ClearDevices() Exception !:port vanished"), 1u);
    ASSERT_EQ(p.DevVector.size(), 1u);
    EXPECT_EQ(p.DevVector.front(), c);
    EXPECT_EQ(Count_Lines("test device c"), 0u);
    p.DevVector.clear();
    delete c;
}

TEST_F(Project_Test, LoadAndSaveTouchNothing)
{
    Project p;
    Add(p, "a");
    p.Set_Name("Mine");
    const auto file = user / "x.nkvr";
    EXPECT_EQ(p.Load_Project(file.string()), 0);
    EXPECT_EQ(p.Save_Project(), 0);
    EXPECT_EQ(p.sProjectName, "Mine");
    EXPECT_EQ(p.DevVector.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
