// A device for the main window's tool functions: a link that is open until closed (and
// may carry a receive thread of its own), and a disconnect that first writes the device's
// name into the log, so a test reads from the log which device went off line when.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/TComThrd.h"
#include "app/ErrMsg.h"
#include "device/Device.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace main_test {

class Open_Link : public BASE_COMM {
public:
    explicit Open_Link(bool with_thread)
    {
        bOpen = true;
        if (with_thread) thread = std::make_unique<TComThrd>(true);   // never resumed
    }
    bool CloseCom() override
    {
        bOpen = false;
        return true;
    }
    TComThrd* Get_Thread() override { return thread.get(); }

    std::unique_ptr<TComThrd> thread;
};

class Tool_Device : public Device {
public:
    explicit Tool_Device(std::string name) : name_(std::move(name)) {}

    // Gives the device an open link (owned by the device from now on).
    Open_Link* Connect_Link(bool with_thread = false)
    {
        std::lock_guard hold(csCMD);
        auto* l = new Open_Link(with_thread);
        pCOMM = l;
        return l;
    }
    bool On_Line() { return pCOMM && pCOMM->Is_Open(); }

    bool DisConnect(int caller) override
    {
        ErrMsg::Log_Trace("test device " + name_);
        if (throw_on_disconnect) throw std::runtime_error("port vanished");
        return Device::DisConnect(caller);
    }

    bool throw_on_disconnect = false;

private:
    std::string name_;
};

} // namespace main_test
