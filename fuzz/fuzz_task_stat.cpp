// The thread list reads the kernel's task stat lines, whose thread name is chosen by
// whoever names the thread (any bytes but NUL, parentheses and blanks included): any line
// must parse or be refused without reading outside it, and an accepted line must name a
// thread.
#include "platform/Proc_Threads.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    platform::Task_Stat t;
    if (platform::parse_task_stat(line, t)) {
        if (t.tid == 0 || t.comm.size() > size) std::abort();
        (void)t.base_priority();
    }
    return 0;
}
