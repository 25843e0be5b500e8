// The regenerative-resistor calculator's steps on arbitrary recordings: channel counts,
// monitor codes, axis numbers (any int16, 0 and above 99 included), sample periods, sample
// counts and values (NaN and infinities included), then arbitrary drive attributes for the
// readiness check and the energy calculation. Nothing may read outside a queue or a range.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "fuzz/fuzz_reader.h"
#include "stream/CQueue_Short.h"
#include "tools/regen/Regenerative_Worker.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

double sample(Fuzz_Reader& in)
{
    switch (in.byte() % 8) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    default: return double(int32_t(in.u32())) / 16.0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader in(data, size);
    Regenerative_Worker w;
    const int files = in.small(0, 3);
    static const int32_t codes[] = {1, 9, 51, 55, 0, 7};
    for (int f = 0; f < files; ++f) {
        auto* scp = new CSCOPE_WORKER;
        w.ScpList.push_back(scp);
        w.FileList.push_back("f");
        const int chans = in.small(0, 8);
        if (chans == 0) continue;
        scp->InitCH(int16_t(chans));
        for (int c = 0; c < chans; ++c) {
            CSCP_CHITEM_II* ch = scp->Get_CH(c);
            ch->Used = in.flag();
            ch->nMonCmdRaw = codes[in.byte() % 6];
            ch->nAxis = int16_t(in.flag() ? in.small(-1, 4) : int16_t(in.u32()));
            ch->dHZ_Tms = in.flag() ? 0.1 : sample(in);
            const int n = in.small(0, 40);
            if (n > 0 || in.flag()) ch->DataQue->Create_Buffer(std::max(n, 1));
            for (int i = 0; i < n; ++i) ch->DataQue->Push(sample(in));
        }
    }
    if (!w.Parse_Scope_CH()) return 0;
    if (!w.Align_CH_Data()) return 0;
    for (REGE_SCP_AXIS_INFO_DS* r : w.RegeScpAxisInfList) {
        r->dKT = sample(in);
        r->dEC = std::fabs(sample(in));
    }
    w.VP0052_Val = int32_t(in.u32());
    w.VP0052_Min = int32_t(in.u32());
    w.VP0052_Max = int32_t(in.u32());
    w.dSum_Of_DM_EC = sample(in);
    if (!w.Check_Setup_Ready_Before_Calc()) return 0;
    w.Calc_Regenerative();
    return 0;
}
