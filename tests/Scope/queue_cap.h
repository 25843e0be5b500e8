// A program settings file of the test's own whose [Scope] Max_Queue_MB caps the capture
// queues, in force while the object lives.
#pragma once
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "tests/support/Temp_Dir.h"

#include <memory>
#include <string>

namespace scope_test {

class Queue_Cap {
public:
    explicit Queue_Cap(int mb)
    {
        testsupport::write_bytes(dir_.path() / "APP.ini", "[Scope]\nMax_Queue_MB=" + std::to_string(mb) + "\n");
        ini_ = std::make_unique<platform::IniFile>(dir_.path() / "APP.ini");
        old_ = IniCfg::pAppIni;
        IniCfg::pAppIni = ini_.get();
    }
    ~Queue_Cap() { IniCfg::pAppIni = old_; }
    Queue_Cap(const Queue_Cap&) = delete;
    Queue_Cap& operator=(const Queue_Cap&) = delete;

private:
    testsupport::Temp_Dir dir_;
    std::unique_ptr<platform::IniFile> ini_;
    platform::IniFile* old_ = nullptr;
};

} // namespace scope_test
