// The settings of a buffered capture (recorded into the drive's own buffer, written to the
// drive in one multi-write), the state of a long-term capture (a running capture saved as
// one scope file per term) and the test for the low-rate scope types.
#pragma once
#include "Scope/CSCP_CHITEM_II.h"

#include <cstdint>
#include <string>

class DEVICE_CMD;

// 211, 411, 505 and 506: the scope types whose sample period the user sets in ms.
bool Is_Low_Rate_Scope_Type(int32_t scope_type);

class CSCP_BUFFER_SCP_DS {
public:
    CSCP_BUFFER_SCP_DS() = default;
    ~CSCP_BUFFER_SCP_DS() = default;
    CSCP_BUFFER_SCP_DS(const CSCP_BUFFER_SCP_DS&) = delete;
    CSCP_BUFFER_SCP_DS& operator=(const CSCP_BUFFER_SCP_DS&) = delete;

    int32_t SampleRate = 0;
    int32_t nOp_type = 0;
    int32_t Over_Mode = 0;
    int32_t CH_Src_Idx = 0;
    int32_t Compared_Val = 0;
    int32_t Last_ms = 0;
    CSCP_CHITEM_II aCH[4];

    void Clear() {}
    bool Write_To_Device(DEVICE_CMD& cmd, int32_t scope_type);
    void Show_Debug_Info(const std::string& title) const;
};

class LONG_TERM_SCP_DS {
public:
    bool bEnableLongTerm = false;
    int32_t sec_period = 0;
    int32_t size_period = 0;
    int32_t nFileCnt = 0;
    std::string asDefName;
    std::string asDir;

    void Clear()
    {
        bEnableLongTerm = false;
        sec_period = size_period = nFileCnt = 0;
    }
    void Show_Debug_Info(const std::string& title) const;
};
