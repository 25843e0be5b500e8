// The text listing of a version 0x2001 file: the framing of the file, one value per line
// (CR LF), for diagnosing damaged files. The listing walks the file from its start on its
// own handle and trusts nothing but the bytes: every count, length and skip is checked
// against what the file still holds, and a skip that would go backwards or past the end
// fails like a short read. A listing that stops at a damaged place keeps every line up to
// where the file broke; one that cannot be written whole leaves the file it would replace
// as it was. The listing goes through a Whole_File: it replaces a listing the person may
// still have open or have kept beside the capture.
#include "Scope/CScope_File_FV2001.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <array>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace kvr_io;

namespace {

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

int i16(uint16_t v) { return int16_t(v); }
int i32(uint32_t v) { return int32_t(v); }

// Bytes of a stored field up to the first zero byte.
std::string stored_text(const char* b, size_t n) { return std::string(b, strnlen(b, n)); }

// A stored text (title, format, name): its length and its bytes as stored, the padding
// passed over.
struct Text_Field {
    int16_t len = 0;
    std::string text;
};

Text_Field read_text(Kvr_Stream& s, const std::string& len_text, const std::string& bytes_text,
                     const std::string& skip_text)
{
    Text_Field t;
    t.len = Read_I16(s, len_text);
    if (t.len > 0) {
        std::string b(size_t(t.len), '\0');
        Read_Bytes(s, b.data(), b.size(), bytes_text);
        t.text = stored_text(b.data(), b.size());
    }
    int aligned = 0, padding = 0;
    Calc_Alignment_16Bytes_Size(t.len + 2, aligned, padding);
    Skip_Bytes(s, padding, skip_text);
    return t;
}

class Listing {
public:
    explicit Listing(platform::Whole_File& f) : f_(f) {}
    // One line with CR LF; fail_text when it cannot be written. A failed write leaves the
    // listing unfinished, so it is not kept.
    void line(const std::string& text, const std::string& fail_text)
    {
        const std::string l = text + "\r\n";
        if (!f_.Write(l.data(), l.size())) {
            f_.Discard();
            raise(fail_text);
        }
    }
    // Puts what was listed in place of the target; false when it could not be, or when a
    // failed write already dropped it.
    bool keep() { return f_.Fd() >= 0 && f_.Commit(); }

private:
    platform::Whole_File& f_;
};

constexpr const char* kBlank = "write blank line failed!";

// Sections 23, 25 and 27 are listed by their heads and passed over by their sizes.
void list_passed_section(Kvr_Stream& s, Listing& out, int sid, const char* ftell_fail)
{
    const std::string n = std::to_string(sid);
    const std::string head_fail = "SEC" + n + " Header : Write Failed at 1!";
    out.line("[SEC_" + n + "]", head_fail);
    out.line(fmt("SEC_%d ftell=%d", sid, int(s.Tell())), ftell_fail ? ftell_fail : head_fail);
    const int16_t got = Read_I16(s, "SEC" + n + " 1!");
    const int32_t size = Read_I32(s, "SEC" + n + " 2!");
    Skip_Bytes(s, int64_t(size) - 6, "Skip SEC" + n + "   !");
    out.line(fmt("SID=%d, SSIZE=%d", int(got), int(size)), "SEC" + n + " Header : Write Failed at 3!");
}

void list_file(Kvr_Stream& s, Listing& out)
{
    // ---- file header
    const auto h = Read_U16_Array<64>(s, "SEC Header 1!");
    char memo[3][32];
    const char* memo_fail[3] = {"SEC Header Memo1!", "SEC Header Memo2!", "SEC Header Memo3!"};
    for (int i = 0; i < 3; ++i) Read_Bytes(s, memo[i], 32, memo_fail[i]);
    out.line("[SEC_HEADER]", "SEC Header : Write Failed at 1!");
    const char* keys[8] = {"FileCode=", "FileVer=", "nDev0=", "nDev1=", "nDev2=", "Flag=", "SaveFrom=", "Empty="};
    for (int i = 0; i < 8; ++i) out.line(keys[i] + std::to_string(i16(h[size_t(i)])), "SEC Header : Write Failed at 2!");
    for (int i = 0; i < 3; ++i)
        out.line("Memo" + std::to_string(i + 1) + "=" + stored_text(memo[i], 32),
                 "SEC Header : Write Failed at Memo" + std::to_string(i + 1) + "!");
    out.line("", kBlank);

    // ---- section table
    out.line("[SEC_0]", "SEC Header : Write Failed at 1!");
    out.line(fmt("SEC_0 ftell=%d", int(s.Tell())), "SEC2 Header : Write Failed at 1!");
    const int16_t sid0 = Read_I16(s, "SEC0 1!");
    const int32_t size0 = Read_I32(s, "SEC0 2!");
    const auto t = Read_U16_Array<5>(s, "SEC0 3!");
    const int16_t entries = int16_t(t[0]);
    struct Entry {
        int16_t sid;
        uint32_t addr;
    };
    std::vector<Entry> table;
    bool has23 = false;
    for (int i = 0; i < entries; ++i) {
        Entry e;
        e.sid = Read_I16(s, "SEC0 4!");
        e.addr = Read_U32(s, "SEC0 5!");
        Skip_Bytes(s, 10, "Skip SEC0 reserved blank error !");
        has23 = has23 || e.sid == 23;
        table.push_back(e);
    }
    out.line(fmt("SID=%d", int(sid0)), "SEC Header : Write Failed at 2!");
    out.line(fmt("SSIZE=%d", int(size0)), "SEC Header : Write Failed at 3!");
    out.line(fmt("Sec_No=%d", int(entries)), "SEC Header : Write Failed at 4!");
    for (const Entry& e : table)
        out.line(fmt("SID_n=%d, StartAddr=%d", int(e.sid), i32(e.addr)), "SEC Header : Write Failed at 2!");
    out.line("", kBlank);

    // ---- section 21
    out.line("[SEC_21]", "SEC Header : Write Failed at 1!");
    out.line(fmt("SEC_21 ftell=%d", int(s.Tell())), "SEC21 Header : Write Failed at 1!");
    {
        const int16_t sid = Read_I16(s, "SEC21 1!");
        const int32_t size = Read_I32(s, "SEC21 2!");
        Skip_Bytes(s, 10, "Skip SEC21 reserved blank error !");
        out.line(fmt("SID=%d, SSIZE=%d", int(sid), int(size)), "SEC Header : Write Failed at 3!");
        const std::string fail = "SEC Header : Write Failed at 2!";
        const auto d = Read_U32_Array<8>(s, "SEC21 4!");
        out.line(fmt("FW_VER_M=%d", i32(d[0])), fail);
        out.line(fmt("FW_VER_S=%d", i32(d[1])), fail);
        out.line(fmt("Motor_type =%d", i32(d[4])), fail);
        out.line(fmt("Flag =%d", i32(d[5])), fail);
        out.line(fmt("QIP =%d%d", i32(d[6]), i32(d[7])), fail);
        const auto w = Read_U16_Array<10>(s, "SEC21 5!");
        out.line(fmt("ScopeType=%d", i16(w[0])), fail);
        out.line(fmt("ScopeSec=%d", i16(w[1])), fail);
        out.line(fmt("L_T_Uni=%d", i16(w[2])), fail);
        out.line(fmt("Sub-Flag=%d", i16(w[3])), fail);
        out.line(fmt("MaxCH_No=%d", i16(w[8])), fail);
        out.line(fmt("UsedCH_No=%d", i16(w[9])), fail);
        const auto n = Read_U32_Array<3>(s, "SEC21 6!");
        out.line(fmt("CH_DataNo=%d", i32(n[0])), fail);
        Skip_Bytes(s, 64, "Skip SEC21 reserved blank error !");
        const Text_Field title = read_text(s, "SEC21 5!", "SEC2 B7.2!", "Skip SEC21 reserved blank error !");
        out.line(fmt("Title Length=%d, ", int(title.len)) + title.text, "Write SEC2 B7.2!");
        out.line("", kBlank);
    }

    // ---- section 22
    out.line("[SEC_22]", "SEC22 Header : Write Failed at 1!");
    out.line(fmt("SEC_22 ftell=%d", int(s.Tell())), "SEC22 Header : Write Failed at 1!");
    {
        const int16_t sid = Read_I16(s, "SEC22 1!");
        const int32_t size = Read_I32(s, "SEC22 2!");
        Skip_Bytes(s, 10, "Skip SEC22 reserved blank error !");
        out.line(fmt("SID=%d, SSIZE=%d", int(sid), int(size)), "SEC22 Header : Write Failed at 3!");
        const auto w = Read_U16_Array<8>(s, "SEC22 3!");
        const std::string fail = "SEC22 Header : Write Failed at 2!";
        out.line(fmt("UsedCH_Item=%d", i16(w[0])), fail);
        out.line(fmt("MaxCH_Item=%d", i16(w[1])), fail);
        const int16_t items = int16_t(w[0]);
        for (int i = 0; i < items; ++i) {
            const int16_t number = Read_I16(s, "SEC22 3!");
            const int32_t rsize = Read_I32(s, "SEC22 3!");
            Skip_Bytes(s, 10, "Skip SEC22 reserved blank error !");
            out.line(fmt("Item_n=%d, size=%d", int(number), int(rsize)), fail);
        }
        for (int k = 0; k < items; ++k) {
            const std::string rf = "Write SEC22  4!";
            out.line("", rf);
            const auto rw = Read_U16_Array<6>(s, "SEC22 B1!");
            const auto rd = Read_U32_Array<3>(s, "SEC22 B2!");
            uint8_t sb[8];
            Read_Bytes(s, sb, sizeof sb, "SEC22 B3!");
            uint64_t u = 0;
            for (int i = 7; i >= 0; --i) u = u << 8 | sb[i];
            const double scaler = std::bit_cast<double>(u);
            const std::string p = "CH_" + std::to_string(k);
            out.line(p + fmt(".CH_IDX=%d", i16(rw[0])), rf);
            out.line(p + fmt(".MonType=%d", i16(rw[1])), rf);
            out.line(p + fmt(".AxisID=%d", i16(rw[2])), rf);
            out.line(p + fmt(".Float flag=%d", i16(rw[3])), rf);
            out.line(p + fmt(".CH_DS=%d", i16(rw[4])), rf);
            out.line(p + fmt(".CH_DataNo=%d", i32(rd[0])), rf);
            out.line(p + fmt(".Mon_CMD =%d", i32(rd[1])), rf);
            out.line(p + fmt(".CH_Flag (=%d", i32(rd[2])), rf);
            out.line(p + fmt(".CH_Scaler=%.15g", scaler), rf);
            Read_U16_Array<8>(s, "SEC22 B6.1!");
            const Text_Field format = read_text(s, "SEC22 B2!", "SEC22 B6.2!", "Skip SEC22 reserved blank error !");
            out.line(p + fmt(".Format Length=%d, ", int(format.len)) + format.text, "Write SEC22 B6.2!");
            const Text_Field name = read_text(s, "SEC22 B7.1!", "SEC22 B7.2!", "Skip SEC22 reserved blank error !");
            out.line(p + fmt(".ChName Length=%d, ", int(name.len)) + name.text, "Write SEC22 B7.2!");
        }
        out.line("", kBlank);
    }

    if (has23) list_passed_section(s, out, 23, nullptr);
    list_passed_section(s, out, 25, nullptr);
    list_passed_section(s, out, 27, "SEC275 Header : Write Failed at 1!");
}

} // namespace

bool CScope_File_FV2001::Convert_Scope_FV2001_To_Text(const std::string& scpName, const std::string& listName)
{
    try {
        const std::unique_ptr<Kvr_File_Stream> in = Kvr_File_Stream::Open(scpName, "rb");
        if (!in) raise("Open SCP file Failed !");
        platform::Whole_File f(listName);
        if (f.Create().empty()) raise("Open TXT file Failed !");
        Listing out(f);
        try {
            list_file(*in, out);
        } catch (const std::exception&) {
            out.keep();
            throw;
        }
        if (!out.keep()) raise("write blank line failed!");
        return true;
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
        return false;
    }
}
