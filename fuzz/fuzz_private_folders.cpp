// Folders of its own for every fuzz target that links the core, made before the first
// input: whatever the code under test logs or saves lands there, never in the program's
// folder of the build, where tests running beside the fuzz runs check that nothing changed.
#include "fuzz_temp_folders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz_Temp_Folders(VADOZ_FUZZ_NAME);
    return 0;
}
