// What the scope plots' benchmarks share: the scope window a plot's benchmark plays (the
// worker and contour worker it draws from, nothing else; the window's notices are dropped)
// and the large capture the time plot and the printed page are measured over, with the
// plain scan of its samples that their drawings are measured against.
#pragma once
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "stream/CQueue_Short.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

class Bench_Scope_Host : public IScope_UI_Form_Class {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_CONTOUR_WORKER* contour = nullptr;
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    void UI_Show_Progress(int32_t) override {}
    void UI_Show_CH_Values(int32_t) override {}
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t) override { return nullptr; }
    void UI_Reserved() override {}
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override { return contour; }
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override { return nullptr; }
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t) override { return nullptr; }
    int32_t Get_XY_Chart_Color(int32_t) override { return 0xFFFFFF; }
};

// `channels` channels of `samples` samples each, all used, shown and in view: slow sines of
// a different period per channel with a little noise, within -25000..25000.
inline void Fill_Bench_Capture(CSCOPE_WORKER& w, int channels, int samples)
{
    w.InitCH(channels);
    for (int i = 0; i < channels; ++i) {
        CSCP_CHITEM_II& ch = *w.Get_CH(i);
        ch.DataQue->Create_Buffer(samples);
        ch.DataQue->Push_Generated(samples, 1, [i](int64_t k) {
            return 20000 * std::sin(double(k) / (200.0 + 37 * i)) + double((k * 7919) % 1000);
        });
        ch.Used = true;
        ch.Show = true;
        ch.start = 0;
        ch.end = samples - 1;
        ch.Max = 25000;
        ch.min = -25000;
    }
}

// Clears the upper halves of the vector registers, which wide (AVX) code run before, such
// as Qt's drawing, may leave in use: plain SSE code after it would pay for that state on
// its instructions, and a scan timed after a drawing would measure the drawing too.
inline void Clear_Vector_State()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx = __builtin_cpu_supports("avx");
    // The registers listed as clobbered: code built for AVX may hold values in their upper
    // halves across the call.
    if (avx)
        asm volatile("vzeroupper" ::: "memory", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
                     "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
#endif
}

// One pass that reads and sums every sample and tag of the first `channels` rings: the
// floor of a drawing that reads every sample. It starts from clean vector state, whatever
// ran before it, so it costs the same alone and after a drawing.
inline void Plain_Scan_Bench_Capture(const CSCOPE_WORKER& w, int channels)
{
    Clear_Vector_State();
    double sum = 0;
    unsigned tags = 0;
    for (int i = 0; i < channels; ++i) {
        const CQueue_Short& q = *w.Get_CH(i)->DataQue;
        const int n = q.nCount.load(std::memory_order_acquire);
        for (int k = 0; k < n; ++k) {
            sum += q.pData[k];
            tags += q.pTag[k];
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(tags);
}
