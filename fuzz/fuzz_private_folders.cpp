// Folders of its own for every fuzz target that links the core, made before the first
// input: whatever the code under test logs or saves lands there, never in the program's
// folder of the build, where tests running beside the fuzz runs check that nothing changed.
// The folders carry the program's own name (the fuzz target's), so a left-over folder tells
// whose it is.
#include "fuzz_temp_folders.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::string name = argc && *argc > 0 && argv && *argv && (*argv)[0] ? (*argv)[0] : "fuzz";
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    Fuzz_Temp_Folders(name.c_str());
    return 0;
}
