// The section readers of the version-2 parameter file. Each reader seeks its section
// through the table that Read_Block_Info_0 has read, reads it field by field (each field
// with its own failure text) and fills the data set. A failure is raised inside the reader
// as platform::app_error with the field's text and caught at the reader's end, where it is
// posted to the message pane and kept in strLastErr.
//
// Every count read from the file is checked against the bytes the file still holds before
// anything is allocated or looped on; a count the file cannot back fails with the text of
// the read that would come up short.
#include "param/CParaM_File_FV2.h"

#include "app/ErrMsg.h"
#include "param/CParaM_Worker.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

using namespace kvr_io;

namespace {

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

std::vector<uint16_t> read_word_list(Kvr_Stream& s, int count, const std::string& text)
{
    std::vector<uint8_t> b(size_t(count) * 2);
    if (!b.empty()) Read_Bytes(s, b.data(), b.size(), text);
    std::vector<uint16_t> w(static_cast<size_t>(count));
    Words_From_LE(w.data(), b.data(), w.size());
    return w;
}

// A count that the stream must back with count * unit bytes (negative counts loop zero
// times and need nothing).
void need_items(Kvr_Stream& s, int64_t count, int64_t unit, const std::string& text)
{
    if (count > 0) Need_Bytes(s, uint64_t(count) * uint64_t(unit), text);
}

// An ANSI text field: its bytes up to the first zero byte, converted to the program's text.
std::string ansi_field(const char* bytes, size_t size)
{
    const size_t n = size_t(std::find(bytes, bytes + size, '\0') - bytes);
    return platform::to_utf8(std::string(bytes, n), platform::ansi_code_page());
}

std::string read_ansi_field(Kvr_Stream& s, size_t size, const std::string& text)
{
    std::string b(size, '\0');
    if (size) Read_Bytes(s, b.data(), size, text);
    return ansi_field(b.data(), size);
}

// UTF-16LE bytes up to the first zero unit (an odd last byte is no unit).
std::string utf16_field(const std::string& bytes)
{
    size_t n = 0;
    while (n + 1 < bytes.size() && (bytes[n] != '\0' || bytes[n + 1] != '\0')) n += 2;
    return platform::utf16le_bytes_to_utf8(bytes.substr(0, n));
}

struct Section_Head {
    int16_t sid = 0;
    int32_t ssize = 0;
};

Section_Head read_section_head(Kvr_Stream& s)
{
    Section_Head h;
    h.sid = Read_I16(s, "Read sSID Failed !");
    h.ssize = Read_I32(s, "Read nSSize Failed !");
    Skip_Bytes(s, 10, "Skip blank error !");
    return h;
}

// The unused index entries of sections 16 and 34 ({id, size, 10 blank} each).
void skip_unit_entries(Kvr_Stream& s, int count)
{
    need_items(s, count, 16, "Read aHWCFile.FID Failed !");
    for (int i = 0; i < count; ++i) {
        Read_I16(s, "Read aHWCFile.FID Failed !");
        Read_I32(s, "Read aHWCFile.SSIZE Failed !");
        Skip_Bytes(s, 10, "Skip aHWCFile blank error !");
    }
}

// The unused item entries of sections 1018 and 1028.
void skip_item_entries(Kvr_Stream& s, int count)
{
    need_items(s, count, 16, "Read each item index error !");
    for (int i = 0; i < count; ++i) {
        Read_I16(s, "Read each item index error !");
        Read_I32(s, "Read each item size error !");
        Skip_Bytes(s, 10, "Skip Item blank Error !");
    }
}

int group_id_of_index(int k, int normal) { return k < normal ? k : normal - k - 1; }

// The capacities of a unit with n groups; a capacity above 550 fails with `prefix` and
// its list index.
std::vector<int> read_capacities(Kvr_Stream& s, int n, const std::string& prefix)
{
    const std::vector<uint16_t> w = read_word_list(s, n, "Read sMID Failed !");
    std::vector<int> caps(w.size());
    for (size_t k = 0; k < w.size(); ++k) {
        caps[k] = int16_t(w[k]);
        if (caps[k] > 550) raise(prefix + std::to_string(k));
    }
    return caps;
}

int64_t capacity_sum(const std::vector<int>& caps)
{
    int64_t sum = 0;
    for (int c : caps) sum += std::max(c, 0);
    return sum;
}

} // namespace

