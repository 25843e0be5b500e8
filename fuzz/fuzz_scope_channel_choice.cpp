// The channel frames' choice on fuzzed input: a settings section of stored channel keys
// (any text as a value) read into a capture's items, then fuzzed control texts, list
// positions, ticks, axes and motor types resolved into each item with the Vel or the Kip
// capability. Each resolution ends in a filled item or a refusal with its text; nothing
// may be undefined or read outside a list.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_CH_Choice.h"
#include "Scope/Scope_CH_Settings.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scopemonitems.h"
#include "fuzz_reader.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
const char* const kWords[] = {"Type", "Index", "Is32bits", "Axis", "Color", "DataType"};
const char* const kTypes[] = {"[NOR] Normal", "[ADR] Address", "[MON] Vairables", "[PAR] Parameters",
                              "[CAN] CANopen", "[USER] User Array", "[SVAR] S", "[PWA]Power Module"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Reader r(data, size);
    static CSOPCE_SPEC vel(4), kip(8);
    ScopeItemParserDLL::SCOPE_MONITEM_SET_DS set;
    for (int i = r.small(0, 4); i > 0; --i)
        set.Items.push_back({int32_t(r.u32()), double(int32_t(r.u32())) / 7.0, r.small(-1, 3), "%10.0f", r.text()});
    CSCOPE_WORKER w;
    w.pScpSpec = r.flag() ? &kip : &vel;
    w.pMonItems_Type0 = &set;
    if (r.flag()) w.pMonItems_EXT = &set;
    if (!w.InitCH(int16_t(r.small(1, 4)))) return 0;

    platform::IniFile ini("");
    for (int i = r.small(0, 12); i > 0; --i)
        ini.WriteString("ScopePVel", "CH" + std::to_string(r.small(1, 4)) + "_" + kWords[r.small(0, 5)], r.text());
    Scope_Read_CH_Settings(ini, "ScopePVel", w);

    const bool map = r.flag();
    const Scope_Addr_Lookup lookup = [](const std::string& t, int64_t& a) {
        if (t.empty()) return false;
        a = int64_t(t.size()) * 0x100;
        return true;
    };
    for (int32_t i = 0; i < w.Get_CH_Count(); ++i) {
        Scope_CH_Choice c;
        c.ch_name = "CH" + std::to_string(i + 1);
        c.mon_type_text = r.flag() ? r.text() : kTypes[r.small(0, 7)];
        c.ext = r.flag();
        c.item_pos = r.small(-1, 5);
        c.item_text = r.text();
        c.gid_text = r.text();
        c.pid_text = r.text();
        c.ds_text = r.text();
        c.tick_32 = r.flag();
        c.show = r.flag();
        c.color = int32_t(r.u32());
        c.axis = int32_t(r.u32());
        c.motor_type = r.small(0, 3);
        std::string err;
        std::vector<std::string> pane;
        CSCP_CHITEM_II& ch = *w.Get_CH(i);
        const bool ok = Scope_Resolve_CH_Choice(c, w, map ? lookup : Scope_Addr_Lookup{}, ch, err, pane);
        if (ok == !err.empty()) std::abort();
        if (ok && (ch.nColor & ~0xFFFFFF) != 0) std::abort();
    }
    return 0;
}
