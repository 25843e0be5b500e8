// The writers of the version-2 parameter file: the three save variants, their plans and
// one writer per section, all little-endian and field by field.
//
// A save plans every section (SID, SSIZE, SADDR) before it writes a byte, then writes the
// header, the table and the sections in plan order. After each part it checks that the
// stream stands exactly where the plan puts the next part, so a size rule and a writer that
// disagree fail the save instead of storing addresses that readers would seek to in vain.
// The bytes go to a temporary file in the target's folder that replaces the target only
// once it is complete.
#include "param/CParaM_File_FV2.h"

#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "app/Version_Info.h"
#include "param/CParaM_Worker.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>

namespace {

using kvr_io::Write_Bytes;
using kvr_io::Write_U16;
using kvr_io::Write_U32;

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

// A text in the ANSI code page, cut at a character boundary to fit its slot and filled
// with zero bytes to the slot's size.
std::string Ansi_Slot(const std::string& text, size_t slot)
{
    std::string s = text.empty() ? std::string() : platform::from_utf8_cut(text, platform::ansi_code_page(), slot);
    s.resize(slot, '\0');
    return s;
}

// Writes a text into its slot as Ansi_Slot makes it. Text in ASCII is its own bytes in a
// code page that keeps ASCII as it is (nearly every one; tried once per writer), so it goes
// in without a conversion: a large set's save writes tens of thousands of memos, most short
// or empty, and converting each cost more than the rest of its section.
class Ansi_Slot_Writer {
public:
    Ansi_Slot_Writer()
    {
        std::string ascii;
        for (int c = 1; c < 0x80; ++c) ascii.push_back(char(c));
        as_is_ = platform::from_utf8(ascii, platform::ansi_code_page()) == ascii;
    }

    void Write(Kvr_Stream& s, const std::string& text, size_t slot, std::string_view what) const
    {
        static constexpr char kZeros[256] = {};
        const size_t n = std::min(text.size(), slot);
        const bool ascii = std::all_of(text.begin(), text.begin() + std::ptrdiff_t(n), [](char c) {
            return c > 0 && static_cast<unsigned char>(c) < 0x80;
        });
        if (as_is_ && ascii && slot <= sizeof kZeros) {
            Write_Bytes(s, text.data(), n, what);
            Write_Bytes(s, kZeros, slot - n, what);
            return;
        }
        const std::string b = Ansi_Slot(text, slot);
        Write_Bytes(s, b.data(), b.size(), what);
    }

    // The same slot into out[0 .. slot).
    void Fill(uint8_t* out, const std::string& text, size_t slot) const
    {
        const size_t n = std::min(text.size(), slot);
        const bool ascii = std::all_of(text.begin(), text.begin() + std::ptrdiff_t(n), [](char c) {
            return c > 0 && static_cast<unsigned char>(c) < 0x80;
        });
        if (as_is_ && ascii) {
            if (n) std::memcpy(out, text.data(), n);
            std::memset(out + n, 0, slot - n);
            return;
        }
        const std::string b = Ansi_Slot(text, slot);
        std::memcpy(out, b.data(), slot);
    }

private:
    bool as_is_ = false;
};

// Records of Size bytes each for a stream that gathers its bytes in memory, where no field
// can fail: made in a block of their own and written a block at a time, not field by field
// (a large set's save writes hundreds of thousands). The bytes of a record that its maker
// leaves alone are zero, in every record.
template <size_t Size> class Record_Block {
public:
    Record_Block(Kvr_Stream& s, std::string_view what) : s_(s), what_(what) {}
    // The next record's bytes.
    uint8_t* Next()
    {
        if (used_ + Size > sizeof block_) Flush();
        uint8_t* r = block_ + used_;
        used_ += Size;
        return r;
    }
    // Writes the records made so far.
    void Flush()
    {
        Write_Bytes(s_, block_, used_, what_);
        used_ = 0;
    }

private:
    Kvr_Stream& s_;
    std::string_view what_;
    uint8_t block_[Size * (4096 / Size)] = {};
    size_t used_ = 0;
};

std::string Zero_Filled(std::string bytes, size_t slot)
{
    bytes.resize(slot, '\0');
    return bytes;
}

int64_t Utf16_Units(const std::string& text) { return int64_t(platform::utf8_to_utf16le_bytes(text).size() / 2); }

const char* kLimitsText = "Cannot save: ";

} // namespace

// ---- the refusal of what the readers would not load ---------------------------------------

