// Fills the samples of lost scope packets into the channel queues, so that every
// channel keeps its sample count: a fixed value, a straight line between the samples on
// both sides of the gap, or zeros.
#pragma once
#include <cstdint>
#include <vector>

class CQueue_Short;
class CSCOPE_PACKET_PARSER;
class SCOPE_SAMPLE_DS;

class CINTERPOLATION {
public:
    CINTERPOLATION() = default;

    bool bEnable = true;
    bool bReady = false;
    int32_t nMode = 0;          // 1 fixed value, 2 straight line, other: zeros
    double dFixValue = 0.0;
    std::vector<double> pdGapStart, pdGapEnd;
    bool bGapStartSet = false;
    bool bGapEndSet = false;
    int32_t nLostPktNum = 0;

    void Setup(bool enable, int mode, int value);
    void Reset(int channels);
    bool Set_Lost_Pkt_Num(int n);
    // Called for every sample index of every packet before the sample is queued; returns
    // the number of samples filled into each channel. Channel queues: c pointers.
    int Fill_Gap(int i, int c, int n, const SCOPE_SAMPLE_DS* ds, CQueue_Short* const* queues);
    int Fill_Gap_Samples(int i, int c, int n, const CSCOPE_PACKET_PARSER* parser, CQueue_Short* const* queues);

private:
    template <class ValueOf>
    int Fill(int i, int c, int n, ValueOf value_of, CQueue_Short* const* queues);
};
