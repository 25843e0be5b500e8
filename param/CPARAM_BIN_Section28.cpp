// The compact parameter table as section 28 of scope files: its size, its writing and its
// reading. Little-endian throughout: a 16-byte section head, the group count G and 14
// blank bytes, then per group {position, N, L as u16, 26 blank}, the L name bytes in the
// ANSI code page padded with 16 - L mod 16 blank bytes, and N item records of six i32
// values and 24 blank bytes. Each failure raises the text of the field that broke off; the
// scope file catches and reports it.
#include "param/CPARAM_BIN.h"

#include "param/CKvr_FILE_Block_Base.h"
#include "param/Kvr_Stream.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

namespace {

constexpr int16_t SID_28 = 28;
constexpr int64_t ITEM_SIZE = 48;

std::string Stored_Name(const CPARAM_BIN_GROUP& g)
{
    return platform::from_utf8(g.strGroupName, platform::ansi_code_page());
}

// The blank bytes behind a name of L bytes: 1 to 16, a full 16 when L is a multiple of 16.
// C's remainder, as the stored files were made with: a negative length read from a file
// skips 17 to 31 bytes.
int64_t Name_Padding(int64_t len) { return 16 - (len % 16); }

void Check_Limits(const CPARAM_BIN& bin)
{
    if (int64_t(bin.vGroups.size()) > PARAM_BIN_S28_MAX_COUNT) throw platform::app_error("Err #S28-B1!");
    for (const auto& g : bin.vGroups)
        if (int64_t(g.vItems.size()) > PARAM_BIN_S28_MAX_COUNT || int64_t(Stored_Name(g).size()) > PARAM_BIN_S28_MAX_COUNT)
            throw platform::app_error("Err #S28-C1-1!");
}

void Write_I32(Kvr_Stream& s, int32_t v, const std::string& text) { kvr_io::Write_U32(s, uint32_t(v), text); }

void Blank(CKvr_FILE_Block_Base& file, int64_t count)
{
    if (!file.Write_Blank(int(count))) throw platform::app_error(file.strLastErr);
}

} // namespace

int64_t ParaBin_Section28_Size(const CPARAM_BIN& bin)
{
    Check_Limits(bin);
    int64_t size = 32;
    for (const auto& g : bin.vGroups) {
        const int64_t len = int64_t(Stored_Name(g).size());
        size += 32 + 16 * (len / 16 + 1) + ITEM_SIZE * int64_t(g.vItems.size());
    }
    return size;
}

void ParaBin_Write_Section28(CKvr_FILE_Block_Base& file, const CPARAM_BIN& bin)
{
    // A count the stored words cannot carry would read back as another table; refuse it
    // before the first byte goes out.
    Check_Limits(bin);
    const PARAM_FILE_BLOCK_INFO* e = file.Find_Block_Info(SID_28);
    if (!file.Chk_Section_Start(SID_28) || !e || !file.Stream()) throw platform::app_error(file.strLastErr);
    Kvr_Stream& s = *file.Stream();

    kvr_io::Write_U16(s, uint16_t(e->SID), "Err #S28-A1!");
    kvr_io::Write_U32(s, uint32_t(e->SSIZE), "Err #S28-A2!");
    Blank(file, 10);
    kvr_io::Write_U16(s, uint16_t(bin.vGroups.size()), "Err #S28-B1!");
    Blank(file, 14);
    for (size_t i = 0; i < bin.vGroups.size(); ++i) {
        const CPARAM_BIN_GROUP& g = *bin.Get_Group_By_Index(int32_t(i));
        const std::string name = Stored_Name(g);
        kvr_io::Write_U16(s, uint16_t(i), "Err #S28-C1-1!");
        kvr_io::Write_U16(s, uint16_t(g.vItems.size()), "Err #S28-C1-1!");
        kvr_io::Write_U16(s, uint16_t(name.size()), "Err #S28-C1-1!");
        Blank(file, 26);
        kvr_io::Write_Bytes(s, name.data(), name.size(), "Err #S28-C2");
        Blank(file, Name_Padding(int64_t(name.size())));
        for (const auto& it : g.vItems) {
            Write_I32(s, it.Axis, "Err #S28-C3!");
            Write_I32(s, it.GID, "Err #S28-C3!");
            Write_I32(s, it.PID, "Err #S28-C3!");
            Write_I32(s, it.Value, "Err #S28-C3!");
            Write_I32(s, it.Usage, "Err #S28-C3!");
            Write_I32(s, it.OP, "Err #S28-C3!");
            Blank(file, 24);
        }
    }
}

void ParaBin_Read_Section28(Kvr_Stream& s, CPARAM_BIN& bin)
{
    bin.Free_All();
    (void)kvr_io::Read_U16(s, "Err #S28-A-1!");   // the SID is not compared
    (void)kvr_io::Read_U32(s, "Err #S28-A-2!");   // nor the size used
    kvr_io::Skip_Bytes(s, 10, "Err #S28-A-B!");
    const int16_t groups = kvr_io::Read_I16(s, "Err #S28-B1!");
    kvr_io::Skip_Bytes(s, 14, "Err #S28-B B!");
    for (int16_t i = 0; i < groups; ++i) {
        CPARAM_BIN_GROUP g;
        (void)kvr_io::Read_U16(s, "Err #S28-C1-1!");   // the position: groups come in stored order
        const int16_t n = kvr_io::Read_I16(s, "Err #S28-C1-1!");
        const int16_t len = kvr_io::Read_I16(s, "Err #S28-C1-1!");
        kvr_io::Skip_Bytes(s, 26, "Err #S28-C1-1  B!");
        if (len >= 1) {
            kvr_io::Need_Bytes(s, uint64_t(len), "Err #S28-C2!");
            std::string name(size_t(len), '\0');
            kvr_io::Read_Bytes(s, name.data(), name.size(), "Err #S28-C2!");
            g.strGroupName = platform::to_utf8(name, platform::ansi_code_page());
        }
        kvr_io::Skip_Bytes(s, Name_Padding(len), "Err #S28-C2 B!");
        if (n > 0) {
            // The item count against the bytes present, before anything is reserved: a
            // short section fails with the text its item-by-item read would end in.
            const int64_t need = ITEM_SIZE * n, have = s.Remaining();
            if (have < need) throw platform::app_error(have % ITEM_SIZE < 24 ? "Err #S28-C3!" : "Err #S28-C3 B!");
            g.vItems.reserve(size_t(n));
        }
        for (int16_t k = 0; k < n; ++k) {
            CPARAM_BIN_ITEM it;
            it.Axis = kvr_io::Read_I32(s, "Err #S28-C3!");
            it.GID = kvr_io::Read_I32(s, "Err #S28-C3!");
            it.PID = kvr_io::Read_I32(s, "Err #S28-C3!");
            it.Value = kvr_io::Read_I32(s, "Err #S28-C3!");
            it.Usage = kvr_io::Read_I32(s, "Err #S28-C3!");
            it.OP = kvr_io::Read_I32(s, "Err #S28-C3!");
            kvr_io::Skip_Bytes(s, 24, "Err #S28-C3 B!");
            g.vItems.push_back(it);
        }
        bin.vGroups.push_back(std::move(g));
    }
}
