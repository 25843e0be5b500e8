#include "edsgen/EDS_Compose.h"
#include "edsgen/Mk7_EDS_Generator.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr int32_t kMaxItems = 1024;

struct Texts {
    std::mutex m;
    std::vector<std::string> lists[2];
};
Texts& texts()
{
    static Texts t;
    return t;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void Reset_String_Array_Size(int32_t size)
{
    try {
        Texts& t = texts();
        std::lock_guard lk(t.m);
        const size_t n = size < 0 ? 0 : size > kMaxItems ? kMaxItems : size_t(size);
        for (auto& l : t.lists) l.assign(n, std::string());
    } catch (...) {
    }
}

extern "C" __attribute__((visibility("default"))) void Set_String(int32_t list, int32_t index, const char* text,
                                                                  int32_t length)
{
    try {
        if (list < 0 || list > 1 || index < 0 || length < 0 || (!text && length > 0)) return;
        Texts& t = texts();
        std::lock_guard lk(t.m);
        auto& l = t.lists[list];
        if (size_t(index) >= l.size()) return;
        // The text ends at its terminator when one comes before `length`.
        const size_t n = text ? strnlen(text, size_t(length)) : 0;
        l[size_t(index)].assign(text ? text : "", n);
    } catch (...) {
    }
}

extern "C" __attribute__((visibility("default"))) uint8_t CreateEDS(const uint16_t* in_codes, int32_t in_count,
                                                                    const uint16_t* out_codes, int32_t out_count,
                                                                    char* buffer, int32_t buffer_size, int32_t* length)
{
    if (!length) return 2;
    *length = 0;
    if (!buffer || buffer_size < 0 || in_count < 0 || out_count < 0) return 2;
    if ((in_count > 0 && !in_codes) || (out_count > 0 && !out_codes)) return 2;
    if (in_count > kMaxItems || out_count > kMaxItems) return 3;
    try {
        edsgen::Sheet_Input in;
        in.in_codes.assign(in_codes, in_codes + in_count);
        in.out_codes.assign(out_codes, out_codes + out_count);
        {
            Texts& t = texts();
            std::lock_guard lk(t.m);
            in.in_texts = t.lists[0];
            in.out_texts = t.lists[1];
        }
        const std::string sheet = edsgen::Compose_Sheet(in);
        if (sheet.size() > size_t(buffer_size)) return 1;
        std::memcpy(buffer, sheet.data(), sheet.size());
        *length = int32_t(sheet.size());
        return 0;
    } catch (...) {
        return 3;
    }
}