bool CParaM_File_FV2::Check_Write_Limits(CParaM_Worker& ds, Save_Variant variant)
{
    auto refuse = [&](const std::string& what) { return Fail(kLimitsText + what); };
    const int32_t units = ds.Get_MUnit_Count();
    if (units > 150)
        return refuse("the data set holds " + std::to_string(units) + " units, a file at most 150!");
    for (int32_t i = 0; i < units; ++i) {
        const CParaM_MUnit* u = ds.ModuleList[size_t(i)];
        if (!u) return refuse("unit " + std::to_string(i) + " is missing!");
        const std::string name = "unit " + std::to_string(i);
        const int32_t normal = u->Get_Normal_Group_Num(), hidden = u->Get_Negative_Group_Num();
        if (normal < 1 || normal > 200)
            return refuse(name + " has " + std::to_string(normal) + " normal groups, a file 1 to 200!");
        if (hidden < 0 || hidden > 200)
            return refuse(name + " has " + std::to_string(hidden) + " hidden groups, a file 0 to 200!");
        if (normal + hidden > 100)
            return refuse(name + " has " + std::to_string(normal + hidden) + " groups, a file at most 100!");
        for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
            const int32_t cap = u->Get_Group_Capacity_by_Index(g);
            if (cap < 0 || cap > 550)
                return refuse(name + ", group index " + std::to_string(g) + " holds " + std::to_string(cap) +
                              " parameters, a file at most 550!");
        }
    }
    const int32_t distinct = ds.Get_Distinct_Config_Unit_Size();
    if (distinct > 150)
        return refuse("the data set holds " + std::to_string(distinct) +
                      " distinct configurations, a file at most 150!");
    // Counts that the stored 16-bit fields could not hold.
    if (ds.mptr_HWC && ds.mptr_HWC->HWC_File_Table.size() > 0xFFFF)
        return refuse("the hardware configuration holds " + std::to_string(ds.mptr_HWC->HWC_File_Table.size()) +
                      " files, a file at most 65535!");
    // The loaders build the module list from the stored table and refuse the file when
    // that fails: a table the conversion refuses is not written, or the file could never
    // be opened again. The trial runs on a copy, so the set's module list stays as it is.
    if (ds.mptr_HWC && !ds.mptr_HWC->HWC_File_Table.empty()) {
        HWconfig_Worker trial;
        trial.HWC_File_Table = ds.mptr_HWC->HWC_File_Table;
        if (!trial.Convert_HWC_Table_To_DS())
            return refuse("the hardware configuration's table does not convert: " + trial.ErrMsg);
    }
    if (variant != Save_Variant::Full) return true;

    const CUDG_SETUP& udg = ds.UDG_Setup;
    if (udg.paraGroupList.size() > 0xFFFF)
        return refuse("the user-defined setup holds " + std::to_string(udg.paraGroupList.size()) +
                      " groups, a file at most 65535!");
    if (16 * ((2 * Utf16_Units(udg.strUDG_setup_name) + 2) / 16) + 16 > 0xFFFF)
        return refuse("the user-defined setup's name is too long!");
    for (size_t g = 0; g < udg.paraGroupList.size(); ++g) {
        const CUDG_GROUP& grp = udg.paraGroupList[g];
        if (grp.paraList.size() > 0xFFFF)
            return refuse("user group " + std::to_string(g) + " lists " + std::to_string(grp.paraList.size()) +
                          " parameters, a file at most 65535!");
        if (2 * Utf16_Units(grp.strGroupCaption) > 0xFFFF)
            return refuse("the caption of user group " + std::to_string(g) + " is too long!");
    }
    const IFwTableManager* tables[2] = {ds.m_DeadTimeTable.get(), ds.m_CoggingTable.get()};
    for (const IFwTableManager* t : tables)
        if (t && t->Get_Table_Size() > IFwTableManager::kMaxTableSize)
            return refuse(std::string(t == tables[0] ? "the dead-time" : "the cogging") + " table spans " +
                          std::to_string(t->Get_Table_Size()) + " indexes, at most " +
                          std::to_string(IFwTableManager::kMaxTableSize) + "!");
    if (const KvrStatements* st = ds.mptr_PrStatements.get()) {
        const int64_t elements = st->UserData ? st->UserData->arrayLength : 0;
        const int64_t statements = st->statementsList ? int64_t(st->statementsList->size()) : 0;
        if (elements > 64)
            return refuse("the PR user array holds " + std::to_string(elements) + " elements, a file at most 64!");
        if (statements > 1152)
            return refuse("the PR program holds " + std::to_string(statements) +
                          " statements, a file at most 1152!");
    }
    return true;
}

// ---- whole-file saves -------------------------------------------------------------------

bool CParaM_File_FV2::Save_Para_File(CParaM_Worker& ds, const std::string& fileName)
{
    return Save_Variant_File(Save_Variant::Full, ds, fileName);
}

bool CParaM_File_FV2::Save_Para_File_Basic(CParaM_Worker& ds, const std::string& fileName)
{
    return Save_Variant_File(Save_Variant::Basic, ds, fileName);
}

bool CParaM_File_FV2::Save_Para_File_Core(CParaM_Worker& ds, const std::string& fileName)
{
    return Save_Variant_File(Save_Variant::Core, ds, fileName);
}

bool CParaM_File_FV2::Save_Para_Stream(Save_Variant variant, CParaM_Worker& ds, std::unique_ptr<Kvr_Stream> stream)
{
    if (!Check_Write_Limits(ds, variant)) return false;
    if (!Open_Stream(std::move(stream))) return Fail("Write Parameter File Init Failed !");
    const bool ok = Write_Variant(variant, ds);
    if (!ok && pFile) {
        pFile->Close();
        pFile.reset();
    }
    return ok;
}

bool CParaM_File_FV2::Save_Variant_File(Save_Variant variant, CParaM_Worker& ds, const std::string& fileName)
{
    if (!Check_Write_Limits(ds, variant)) return false;

    // A file of our own beside the target, renamed over it once whole and on the disk. It
    // is written through its descriptor, the fields gathered a megabyte at a time (most
    // files in one write): field by field through stdio, the writes alone cost several
    // times the flush to the disk.
    platform::Whole_File whole(fileName);
    if (whole.Create().empty() || !Open_Stream(std::make_unique<Kvr_Fd_Stream>(whole.Fd())))
        return Fail("Write Parameter File Init Failed !");

    bool ok = Write_Variant(variant, ds);
    if (ok) {
        std::string why;
        if (!whole.Commit(&why)) {
            Add_Msg_Time("Replacing " + fileName + " failed: " + why);
            ok = Fail("Parameter File Close Error !");
            if (!why.empty()) strLastErr += "\n" + why;
        }
    }
    if (!ok && pFile) {
        // Closed before the guard removes the temporary file.
        pFile->Close();
        const int err = pFile->System_Error();
        pFile.reset();
        Add_Stream_Reason(err);
    }
    return ok;
}

