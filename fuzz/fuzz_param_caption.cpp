// The parameter caption parser with any bytes as the caption. Besides not crashing: it
// appends at most one entry and then keeps the caption upper-cased ("a" to "z" only) and
// the error text as it was; otherwise it appends nothing and leaves one of its three texts.
#include "param/CParaM_Function.h"
#include "param/CUDG_SETUP.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string caption(reinterpret_cast<const char*>(data), size);
    CUDG_GROUP g;
    g.strErr = "before";
    CParaM_Function::Parse_Para_Caption(&g, caption);
    if (g.paraList.size() > 1) std::abort();
    if (g.paraList.size() == 1) {
        if (g.strErr != "before") std::abort();
        std::string upper = caption;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (g.paraList[0].strCap != upper) std::abort();
    } else if (g.strErr != "Not a formal parameter caption!" && g.strErr != "a unknow parameter caption !" &&
               g.strErr != "unknown exception!") {
        std::abort();
    }
    return 0;
}
