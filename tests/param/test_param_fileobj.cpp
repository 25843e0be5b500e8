// The older-file reader on bytes built here: recognition by extension and file code, and
// what a hostile file cannot do. Counts that the file does not back are refused before
// anything is allocated (an allocation guard around each load fails any request beyond a
// few pages), a length that would move a skip backwards is refused, and the two scope
// kinds the reader does not take say so instead of passing on an older text.
#include "app/ErrMsg.h"
#include "param/CFileObj.h"
#include "param_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// ---- allocation guard: while a limit is set, a larger request throws bad_alloc --------

namespace {
// Zero means no limit, so allocations outside a guard pass through. Atomic because the replaced
// operators below serve every thread of the program.
std::atomic<size_t> g_alloc_limit{0};
// Counts refusals separately from the exception, so a bad_alloc that the reader catches and turns
// into an ordinary failure still shows.
std::atomic<size_t> g_refused{0};

void* guarded_alloc(size_t n)
{
    const size_t limit = g_alloc_limit.load(std::memory_order_relaxed);
    // A request of exactly the limit passes; one byte more is refused.
    if (limit && n > limit) {
        g_refused.fetch_add(1);
        throw std::bad_alloc();
    }
    // malloc(0) may return null, but operator new must return a usable pointer, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

// Limits allocations for one scope. Guards do not nest: the inner destructor sets the limit to 0
// rather than back to the outer value.
struct Alloc_Limit {
    explicit Alloc_Limit(size_t n) { g_alloc_limit = n; g_refused = 0; }
    ~Alloc_Limit() { g_alloc_limit = 0; }
};
} // namespace

// These replacements apply to the whole test program, so library containers are held to the limit
// too.
void* operator new(size_t n) { return guarded_alloc(n); }
void* operator new[](size_t n) { return guarded_alloc(n); }
// The nothrow form must report failure as null. The refusal has already been counted by then.
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    try {
        return guarded_alloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Every form of delete has to release with free, because guarded_alloc takes its memory from
// malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

std::string z(size_t n) { return std::string(n, '\0'); }
// Low byte first whatever the host's order: 0x6730 becomes the bytes 30 67.
std::string u16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }

// A version-0x1002 parameter file: header, sub-header of the given length, group counts
// and capacities.
std::string para_1002(uint16_t sub_len, uint16_t visible, uint16_t hidden, size_t caps_written)
{
    // The fields add up to a 128-byte header: 2 + 2 + 2 + 4 + 2 + 116.
    std::string s = u16(0x6730) + u16(0x1002) + u16(0) + u32(1) + u16(2) + z(116);
    // Another 128 bytes, which the two group counts bring to 132. sub_len is written as given, so
    // a test can make it disagree with the content.
    s += u16(0) + u16(sub_len) + u32(3) + u32(4) + z(116);
    s += u16(visible) + u16(hidden);
    // caps_written is independent of visible + hidden, which lets a file declare more groups than
    // it holds. The values run 10, 11, 12 and so on.
    for (size_t i = 0; i < caps_written; ++i) s += u32(uint32_t(10 + i));
    return s + z(16);
}

// The length field covers the 16-byte section header as well as the body: a body of 64 bytes gives
// 80.
std::string section(int16_t sid, const std::string& body) { return u16(uint16_t(sid)) + u32(uint32_t(16 + body.size())) + z(10) + body; }

// A version-0x1002 scope file with sections 1 and 2 (and what follows) in table order.
std::string scope_1002(uint16_t channels, uint32_t samples, const std::vector<std::pair<int16_t, std::string>>& more = {})
{
    std::vector<std::pair<int16_t, std::string>> secs;
    // channels and samples go in unchecked; nothing here makes the file large enough for them.
    secs.emplace_back(1, section(1, u16(0) + u16(256) + u16(channels) + u16(0) + u32(0) + u32(samples) + u16(0) +
                                        u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + z(100)));
    std::string sec2 = u16(1) + "T" + z(13);
    // Two 64-byte channel records are written whatever the channels argument says, so a count of
    // 60000 has only two behind it.
    for (int c = 0; c < 2; ++c) sec2 += u16(uint16_t(c + 1)) + z(30) + u16(0) + z(14) + u16(0) + z(14);
    secs.emplace_back(2, section(2, sec2));
    for (auto& m : more) secs.push_back(m);
    std::string head = u16(0x6630) + u16(0x1002) + z(124);
    std::string table = u16(0) + u32(uint32_t(16 + 16 * secs.size())) + u16(uint16_t(secs.size())) + z(8);
    // Bodies start after the 128-byte header, the 16-byte table header and 16 bytes per entry.
    // With two sections the first is at 176 and, being 144 bytes long, puts the second at 320.
    uint32_t addr = uint32_t(128 + 16 + 16 * secs.size());
    std::string bodies;
    for (auto& [sid, data] : secs) {
        // The table takes the id from the pair while the section's own header got it from
        // section(), so callers pass the same id twice.
        table += u16(uint16_t(sid)) + u32(addr) + z(10);
        addr += uint32_t(data.size());
        bodies += data;
    }
    return head + table + bodies;
}

std::string composed(const std::string& kind, const std::string& reason, const std::string& name)
{
    return "Open " + kind + " Failed!\n" + reason + "\nForm:" + name;
}

const std::string par_kind = "Parameter File of PAR Format";
const std::string scp_kind = "Scope File of SCP Format";

} // namespace