bool CParaM_File_FV2::Write_Variant(Save_Variant variant, CParaM_Worker& ds)
{
    const bool full = variant == Save_Variant::Full, core = variant == Save_Variant::Core;
    // The position must reach the start of the next planned part exactly.
    auto at_end_of = [&](int sid) {
        for (size_t i = 0; i < vBlockInfo.size(); ++i)
            if (vBlockInfo[i].SID == sid) {
                const int64_t next = i + 1 < vBlockInfo.size()
                                         ? int64_t(vBlockInfo[i + 1].SADDR)
                                         : int64_t(vBlockInfo[i].SADDR) + vBlockInfo[i].SSIZE;
                return Chk_File_Pos(next);
            }
        return Fail("Find Block Info failed!");
    };

    const bool planned = full ? Buildup_Section_Block(ds)
                              : core ? Buildup_Section_Block_Core(ds) : Buildup_Section_Block_Basic(ds);
    if (!planned) return Fail("Buildup Section Block Failed !");
    // The whole file is planned before a byte of it is written: room for all of it at once.
    if (!vBlockInfo.empty()) pFile->Expect_Size(size_t(vBlockInfo.back().SADDR) + size_t(vBlockInfo.back().SSIZE));
    if (!(core ? Write_Head_2001(ds) : Write_Head_2002(ds)) || !at_end_of(-1)) return Fail("Save Head Section Failed !");
    if (!Write_Section_Table(ds) || !at_end_of(0)) return Fail("Save Head Section Failed !");

    struct Step {
        int sid;
        bool (CParaM_File_FV2::*write)(CParaM_Worker&);
        const char* text;
    };
    const Step steps[] = {
        {core ? 1 : 21, core ? &CParaM_File_FV2::Write_Sub_Head_1 : &CParaM_File_FV2::Write_Sub_Head_21,
         "Save Sub-Head Section Failed !"},
        {33, &CParaM_File_FV2::Write_Block_HWC_33, "Save HWC Section Failed !"},
        {34, &CParaM_File_FV2::Write_Block_Value_34, "Save VALUE Section Failed !"},
        {16, &CParaM_File_FV2::Write_Block_Config_16, "Save CONFIG Section Failed !"},
        {17, &CParaM_File_FV2::Write_Block_ModelInfo_17, "Save ModelInf Section Failed !"},
        {1007, &CParaM_File_FV2::Write_Block_UDG_1007, "Save UDG Section Failed !"},
        {1017, &CParaM_File_FV2::Write_Block_DeadTime_1017, "Save DeadTime Table Section Failed !"},
        {1027, &CParaM_File_FV2::Write_Block_Cogging_1027, "Save Cogging Table Section Failed !"},
        {1018, &CParaM_File_FV2::Write_Block_PR_1018, "Save PR SEC1018 Section Failed !"},
        {1028, &CParaM_File_FV2::Write_Block_PR_1028, "Save PR SEC1028 Section Failed !"},
    };
    for (const Step& s : steps) {
        if (core && s.sid == 17) break;   // listed by the compact plan, never written
        if (!full && s.sid > 1000) break;
        if ((full || s.sid == 17) && !Is_Section_Exist(s.sid)) continue;
        if (!(this->*s.write)(ds) || !at_end_of(s.sid)) return Fail(s.text);
    }
    // Close_File keeps and posts "Parameter File Close Error !" itself.
    return Close_File();
}

// ---- plans --------------------------------------------------------------------------------

namespace {

void Add_Entry(std::vector<PARAM_FILE_BLOCK_INFO>& v, int sid, int64_t size)
{
    if (size < 0) raise("Section size of SID " + std::to_string(sid) + " is negative!");
    if (size > INT32_MAX) raise("Section size of SID " + std::to_string(sid) + " is too large!");
    PARAM_FILE_BLOCK_INFO e;
    e.SID = int16_t(sid);
    e.SSIZE = int32_t(size);
    v.push_back(e);
}

// The table's size from the number of entries, then every SADDR from its predecessor.
void Place_Entries(std::vector<PARAM_FILE_BLOCK_INFO>& v)
{
    v[1].SSIZE = int32_t(16 + 16 * v.size());
    v[0].SADDR = 0;
    int64_t addr = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        addr += v[i - 1].SSIZE;
        if (addr > UINT32_MAX) raise("The file is too large!");
        v[i].SADDR = uint32_t(addr);
    }
}

int64_t Table_Section_Size(const IFwTableManager& t) { return 16 * (4 * t.Get_Table_Size() / 16) + 48; }

