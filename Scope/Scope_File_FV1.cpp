// Writing a capture as a version 0x1002 file.
//
// Every size and start offset is known before the first byte is written, so the file is
// written front to back. The bytes go to a temporary file beside the target, which is
// renamed over the target only once complete: a failed save leaves an existing file as it
// was and nothing new behind. Fields are gathered in a buffer and written in large
// blocks; when a block cannot be written, the message is that of the first field whose
// bytes did not reach the file.
#include "Scope/Scope_File_FV1.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "app/Version_Info.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kFiller = 0x30;
constexpr size_t kFlushSize = size_t(1) << 20;
// Texts are stored with a 16-bit length that other readers take as signed.
constexpr size_t kMaxTextBytes = 32767;

// The size of a text field of L bytes: length word, text and 1 to 16 filler bytes.
uint64_t text_field_size(uint64_t len) { return 16 * ((len + 2) / 16) + 16; }
// The size of a run of n 32-bit samples with its 4 to 16 filler bytes.
uint64_t run_size(uint64_t n) { return 16 * (n / 4) + 16; }
// The size of a mark block of n samples with its 1 to 16 filler bytes.
uint64_t mark_block_size(uint64_t n) { return 16 * (((n + 7) / 8) / 16) + 16; }

void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A sample as the file stores it: cut toward zero to a 64-bit integer, low 32 bits kept.
// Values no 64-bit integer holds (and NaN) have no defined cut; they are stored as the
// nearest end of that range (NaN as 0) rather than left to the processor.
inline uint32_t sample_word(double v)
{
    // The common case first: a value of the 32-bit range.
    if (v > -2147483649.0 && v < 2147483648.0) return uint32_t(int32_t(v));
    if (!(v == v)) return 0;
    if (v >= 9223372036854775807.0) return uint32_t(uint64_t(std::numeric_limits<int64_t>::max()));
    if (v <= -9223372036854775808.0) return uint32_t(uint64_t(std::numeric_limits<int64_t>::min()));
    return uint32_t(uint64_t(int64_t(v)));
}

// Buffered writes to a descriptor; each field is written with the message it fails with.
class Field_Writer {
public:
    explicit Field_Writer(int fd) : fd_(fd) { buf_.reserve(kFlushSize + 4096); }

    bool ok() const { return err_.empty(); }
    const std::string& error() const { return err_; }

    void put(const void* p, size_t n, const std::string& msg)
    {
        if (!ok()) return;
        buf_.append(static_cast<const char*>(p), n);
        if (fields_.empty() || fields_.back().second != msg) fields_.emplace_back(buf_.size(), msg);
        else fields_.back().first = buf_.size();
        if (buf_.size() >= kFlushSize) flush();
    }
    void put16(uint32_t v, const std::string& msg)
    {
        uint8_t b[2];
        ::put16(b, v);
        put(b, 2, msg);
    }
    void put32(uint32_t v, const std::string& msg)
    {
        uint8_t b[4];
        ::put32(b, v);
        put(b, 4, msg);
    }
    void zeros(size_t n, const std::string& msg) { put(std::string(n, '\0').data(), n, msg); }
    void filler(size_t n, const std::string& msg) { put(std::string(n, kFiller).data(), n, msg); }
    // A text field: length, bytes, filler.
    void text(const std::string& s, const std::string& len_msg, const std::string& text_msg,
              const std::string& fill_msg)
    {
        put16(uint32_t(s.size()), len_msg);
        put(s.data(), s.size(), text_msg);
        filler(size_t(text_field_size(s.size()) - 2 - s.size()), fill_msg);
    }

    bool flush()
    {
        if (!ok()) return false;
        size_t done = 0;
        while (done < buf_.size()) {
            const ssize_t w = ::write(fd_, buf_.data() + done, buf_.size() - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                for (const auto& f : fields_) {
                    if (f.first > done) {
                        err_ = f.second;
                        break;
                    }
                }
                if (err_.empty()) err_ = fields_.empty() ? "Write file error !" : fields_.back().second;
                return false;
            }
            done += size_t(w);
        }
        buf_.clear();
        fields_.clear();
        return true;
    }

private:
    int fd_;
    std::string buf_;
    // (end offset in buf_, message) of the fields the buffer holds, in order.
    std::vector<std::pair<size_t, std::string>> fields_;
    std::string err_;
};

