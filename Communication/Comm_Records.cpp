#include "Communication/Comm_Records.h"

bool COMMGR_Pack_Header_DS::Calc_Pack_Length()
{
    if (nFunctionID == 0x0100) {
        nPackLen = 10;
        return true;
    }
    if (nFunctionID == 0x0107) {
        nPackLen = nDataLen + 12;
        return true;
    }
    return false;
}

void COMMGR_Pack_Header_DS::Free()
{
    Data.clear();
    Data.shrink_to_fit();
    nDataLen = 0;
    nPackLen = 0;
}
