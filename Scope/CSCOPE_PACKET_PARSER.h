// The scope packet parser: the channel values of the packet it holds (taken from the
// sample record it was given) and the copy of the capture's stream format record.
#pragma once
#include "Communication/HLLT_SCOPE_INFO.h"
#include "Scope/SCOPE_SAMPLE_DS.h"

#include <cstdint>

class CSCOPE_PACKET_PARSER {
public:
    explicit CSCOPE_PACKET_PARSER(const SCOPE_SAMPLE_DS* ds = nullptr) : pSampleDS(ds) {}
    virtual ~CSCOPE_PACKET_PARSER() = default;
    int32_t Get_CH_Value(int ch) const { return pSampleDS ? pSampleDS->Get_CH_Value(ch) : 0; }
    const SCOPE_SAMPLE_DS* pSampleDS;
    HLLT_SCOPE_INFO HLLT_Info;   // copied from the capture controller at set-up
};
