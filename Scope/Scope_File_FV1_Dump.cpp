// The text listing of a version 0x1002 file: header, section table, sub-header, title and
// channel records as key and value lines, read strictly in the order the writer writes
// them (the section table is listed, not followed). Text fields and the section table are
// read at whatever length the file gives them. The first read, skip or write that fails
// ends the listing. A damaged file's listing keeps the lines written so far, so it shows
// where the file breaks; a listing that cannot be written whole leaves the file it would
// replace as it was. The listing is written through a Whole_File: it replaces a listing
// the person may still have open or have kept beside the capture.
#include "Scope/Scope_File_FV1.h"

#include "app/ErrMsg.h"
#include "platform/WholeFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Dump_Failure {
    std::string text;
    // A failed write leaves nothing worth keeping; a failed read keeps the lines so far.
    bool in_writing = false;
};

class Dump {
public:
    Dump(std::FILE* in, platform::Whole_File& out) : in_(in), out_(out) {}

    // Reads exactly n bytes; a short read fails with `text`.
    std::string bytes(size_t n, const char* text)
    {
        std::string s(n, '\0');
        if (n && std::fread(s.data(), 1, n, in_) != n) throw Dump_Failure{text};
        return s;
    }
    // A skip reads the bytes it passes, so a skip beyond the end of the file fails.
    void skip(size_t n, const char* text) { bytes(n, text); }
    int16_t i16(const char* text)
    {
        const std::string b = bytes(2, text);
        return int16_t(uint16_t(uint8_t(b[0]) | uint8_t(b[1]) << 8));
    }
    int32_t i32(const char* text)
    {
        const std::string b = bytes(4, text);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[size_t(i)]);
        return int32_t(v);
    }
    double f64(const char* text)
    {
        const std::string b = bytes(8, text);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | uint8_t(b[size_t(i)]);
        double d;
        static_assert(sizeof d == sizeof v);
        std::memcpy(&d, &v, 8);
        return d;
    }
    // A text field after its length word: the text and its filler.
    std::string text(uint16_t len, const char* text)
    {
        const size_t rest = 16 * ((size_t(len) + 2) / 16) + 14;
        std::string s = bytes(rest, text);
        s.resize(len);
        return s;
    }
    long pos() const { return std::ftell(in_); }

    void line(const std::string& s, const char* text)
    {
        const std::string l = s + "\r\n";
        if (!out_.Write(l.data(), l.size())) throw Dump_Failure{text, true};
    }

private:
    std::FILE* in_;
    platform::Whole_File& out_;
};

std::string num(int32_t v) { return std::to_string(v); }

std::string general(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
}

} // namespace

