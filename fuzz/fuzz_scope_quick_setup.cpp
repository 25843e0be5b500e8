// The quick-setup reader on any bytes: it ends in true or false, and every setup it
// accepts, written as a user file's document and read back, is the same setup (as a user
// setup), channel by channel. Texts with control characters are left out of the
// comparison: XML turns line ends in attributes into other white space.
#include "Scope/Scopequicksetup.h"
#include "fuzz_temp_folders.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool plain(const std::string& s)
{
    return std::none_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20; });
}

bool same(const ChannelQuickSetup& a, const ChannelQuickSetup& b)
{
    return a.isEnable == b.isEnable && a.is32bits == b.is32bits && a.monitorValue == b.monitorValue &&
           a.channelIndex == b.channelIndex && a.axisId == b.axisId && a.monitorType == b.monitorType;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Quiet_Ui ui;
    static const bool once = [] {
        Fuzz_Temp_Folders("scope_quick_setup");
        platform::set_ui(&ui);
        return true;
    }();
    (void)once;
    ScopeQuickSetupList list{ScopeQuickSetupList::Empty_Tag{}};
    if (!list.Load_Text(std::string_view(reinterpret_cast<const char*>(data), size))) {
        check(list.Count() == 0);
        return 0;
    }
    for (size_t i = 0; i < list.Count(); ++i) {
        const ScpQuickSetup& s = *list.Item(i);
        bool comparable = plain(s.name) && plain(s.sampleRate);
        for (const auto& c : s.channels) comparable = comparable && plain(c.monitorType);
        ScopeQuickSetupList back{ScopeQuickSetupList::Empty_Tag{}};
        check(back.Load_Text(ScopeQuickSetupList::Document_Text(s)));
        if (!comparable) continue;
        check(back.Count() == 1);
        const ScpQuickSetup& r = *back.Item(0);
        check(r.type == 1 && r.name == s.name && r.sampleRate == s.sampleRate && r.channels.size() == s.channels.size());
        for (size_t k = 0; k < s.channels.size(); ++k) check(same(r.channels[k], s.channels[k]));
    }
    return 0;
}