TEST(ParamFileObj, RecognisesByLowerCaseExtensionThenFileCode)
{
    testsupport::Temp_Dir dir;
    testsupport::write_bytes(dir / "report.DOC", "x");
    testsupport::write_bytes(dir / "data.xls", "x");
    testsupport::write_bytes(dir / "notes.txt", "x");
    testsupport::write_bytes(dir / "image.bmp", "x");
    testsupport::write_bytes(dir / "short.par", "\x30");
    testsupport::write_bytes(dir / "x.Par", para_1002(132 + 8, 1, 1, 2));
    std::filesystem::create_directory(dir / "folder.scp");
    // type is expected even when opening fails. A missing file has none despite its .par
    // extension, whereas the folder and the one-byte file are typed by extension before their own
    // step fails.
    struct Row {
        std::string name;
        bool ok;
        std::string type, reason;
    };
    const Row rows[] = {
        {"report.DOC", false, "Word File", "Don't support this file format!"},
        {"data.xls", false, "Excel File", "Don't support this file format!"},
        {"notes.txt", false, "Text File", "Don't support this file format!"},
        {"image.bmp", false, ".bmp", "Don't support this file format!"},
        {"missing.par", false, "", "Can't access File"},
        {"folder.scp", false, scp_kind, "Open " + scp_kind + " Failed !"},
        {"short.par", false, par_kind, "Read FILE CODE Failed !"},
        {"x.Par", true, par_kind, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string name = (dir / r.name).string();
        CFileObj f(name);
        EXPECT_EQ(f.bOpened, r.ok);
        EXPECT_EQ(f.strFileType, r.type);
        if (!r.ok) {
            EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), composed(r.type, r.reason, name));
        }
    }
}

TEST(ParamFileObj, CountsTheFileDoesNotHoldFailBeforeAnyAllocation)
{
    // The 64-byte body stands against two channels of 0x40000000 samples each.
    std::vector<std::pair<int16_t, std::string>> samples = {{15, section(15, z(64))}};
    // Each row declares a count far beyond its bytes; 60000 groups, for instance, would need
    // 240000 bytes of capacities where three are written.
    struct Row {
        const char* what;
        std::string name, bytes, reason;
    };
    const Row rows[] = {
        {"group capacities", "g.par", para_1002(132, 40000, 20000, 3),
         "Open Parameter File Error! \nGroup Cap[] Read error !"},
        {"samples per channel", "s.scp", scope_1002(2, 0x40000000, samples), "Read Channel 1 Data Error !"},
        {"marks per channel", "m.scp", scope_1002(2, 0x7FFFFFFF, {{17, section(17, z(64))}}),
         "Read Channel 1 Bool Mark Error !"},
        {"channel records", "c.scp", scope_1002(60000, 4), " Sec2: CHi CH_N error !"},
        {"code-0x6528 channel records", "h.scp",
         u16(0x6528) + u16(0) + z(124) + u16(0) + u16(0) + u16(60000) + z(122) + u16(1) + "T" + z(13) + z(48),
         " Read sub-header: CHi CH_N error !"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        bool opened;
        size_t refused;
        {
            // The guard covers only the load. The results are copied out so that the assertions,
            // which allocate for themselves, run without a limit.
            Alloc_Limit guard(64 * 1024);
            CFileObj f(r.name, r.bytes);
            opened = f.bOpened;
            refused = g_refused.load();
        }
        EXPECT_FALSE(opened);
        // A failed open alone would not prove this, since a refused allocation could end in the
        // same failure; the count tells them apart.
        EXPECT_EQ(refused, 0u) << "an allocation the file does not back was attempted";
        // Names ending in r are the .par rows, the others end in .scp.
        const std::string kind = r.name.back() == 'r' ? par_kind : scp_kind;
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), composed(kind, r.reason, r.name));
    }
}

TEST(ParamFileObj, SubHeaderLengthShorterThanItsContentIsRefused)
{
    // The skip after the capacities is sub_len minus 140. 150 skips 10 of the 16 trailing zero
    // bytes, 140 skips none, and 139 would step back by one.
    struct Row {
        uint16_t sub_len;
        bool ok;
    };
    // Two groups: the header content ends 132 + 8 bytes after the sub-header starts.
    for (const Row& r : {Row{140, true}, Row{150, true}, Row{139, false}, Row{0, false}}) {
        SCOPED_TRACE(r.sub_len);
        CFileObj f("a.par", para_1002(r.sub_len, 1, 1, 2));
        EXPECT_EQ(f.bOpened, r.ok);
        if (r.ok) {
            EXPECT_EQ(f.pGroupCap, (std::vector<uint32_t>{10, 11}));
        } else {
            EXPECT_EQ(ErrMsg::Last_Msg_Text.get(),
                      composed(par_kind, "Open Parameter File Error! \nSkip Group Cap[]'s reserved blank error !", "a.par"));
        }
    }
}

TEST(ParamFileObj, UnreadScopeKindsNameTheirOwnReason)
{
    struct Row {
        uint16_t code, version;
        std::string reason;
    };
    const Row rows[] = {
        {0x6527, 0x1002, "Unsupported scope file code!"},
        {0x6630, 0x1001, "Unsupported scope file version!"},
        {0x6529, 0x1001, "Unsupported scope file version!"},
        {0x6630, 0x1003, "Unsupported scope file version!"},
        {0x6531, 0x1002, "Unknown File Code"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reason);
        // Planted so that a refusal which sets no text of its own would show this one and fail the
        // comparison below.
        ErrMsg::Last_Msg_Text = "an older failure";
        // The 300 zero bytes leave the code and version readable with data after them, so the file
        // is not refused for being too short to hold them.
        CFileObj f("old.scp", u16(r.code) + u16(r.version) + z(300));
        EXPECT_FALSE(f.bOpened);
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), composed(scp_kind, r.reason, "old.scp"));
    }
}