// The entries every variant begins with: the header of `head` bytes, the table, the
// sub-header `sub`, the hardware configuration (listed with a bare head when the set has
// none, unless `hwc_only_when_held`), the values and the configuration.
void Plan_Common_Entries(CParaM_File_FV2& f, CParaM_Worker& ds, int32_t head, int16_t sub, bool hwc_only_when_held)
{
    auto& v = f.vBlockInfo;
    v.clear();
    Add_Entry(v, -1, head);
    Add_Entry(v, 0, 16);
    Add_Entry(v, sub, 144);
    if (ds.Is_HWC_Existed()) {
        const int32_t table = ds.mptr_HWC->Calc_HWC_File_Table_Size();
        if (table < 0) raise(ds.mptr_HWC->ErrMsg);
        Add_Entry(v, 33, int64_t(table) + 16 * int64_t(ds.mptr_HWC->HWC_File_Table.size()) + 32);
    } else if (!hwc_only_when_held) {
        Add_Entry(v, 33, 16);
    }
    const int32_t values = f.Calc_Value_Block_Size(ds);
    if (values < 0) raise(f.strLastErr);
    Add_Entry(v, 34, values);
    const int32_t config = f.Calc_Config_Block_Size(ds);
    if (config < 0) raise(f.strLastErr);
    Add_Entry(v, 16, config);
}

} // namespace

