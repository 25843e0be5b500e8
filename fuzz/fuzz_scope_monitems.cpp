// A monitor-item catalogue document: the input is the file's bytes, read for an ordinary
// list of every motor type the scope asks for.
#include "Scope/Scopemonitems.h"
#include "fuzz_temp_folders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("scope_monitems");
    for (int32_t motorType : {0, 2, 3}) {
        std::vector<ScopeItemParserDLL::MonItem> items;
        ScopeMonItems::Load_ScopeMonItems_Text(reinterpret_cast<const char*>(data), size, motorType, items);
    }
    return 0;
}
