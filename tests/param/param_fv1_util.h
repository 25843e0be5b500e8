// Builders of the version-1 parameter file tests: a data set with one unit of format-2
// records, a stream that stops writing after a number of bytes, and readers of the little-
// endian fields of a written file.
#pragma once
#include "PrEncode/KvrStatements.h"
#include "param/CParaM_File_FV1.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fv1_test {

inline uint16_t u16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
inline uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | uint32_t(u16(b, at + 2)) << 16; }

// The SADDR of a SID in a written file's table, or 0.
inline uint32_t saddr(const std::string& b, int sid)
{
    const int n = u16(b, 128 + 6);
    for (int i = 0; i < n; ++i)
        if (int16_t(u16(b, 144 + 16 * size_t(i))) == sid) return u32(b, 144 + 16 * size_t(i) + 2);
    return 0;
}

// A 32-bit signed format-2 record.
inline param_test::Record rec2(int32_t max, int32_t min, int32_t def, uint16_t aw1 = 0x2000)
{
    return param_test::record23(uint32_t(max), uint32_t(min), uint32_t(def), aw1);
}

// One unit: normal groups and negative groups with the given capacities; item (g, i)
// gets the value 100 * gid + i + 7 (a negative number in the hidden groups).
inline CParaM_MUnit* add_unit(CParaM_Worker& ds, const std::vector<int>& normal, const std::vector<int>& negative)
{
    auto* u = new CParaM_MUnit(&ds);
    ds.ModuleList.push_back(u);
    u->Setup_Group_Size(int32_t(normal.size()), int32_t(negative.size()));
    for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
        int32_t gid = 0;
        u->Cvt_GID_from_Group_Index(g, gid);
        const int cap = g < int32_t(normal.size()) ? normal[size_t(g)] : negative[size_t(g) - normal.size()];
        u->Setup_Group_Capacity(gid, cap);
        for (int p = 0; p < cap; ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(gid, p);
            const auto r = rec2(100000, -100000, 5);
            it->Set_Config(gid, p, 2, r.data());
            it->Set_Value_Raw(100 * gid + p + 7, 0);
        }
    }
    return u;
}

// The data set the round trips use: identity, one unit of 2 normal and 3 negative groups,
// model information, PR memos and no tables or program unless asked.
inline void fill(CParaM_Worker& ds)
{
    ds.DevInf.Set_Dev_ID(3, 5, 12);
    ds.DevInf.nVer = 0x1234;
    ds.DevInf.nSubVer = 77;
    auto* u = add_unit(ds, {3, 2}, {1, 2, 2});
    u->Set_PR_Memo(0, "home");
    u->Set_PR_Memo(99, "last path");
    ds.ModelInfo.ModelItemList = {{"ServoModel", "VZ-750"}, {"MotorModel", "M-123456789012345678"}};
}

// A stream that accepts `limit` bytes and then writes no more (a full disk), or, with
// `throw_other`, fails with an exception that is not the program's, errno set.
class Failing_Stream final : public Kvr_Stream {
public:
    explicit Failing_Stream(size_t limit, bool throw_other = false)
        : buf_(std::make_shared<std::string>()), mem_(buf_, true), limit_(limit), other_(throw_other)
    {
    }
    size_t Read(void* d, size_t n) override { return mem_.Read(d, n); }
    size_t Write(const void* s, size_t n) override
    {
        const size_t room = buf_->size() >= limit_ ? 0 : limit_ - buf_->size();
        if (n > room && other_) {
            errno = ENOSPC;
            throw std::runtime_error("disk full");
        }
        return mem_.Write(s, std::min(n, room));
    }
    bool Seek(int64_t o, int w) override { return mem_.Seek(o, w); }
    int64_t Tell() override { return mem_.Tell(); }
    int64_t Size() override { return mem_.Size(); }
    bool Close() override { return true; }

private:
    std::shared_ptr<std::string> buf_;
    Kvr_Memory_Stream mem_;
    size_t limit_;
    bool other_;
};

// Saves into memory; the bytes, or empty after a failure.
inline std::string save_bytes(CParaM_Worker& ds, PARA_EXTRA_INFO extra = {})
{
    auto buf = std::make_shared<std::string>();
    CParaM_File_FV1 f;
    f.stExtraInfo = extra;
    if (!f.Save_Para_Stream(ds, std::make_unique<Kvr_Memory_Stream>(buf, true))) return {};
    return *buf;
}

} // namespace fv1_test