bool CParaM_File_FV2::Buildup_Section_Block(CParaM_Worker& ds)
{
    try {
        Plan_Common_Entries(*this, ds, 224, 21, true);
        if (!ModelInfoV2.Setup(ds.ModelInfo.ModelItemList)) raise(ModelInfoV2.strLastErr);
        Add_Entry(vBlockInfo, 17, ModelInfoV2.SSIZE);
        if (!Setup_UDG_Block_Info(ds)) raise(strLastErr);
        Add_Entry(vBlockInfo, 1007, UDG_Info.nSectionSize);
        if (ds.m_DeadTimeTable) Add_Entry(vBlockInfo, 1017, Table_Section_Size(*ds.m_DeadTimeTable));
        if (ds.m_CoggingTable) Add_Entry(vBlockInfo, 1027, Table_Section_Size(*ds.m_CoggingTable));
        const int32_t memos = Calc_PR_Block_Size(ds);
        if (memos < 0) raise(strLastErr);
        Add_Entry(vBlockInfo, 1018, memos);
        if (ds.mptr_PrStatements) {
            const int32_t pr = Calc_PR_Statements_Block_Size(ds);
            if (pr < 0) raise(strLastErr);
            Add_Entry(vBlockInfo, 1028, pr);
        }
        Place_Entries(vBlockInfo);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Buildup_Section_Block_Basic(CParaM_Worker& ds)
{
    try {
        Plan_Common_Entries(*this, ds, 224, 21, false);
        if (!ModelInfoV2.Setup(ds.ModelInfo.ModelItemList)) raise(ModelInfoV2.strLastErr);
        Add_Entry(vBlockInfo, 17, ModelInfoV2.SSIZE);
        Place_Entries(vBlockInfo);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Buildup_Section_Block_Core(CParaM_Worker& ds)
{
    try {
        Plan_Common_Entries(*this, ds, 128, 1, false);
        Add_Entry(vBlockInfo, 17, 16);
        Place_Entries(vBlockInfo);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Setup_UDG_Block_Info(CParaM_Worker& ds)
{
    try {
        const CUDG_SETUP& udg = ds.UDG_Setup;
        UDG_Info.GroupSizes.clear();
        UDG_Info.SID = 1007;
        UDG_Info.nGroupCount = int16_t(udg.paraGroupList.size());
        UDG_Info.GroupSizes.reserve(udg.paraGroupList.size());
        int64_t sum = 0, paras = 0;
        for (const CUDG_GROUP& g : udg.paraGroupList) {
            const int64_t p = int64_t(g.paraList.size());
            const int64_t b = 2 * Utf16_Units(g.strGroupCaption);
            const int64_t size = 16 * (b / 16) + 16 * (4 * p / 16) + 48;
            if (size > INT32_MAX) raise("User group is too large!");
            UDG_Info.GroupSizes.push_back(int32_t(size));
            sum += size;
            paras += p;
        }
        const int64_t name = 16 * ((2 * Utf16_Units(udg.strUDG_setup_name) + 2) / 16) + 16;
        if (sum + name + 32 > INT32_MAX) raise("User groups are too large!");
        UDG_Info.nGroupSizeSum = int32_t(sum);
        UDG_Info.nParaCount = int32_t(paras);
        UDG_Info.nNameSlotSize = int32_t(name);
        UDG_Info.nSectionSize = int32_t(name + sum + 32);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// ---- header, table, sub-headers -------------------------------------------------------------

bool CParaM_File_FV2::Guard(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Write_Head_2001(CParaM_Worker& ds)
{
    return Guard([&] {
        Kvr_Stream& s = *pFile;
        Write_U16(s, 0x6730, "Write FILE CODE error!");
        Write_U16(s, 0x2001, "Write File Version ID error!");
        Write_U16(s, 0, "Write sFlag error!");
        Write_U32(s, (uint32_t(uint16_t(ds.DevInf.nDev0)) << 16) + uint16_t(ds.DevInf.nDev1), "Write nSeiesID error!");
        Write_U16(s, uint16_t(ds.DevInf.nDev2), "Write nMacID error!");
        Write_U16(s, 0, "Write Reserved error!");
        if (!Write_Blank_Bytes(2)) raise(strLastErr);
        const std::string note(32, 'A');
        Write_Bytes(s, note.data(), note.size(), "Write Head Note error!");
        if (!Write_Blank_Bytes(80)) raise(strLastErr);
    });
}

bool CParaM_File_FV2::Write_Head_2002(CParaM_Worker& ds)
{
    return Guard([&] {
        Kvr_Stream& s = *pFile;
        Write_U16(s, 0x6730, "Write FILE CODE error!");
        Write_U16(s, 0x2002, "Write File Version ID error!");
        Write_U16(s, uint16_t(ds.DevInf.nDev0), "Write Dev0 error!");
        Write_U16(s, uint16_t(ds.DevInf.nDev1), "Write Dev1 error!");
        Write_U16(s, uint16_t(ds.DevInf.nDev2), "Write Dev2 error!");
        Write_U16(s, 0, "Write Flag error!");
        Write_U16(s, 0, "Write SaveForm error!");
        Write_U16(s, 1, "Write Reserved error!");

        // The moment of saving, taken once, in local time.
        const auto now = std::chrono::system_clock::now();
        const std::time_t t = std::chrono::system_clock::to_time_t(now);
        const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
        std::tm tm{};
        localtime_r(&t, &tm);
        Write_U16(s, uint16_t(tm.tm_year + 1900), "Write Date error!");
        const uint8_t parts[5] = {uint8_t(tm.tm_mon + 1), uint8_t(tm.tm_mday), uint8_t(tm.tm_hour),
                                  uint8_t(tm.tm_min), uint8_t(tm.tm_sec)};
        Write_Bytes(s, parts, sizeof parts, "Write Date error!");
        Write_U16(s, uint16_t(ms), "Write Time error!");
        if (!Write_Blank_Bytes(103)) raise(strLastErr);

        Ansi_Slot_Writer().Write(s, Get_App_Version() + "Vadoz_Soft", 32, "Write Memo error!");
        if (!Write_Blank_Bytes(64)) raise(strLastErr);
    });
}

bool CParaM_File_FV2::Write_Section_Table(CParaM_Worker&)
{
    return Guard([&] {
        Kvr_Stream& s = *pFile;
        Write_U16(s, 0, "Write SID error!");
        Write_U32(s, uint32_t(16 + 16 * vBlockInfo.size()), "Write SSize error!");
        Write_U16(s, uint16_t(vBlockInfo.size()), "Write SNUM error!");
        if (!Write_Blank_Bytes(8)) raise(strLastErr);
        for (const PARAM_FILE_BLOCK_INFO& e : vBlockInfo) {
            Write_U16(s, uint16_t(e.SID), "Write SID error!");
            Write_U32(s, e.SADDR, "Write SADDR error!");
            Write_U32(s, uint32_t(e.SSIZE), "Write SSize error!");
            if (!Write_Blank_Bytes(6)) raise(strLastErr);
        }
    });
}

namespace {

// The section's planned entry and its 16-byte head.
PARAM_FILE_BLOCK_INFO Write_Section_Head(CParaM_File_FV2& f, int sid)
{
    const PARAM_FILE_BLOCK_INFO* e = f.Find_Block_Info(sid);
    if (!e) raise("Find Block Info failed!");
    Write_U16(*f.pFile, uint16_t(e->SID), "Write SID error!");
    Write_U32(*f.pFile, uint32_t(e->SSIZE), "Write SSize error!");
    if (!f.Write_Blank_Bytes(10)) raise(f.strLastErr);
    return *e;
}

} // namespace

bool CParaM_File_FV2::Write_Sub_Head_1(CParaM_Worker& ds)
{
    return Guard([&] {
        Write_Section_Head(*this, 1);
        Kvr_Stream& s = *pFile;
        Write_U32(s, 1, "Write Sub-Flag error!");
        if (!Write_Blank_Bytes(4)) raise(strLastErr);
        Write_U32(s, 0, "Write CofgVer error!");
        Write_U32(s, uint32_t(ds.DevInf.nVer), "Write ParVer error!");
        if (!Write_Blank_Bytes(112)) raise(strLastErr);
    });
}

bool CParaM_File_FV2::Write_Sub_Head_21(CParaM_Worker& ds)
{
    return Guard([&] {
        Write_Section_Head(*this, 21);
        const uint32_t words[8] = {uint32_t(ds.DevInf.nVer), uint32_t(ds.DevInf.nSubVer), uint32_t(ds.DevInf.nVer),
                                   uint32_t(ds.DevInf.nSubVer), uint32_t(ds.DevInf.nRL), 0, 0, 0};
        for (uint32_t w : words) Write_U32(*pFile, w, "Write FW Ver error!");
        if (!Write_Blank_Bytes(96)) raise(strLastErr);
    });
}

// ---- sections ----------------------------------------------------------------------------

bool CParaM_File_FV2::Write_Block_HWC_33(CParaM_Worker& ds)
{
    return Guard([&] {
        const PARAM_FILE_BLOCK_INFO e = Write_Section_Head(*this, 33);
        if (e.SSIZE <= 16 || !ds.mptr_HWC) return;
        Kvr_Stream& s = *pFile;
        const auto& files = ds.mptr_HWC->HWC_File_Table;
        Write_U16(s, uint16_t(files.size()), "Write File-Count error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string at = "Write File Info: FID error! at FILE" + std::to_string(i);
            Write_U16(s, uint16_t(files[i].FileID), at);
            Write_U32(s, uint32_t(16 * files[i].Row_List.size()), "Write File Info: FSIZE error! at FILE" + std::to_string(i));
            if (!Write_Blank_Bytes(10)) raise(strLastErr);
        }
        for (size_t i = 0; i < files.size(); ++i)
            for (size_t r = 0; r < files[i].Row_List.size(); ++r) {
                uint8_t row[16];
                for (int w = 0; w < 8; ++w) {
                    const uint16_t v = uint16_t(files[i].Row_List[r].Val_Row[w]);
                    row[2 * w] = uint8_t(v & 0xFF);
                    row[2 * w + 1] = uint8_t(v >> 8);
                }
                if (s.Write(row, sizeof row) != sizeof row)
                    raise("Write File ROW error! at FILE" + std::to_string(i) + " ROW=" + std::to_string(r));
            }
    });
}

bool CParaM_File_FV2::Write_Block_Value_34(CParaM_Worker& ds)
{
    return Guard([&] {
        Write_Section_Head(*this, 34);
        Kvr_Stream& s = *pFile;
        const int32_t units = ds.Get_MUnit_Count();
        Write_U16(s, uint16_t(units), "Write U_SIZE error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);
        for (int32_t i = 0; i < units; ++i) {
            const int32_t size = Calc_Unit_Value_Size(ds, i);
            if (size < 0) raise("Write unit-szie error!");
            Write_U16(s, uint16_t(i), "Write unit-index error!");
            Write_U32(s, uint32_t(size), "Write unit-size error!");
            if (!Write_Blank_Bytes(10)) raise(strLastErr);
        }
        for (int32_t i = 0; i < units; ++i) {
            CParaM_MUnit& u = *ds.ModuleList[size_t(i)];
            const int32_t groups = u.Get_Total_Group_Num();
            Write_U16(s, 0, "Write DNO error!");
            Write_U16(s, uint16_t(u.nLayoutID), "Write LID error!");
            Write_U16(s, uint16_t(u.nModuleID), "Write MID error!");
            Write_U16(s, uint16_t(u.nTableID), "Write TID error!");
            Write_U16(s, uint16_t(u.Get_Normal_Group_Num()), "Write GNO error!");
            Write_U16(s, uint16_t(u.Get_Negative_Group_Num()), "Write HNO error!");
            Write_U16(s, 1, "Write AXIS error!");
            if (!Write_Blank_Bytes(2)) raise(strLastErr);
            for (int32_t g = 0; g < groups; ++g)
                Write_U16(s, uint16_t(u.Get_Group_Capacity_by_Index(g)), "Write unit-Capacity error!");
            if (!Write_Blank_Bytes(Value_Capacity_Padding(groups))) raise(strLastErr);
            // The items of each group in order, straight from the group's array: a large
            // set's save walks hundreds of thousands of them.
            const auto each_record = [&](auto&& put) {
                for (int32_t g = 0; g < groups; ++g) {
                    const int32_t cap = u.Get_Group_Capacity_by_Index(g);
                    const CParaM_Item* items = u.Group_Items(g);
                    if (cap > 0 && !items && !u.Get_Para_By_Index(g, 0))
                        raise("The parameter is null! P" + std::to_string(g) + ",0");
                    for (int32_t p = 0; p < cap; ++p) put(items[p]);
                }
            };
            if (s.Appending()) {
                // GID, OID and the value, little-endian, then 8 zero bytes.
                Record_Block<16> block(s, "Write Value error!");
                each_record([&](const CParaM_Item& item) {
                    const uint64_t head = uint64_t(uint16_t(item.gid)) | uint64_t(uint16_t(item.pid)) << 16 |
                                          uint64_t(uint32_t(int32_t(item.ValueRaw))) << 32;
                    uint8_t* r = block.Next();
                    if constexpr (std::endian::native == std::endian::little) {
                        std::memcpy(r, &head, sizeof head);
                    } else {
                        for (int b = 0; b < 8; ++b) r[b] = uint8_t(head >> (8 * b));
                    }
                });
                block.Flush();
            } else {
                each_record([&](const CParaM_Item& item) {
                    Write_U16(s, uint16_t(item.gid), "Write GID error!");
                    Write_U16(s, uint16_t(item.pid), "Write OID error!");
                    Write_U32(s, uint32_t(int32_t(item.ValueRaw)), "Write Value error!");
                    if (!Write_Blank_Bytes(8)) raise(strLastErr);
                });
            }
        }
    });
}

bool CParaM_File_FV2::Write_Block_Config_16(CParaM_Worker& ds)
{
    return Guard([&] {
        Write_Section_Head(*this, 16);
        Kvr_Stream& s = *pFile;
        const int32_t distinct = ds.Get_Distinct_Config_Unit_Size();
        const std::vector<const CParaM_MUnit*> units = Distinct_Config_Units(ds);
        if (distinct < 0 || size_t(distinct) != units.size()) raise("Calc Unit Config Size failed!");
        Write_U16(s, uint16_t(units.size()), "Write U_SIZE error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);
        for (size_t i = 0; i < units.size(); ++i) {
            const int32_t size = Calc_Unit_Config_Size(ds, units[i]->nModuleID, units[i]->nTableID);
            if (size < 0) raise("Write unit-szie error!");
            Write_U16(s, uint16_t(i), "Write unit-index error!");
            Write_U32(s, uint32_t(size), "Write unit-size error!");
            if (!Write_Blank_Bytes(10)) raise(strLastErr);
        }
        for (const CParaM_MUnit* cu : units) {
            CParaM_MUnit& u = *const_cast<CParaM_MUnit*>(cu);
            const int32_t groups = u.Get_Total_Group_Num();
            Write_U16(s, uint16_t(u.nModuleID), "Write MID error!");
            Write_U16(s, uint16_t(u.nTableID), "Write TID error!");
            Write_U16(s, uint16_t(u.Get_Normal_Group_Num()), "Write NGN error!");
            Write_U16(s, uint16_t(u.Get_Negative_Group_Num()), "Write HGN error!");
            if (!Write_Blank_Bytes(8)) raise(strLastErr);
            for (int32_t g = 0; g < groups; ++g)
                Write_U16(s, uint16_t(u.Get_Group_Capacity_by_Index(g)), "Write unit-Capacity error!");
            if (!Write_Blank_Bytes(Config_Capacity_Padding(groups))) raise(strLastErr);
            for (int32_t g = 0; g < groups; ++g) {
                const int32_t cap = u.Get_Group_Capacity_by_Index(g);
                for (int32_t p = 0; p < cap; ++p) {
                    const CParaM_Item* item = u.Get_Para_By_Index(g, p);
                    if (!item) raise("The parameter is null! P" + std::to_string(g) + "," + std::to_string(p));
                    Write_U16(s, uint16_t(item->gid), "Write GID error!");
                    Write_U16(s, uint16_t(item->pid), "Write OID error!");
                    uint8_t cfg[32];
                    for (int w = 0; w < 16; ++w) {
                        cfg[2 * w] = uint8_t(item->sConfig[w] & 0xFF);
                        cfg[2 * w + 1] = uint8_t(item->sConfig[w] >> 8);
                    }
                    Write_Bytes(s, cfg, sizeof cfg, "Write Config error!");
                    if (!Write_Blank_Bytes(12)) raise(strLastErr);
                }
            }
        }
    });
}

bool CParaM_File_FV2::Write_Block_ModelInfo_17(CParaM_Worker& ds)
{
    return Guard([&] {
        Write_Section_Head(*this, 17);
        Kvr_Stream& s = *pFile;
        const auto& items = ds.ModelInfo.ModelItemList;
        Write_U16(s, uint16_t(items.size()), "Write Section 17 : Model Item count error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);
        for (const CModelInfo_V2::ModelItem& it : items) {
            const size_t title = it.Title.size() / 16 * 16 + 16, content = it.Content.size() / 16 * 16 + 16;
            Write_U16(s, uint16_t(title + content + 16), "Write Section 17 : Model Item size error!");
            Write_U16(s, uint16_t(title), "Write Section 17 : Model Item size error!");
            Write_U16(s, uint16_t(content), "Write Section 17 : Model Item size error!");
            if (!Write_Blank_Bytes(10)) raise(strLastErr);
            const std::string t = Zero_Filled(it.Title, title), c = Zero_Filled(it.Content, content);
            Write_Bytes(s, t.data(), t.size(), "Write Section 17 : Model Item title error!");
            Write_Bytes(s, c.data(), c.size(), "Write Section 17 : Model Item content error!");
        }
    });
}

bool CParaM_File_FV2::Write_Block_UDG_1007(CParaM_Worker& ds)
{
    return Guard([&] {
        Write_Section_Head(*this, 1007);
        Kvr_Stream& s = *pFile;
        const CUDG_SETUP& udg = ds.UDG_Setup;
        if (udg.paraGroupList.size() != size_t(uint16_t(UDG_Info.nGroupCount)) ||
            UDG_Info.GroupSizes.size() != udg.paraGroupList.size())
            raise("Write Section 1007 : User Group count error!");
        Write_U16(s, uint16_t(UDG_Info.nGroupCount), "Write Section 1007 : User Group count error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);
        Write_U16(s, uint16_t(UDG_Info.nNameSlotSize), "Write Section 1007 : Setup Name size error!");
        const std::string name = Zero_Filled(platform::utf8_to_utf16le_bytes(udg.strUDG_setup_name),
                                             size_t(UDG_Info.nNameSlotSize - 2));
        Write_Bytes(s, name.data(), name.size(), "Write Section 1007 : Setup Name error!");
        for (size_t g = 0; g < udg.paraGroupList.size(); ++g) {
            const CUDG_GROUP& grp = udg.paraGroupList[g];
            const std::string cap = platform::utf8_to_utf16le_bytes(grp.strGroupCaption);
            const size_t p = grp.paraList.size();
            Write_U16(s, uint16_t(g), "Write Section 1007 : User Group index error!");
            Write_U32(s, uint32_t(UDG_Info.GroupSizes[g]), "Write Section 1007 : User Group size error!");
            Write_U16(s, uint16_t(p), "Write Section 1007 : User Group count error!");
            Write_U16(s, uint16_t(cap.size()), "Write Section 1007 : User Group Caption size error!");
            if (!Write_Blank_Bytes(6)) raise(strLastErr);
            const std::string slot = Zero_Filled(cap, cap.size() / 16 * 16 + 16);
            Write_Bytes(s, slot.data(), slot.size(), "Write Section 1007 : User Group Caption error!");
            for (const CUDG_PARA_DS& e : grp.paraList) {
                Write_U16(s, uint16_t(e.gid), "Write Section 1007 : User Group GID error!");
                Write_U16(s, uint16_t(e.pid), "Write Section 1007 : User Group PID error!");
            }
            if (!Write_Blank_Bytes(int(16 - (4 * p) % 16))) raise(strLastErr);
        }
    });
}

namespace {

void Write_Table_Body(CParaM_File_FV2& f, const IFwTableManager& t)
{
    Kvr_Stream& s = *f.pFile;
    const int64_t n = t.Get_Table_Size();
    Write_U32(s, uint32_t(n), "Write Table Size error!");
    Write_U32(s, uint32_t(t.startIndex), "Write Table startIndex error!");
    Write_U32(s, uint32_t(t.endIndex), "Write Table endIndex error!");
    Write_U32(s, 0, "Write Table Reserved error!");
    for (int64_t i = 0; i < n; ++i)
        Write_U32(s, uint32_t(t.Get_Value(int32_t(t.startIndex + i))), "Write Table Value error!");
    if (!f.Write_Blank_Bytes(int(16 - (4 * n) % 16))) raise(f.strLastErr);
}

} // namespace

bool CParaM_File_FV2::Write_Block_DeadTime_1017(CParaM_Worker& ds)
{
    strLastErr = "Enter ";
    Add_Msg_Time(strLastErr);
    return Guard([&] {
        Write_Section_Head(*this, 1017);
        if (ds.m_DeadTimeTable) Write_Table_Body(*this, *ds.m_DeadTimeTable);
    });
}

bool CParaM_File_FV2::Write_Block_Cogging_1027(CParaM_Worker& ds)
{
    strLastErr = "Enter ";
    Add_Msg_Time(strLastErr);
    return Guard([&] {
        Write_Section_Head(*this, 1027);
        if (ds.m_CoggingTable) Write_Table_Body(*this, *ds.m_CoggingTable);
    });
}

bool CParaM_File_FV2::Write_Block_PR_1018(CParaM_Worker& ds)
{
    return Guard([&] {
        Write_Section_Head(*this, 1018);
        Kvr_Stream& s = *pFile;
        const int32_t units = ds.Get_MUnit_Count();
        const Ansi_Slot_Writer slots;
        Write_U16(s, uint16_t(units), "Write U_SIZE error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);
        for (int32_t i = 0; i < units; ++i) {
            Write_U16(s, uint16_t(i), "Write unit-index error!");
            Write_U32(s, 14416, "Write unit-size error!");
            if (!Write_Blank_Bytes(10)) raise(strLastErr);
        }
        for (int32_t i = 0; i < units; ++i) {
            const CParaM_MUnit& u = *ds.ModuleList[size_t(i)];
            Write_U16(s, uint16_t(u.nLayoutID), "Write LID error!");
            Write_U16(s, uint16_t(CParaM_MUnit::PR_MEMO_COUNT), "Write Path Count error!");
            if (!Write_Blank_Bytes(12)) raise(strLastErr);
            if (s.Appending()) {
                // The path's index, little-endian, then its memo's slot.
                Record_Block<2 + kPrMemoSlot> block(s, "Write Path Memo error!");
                for (int32_t p = 0; p < CParaM_MUnit::PR_MEMO_COUNT; ++p) {
                    uint8_t* r = block.Next();
                    r[0] = uint8_t(p);
                    r[1] = uint8_t(p >> 8);
                    slots.Fill(r + 2, u.Get_PR_Memo(p), kPrMemoSlot);
                }
                block.Flush();
                continue;
            }
            for (int32_t p = 0; p < CParaM_MUnit::PR_MEMO_COUNT; ++p) {
                Write_U16(s, uint16_t(p), "Write Path Index error!");
                slots.Write(s, u.Get_PR_Memo(p), kPrMemoSlot, "Write Path Memo error!");
            }
        }
    });
}

bool CParaM_File_FV2::Write_Block_PR_1028(CParaM_Worker& ds)
{
    return Guard([&] {
        const PARAM_FILE_BLOCK_INFO e = Write_Section_Head(*this, 1028);
        if (!ds.mptr_PrStatements) raise("Write Statement Info error!");
        const KvrStatements& st = *ds.mptr_PrStatements;
        Kvr_Stream& s = *pFile;
        Write_U16(s, 1, "Write U_SIZE error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);
        Write_U16(s, 0, "Write unit-index error!");
        Write_U32(s, uint32_t(e.SSIZE), "Write unit-size error!");
        if (!Write_Blank_Bytes(10)) raise(strLastErr);
        Write_U16(s, 0, "Write unit-index error!");
        if (!Write_Blank_Bytes(14)) raise(strLastErr);

        const Ansi_Slot_Writer slots;
        const int32_t n = PR_Code_Words(st);
        const int32_t elements = st.UserData ? std::max(0, st.UserData->arrayLength) : 0;
        const int32_t statements = st.statementsList ? int32_t(st.statementsList->size()) : 0;
        const uint32_t info[8] = {uint32_t(st.StatementAddressHeader), uint32_t(st.capacity), uint32_t(elements),
                                  uint32_t(n),  uint32_t(statements), uint32_t(st.type_b_ver),
                                  uint32_t(st.data_array_base_addr), uint32_t(st.user_array_base_addr)};
        for (uint32_t w : info) Write_U32(s, w, "Write Statement Info error!");
        std::string code(size_t(2 * n), '\0');
        for (int32_t i = 0; i < n; ++i) {
            const uint16_t w = (*st.StatementBinary)[size_t(i)];
            code[size_t(2 * i)] = char(w & 0xFF);
            code[size_t(2 * i + 1)] = char(w >> 8);
        }
        Write_Bytes(s, code.data(), code.size(), "Write Byte Code error!");
        if (!Write_Blank_Bytes(16 - 2 * (n % 8))) raise(strLastErr);
        for (int32_t i = 0; i < elements; ++i) {
            Write_U32(s, uint32_t(i), "Write UserArray -index error!");
            slots.Write(s, st.UserData->Get_Comment(i), kPrCommentSlot, "Write UserArray Comment error!");
        }
        for (int32_t i = 0; i < statements; ++i) {
            Write_U32(s, uint32_t(i), "Write Statement-index error!");
            const KvrStatement* k = (*st.statementsList)[size_t(i)].get();
            slots.Write(s, k ? k->strDescription : std::string(), kPrCommentSlot,
                        "Write Statement Memo String Error !");
        }
    });
}
