// The first parameter file format: the whole-file load and save, the main head, the
// section table and the core sections 1, 2, 24 and 6.
#include "param/CParaM_File_FV1.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Version_Info.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace kvr_io;

namespace {

// Loads and saves a data set as one binary file: a 128-byte main head, a section table, then
// numbered sections. A load opens a file or a memory buffer as pFile, and Load_Opened runs the
// section readers in a fixed order, because later ones need the file version, the table and the
// group sizes that earlier ones store. A save first plans where each section goes, then writes all
// of them in one forward pass through the same pFile. Inside, failures travel as app_error; the
// methods that catch it turn it into a stored text and a false result.
[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

// Builds a failure text that names one item by its group index and its index in the group, not by
// its stored IDs: head "Para Value P", 2, 5 and tail " error !" give "Para Value P2-5 error !".
std::string gi(const char* head, int g, int i, const char* tail)
{
    return std::string(head) + std::to_string(g) + "-" + std::to_string(i) + tail;
}

// One planned slot of the section table.
struct Slot {
    int16_t sid;
    // A slot that is not present takes no room, gets no table entry and keeps address 0.
    bool present;
    // Bytes of the whole section, with its 16-byte head and its closing padding. The next
    // section's address is computed from it, so it must equal what the section's writer really
    // puts out.
    int32_t size;
    uint32_t addr = 0;
};

} // namespace

// ---- texts ----

std::string CParaM_File_FV1::Ansi_Text_Cut(const std::string& utf8, size_t max)
{
    // Most memo slots of a program are empty: nothing to convert.
    if (utf8.empty()) return {};
    // The whole text is converted first, and character-wise work is left to texts that turn out
    // too long. The limit counts converted bytes, not UTF-8 bytes, so the input's own length
    // cannot decide.
    const std::string cp = platform::ansi_code_page();
    std::string whole = platform::from_utf8(utf8, cp);
    if (whole.size() <= max) return whole;
    // Character by character, so that a multi-byte character is kept whole or left out.
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the UTF-8 sequence: 0xC3 >> 5 is 6, so 2 bytes; 0xE4
        // >> 4 is 14, so 3; 0xF0 >> 3 is 30, so 4. A stray continuation byte counts as 1, so the
        // loop moves on with any input.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is shortened to the bytes that are there.
        if (i + n > utf8.size()) n = utf8.size() - i;
        const std::string one = platform::from_utf8(utf8.substr(i, n), cp);
        // Stops at the first character that does not fit instead of trying shorter ones behind it,
        // so the result is a true beginning of the text. With max 140 and 139 bytes taken, a
        // two-byte character ends the loop and 139 bytes are returned.
        if (out.size() + one.size() > max) break;
        out += one;
        i += n;
    }
    return out;
}

bool CParaM_File_FV1::Write_Blank_Bytes(int count)
{
    if (count < 0) return false;
    // Tested before the stream, so a padding of nothing succeeds even when no stream is open.
    if (count == 0) return true;
    if (!pFile) return false;
    // A run of zeros at a time: a block's padding is thousands of bytes, and a write a byte
    // costs a call into the stream each.
    static const char zeros[4096] = {};
    for (int left = count; left > 0;) {
        const size_t n = size_t(std::min<int>(left, int(sizeof zeros)));
        if (pFile->Write(zeros, n) != n) return false;
        left -= int(n);
    }
    return true;
}

// ---- load ----

