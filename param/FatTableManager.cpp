#include "param/FatTableManager.h"

bool FatTableManager::Get_Next_Name(std::string& name)
{
    name.clear();
    if (pos_ < 0 || pos_ >= kEntries) return false;
    const auto& w = *table_;
    const size_t base = size_t(pos_) * kEntryWords;
    const uint32_t in_use = uint32_t(w[base + kNameBytes / 2]) | (uint32_t(w[base + kNameBytes / 2 + 1]) << 16);
    if (in_use == 0) return false;
    // The name ends at its first zero byte; a name that fills all 24 bytes ends there.
    for (int i = 0; i < kNameBytes; ++i) {
        const uint16_t word = w[base + size_t(i / 2)];
        const char c = char((i % 2 == 0) ? (word & 0xFF) : (word >> 8));
        if (c == '\0') break;
        name.push_back(c);
    }
    ++pos_;
    return true;
}
