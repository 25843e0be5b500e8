// The scope packet decoder as the links see it: a scope capture attaches one to a link
// (not owned by the link), and the link mirrors its scope-running flag into it.
#pragma once
#include <atomic>
#include <cstdint>

class CScope_Decoder {
public:
    virtual ~CScope_Decoder() = default;
    std::atomic<int32_t> nScopeRun{0};
};
