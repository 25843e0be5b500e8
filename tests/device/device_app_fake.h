// A whole device (the Device chain with its threads) over the in-process link, a
// recording stand-in for the user interface's window registry, and a bounded wait for
// what the device's threads do on their own.
#pragma once
#include "device/Device.h"
#include "device/Device_Form_Registry.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/support/Test_Sync.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace device_test {

class Test_Device : public Device {
public:
    Test_Device() { Install_Link(new Fake_Link(1, 1)); }

    // Frees the current link and puts `l` (owned from now on) in its place, handing it to
    // the keep-alive thread as CreateComm does with a link of its own making.
    void Install_Link(Fake_Link* l)
    {
        {
            std::lock_guard hold(csCMD);
            FreeComm();
            link = l;
            pCOMM = l;
            Set_Station(1);
            DevInf.nDev0 = 3;
            DevInf.nDev1 = 7;
            FormupCom();
        }
    }
    // Threads that hold or wait for the command lock.
    int CS_Lockers() const { return csCMD.Lock_Count(); }

    Fake_Link* link = nullptr;
};

using testsupport::eventually;

// The device's windows as the user interface would keep them: the test opens kinds, each
// open window has a message queue, and every call the device makes is recorded.
class Recording_Forms : public Device_Form_Registry {
public:
    void Open(Device_Form_Kind k) { open_[k] = std::make_unique<platform::QueueTarget>(); }
    platform::QueueTarget& Queue(Device_Form_Kind k) { return *open_.at(k); }

    bool panel_active = false;
    bool scope_inertia_page = false;
    std::vector<std::string> calls;

    bool Is_Open(Device_Form_Kind k) const override { return open_.count(k) != 0; }
    platform::MsgHandle Handle(Device_Form_Kind k) const override
    {
        auto it = open_.find(k);
        return it == open_.end() ? platform::NO_TARGET : it->second->handle();
    }
    void Close_All() override
    {
        calls.push_back("Close_All");
        closed_ = std::move(open_);   // the queues stay readable after the close
        open_.clear();
    }
    void Activate_All() override { calls.push_back("Activate_All"); }
    bool Gain_Control_Panel_Active() override { return panel_active; }
    void Stop_Gain_Control_Panel() override
    {
        calls.push_back("Stop_Gain_Control_Panel");
        panel_active = false;
    }
    bool Scope_Inertia_Page_Open() override { return scope_inertia_page; }
    void Scope_Setup_Sample_Rate_List() override { calls.push_back("Scope_Setup_Sample_Rate_List"); }
    void Gain_Read_Status_Paras() override { calls.push_back("Gain_Read_Status_Paras"); }
    void Scope_Run_Stop_Click() override { calls.push_back("Scope_Run_Stop_Click"); }
    // The parameter-editor registration the test gives (not owned); none by default.
    Para_Editor_Forms* para_editor = nullptr;
    Para_Editor_Forms* Para_Editor() override { return para_editor; }

private:
    std::map<Device_Form_Kind, std::unique_ptr<platform::QueueTarget>> open_, closed_;
};

} // namespace device_test
