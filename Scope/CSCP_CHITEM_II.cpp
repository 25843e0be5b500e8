#include "Scope/CSCP_CHITEM_II.h"

CSCP_CHITEM_II::CSCP_CHITEM_II() : DataQue(std::make_unique<CQueue_Short>()) {}

CSCP_CHITEM_II::~CSCP_CHITEM_II() { pMonItemList = nullptr; }

bool CSCP_CHITEM_II::Set_CH_Flag(int32_t flags)
{
    nChFlag = flags;
    if (flags & SCP_CH_FLAG_EXT) nMonType = SCP_MON_EXT;
    nDataType = (flags & SCP_CH_FLAG_32BIT) ? 1002 : 1001;
    return true;
}

void CSCP_CHITEM_II::Set_32bit(bool on)
{
    nChFlag = (nChFlag & 0xFFFF & ~SCP_CH_FLAG_32BIT) | (on ? SCP_CH_FLAG_32BIT : 0);
    if (ScpType == 1001 || ScpType == 1002) nDataType = on ? 1002 : 1001;
}