// ---------------- head, table and firmware version ----------------

bool CParaM_File_FV2::Read_MainHead_2001(CParaM_Worker& ds)
{
    try {
        Kvr_Stream& s = *pFile;
        Read_U16(s, "Read FILE CODE Failed !");
        sParFileVer = Read_I16(s, "Read File Version ID Read Failed !");
        Read_U16(s, "Read File sFlag Read Failed !");
        const int32_t series = Read_I32(s, "Read nSeiesID Read Failed !");
        const int16_t mac = Read_I16(s, "Read nMacID Read Failed !");
        ds.DevInf.Set_Dev_ID_By_Code(series, mac);
        return true;
    } catch (const std::exception& e) {
        sParFileVer = 0;
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_MainHead_2002(CParaM_Worker& ds)
{
    try {
        const auto w = Read_U16_Array<8>(*pFile, "Read Head Fields Failed !");
        if (w[0] != 0x6730) raise("Not par file code!");
        sParFileVer = int16_t(w[1]);
        ds.DevInf.Set_Dev_ID(int16_t(w[2]), int16_t(w[3]), int16_t(w[4]));
        return true;
    } catch (const std::exception& e) {
        sParFileVer = 0;
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_Block_Info_0(CParaM_Worker&)
{
    try {
        Kvr_Stream& s = *pFile;
        int64_t offset = 0;
        if (sParFileVer == 0x2001) offset = 128;
        else if (sParFileVer == 0x2002) offset = 224;
        else raise("Not yet support this File Version!");
        if (!s.Seek(offset, SEEK_SET)) raise("Seek to Section-0 failed!!");
        const int16_t sid = Read_I16(s, "Read sSID Failed !");
        Read_I32(s, "Read nSSize Failed !");
        const int16_t count = Read_I16(s, "Read sSecNum Failed !");
        if (sid != 0) raise("SID is not 0!");
        if (count > 20) raise("SSIZE is not reasonable! 0B-001");
        Skip_Bytes(s, 8, "Skip blank error !");
        vBlockInfo.clear();
        for (int i = 0; i < count; ++i) {
            PARAM_FILE_BLOCK_INFO e;
            e.SID = Read_I16(s, "Read sIDn Failed !");
            e.SADDR = Read_U32(s, "Read nAddr Failed !");
            Skip_Bytes(s, 10, "Skip blank error !");
            e.SSIZE = 0;
            vBlockInfo.push_back(e);
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_Block_FW_Ver(CParaM_Worker& ds, int sid)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(sid)) raise("Seek to section head Failed !");
        read_section_head(s);
        uint8_t b[20];
        Read_Bytes(s, b, sizeof b, "Read FW Ver Failed !");
        auto word = [&](int i) { return int32_t(uint32_t(b[4 * i]) | uint32_t(b[4 * i + 1]) << 8 |
                                                uint32_t(b[4 * i + 2]) << 16 | uint32_t(b[4 * i + 3]) << 24); };
        ds.DevInf.nVer = word(0);
        ds.DevInf.nSubVer = word(1);
        // The later sub-header also carries the drive's motor kind (rotary, linear, IM):
        // the editor compares it with the drive's, so a file saved from a drive matches
        // that drive when it is opened again.
        if (sid == 21) ds.DevInf.nRL = word(4);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_Block_FW_Ver_1(CParaM_Worker& ds) { return Read_Block_FW_Ver(ds, 1); }
bool CParaM_File_FV2::Read_Block_FW_Ver_21(CParaM_Worker& ds) { return Read_Block_FW_Ver(ds, 21); }

// ---------------- hardware configuration ----------------

bool CParaM_File_FV2::Read_Block_HWC_33(CParaM_Worker& ds)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(33)) raise("Seek to section head Failed !");
        const Section_Head h = read_section_head(s);
        if (h.ssize <= 16) return true;
        if (ds.mptr_HWC) {
            ds.mptr_HWC->ClearModuleList();
            ds.mptr_HWC->HWC_File_Table.clear();
        } else if (!ds.Create_HWC()) {
            raise(ds.strLastErr);
        }
        HWconfig_Worker& hwc = *ds.mptr_HWC;
        const int16_t count = Read_I16(s, "Read sFCnt Failed !");
        Skip_Bytes(s, 14, "Skip blank error !");
        need_items(s, count, 16, "Read aHWCFile.FID Failed !");
        std::vector<std::pair<int16_t, int64_t>> files;
        int64_t rows = 0;
        for (int i = 0; i < count; ++i) {
            const int16_t fid = Read_I16(s, "Read aHWCFile.FID Failed !");
            const int32_t size = Read_I32(s, "Read aHWCFile.SSIZE Failed !");
            Skip_Bytes(s, 10, "Skip aHWCFile blank error !");
            const int64_t n = size > 0 ? size / 16 : 0;
            files.emplace_back(fid, n);
            rows += n;
        }
        need_items(s, rows, 16, "Read aHWCFile.FileN.RowN Failed !");
        for (const auto& [fid, n] : files) {
            ST_HWC_FILE_TABLE t;
            t.FileID = fid;
            for (int64_t r = 0; r < n; ++r) {
                const auto w = Read_U16_Array<8>(s, "Read aHWCFile.FileN.RowN Failed !");
                int16_t row[8];
                for (int k = 0; k < 8; ++k) row[k] = int16_t(w[size_t(k)]);
                if (!t.Add_Row(8, row)) raise("Append aHWCFile.FileN.RowN to File failed!");
            }
            hwc.HWC_File_Table.push_back(std::move(t));
        }
        if (!hwc.Convert_HWC_Table_To_DS()) raise("convert HWC table to DS failed!");
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// ---------------- configuration and values ----------------

bool CParaM_File_FV2::Read_Block_Config_16(CParaM_Worker& ds)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(16)) raise("Seek to section head Failed !");
        ds.Free_MUnit_List();
        read_section_head(s);
        const int16_t count = Read_I16(s, "Read sFCnt Failed !");
        Skip_Bytes(s, 14, "Skip blank error !");
        if (count > 150) raise("File Anomaly! SIZEER: 16B-001");
        skip_unit_entries(s, count);
        const int format = ds.DevInf.Is_Kip_Family() ? 3 : 2;
        std::vector<uint8_t> spare;
        for (int u = 0; u < count; ++u) {
            auto unit = std::make_unique<CParaM_MUnit>(&ds);
            const int16_t mid = Read_I16(s, "Read sMID Failed !");
            const int16_t tid = Read_I16(s, "Read sTID Failed !");
            const int16_t normal = Read_I16(s, "Read sNormalGroup Failed !");
            const int16_t hidden = Read_I16(s, "Read sHiddenGroup Failed !");
            Skip_Bytes(s, 8, "Skip blank error !");
            if (normal < 1 || normal > 200) raise("File Anomaly! SIZEER: 16D-001");
            if (hidden < 0 || hidden > 200) raise("File Anomaly! SIZEER: 16D-002");
            unit->nLayoutID = -1;
            unit->nModuleID = mid;
            unit->nTableID = tid;
            const int n = normal + hidden;
            if (n > 100) raise("File Anomaly! SIZEER: 16D-003");
            const std::vector<int> caps = read_capacities(s, n, "SIZEER: 16E-");
            Skip_Bytes(s, CParaM_File_FV2::Config_Capacity_Padding(n), "Skip blank error !");
            need_items(s, capacity_sum(caps), 48, "Read Cfg-48 Failed !");
            if (!unit->Setup_Group_Size(normal, hidden)) raise("Setup_Group_Size() error !");
            for (int k = 0; k < n; ++k) {
                if (!unit->Setup_Group_Capacity(group_id_of_index(k, normal), caps[size_t(k)]))
                    raise("Setup_Group_Capacity() error !");
                const int cap = caps[size_t(k)];
                if (cap <= 0) continue;
                // The records are there (checked above): the group is taken in one go.
                const uint8_t* block = Read_Block(s, size_t(cap) * 48, spare, "Read Cfg-48 Failed !");
                for (int i = 0; i < cap; ++i) {
                    std::array<uint16_t, 24> w;
                    const uint8_t* r = block + size_t(i) * 48;
                    Words_From_LE(w.data(), r, w.size());
                    const int16_t gid = int16_t(w[0]);
                    const int16_t pid = int16_t(w[1]);
                    // The stored words are the item's record as it was kept, so they are
                    // given back as they are (no import adjustment a second time).
                    CParaM_Item* item = unit->Get_Para_By_GPID(gid, pid);
                    if (!item || !item->Set_Config(gid, pid, format, w.data() + 2))
                        raise("Read Import_Config Failed B1!");
                }
            }
            unit->nContentStatus = 1;
            ds.ModuleList.push_back(unit.release());
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_Block_Value_34(CParaM_Worker& ds)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(34)) raise("Seek to section head Failed !");
        read_section_head(s);
        const int16_t count = Read_I16(s, "Read sFCnt Failed !");
        Skip_Bytes(s, 14, "Skip blank error !");
        if (count > 150) raise("SIZEER: 34B-001");
        skip_unit_entries(s, count);
        std::vector<uint8_t> spare;
        for (int u = 0; u < count; ++u) {
            const auto head = Read_U16_Array<8>(s, "Read Unit-Head Failed !");
            const int16_t lid = int16_t(head[1]);
            const int16_t mid = int16_t(head[2]);
            const int16_t tid = int16_t(head[3]);
            const int16_t normal = int16_t(head[4]);
            const int16_t hidden = int16_t(head[5]);
            if (normal < 1 || normal > 200) raise("SIZEER: 34D-001");
            if (hidden < 0 || hidden > 200) raise("SIZEER: 34D-002");
            const int n = normal + hidden;
            if (n > 100) raise("File Anomaly! SIZEER: 34D-003");
            const std::vector<int> caps = read_capacities(s, n, "SIZEER: 34E-");
            Skip_Bytes(s, CParaM_File_FV2::Value_Capacity_Padding(n), "Skip blank error !");
            const CParaM_MUnit* config = ds.Get_Config_MUnit_By_MID_TID(mid, tid);
            if (!config) raise("The MID-TID config doesn't exist!");
            need_items(s, capacity_sum(caps), 16, "Read GPID Failed !");
            auto unit = std::make_unique<CParaM_MUnit>(&ds);
            if (!unit->Copy_From(*config)) raise("Copy the MID-TID config failed!");
            unit->nLayoutID = lid;
            unit->nModuleID = mid;
            unit->nTableID = tid;
            unit->nStationID = 0;
            if (ds.mptr_HWC) {
                int station = 0;
                if (ds.mptr_HWC->GetUnitStation_By_LID(lid, station)) unit->nStationID = station;
            }
            for (int k = 0; k < n; ++k) {
                const int cap = caps[size_t(k)];
                if (cap <= 0) continue;
                // The records are there (checked above): the group is taken in one go.
                const uint8_t* block = Read_Block(s, size_t(cap) * 16, spare, "Read GPID Failed !");
                for (int i = 0; i < cap; ++i) {
                    const uint8_t* r = block + size_t(i) * 16;
                    const int16_t gid = int16_t(r[0] | r[1] << 8);
                    const int16_t pid = int16_t(r[2] | r[3] << 8);
                    const uint8_t* v = r + 4;
                    const int32_t value =
                        int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24);
                    CParaM_Item* item = unit->Get_Para_By_GPID(gid, pid);
                    if (item) {
                        item->Set_Value_Raw(value, 0);
                    } else {
                        const std::string text =
                            "The parameter is null! P" + std::to_string(gid) + "," + std::to_string(pid);
                        Add_Msg_Time(text);
                        strLastErr = text;
                    }
                }
            }
            unit->nContentStatus = 2;
            ds.ModuleList.push_back(unit.release());
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// ---------------- dynamic configuration ----------------

bool CParaM_File_FV2::Read_Block_Dynamic_Config_216(CParaM_Worker& ds)
{
    if (!Is_Section_Exist(216)) return true;
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(216)) raise("Seek to section head Failed !");
        read_section_head(s);
        const auto head = Read_U16_Array<8>(s, "Read sub-item Failed !");
        const int16_t count = int16_t(head[0]);
        if (count > 150) raise("File Anomaly! SIZEER: 216B-001");
        need_items(s, count, 16, "Read sSID Failed !");
        for (int i = 0; i < count; ++i) read_section_head(s);
        for (int u = 0; u < count; ++u) {
            const auto sub = Read_U16_Array<8>(s, "Read sub-unit head info Failed !");
            const int16_t lid = int16_t(sub[2]);
            const int16_t records = int16_t(sub[3]);
            if (records > 512) raise("File Anomaly! SIZEER: 216D-001");
            need_items(s, records, 48, "Read Cfg-48 Failed !");
            CParaM_MUnit* unit = ds.Get_MUnit_By_LID(lid);
            if (!unit) {
                const std::string text = "Para Unit not found! LID=" + std::to_string(lid);
                ErrMsg::Log_Err(404, text, ErrMsg::Name_At::Second);
                Add_Msg_Time(text);
            }
            for (int r = 0; r < records; ++r) {
                auto w = Read_U16_Array<24>(s, "Read Cfg-48 Failed !");
                if (!unit) continue;
                if (!unit->Import_Config(int16_t(w[0]), int16_t(w[1]), 3, 16, w.data() + 2, true))
                    raise("Read Import_Config Failed B2! :" + ErrMsg::Last_Msg_Text.get_own());
            }
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// ---------------- model information ----------------

bool CParaM_File_FV2::Read_Block_ModelInf_17(CParaM_Worker& ds)
{
    if (!Is_Section_Exist(17)) return true;
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(17)) raise("Seek to section head Failed !");
        // The compact save lists an empty section 17 at the end of the file.
        uint8_t probe = 0;
        if (s.Read(&probe, 1) != 1) return true;
        if (!Seek_To_Section(17)) raise("Seek to section head Failed !");
        const Section_Head h = read_section_head(s);
        if (h.sid != 17) raise("This Section ID is not 17!");
        const int16_t count = Read_I16(s, "Read Secion 17 Item Size error !");
        Skip_Bytes(s, 14, "Skip Section 17 blank Error !");
        if (count > 100) raise("File Anomaly! SIZEER: 17B-001");
        need_items(s, count, 16, "Item Info error !");
        for (int i = 0; i < count; ++i) {
            const auto w = Read_U16_Array<8>(s, "Item Info error !");
            const int16_t title_len = int16_t(w[1]);
            const int16_t content_len = int16_t(w[2]);
            if (title_len > 1024) raise("File Anomaly! SIZEER: 17C1-002");
            if (content_len > 1024) raise("File Anomaly! SIZEER: 17C1-003");
            if (title_len < 0) raise("Read Secion 17 : Item Title String error !");
            CModelInfo_V2::ModelItem item;
            // Each slot is zero-filled behind its text: the text ends at the first zero.
            item.Title = read_ansi_field(s, size_t(title_len), "Read Secion 17 : Item Title String error !");
            if (content_len < 0) raise("Read Secion 17 : Item Content String error !");
            item.Content = read_ansi_field(s, size_t(content_len), "Read Secion 17 : Item Content String error !");
            if (!ds.Import_ModelInfo_V2(std::move(item))) raise(ds.strLastErr);
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// ---------------- user-defined groups and compensation tables ----------------

bool CParaM_File_FV2::Read_Block_UDG_1007(CParaM_Worker& ds)
{
    CUDG_SETUP& setup = ds.Get_UDG_Setup();
    setup.strUDG_setup_name.clear();
    setup.paraGroupList.clear();
    setup.nActiveGroupIndex = -1;
    setup.bModified = true;
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(1007)) raise("Seek to section head Failed !");
        const Section_Head h = read_section_head(s);
        if (h.sid != 1007) raise("SID is not 1007!");
        const int16_t groups = Read_I16(s, "Read Secion 1007 Group Size error !");
        Skip_Bytes(s, 14, "Skip Section 1007 blank Error !");
        const int16_t name_slot = Read_I16(s, "Read Secion 1007 Setup Name total size error !");
        std::string name;
        if (name_slot - 2 > 0) {
            std::string b(size_t(name_slot - 2), '\0');
            Read_Bytes(s, b.data(), b.size(), "Read Secion 1007 Setup Name buffer error !");
            name = utf16_field(b);
        }
        setup.Set_Name(name);
        // A group takes at least its head and two 16-byte slots.
        need_items(s, groups, 48, "Read Secion 1007 Group ID error !");
        for (int g = 0; g < groups; ++g) {
            Read_U16(s, "Read Secion 1007 Group ID error !");
            Read_U32(s, "Read Section 1007 Group Size error !");
            const int16_t count = Read_I16(s, "Read Secion 1007 Group Paramater size error !");
            const int16_t caption_len = Read_I16(s, "Read Secion 1007 Group Caption Length error !");
            Skip_Bytes(s, 6, "Skip Section 1007 blank Error !");
            if (caption_len < 0) raise("Skip Section 1007 Groupt Caption Error !");
            std::string slot(size_t(16 * (caption_len / 16) + 16), '\0');
            Read_Bytes(s, slot.data(), slot.size(), "Skip Section 1007 Groupt Caption Error !");
            CUDG_GROUP group;
            group.strGroupCaption = utf16_field(slot.substr(0, size_t(caption_len)));
            need_items(s, count, 4, "Read Secion 1007 Group Paramater GID error !");
            for (int p = 0; p < count; ++p) {
                CUDG_PARA_DS entry;
                entry.gid = Read_I16(s, "Read Secion 1007 Group Paramater GID error !");
                entry.pid = Read_U16(s, "Read Secion 1007 Group Paramater PD error !");
                group.paraList.push_back(entry);
            }
            Skip_Bytes(s, 16 - (4 * std::max<int>(count, 0)) % 16, "Skip Section 1007 Group blank Error !");
            setup.Add_Group(group);
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_Block_Table(CParaM_Worker& ds, int sid)
{
    const std::string tag = "SEC_" + std::to_string(sid);
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(sid)) raise("Seek to section head Failed !");
        read_section_head(s);
        const int32_t count = Read_I32(s, "Read " + tag + " : Data Size error!");
        const int32_t first = Read_I32(s, "Read " + tag + " : Data Start Index error!");
        const int32_t last = Read_I32(s, "Read " + tag + " : Data End Index error!");
        Skip_Bytes(s, 4, "Read " + tag + " : Section Info blank error!");
        IFwTableManager* table = nullptr;
        if (sid == 1017) {
            ds.Create_DeadTime_Table();
            table = ds.m_DeadTimeTable.get();
        } else {
            ds.Create_Cogging_Table();
            table = ds.m_CoggingTable.get();
        }
        const std::string mismatch = "The stored size of " + tag + " does not match its index range!";
        if (count == 0 && first > last) {
            // An empty table is stored as 0 to -1; setting that range would order it into
            // -1 to 0, two entries.
            if (sid == 1017) table->Copy_From(DeadTimeTableManager{});
            else table->Copy_From(CoggingTableManager{});
        } else {
            if (count < 0) raise(mismatch);
            need_items(s, count, 4, "Read " + tag + " : Data value error!");
            table->Set_Index_Range(first, last);
            if (table->Get_Table_Size() != int64_t(count)) raise(mismatch);
            if (count > 0) {
                table->Alloc_Table();
                for (int32_t i = 0; i < count; ++i)
                    table->Set_Value(table->startIndex + i, Read_I32(s, "Read " + tag + " : Data value error!"));
            }
        }
        Skip_Bytes(s, 16 - (4 * int64_t(count)) % 16, "Read " + tag + " : Blank B error!");
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_Block_DeadTime_1017(CParaM_Worker& ds) { return Read_Block_Table(ds, 1017); }
bool CParaM_File_FV2::Read_Block_Cogging_1027(CParaM_Worker& ds) { return Read_Block_Table(ds, 1027); }

// ---------------- PR sections ----------------

bool CParaM_File_FV2::Read_Block_PR_1018(CParaM_Worker& ds)
{
    if (!Is_Section_Exist(1018)) return true;
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(1018)) raise("Seek to section head Failed !");
        const Section_Head h = read_section_head(s);
        if (h.sid != 1018) raise("This Section ID is not 1018!");
        const int16_t count = Read_I16(s, "Read Item Size error !");
        Skip_Bytes(s, 14, "Skip Item blank Error !");
        if (count > 150) raise("File Anomaly! SIZEER: 1018B-001");
        skip_item_entries(s, count);
        for (int i = 0; i < count; ++i) {
            const auto w = Read_U16_Array<8>(s, "Read sub-block info error !");
            const int16_t lid = int16_t(w[0]);
            const int16_t paths = int16_t(w[1]);
            CParaM_MUnit* unit = ds.Get_MUnit_By_LID(lid);
            if (!unit) {
                Skip_Bytes(s, 144 * int64_t(std::max<int>(paths, 0)), "Skip Item blank Error !");
                continue;
            }
            need_items(s, paths, 144, "Read Path index error !");
            for (int p = 0; p < paths; ++p) {
                const int16_t path = Read_I16(s, "Read Path index error !");
                unit->Set_PR_Memo(path, read_ansi_field(s, 142, "Read each path's memo error !"));
            }
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool CParaM_File_FV2::Read_Block_PR_Statements_1028(CParaM_Worker& ds)
{
    if (!Is_Section_Exist(1028)) return true;
    try {
        Kvr_Stream& s = *pFile;
        if (!Seek_To_Section(1028)) raise("Seek to section head Failed !");
        const Section_Head h = read_section_head(s);
        if (h.sid != 1028) raise("This Section ID is not 1028!");
        const int16_t count = Read_I16(s, "Read Item Size error !");
        Skip_Bytes(s, 14, "Skip Item blank Error !");
        if (count > 150) raise("File Anomaly! SIZEER: 1028B-001");
        skip_item_entries(s, count);
        if (!ds.mptr_PrStatements && !ds.Create_Pr_Statements()) raise(ds.strLastErr);
        KvrStatements& pr = *ds.mptr_PrStatements;
        for (int i = 0; i < count; ++i) {
            Read_U16_Array<8>(s, "Read sub-block info error !");
            uint8_t b[32];
            Read_Bytes(s, b, sizeof b, "Read sub-block info error !");
            auto word = [&](int k) { return int32_t(uint32_t(b[4 * k]) | uint32_t(b[4 * k + 1]) << 8 |
                                                    uint32_t(b[4 * k + 2]) << 16 | uint32_t(b[4 * k + 3]) << 24); };
            const int32_t user_count = word(2);
            const int32_t length = word(3);
            const int32_t memo_count = word(4);
            const int32_t type_b = word(5);
            int32_t data_base = word(6);
            int32_t user_base = word(7);
            if (user_count > 64) raise("File Anomaly! SIZEER: 1028D-003");
            if (memo_count > 1152) raise("File Anomaly! SIZEER: 1028D-005");
            if (type_b == 0) {
                data_base = 9408;
                user_base = 12160;
            }
            pr.Set_Type_B_Ver(type_b);
            pr.Set_Data_Array(data_base, 800);
            pr.Set_User_Array(user_base, 64);
            if (length >= 1 && length <= 1152) {
                const std::vector<uint16_t> code =
                    read_word_list(s, length, "Read Section 8 : Pr Statements Byte code error!!");
                pr.CopyByteCodeFrom(code, length);
            } else {
                const std::vector<uint16_t> empty(1152, 0);
                pr.CopyByteCodeFrom(empty, 1152);
            }
            if (!pr.Disassemble()) Add_Msg_Time("[Error!] Pr-Statements Disassemble error!");
            Skip_Bytes(s, 16 - ((2 * int64_t(length)) % 16 + 16) % 16, "Skip Byte Blank Error !");
            const int64_t users = std::max<int32_t>(user_count, 0);
            const int64_t memos = std::max<int32_t>(memo_count, 0);
            need_items(s, users + memos, 144, "Read   User Array Index error !");
            // The writer stores the user-array comments first, then the statement memos.
            for (int64_t k = 0; k < users; ++k) {
                const int32_t index = Read_I32(s, "Read   User Array Index error !");
                const std::string text = read_ansi_field(s, 140, "Read 8 User Array Memo error !");
                if (pr.UserData) pr.UserData->Set_Comment(index, text);
            }
            for (int64_t k = 0; k < memos; ++k) {
                const int32_t index = Read_I32(s, "Read  each Statement memo index error !");
                const std::string text = read_ansi_field(s, 140, "Read each Statemen memo error !");
                if (pr.statementsList && index >= 0 && size_t(index) < pr.statementsList->size())
                    (*pr.statementsList)[size_t(index)]->strDescription = text;
            }
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