// Eight tags as one mark byte, tag j (nonzero: received) in bit j.
inline uint8_t pack_eight(const uint8_t* t)
{
    uint64_t x = 0;
    for (int j = 0; j < 8; ++j) x |= uint64_t(t[j]) << (8 * j);
    // Each byte to 0 or 1, then byte j's bit gathered into bit 56 + j by one multiply.
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    x &= 0x0101010101010101ull;
    return uint8_t((x * 0x0102040810204080ull) >> 56);
}

struct Used_CH {
    int32_t slot = 0;
    CSCP_CHITEM_II* ch = nullptr;
    std::string format; // bytes as stored
    std::string name;   // in the file's code page
    int32_t n = 0;      // samples held
    int32_t start = 0;  // ring slot of the oldest sample
};

// Copies n samples of q from ring slot `start` on, in at most two spans of the ring.
template <class Span>
void for_spans(const CQueue_Short& q, int32_t start, int32_t n, Span span)
{
    const int32_t first = std::min(n, q.nSize - start);
    if (first > 0) span(start, first, 0);
    if (n > first) span(0, n - first, first);
}

} // namespace

bool Scope_File_FV1::Save_Scope_Data_V1002(CSCOPE_WORKER* worker, const std::string& fileName)
{
    ErrMsg::Log_Trace("Enter Save_Scope_Data_V1002()");
    const auto fail = [this](const std::string& msg) {
        strLastErr = "Save_Scope_Data_V1002 Error! : " + msg;
        return false;
    };
    if (!worker) return fail("No scope data !");
    try {
        const std::string cp = platform::ansi_code_page();
        const std::string title = platform::from_utf8(worker->asTitle, cp);

        // Sizes first: the used channels, their texts and runs.
        std::vector<Used_CH> used;
        uint64_t s2 = 16 + text_field_size(title.size());
        uint64_t runs = 0;
        for (int32_t i = 0; i < worker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!ch || !ch->Used) continue;
            Used_CH u;
            u.slot = i;
            u.ch = ch;
            u.format = ch->asFormat;
            u.name = platform::from_utf8(ch->asChName, cp);
            const CQueue_Short& q = *ch->DataQue;
            if (q.bAllocated && q.nSize > 0) {
                u.n = std::clamp(q.nCount.load(std::memory_order_acquire), 0, q.nSize);
                u.start = q.nOldest.load(std::memory_order_acquire);
            }
            s2 += 32 + text_field_size(u.format.size()) + text_field_size(u.name.size());
            runs += run_size(uint64_t(u.n));
            used.push_back(std::move(u));
        }
        const uint32_t U = uint32_t(used.size());
        const uint32_t N = used.empty() ? 0 : uint32_t(used.front().n);
        ErrMsg::Log_Trace("     nTotChNo=" + std::to_string(U));

        if (worker->ScpType == 1) return fail("Don't support A_CONTINUE_SCP!");
        // Readers take DataNo samples of every channel: a file whose runs differ in length
        // would read wrongly from the second run on.
        for (const Used_CH& u : used) {
            if (uint32_t(u.n) != N)
                return fail("CH" + std::to_string(u.slot + 1) + " holds " + std::to_string(u.n) +
                            " samples, CH" + std::to_string(used.front().slot + 1) + " holds " + std::to_string(N) +
                            ": used channels must hold the same number of samples !");
        }
        // Lengths of 32768 bytes and more read back as negative in readers that sign them.
        if (title.size() > kMaxTextBytes) return fail("Title Text too long !");
        for (const Used_CH& u : used) {
            const std::string no = std::to_string(u.slot + 1);
            if (u.format.size() > kMaxTextBytes) return fail("CH" + no + " Format Text too long !");
            if (u.name.size() > kMaxTextBytes) return fail("CH" + no + " Name Text too long !");
        }

        const uint64_t s15 = 16 + runs;
        const uint64_t s17 = 16 + uint64_t(U) * mark_block_size(N);
        const uint64_t total = 368 + s2 + s15 + s17;
        if (total > 0xFFFFFFFFull) return fail("Scope data too large for this file version !");
        const uint32_t start[5] = {128, 224, 368, uint32_t(368 + s2), uint32_t(368 + s2 + s15)};
        const uint16_t sid[5] = {0, 1, 2, 15, 17};

        platform::Whole_File whole(fileName);
        if (whole.Create().empty()) return fail("Can't Open for writing file !");
        const int fd = ::open(whole.Temp_Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return fail("Can't Open for writing file !");
        struct Fd_Closer {
            int fd;
            ~Fd_Closer()
            {
                if (fd >= 0) ::close(fd);
            }
        } closer{fd};
        Field_Writer f(fd);

        // File header.
        const DEV_INF& dev = worker->DevInf_Scp;
        const uint32_t series = uint32_t(dev.Get_Dev01_Code());
        f.put16(0x6630, "Write SCP Code Error !");
        f.put16(0x1002, "Write Version Error !");
        f.put32(series, "Write S/W DeviceID error !");
        f.put16(uint32_t(dev.nDev2), "Write S/W DeviceID error !");
        f.put16(uint32_t(dev.nVer), "Write S/W FW Ver error !");
        f.put16(uint32_t(dev.nSubVer % 100000), "Write S/W FW Ver Sub error !");
        f.put16(uint32_t(dev.nRL), "Write Header Reserverd Blank I error !");
        std::string sw = asSoftwarePrefix + Get_App_Version() + platform::AppPaths::program_file().filename().string();
        if (sw.size() > 31) sw.resize(31);
        sw.resize(32, '\0');
        f.put(sw.data(), 32, "Write Header Software Ver Error !");
        f.zeros(80, "Write Header Reserverd Blank error !");

        // Section 0, the section table.
        f.put16(0, "Write Section 0 ID error!");
        f.put32(96, "Write Section 0 Size error!");
        f.put16(5, "Write Section 0 Section No error !");
        f.zeros(8, "Write Section 0 blank error!!");
        for (int k = 0; k < 5; ++k) {
            const std::string no = std::to_string(k);
            f.put16(sid[k], "Write Section 0 : Section" + no + " ID of Start Addr error!");
            f.put32(start[k], "Write Section 0 : Section" + no + " Start Addr error!");
            f.zeros(10, "Write Section0: Section" + no + " blank of Start Addr error!!");
        }

        // Section 1, the sub-header.
        f.put16(1, "Write Section 1 ID error!");
        f.put32(144, "Write Section 1 Size error!");
        f.zeros(10, "Write Section 1 blank error!!");
        f.put16(uint32_t(worker->nSubFlag | 2), "Write Sub-Flag Error !");
        f.put16(144, "Write Sub-Header length Error !");
        f.put16(U, "Write Channel no. Error !");
        f.put16(uint32_t(worker->nTriggerType), "Write Trigger Type Error !");
        f.put32(uint32_t(worker->nTriggerLevel), "Write Trigger Level Error !");
        f.put32(N, "Write Data Length Error !");
        f.put16(uint32_t(worker->nCatchFreq), "Write Catch Freq. Error !");
        f.put16(uint32_t(worker->nCatchPoints), "Write Catch Points Error !");
        f.put16(uint32_t(worker->ScpSec), "Write ScpSec Error !");
        f.put16(uint32_t(worker->ScpType), "Write Scope Type Error !");
        f.put16(uint32_t(worker->nScpAux), "Write Scope Type Error !");
        f.put16(uint32_t(worker->nLowRatePeriod), "Write Scope Type Error !");
        f.zeros(100, "Write Sub-Header Reserverd Blank error !");

        // Section 2, title and channel records.
        f.put16(2, "Write Section 1 ID error!");
        f.put32(uint32_t(s2), "Write Section 1 Size error!");
        f.zeros(10, "Write Section 1 blank error!!");
        f.text(title, "Write Title Length error !", "Write Title Text Error !", "Write Note Reserved Blank Error !");
        const bool float_series = series == 0x30007 || series == 0x3000B;
        for (const Used_CH& u : used) {
            const CSCP_CHITEM_II& ch = *u.ch;
            const std::string no = std::to_string(u.slot + 1);
            f.put16(uint32_t(u.slot + 1), "Write CH" + no + " Item ch_N Error !");
            f.put16(0, "Write CH" + no + " Item RESERVED Error !");
            f.put32(uint32_t(ch.nChFlag), "Write CH" + no + " flag Error !");
            uint64_t bits = 0;
            std::memcpy(&bits, &ch.Scaler, 8);
            uint8_t b8[8];
            put64(b8, bits);
            f.put(b8, 8, "Write CH" + no + " Scalar Error !");
            f.put32(uint32_t(ch.nMonCmdRaw), "Write CH" + no + " flag Error !");
            f.put16(uint32_t(ch.nAxis), "Write CH" + no + " Axis Error !");
            f.put16(uint32_t(ch.nMonType), "Write CH" + no + " Axis Error !");
            f.put16(float_series && ch.FloatType ? 1u : 0u, "Write isShowInFloat error!!");
            f.zeros(6, "Write Section 2 blank error!!");
            f.text(u.format, "Write CH" + no + " Format length Error !", "Write CH" + no + " Format Text Error !",
                   "Write CH" + no + " Format Text Reserved Blank Error !");
            f.text(u.name, "Write CH" + no + " Name length Error !", "Write CH" + no + " Name Text Error !",
                   "Write CH" + no + " Name Text Reserved Blank Error !");
        }

        // Section 15, the sample runs: each channel's ring copied in at most two spans and
        // converted in blocks.
        f.put16(15, "Write Section 15 ID error!");
        f.put32(uint32_t(s15), "Write Section 15 Size error!");
        f.zeros(10, "Write Section 1 blank error!!");
        std::vector<uint8_t> block;
        constexpr int32_t kBlock = 1 << 16;
        block.resize(size_t(kBlock) * 4);
        for (const Used_CH& u : used) {
            if (!f.ok()) break;
            const std::string no = std::to_string(u.slot + 1);
            const std::string data_msg = "Write Channel " + no + " Data Error !";
            const CQueue_Short& q = *u.ch->DataQue;
            for_spans(q, u.start, u.n, [&](int32_t from, int32_t count, int32_t) {
                for (int32_t done = 0; done < count; done += kBlock) {
                    const int32_t m = std::min(kBlock, count - done);
                    const double* src = q.pData + from + done;
                    uint8_t* dst = block.data();
                    if constexpr (std::endian::native == std::endian::little) {
                        for (int32_t k = 0; k < m; ++k) {
                            const uint32_t word = sample_word(src[k]);
                            std::memcpy(dst + 4 * k, &word, 4);
                        }
                    } else {
                        for (int32_t k = 0; k < m; ++k) ::put32(dst + 4 * k, sample_word(src[k]));
                    }
                    f.put(block.data(), size_t(m) * 4, data_msg);
                }
            });
            f.filler(size_t(run_size(uint64_t(u.n)) - 4 * uint64_t(u.n)),
                     "Write Channel " + no + "Data Value Reserved Blank Error !");
        }

        // Section 17, the marks: one bit per sample, least significant bit first, built
        // eight samples at a time.
        f.put16(17, "Write Section 17 ID error!");
        f.put32(uint32_t(s17), "Write Section 17 Size error!");
        f.zeros(10, "Write Section 17 blank error!!");
        const uint64_t mark_bytes = (uint64_t(N) + 7) / 8;
        std::vector<uint8_t> marks;
        for (const Used_CH& u : used) {
            if (!f.ok()) break;
            const std::string no = std::to_string(u.slot + 1);
            const CQueue_Short& q = *u.ch->DataQue;
            marks.assign(size_t(mark_bytes), 0);
            for_spans(q, u.start, u.n, [&](int32_t from, int32_t count, int32_t at) {
                const uint8_t* t = q.pTag + from;
                int32_t k = 0;
                // Head until the sample index reaches a byte boundary.
                for (; k < count && (at + k) % 8 != 0; ++k)
                    if (t[k]) marks[size_t((at + k) / 8)] |= uint8_t(1u << ((at + k) % 8));
                for (; k + 8 <= count; k += 8) marks[size_t((at + k) / 8)] = pack_eight(t + k);
                for (; k < count; ++k)
                    if (t[k]) marks[size_t((at + k) / 8)] |= uint8_t(1u << ((at + k) % 8));
            });
            f.put(marks.data(), marks.size(), "Write Channel " + no + " Bool Mark Error !");
            f.filler(size_t(mark_block_size(N) - mark_bytes), "Write Channel " + no + " Bool Mark Reserved Blank Error !");
        }
        f.flush();
        if (!f.ok()) return fail(f.error());
        closer.fd = -1;
        if (::close(fd) != 0) return fail("Can't close the written file !");

        // The read cursors end where a walk through the samples leaves them: after the
        // marks of the last sample.
        for (const Used_CH& u : used) {
            CQueue_Short& q = *u.ch->DataQue;
            if (q.nSize > 0) q.nRead = int32_t((int64_t(u.start) + u.n) % q.nSize);
        }

        std::string why;
        if (!whole.Commit(&why)) return fail("Can't replace the file ! " + why);
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}