bool Scope_File_FV1::Convert_Scope_FV1002_To_Text(const std::string& scpName, const std::string& listName)
{
    std::FILE* in = std::fopen(scpName.c_str(), "rb");
    if (!in) {
        strLastErr = "Open SCP file Failed !";
        Add_Msg_Time(strLastErr);
        return false;
    }
    platform::Whole_File out(listName);
    if (out.Create().empty()) {
        std::fclose(in);
        strLastErr = "Open TXT file Failed !";
        Add_Msg_Time(strLastErr);
        return false;
    }
    bool ok = true;
    try {
        Dump d(in, out);
        constexpr const char* kHead1 = "SEC Header : Write Failed at 1!";
        constexpr const char* kHead2 = "SEC Header : Write Failed at 2!";
        constexpr const char* kHead3 = "SEC Header : Write Failed at 3!";
        constexpr const char* kSec2Head1 = "SEC2 Header : Write Failed at 1!";
        constexpr const char* kSec2Head3 = "SEC2 Header : Write Failed at 3!";
        constexpr const char* kSec2Line = "Write SEC2  4!";

        // File header.
        const int16_t code = d.i16("SEC Header 1!");
        const int16_t ver = d.i16("SEC Header 1!");
        const int32_t series = d.i32("SEC Header 2!");
        int16_t words[4];
        for (int16_t& w : words) w = d.i16("SEC Header 3!");
        std::string sw = d.bytes(32, "SEC Header 4!");
        d.skip(80, "Skip Header reserved blank error !");
        if (const size_t z = sw.find('\0'); z != std::string::npos) sw.resize(z);
        d.line("[SEC_HEADER]", kHead1);
        d.line("FileCode=" + num(code), kHead2);
        d.line("FileVer=" + num(ver), kHead2);
        d.line("SeriesID=" + num(series), kHead2);
        d.line("nDev2=" + num(words[0]), kHead2);
        d.line("nVer=" + num(words[1]), kHead2);
        d.line("FWSubVer=" + num(words[2]), kHead2);
        d.line("MotorType=" + num(words[3]), kHead2);
        d.line("SW VER=" + sw, kHead2);

        // Section 0, the section table.
        d.line("[SEC_0]", kHead1);
        d.line("SEC_0 ftell=" + std::to_string(d.pos()), kSec2Head1);
        const int16_t sid0 = d.i16("SEC0 1!");
        const int32_t size0 = d.i32("SEC0 2!");
        const int16_t count = d.i16("SEC0 3!");
        d.skip(8, "Skip SEC0 reserved blank error !");
        struct Entry {
            int16_t id;
            int32_t start;
        };
        std::vector<Entry> entries;
        for (int k = 0; k < uint16_t(count); ++k) {
            Entry e;
            e.id = d.i16("SEC0 4!");
            e.start = d.i32("SEC0 5!");
            d.skip(10, "Skip SEC0 reserved blank error !");
            entries.push_back(e);
        }
        d.line("SID=" + num(sid0), kHead2);
        d.line("SSIZE=" + num(size0), kHead3);
        d.line("Sec_No=" + num(count), "SEC Header : Write Failed at 4!");
        for (const Entry& e : entries) d.line("SID_n=" + num(e.id) + ", StartAddr=" + num(e.start), kHead2);

        // Section 1, the sub-header.
        d.line("[SEC_1]", kHead1);
        d.line("SEC_1 ftell=" + std::to_string(d.pos()), kSec2Head1);
        const int16_t sid1 = d.i16("SEC1 1!");
        const int32_t size1 = d.i32("SEC1 2!");
        d.skip(10, "Skip SEC1 reserved blank error !");
        d.line("SID=" + num(sid1) + ", SSIZE=" + num(size1), kHead3);
        int16_t a[4];
        for (int16_t& w : a) w = d.i16("SEC1 3!");
        const int32_t trg = d.i32("SEC1 4!");
        const int32_t data_no = d.i32("SEC1 4!");
        int16_t b[8];
        for (int16_t& w : b) w = d.i16("SEC1 5!");
        d.skip(96, "Skip SEC1-2 reserved blank error !");
        const char* keys_a[4] = {"Sub-Flag=", "Size_Sec=", "CH Num=", "TrigType="};
        for (int k = 0; k < 4; ++k) d.line(keys_a[k] + num(a[k]), kHead2);
        d.line("TrgLevel=" + num(trg), kHead2);
        d.line("DataNo=" + num(data_no), kHead2);
        const char* keys_b[6] = {"CatchFreqFT=", "CatchPoints=", "ScopeSec=", "ScopeType=", "H_L_Baud_old=", "L_T_Unit="};
        for (int k = 0; k < 6; ++k) d.line(keys_b[k] + num(b[k]), kHead2);
        const int channels = a[2];

        // Section 2, title and channel records.
        d.line("[SEC_2]", kSec2Head1);
        d.line("SEC_2 ftell=" + std::to_string(d.pos()), kSec2Head1);
        const int16_t sid2 = d.i16("SEC2 1!");
        const int32_t size2 = d.i32("SEC2 2!");
        d.skip(10, "Skip SEC1 reserved blank error !");
        d.line("SID=" + num(sid2) + ", SSIZE=" + num(size2), kSec2Head3);
        const uint16_t title_len = uint16_t(d.i16("SEC2 3!"));
        const std::string title = d.text(title_len, "SEC2  4!");
        d.line("Memo length=" + num(title_len) + ", " + title, kSec2Line);
        for (int c = 0; c < channels; ++c) {
            d.line("", kSec2Line);
            const int16_t n = d.i16("SEC2 B1!");
            const int16_t reserved = d.i16("SEC2 B1!");
            const int32_t flags = d.i32("SEC2 B2!");
            const double scaler = d.f64("SEC2 B3!");
            const std::string p = "CH_" + num(n);
            d.line(p + ".n=" + num(n), kSec2Line);
            d.line(p + ".Reserved=" + num(reserved), kSec2Line);
            d.line(p + ".nChFlag=" + num(flags), kSec2Line);
            d.line(p + ".Scaler=" + general(scaler), kSec2Line);
            const int32_t mon = d.i32("SEC2 B4!");
            int16_t w[6];
            for (int16_t& x : w) x = d.i16("SEC2 B5!");
            d.line(p + ".MonCmd=" + num(mon), kSec2Line);
            d.line(p + ".nAxis=" + num(w[0]), kSec2Line);
            d.line(p + ".MonType=" + num(w[1]), kSec2Line);
            d.line(p + ".FloatFlag=" + num(w[2]), kSec2Line);
            const uint16_t flen = uint16_t(d.i16("SEC2 B6.1!"));
            const std::string format = d.text(flen, "SEC2 B6.2!");
            d.line(p + ".Format Length=" + num(flen) + ", " + format, "Write SEC2 B6.2!");
            const uint16_t nlen = uint16_t(d.i16("SEC2 B7.1!"));
            const std::string name = d.text(nlen, "SEC2 B7.2!");
            d.line(p + ".ChName Length=" + num(nlen) + ", " + name, "Write SEC2 B7.2!");
        }

        // Section 15: its head only; samples and marks are not listed.
        d.line("[SEC_15]", kSec2Head1);
        d.line("SEC_15 ftell=" + std::to_string(d.pos()), kSec2Head1);
        const int16_t sid15 = d.i16("SEC15 1!");
        const int32_t size15 = d.i32("SEC152 2!");
        d.skip(10, "Skip SEC1 reserved blank error !");
        d.line("SID=" + num(sid15) + ", SSIZE=" + num(size15), kSec2Head3);
    } catch (const Dump_Failure& f) {
        strLastErr = f.text;
        Add_Msg_Time(f.text);
        ok = false;
        if (f.in_writing) out.Discard();
    }
    std::fclose(in);
    if (out.Fd() >= 0 && !out.Commit() && ok) {
        strLastErr = "SEC2 Header : Write Failed at 3!";
        Add_Msg_Time(strLastErr);
        ok = false;
    }
    return ok;
}