bool CParaM_File_FV1::Load_Para_File(CParaM_Worker& ds, const std::string& name)
{
    // The set is emptied before the file is opened, so a name that cannot be opened still costs
    // the caller the old contents of the set.
    try {
        if (!ds.Free_All()) raise("Free old allocation Failed !");
        if (!Open_File(name, "rb")) raise("Write Parameter File Init Failed !");
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
    return Load_Opened(ds);
}

bool CParaM_File_FV1::Load_Para_Memory(CParaM_Worker& ds, std::string bytes)
{
    try {
        if (!ds.Free_All()) raise("Free old allocation Failed !");
        if (!Open_Memory(std::move(bytes))) raise("Write Parameter File Init Failed !");
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
    return Load_Opened(ds);
}

bool CParaM_File_FV1::Load_Opened(CParaM_Worker& ds)
{
    // Each step needs the ones before it. Block M stores the file version that block 8 tests,
    // block 0 fills the section table, and block 2 gives the unit the groups whose total capacity
    // tells blocks 6 and 24 how many records to read. A failure midway leaves the set partly
    // filled.
    try {
        // The section readers report by a false result and strLastErr; this turns that back into
        // an exception, so the first failure ends the sequence.
        auto step = [&](bool ok) {
            if (!ok) raise(strLastErr);
        };
        step(Load_Block_M(ds));
        step(Load_Block_0(ds));
        step(Load_Block_1(ds));
        // Block 2 sizes the unit with LID 0, so the unit has to be made before it.
        if (!ds.Create_Para_MUnit_For_Singleton()) raise(ds.strLastErr);
        step(Load_Block_2(ds));
        step(Load_Block_6(ds));
        step(Load_Block_24(ds));
        // Sections 17, 1007 and 8 are optional: a file whose table does not list them loads
        // without them. The sections read above are required, and their absence is an error.
        if (Find_Block_Info(17)) step(Load_Block_17(ds));
        if (Find_Block_Info(1007)) step(Load_Block_1007(ds));
        if (Find_Block_Info(8)) step(Load_Block_8(ds));
        if (!Close_File()) raise("Parameter File Close Error !");
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

// Finds a section by its table entry and reads its head of 2 + 4 + 10 = 16 bytes, leaving the
// stream at the first byte of the section's own data. The stored size is read over and not used;
// each reader works out its length from counts. The SID in the head must agree with the table,
// which catches an address that points elsewhere.
void CParaM_File_FV1::Read_Section_Head(int sid, const std::string& missing, const std::string& wrong_sid)
{
    if (!Find_Block_Info(sid)) raise(missing);
    if (!Seek_To_Section(sid)) raise(strLastErr);
    Kvr_Stream& s = *pFile;
    const int16_t got = Read_I16(s, "Read sSID Failed !");
    Read_U32(s, "Read nSSize Failed !");
    Skip_Bytes(s, 10, "Skip blank error !");
    if (got != sid) raise(wrong_sid);
}

bool CParaM_File_FV1::Load_Block_M(CParaM_Worker& ds)
{
    try {
        if (!pFile || !pFile->Seek(0, SEEK_SET)) raise("Read Main Header Flag error !");
        uint16_t w[8];
        for (uint16_t& x : w) x = Read_U16(*pFile, "Read Main Header Flag error !");
        // Both are stored before they are checked, so after a refusal they still tell what the
        // file claimed to be.
        sFileCodeID = int16_t(w[0]);
        sFileVerID = int16_t(w[1]);
        if (w[0] != 0x6730) raise("File Code error !");
        if (int16_t(w[1]) >= 0x2000) raise("File Version error !");
        // Words 3 and 4 are the one 32-bit field that Save_Opened fills from Get_Dev01_Code, and
        // word 5 is the one from Get_Dev2. Word 2 is the flag field and is not used here.
        ds.DevInf.Set_Dev_ID(int16_t(w[4]), int16_t(w[3]), int16_t(w[5]));
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

bool CParaM_File_FV1::Load_Block_0(CParaM_Worker&)
{
    try {
        if (!pFile->Seek(128, SEEK_SET)) raise("Seek to Section-0 failed!!");
        Kvr_Stream& s = *pFile;
        const int16_t sid = Read_I16(s, "Read sSID Failed !");
        Read_U32(s, "Read nSSize Failed !");
        const int16_t num = Read_I16(s, "Read sSecNum Failed !");
        Skip_Bytes(s, 8, "Skip blank error !");
        // Cleared ahead of the checks, so that a refused table leaves no entries of an earlier
        // file to be found.
        vBlockInfo.clear();
        if (sid != 0) raise("SID is not 0!");
        if (num > 20) raise("SSIZE is not reasonable!");
        // An entry takes 2 + 4 + 10 = 16 bytes. A count of zero or less reads no entry, and the
        // load then fails on the missing section 1.
        for (int i = 0; i < num; ++i) {
            PARAM_FILE_BLOCK_INFO e;
            e.SID = Read_I16(s, "Read sIDn Failed !");
            e.SADDR = Read_U32(s, "Read nAddr Failed !");
            Skip_Bytes(s, 10, "Skip blank error !");
            vBlockInfo.push_back(e);
        }
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

bool CParaM_File_FV1::Load_Block_1(CParaM_Worker& ds)
{
    try {
        Read_Section_Head(1, "Seek to section head Failed !" + strLastErr, "SID is not 1!");
        // The eight words mirror what Save_Opened writes: sub-flag, address of the first value,
        // nVer twice, axis count with two blank bytes, nSubVer twice, blank. Words 2 and 5 are the
        // first of each pair; their twins are not compared.
        uint32_t v[8];
        for (uint32_t& x : v) x = Read_U32(*pFile, "Read sec1 fields error !");
        ds.DevInf.nVer = int32_t(v[2]);
        ds.DevInf.nSubVer = int32_t(v[5]);
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

bool CParaM_File_FV1::Load_Block_2(CParaM_Worker& ds)
{
    try {
        Read_Section_Head(2, "Seek to section head Failed !" + strLastErr, "SID is not 2!");
        Kvr_Stream& s = *pFile;
        int16_t w[8];
        for (int16_t& x : w) x = Read_I16(s, "Read group size error !");
        const int v = w[0], h = w[1], sh = w[2];
        if (v > 200) raise("File Anomaly! SIZEER: 2B-001");
        if (h > 200) raise("File Anomaly! SIZEER: 2B-002");
        if (sh > 200) raise("File Anomaly! SIZEER: 2B-003");
        if (v < 0 || h < 0 || sh < 0) raise("Read group capacities error !");
        // Every record the counts announce, with the padding words behind them.
        const int records = v + h + sh;
        // Rounds the two words of each record up to full rows of 8 words: 5 records are 10 words
        // and give 16, while 4 records are 8 words and stay 8. The three limits of 200 keep this
        // at 1200 words at most.
        const int words = (2 * records + 7) / 8 * 8;
        Need_Bytes(s, uint64_t(words) * 2, "Read group capacities error !");
        std::vector<int16_t> rec(size_t(words), 0);
        for (int16_t& x : rec) x = Read_I16(s, "Read group capacities error !");

        CParaM_MUnit* unit = ds.Get_MUnit_By_LID(0);
        // Semi-hidden groups are set up together with the hidden ones, since the writer takes its
        // semi-hidden group out of the hidden count: 3 hidden groups are stored as 2 and 1 and
        // come back as 3. With no hidden group counted, 3 are set up all the same.
        if (!unit || !unit->Setup_Group_Size(v, h == 0 ? 3 : h + sh)) raise("Read group capacities error !");
        for (int i = 0; i < records; ++i) {
            // A record is a group ID and its capacity. The group is addressed by ID, so the order
            // of the records does not matter.
            const int gid = rec[size_t(2 * i)], cap = rec[size_t(2 * i + 1)];
            if (cap > 150) raise("SIZEER: 2E-" + std::to_string(i));
            if (!unit->Setup_Group_Capacity(gid, cap)) raise("Setup_Group_Capacity() error !");
        }
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

bool CParaM_File_FV1::Load_Block_6(CParaM_Worker& ds)
{
    try {
        Read_Section_Head(6, "Seek to section head Failed !", "SID is not 6!");
        Kvr_Stream& s = *pFile;
        CParaM_MUnit* unit = ds.Get_MUnit_By_LID(0);
        if (!unit) raise("Read Import_Config Failed !");
        const int32_t total = unit->Get_Total_Capacity();
        // The record count comes from the unit as block 2 sized it, not from this section. A
        // shorter file is refused here, before room for the records is asked for. A record has 48
        // bytes: GID, PID, 16 configuration words and 12 blank bytes.
        Need_Bytes(s, uint64_t(total) * 48, "Read one Config Failed !");
        // The records are there (checked above): all of them are taken in one go.
        std::vector<uint8_t> spare;
        const uint8_t* block =
            total > 0 ? Read_Block(s, size_t(total) * 48, spare, "Read one Config Failed !") : nullptr;
        for (int32_t n = 0; n < total; ++n) {
            std::array<uint16_t, 24> w;
            const uint8_t* r = block + size_t(n) * 48;
            Words_From_LE(w.data(), r, w.size());
            // The stored words are the item's own configuration words, already as the
            // item keeps them: they are given to the item unchanged.
            CParaM_Item* item = unit->Get_Para_By_GPID(int16_t(w[0]), int16_t(w[1]));
            // The two IDs select the item and the 16 words behind them are handed over. An ID pair
            // that the unit does not know ends the load, with the items before it already changed.
            if (!item || !item->Set_Config(int16_t(w[0]), int16_t(w[1]), 2, w.data() + 2))
                raise("Read Import_Config Failed !");
        }
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

// Reads one 8-byte record per parameter: GID, PID and a 32-bit value. Load_Opened calls it after
// block 6, so each item has its stored configuration words by the time its value arrives.
bool CParaM_File_FV1::Load_Block_24(CParaM_Worker& ds)
{
    try {
        Read_Section_Head(24, "Seek to section head Failed !", "SID is not 24!");
        Kvr_Stream& s = *pFile;
        CParaM_MUnit* unit = ds.Get_MUnit_By_LID(0);
        if (!unit) raise("the parameter doesn't exist!");
        const int32_t total = unit->Get_Total_Capacity();
        Need_Bytes(s, uint64_t(total) * 8, "Read one Config Failed !");
        std::vector<uint8_t> spare;
        const uint8_t* block =
            total > 0 ? Read_Block(s, size_t(total) * 8, spare, "Read one Config Failed !") : nullptr;
        for (int32_t n = 0; n < total; ++n) {
            const uint8_t* r = block + size_t(n) * 8;
            const int16_t gid = int16_t(r[0] | r[1] << 8);
            const int16_t pid = int16_t(r[2] | r[3] << 8);
            // Put together from single bytes, low byte first, so the host's byte order plays no
            // part. The casts come before the shifts because shifting a promoted int by 24 could
            // reach its sign bit. FF FF FF FF becomes -1 in the int32_t below.
            const uint32_t value = uint32_t(r[4]) | uint32_t(r[5]) << 8 | uint32_t(r[6]) << 16 | uint32_t(r[7]) << 24;
            CParaM_Item* item = unit->Get_Para_By_GPID(gid, pid);
            if (!item) raise("the parameter doesn't exist!");
            item->Set_Value_Raw(int32_t(value), 0);
        }
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

// ---- save ----

bool CParaM_File_FV1::Save_Para_File(CParaM_Worker& ds, const std::string& name)
{
    // A stream still open from an earlier load is let go first.
    Close_File();
    // A temporary file of our own beside the target, made exclusively so that nothing
    // that is already there is followed or reused, renamed over it once whole and on the
    // disk; the guard removes it on every failure.
    // The file is made in memory and written with one call: written field by field through
    // a buffered file, the writes alone cost as much as the flush to the disk.
    platform::Whole_File whole(name);
    // When no temporary file can be made, the null stream sends this through Save_Para_Stream's
    // own failure path, so the message is formed in one place.
    if (whole.Create().empty()) return Save_Para_Stream(ds, nullptr);
    auto bytes = std::make_shared<std::string>();
    // The stream shares ownership of bytes and is destroyed inside the call; the pointer kept here
    // is what lets the finished contents outlive it.
    if (!Save_Para_Stream(ds, std::make_unique<Kvr_Memory_Stream>(bytes, true))) return false;
    std::string why;
    if (!whole.Write(bytes->data(), bytes->size())) why = whole.Error();
    // After a failed write, why is not empty and the commit is not tried, so the target is
    // replaced only by complete contents.
    if (!why.empty() || !whole.Commit(&why)) {
        ErrMsg::Last_Msg_Text = IniCfg::Get_Msg("ParaList_F", 30, "Save to Parameter File Failed !") + "(*.par)" +
                                "\n\n" + "Replace the parameter file failed! " + why;
        return false;
    }
    return true;
}

bool CParaM_File_FV1::Save_Para_Stream(CParaM_Worker& ds, std::unique_ptr<Kvr_Stream> stream)
{
    try {
        Close_File();
        // Checked inside the try, so that a missing stream gets the same message form as any other
        // failure.
        if (!stream) raise("Create FILE object Failed !");
        pFile = std::move(stream);
        Save_Opened(ds);
        return true;
    } catch (const platform::app_error& e) {
        Drop_Stream();
        ErrMsg::Last_Msg_Text = IniCfg::Get_Msg("ParaList_F", 30, "Save to Parameter File Failed !") + "(*.par)" +
                                "\n\n" + e.what();
        return false;
    } catch (...) {
        // Taken before the stream is dropped, because closing it can set errno anew.
        const int err = errno;
        Drop_Stream();
        ErrMsg::Last_Msg_Text =
            "@4-1-0.Save_Parameter_File()\n" +
            IniCfg::Get_Msg("ParaList_F", 30,
                            "Save to Parameter File Failed !\nGetLastError()=" + std::to_string(err) + ":" +
                                std::strerror(err));
        return false;
    }
}

// Writes the complete file into pFile and closes it; any failure is raised for Save_Para_Stream to
// report. Nothing is sought back to, so every address and size must be known before the first
// byte, and each section must fill exactly the length planned for it.
void CParaM_File_FV1::Save_Opened(CParaM_Worker& ds)
{
    Kvr_Stream& s = *pFile;
    auto blank = [&](int n, const std::string& text) {
        if (!Write_Blank_Bytes(n)) raise(text);
    };

    CParaM_MUnit* unit = ds.Get_MUnit_By_Index(0);
    if (!unit) raise("The parameter set has no unit!");
    const int32_t G = unit->Get_Total_Group_Num();
    int32_t T = 0;
    // Counts the parameters over all groups. The sizes of sections 24 and 6 rest on it, so it must
    // match the number of items that each_item visits below.
    for (int32_t g = 0; g < G; ++g) T += unit->Get_Group_Capacity_by_Index(g);

    CModelInfo_V2 model;
    // Set up ahead of the plan, which takes section 17's length from model.SSIZE.
    if (!model.Setup(ds.ModelInfo.ModelItemList)) raise("setup Model Information failed!");

    const IFwTableManager* dead = ds.m_DeadTimeTable.get();
    const IFwTableManager* cog = ds.m_CoggingTable.get();
    auto table_size = [](const IFwTableManager* t) {
        // 16 bytes of head, 16 of table fields, the 4-byte values, and padding up to the next row,
        // which is a full row when the values already end on one. 10 values: 48 + 32 = 80, that is
        // 32 + 40 + 8. Save_Table computes the same size and must stay in step.
        return int32_t(48 + 16 * ((4 * (t ? t->Get_Table_Size() : 0)) / 16));
    };
    // The 7 are the slots below that are always present; the two tables add one each. Changing a
    // slot's presence means changing this count, which sizes the section table itself.
    const int sec_num = 7 + (dead ? 1 : 0) + (cog ? 1 : 0);
    // The order here is the order of the sections in the file and must be the order of the writing
    // below. Section 8 has to stay last: its real length varies with the PR program, so no other
    // address may depend on its size.
    Slot plan[] = {
        {0, true, 16 + 16 * sec_num},
        {1, true, 144},
        {2, true, 48 + 16 * ((4 * G) / 16)},
        {13, false, 0},
        {24, true, 32 + 16 * ((8 * T) / 16)},
        {5, false, 0},
        {6, true, 32 + 48 * T},
        {7, false, 0},
        {17, true, model.SSIZE},
        {1007, false, 0},
        {1017, dead != nullptr, table_size(dead)},
        {1027, cog != nullptr, table_size(cog)},
        {8, true, 100 * 144 + 176},
    };
    // The main head takes the first 128 bytes. Without compensation tables the section table is 16
    // + 16 * 7 = 128 bytes long, so section 1 starts at 256 and section 2 at 400.
    uint32_t addr = 128;
    for (Slot& p : plan) {
        if (!p.present) continue;
        p.addr = addr;
        addr += uint32_t(p.size);
    }
    // The whole file is made before anything of it is stored: room for all of it at once.
    s.Expect_Size(addr);
    auto slot = [&](int sid) -> const Slot& {
        for (const Slot& p : plan)
            if (p.sid == sid) return p;
        return plan[0];
    };

    // Main head.
    Write_U16(s, 0x6730, "Save SEC_M FCODE  error !");
    // Load_Block_8 goes by this version: from 0x1007 on it expects the PR program behind the path
    // memos.
    Write_U16(s, kWrittenVersion, "Save SEC_M FVER error !");
    Write_U16(s, 0, "Save SEC_M Flag error !");
    Write_U32(s, uint32_t(ds.DevInf.Get_Dev01_Code()), "Save SEC_M nDev0+nDev1 error !");
    Write_U16(s, uint16_t(ds.DevInf.Get_Dev2()), "Save SEC_M nDev2 error !");
    Write_U16(s, 0, "Save SEC_M SaveForm error !");
    blank(2, "Save SEC_M SSHB error!");
    {
        const std::string text = stExtraInfo.strMemoHead + Get_App_Version() +
                                 platform::AppPaths::program_file().filename().string();
        const std::string ansi = platform::from_utf8(text, platform::ansi_code_page());
        char memo[32] = {};
        // At most 31 bytes are copied into the zeroed 32, so the memo always ends in a zero byte.
        std::memcpy(memo, ansi.data(), std::min<size_t>(ansi.size(), 31));
        Write_Bytes(s, memo, sizeof memo, "Save SEC_M Memo Error !");
    }
    blank(80, "Save SEC_M write blank B error!");

    // Section table.
    Write_U16(s, 0, "Save SEC_0 SID error!");
    Write_U32(s, uint32_t(16 + 16 * sec_num), "Save SEC_0 SSIZE error!");
    Write_U16(s, uint16_t(sec_num), "Save SEC_0 Sec_No error !");
    blank(8, "Save SEC_0 SSHB error!");
    for (const Slot& p : plan) {
        if (!p.present) continue;
        Write_U16(s, uint16_t(p.sid), "Save SEC_0 Item ID error!");
        Write_U32(s, p.addr, "Save SEC_0 Item Start Addr error!");
        blank(10, "Save SEC_0 Item Blank error!");
    }

    // Section 1.
    Write_U16(s, 1, "Save SEC_1 : Sub-header Section Info ID error!");
    Write_U32(s, 144, "Save SEC_1 : Sub-header Section Info Size error!");
    blank(10, "Save SEC_1 SSHB error!");
    Write_U32(s, 1, "Save SEC_1 : Sub-header Sub-Flag error !");
    // The first value lies behind section 24's 16-byte head and the GID and PID of the first
    // record: 16 + 2 + 2 = 20.
    Write_U32(s, slot(24).addr + 20, "Save SEC_1 : Sub-header Start addr of First Parameter value error !");
    Write_U32(s, uint32_t(ds.DevInf.nVer), "Save SEC_1 : CofgVer error !");
    Write_U32(s, uint32_t(ds.DevInf.nVer), "Save SEC_1 : ParVer error !");
    Write_U16(s, 1, "Save SEC_1 : Axes No error !");
    blank(2, "Save SEC_1 Blank B error!");
    Write_U32(s, uint32_t(ds.DevInf.nSubVer), "Save SEC_1 : CofgVerSub error !");
    Write_U32(s, uint32_t(ds.DevInf.nSubVer), "Save SEC_1 : ParVerSub error !");
    blank(4, "Save SEC_1 Blank C error!");
    Add_Msg_Time("Is_PWF_Enabled()=false");
    for (int i = 0; i < 4; ++i) Write_U32(s, 0, "Save SEC_1 : PWF fields error !");
    // Completes the planned length: 16 of head, 32 of fields, 16 of zero fields and 80 blank make
    // 144.
    blank(80, "Save SEC_1 Blank D error!");

    // Section 2.
    Write_U16(s, 2, "Save SEC_2 : Group Information Section Info ID error!");
    Write_U32(s, uint32_t(slot(2).size), "Save SEC_2 : Group Information Section Info Size error!");
    blank(10, "Save SEC_2 SSHB error!");
    int visible = unit->Get_Normal_Group_Num(), hidden = unit->Get_Negative_Group_Num(), semi = 0;
    // One hidden group is moved to the semi-hidden count, but only when there are at least 3. The
    // sum stays the same, and so does the number of records that follow.
    if (stExtraInfo.bPM_SemiHidden && hidden >= 3) {
        semi = 1;
        hidden -= 1;
    }
    Write_U16(s, uint16_t(visible), "Save SEC_2 : Group Information Visible Group no. write error !");
    Write_U16(s, uint16_t(hidden), "Save SEC_2 : Group Information Hidden Group no. write error !");
    Write_U16(s, uint16_t(semi), "Save SEC_2 : Group Information SemiHidden Group no. write error !");
    blank(10, "Save SEC_2 Blank B error!");
    for (int32_t g = 0; g < G; ++g) {
        int32_t gid = 0;
        if (!unit->Cvt_GID_from_Group_Index(g, gid)) raise("convert GID failed!");
        const std::string at = "Save SEC_2 : Group Information Group Cap[" + std::to_string(g) + "]";
        Write_U16(s, uint16_t(gid), at + " ID write error !");
        Write_U16(s, uint16_t(unit->Get_Group_Capacity_by_Index(g)), at + " write error !");
    }
    // Fills the last row, or adds a whole one when the records end on a row: 10 groups take 40
    // bytes and get 8, 8 groups take 32 and get 16.
    blank(16 * ((4 * G) / 16) + 16 - 4 * G, "Save SEC_2 Blank C error!");

    // Every parameter of every group, in group index order: the sizes, the addresses and
    // section 2's capacities count them all, so visible or not, each has its record.
    auto each_item = [&](auto&& fn) {
        for (int32_t g = 0; g < G; ++g) {
            const int32_t cap = unit->Get_Group_Capacity_by_Index(g);
            for (int32_t i = 0; i < cap; ++i) {
                // Skipping a missing item would shift everything behind it off its planned
                // address, so it ends the save.
                CParaM_Item* item = unit->Get_Para_By_Index(g, i);
                if (!item) raise(gi("Save SEC_24 : 32-bit Parameter Value P", g, i, " error !"));
                fn(g, i, *item);
            }
        }
    };

    // Section 24.
    Write_U16(s, 24, "Save SEC_24 : 32-bit Parameter Value Section Info ID error!");
    Write_U32(s, uint32_t(slot(24).size), "Save SEC_24 : 32-bit Parameter Value Section Info Size error!");
    blank(10, "Save SEC_24 SSHB error!");
    // A field of one item's record; its failure text, which names the item, is only made
    // when the write fails (a set has a thousand items and more).
    auto put = [&](const void* bytes, size_t n, int32_t g, int32_t i, const char* head, const char* tail) {
        if (s.Write(bytes, n) != n) raise(gi(head, g, i, tail));
    };
    auto put16 = [&](uint16_t v, int32_t g, int32_t i, const char* head, const char* tail) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        put(b, sizeof b, g, i, head, tail);
    };
    each_item([&](int32_t g, int32_t i, CParaM_Item& item) {
        put16(uint16_t(item.Get_GID()), g, i, "Save SEC_24 : Para Value P", " Group write error !");
        put16(uint16_t(item.Get_PID()), g, i, "Save SEC_24 : Para Value P", " Para. write error !");
        const uint32_t v = uint32_t(item.Get_Value());
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        put(b, sizeof b, g, i, "Save SEC_24 : 32-bit Parameter Value P", " error !");
    });
    // What the plan leaves after head and records: for 101 parameters the size is 32 + 800 = 832,
    // and 832 - 16 - 808 = 8.
    blank(slot(24).size - 16 - 8 * T, "Save SEC_24 Blank B error!");

    // Section 6.
    Write_U16(s, 6, "Save SEC_6 : 32-bit Config. Section Info ID error!");
    Write_U32(s, uint32_t(slot(6).size), "Save SEC_6 : 32-bit Config. Section Info Size error!");
    blank(10, "Save SEC_6 SSHB error!");
    each_item([&](int32_t g, int32_t i, CParaM_Item& item) {
        put16(uint16_t(item.Get_GID()), g, i, "Save SEC_6 : 32-bit Config. Section P", " Group idx error!");
        put16(uint16_t(item.Get_PID()), g, i, "Save SEC_6 : 32-bit Config. Section P", " Para idx error!");
        uint8_t w[32];
        const uint16_t* c = item.Get_sConfig();
        for (int k = 0; k < 16; ++k) {
            w[2 * k] = uint8_t(c[k]);
            w[2 * k + 1] = uint8_t(c[k] >> 8);
        }
        put(w, sizeof w, g, i, "Save SEC_6 : 32-bit Config. Section P", " Config. error!");
        // Brings the record to 4 + 32 + 12 = 48 bytes, the step by which Load_Block_6 reads.
        blank(12, "Save SEC_6 Blank B error!");
    });
    blank(16, "Save SEC_6 Blank C error!");

    // The further sections, each at its planned address; a failing writer's own message.
    if (!Save_Block_17(model, ds.ModelInfo.ModelItemList)) raise(strSaveBlockErr);
    if (dead && !Save_Block_1017(dead)) raise(strSaveBlockErr);
    if (cog && !Save_Block_1027(cog)) raise(strSaveBlockErr);
    if (ds.mptr_PrStatements) {
        if (!Save_Block_8(*unit, ds.mptr_PrStatements.get())) raise(strSaveBlockErr);
    } else {
        // A set without a PR program is saved with an empty one, made as the set would
        // make its own; the set itself stays without.
        const KvrStatements empty(CParaM_Worker::kPrStatementHeader, CParaM_Worker::kPrImageWords,
                                  CParaM_Worker::kPrUserArraySize);
        if (!Save_Block_8(*unit, &empty)) raise(strSaveBlockErr);
    }

    const bool closed = pFile->Close();
    // The stream is given up whether or not closing it worked; a failed close still fails the
    // save, since data may not have been stored.
    pFile.reset();
    if (!closed) raise("Parameter File Close Error !");
}

void CParaM_File_FV1::Drop_Stream()
{
    if (pFile) pFile->Close();
    pFile.reset();
}
