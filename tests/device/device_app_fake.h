// A whole device (the Device chain with its threads) over the in-process link, a
// recording stand-in for the user interface's window registry, and a bounded wait for
// what the device's threads do on their own.
#pragma once
#include "device/Device.h"
#include "device/Device_Form_Registry.h"
#include "platform/Error.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/support/Test_Sync.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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

// The device's windows as the user interface would keep them: the test opens kinds (or
// the device does, through Open), each open window has a message queue, and every call
// the device makes is recorded: "open K" for a new window, "show K" for one already open
// (with the display type when one is given), the requests by name.
class Recording_Forms : public Device_Form_Registry {
public:
    void Open(Device_Form_Kind k) { open_[k] = std::make_unique<platform::QueueTarget>(); }
    platform::QueueTarget& Queue(Device_Form_Kind k) { return *open_.at(k); }

    bool panel_active = false;
    bool scope_inertia_page = false;
    std::vector<std::string> calls;
    std::set<Device_Form_Kind> unregistered;   // kinds without a registration
    std::set<Device_Form_Kind> failing;        // their constructor raises

    bool Is_Registered(Device_Form_Kind k) const override { return !unregistered.count(k); }
    bool Is_Open(Device_Form_Kind k) const override { return open_.count(k) != 0; }
    platform::MsgHandle Handle(Device_Form_Kind k) const override
    {
        auto it = open_.find(k);
        return it == open_.end() ? platform::NO_TARGET : it->second->handle();
    }
    bool Open(Device_Form_Kind k, int display) override
    {
        if (!Is_Registered(k)) {
            calls.push_back(std::string("unregistered open ") + Kind_Name(k));
            return false;
        }
        const std::string shown = display ? " " + std::to_string(display) : std::string();
        if (Is_Open(k)) {
            calls.push_back(std::string("show ") + Kind_Name(k) + shown);
            return true;
        }
        if (failing.count(k)) throw platform::app_error(std::string(Kind_Name(k)) + " failed");
        calls.push_back(std::string("open ") + Kind_Name(k) + shown);
        Open(k);
        return true;
    }
    void Remove(Device_Form_Kind k) override
    {
        calls.push_back(std::string("remove ") + Kind_Name(k));
        open_.erase(k);
    }
    void Close_All() override
    {
        calls.push_back("Close_All");
        closed_ = std::move(open_);   // the queues stay readable after the close
        open_.clear();
    }
    void Close(Device_Form_Kind k) override
    {
        if (!Is_Open(k)) return;
        calls.push_back(std::string("close ") + Kind_Name(k));
        closed_[k] = std::move(open_[k]);
        open_.erase(k);
    }
    void Activate_All() override { calls.push_back("Activate_All"); }
    void Link_Dropped(Device_Form_Kind k) override
    {
        if (Is_Open(k)) calls.push_back(std::string("link dropped ") + Kind_Name(k));
    }
    void Refresh(Device_Form_Kind k) override
    {
        if (Is_Open(k)) calls.push_back(std::string("refresh ") + Kind_Name(k));
    }
    bool Request(Device_Form_Kind k, Form_Request r) override
    {
        switch (r) {
        case Form_Request::Gain_Panel_Active: return panel_active;
        case Form_Request::Scope_Inertia_Page_Open: return scope_inertia_page;
        case Form_Request::Stop_Gain_Panel: panel_active = false; break;
        default: break;
        }
        calls.push_back(Request_Name(r) + std::string(r == Form_Request::Restore_Minimised || r == Form_Request::Show
                                                          ? std::string(" ") + Kind_Name(k)
                                                          : std::string()));
        return Is_Open(k);
    }
    // The parameter-editor registration the test gives (not owned); none by default.
    Para_Editor_Forms* para_editor = nullptr;
    Para_Editor_Forms* Para_Editor() override { return para_editor; }

private:
    std::map<Device_Form_Kind, std::unique_ptr<platform::QueueTarget>> open_, closed_;
};

} // namespace device_test
