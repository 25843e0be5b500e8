// Every encoder protocol class and every operation, against a fake master whose replies
// are the fuzzer's bytes. An input is one session with one class: its first byte picks
// the class, the next 20 set the operations' arguments (bounded so that each caller
// array has the size the interface states, made to measure), then come the operations to
// call (1 to 32 of them: a count byte, then a byte each), and the rest are the replies.
// Each exchange moves the test clock by a set time, so the loops that poll without
// pausing reach their budgets; nothing may read or write past a buffer and no operation
// may hang.
//
// One class and a few operations an input keep an input under a millisecond in the
// sanitizer build: every operation of every class is some 1,600 calls, tens of
// milliseconds. A failed exchange costs what a drive that stays silent costs a real
// master, its read time-out; at the time of a good exchange, the loops that poll until a
// time limit made hundreds of exchanges once the replies had run out.
#include "modbus/Vadoz_Modbus.h"
#include "platform/Clock.h"
#include "protocol/Kvr_Tav_TavPTCL.h"
#include "protocol/Kvr_Tav_TavPTCL_NH4.h"
#include "protocol/Kvr_Vel_NikonPTCL.h"
#include "protocol/Kvr_Vel_OpenPTCL.h"
#include "protocol/Kvr_Vel_OpenPTCL_AM3.h"
#include "protocol/Kvr_Vel_TavPTCL.h"
#include "protocol/Kvr_Vel_TavPTCL_AM3.h"
#include "protocol/Kvr_Vel_TavPTCL_NH4.h"
#include "protocol/Kvr_Vel_TavPTCL_RHM.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "protocol/Kvr_Vel_VelPTCL_DDM.h"
#include "protocol/Kvr_Vel_VelPTCL_LHP.h"
#include "tests/encfwtool/Kvr_Op_Calls.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

platform::ManualClock g_clock;
// A request and its reply; a request that fails: the masters' read time-out is 200 ms a
// byte plus 120 ms, over a second for any reply they wait for.
constexpr uint32_t kExchangeMs = 10;
constexpr uint32_t kFailedExchangeMs = 1000;

// The replies: one byte decides whether an exchange succeeds, register values take two.
struct Replies {
    const uint8_t* data = nullptr;
    size_t size = 0, pos = 0;
    bool take(uint8_t& b)
    {
        if (pos >= size) return false;
        b = data[pos++];
        return true;
    }
} g_in;

bool exchange_ok()
{
    uint8_t b = 0;
    const bool ok = g_in.take(b) && (b & 1);
    g_clock.advance(ok ? kExchangeMs : kFailedExchangeMs);
    return ok;
}

int read_values(int count, int32_t* values)
{
    if (count < 1 || count > 48 || !values) return 0;
    if (!exchange_ok()) return 0;
    std::vector<int32_t> got(static_cast<size_t>(count));
    for (auto& v : got) {
        uint8_t hi = 0, lo = 0;
        if (!g_in.take(hi) || !g_in.take(lo)) return 0;
        v = hi << 8 | lo;
    }
    std::memcpy(values, got.data(), got.size() * sizeof(int32_t));
    return 1;
}

int frame(int n, uint8_t* out)
{
    if (!out || !exchange_ok()) return 0;
    for (int i = 0; i < n; ++i)
        if (!g_in.take(out[i])) return 0;
    return 1;
}

template <class C> std::unique_ptr<Kvr_Model> make(const encfw::Encoder_Codes& codes)
{
    auto c = std::make_unique<C>();
    if constexpr (requires { c->Set_Codes(codes); }) c->Set_Codes(codes);
    return c;
}

} // namespace

// ---------------- the fake masters (in place of the real ones) ----------------
int Vadoz_Modbus::Transact(const uint8_t*, uint8_t*, int, int) { return 0; }
int Vadoz_Modbus::ReadRegisters(int, int, int32_t*) { return 0; }
int Vadoz_Modbus::ReadRegistersLite(int, int, int32_t*) { return 0; }
int Vadoz_Modbus::ReadReserved(int, int, int32_t*) { return 0; }
int Vadoz_Modbus::WriteRegister(int, uint16_t) { return 0; }
int Vadoz_Modbus::WriteTriple(int, uint16_t, uint16_t, uint16_t) { return 0; }
int Vadoz_Modbus::WriteLong(int, int32_t) { return 0; }
int Vadoz_Modbus::WriteLongTo(uint8_t, int, int32_t) { return 0; }
int Vadoz_Modbus::ReceiveFrame168(uint8_t, uint8_t*) { return 0; }
int Vadoz_Modbus::ReceiveFrame136(uint8_t, uint8_t*) { return 0; }
int Vadoz_Modbus::ReceiveFrame69(uint8_t, uint8_t*) { return 0; }
int Vadoz_Modbus::Open(int, int, int, int, int) { return 0; }
int Vadoz_Modbus::Close() { return 0; }
int Vadoz_Modbus::IsTimeElapsed(uint32_t, int) { return 0; }
int Vadoz_Modbus::Purge() { return 0; }
int Vadoz_Modbus::SetStation(uint8_t) { return 0; }
int Vadoz_Modbus::GetStation(uint8_t&) { return 0; }
int Vadoz_Modbus::SetHctReply(int) { return 0; }
int Vadoz_Modbus::SetAsciiMode(int) { return 0; }

int Vadoz_Modbus_Port::Open(int, int, int, int, int) { return 1; }
int Vadoz_Modbus_Port::Close() { return 1; }
int Vadoz_Modbus_Port::IsTimeElapsed(uint32_t startTick, int limitMs)
{
    return int64_t(uint32_t(platform::tick_count() - startTick)) >= int64_t(limitMs) ? 1 : 0;
}
int Vadoz_Modbus_Port::Purge() { return 1; }
int Vadoz_Modbus_Port::SetStation(uint8_t s)
{
    port_.station = s;
    return 1;
}
int Vadoz_Modbus_Port::GetStation(uint8_t& s)
{
    s = port_.station;
    return 1;
}
int Vadoz_Modbus_Port::SetHctReply(int f)
{
    port_.hctReply = f;
    return 1;
}
int Vadoz_Modbus_Port::SetAsciiMode(int f)
{
    port_.asciiMode = f;
    return 1;
}
int Vadoz_Modbus_Port::ReadReserved(int, int, int32_t*) { return 0; }

#define FAKE_MASTER(M, FRAME69)                                                                           \
    int M::Transact(const uint8_t*, uint8_t*, int, int) { return 0; }                                     \
    int M::ReadRegisters(int, int count, int32_t* v) { return read_values(count, v); }                    \
    int M::ReadRegistersLite(int, int count, int32_t* v) { return read_values(count, v); }                \
    int M::WriteRegister(int, uint16_t) { return exchange_ok(); }                                         \
    int M::WriteTriple(int, uint16_t, uint16_t, uint16_t) { return exchange_ok(); }                       \
    int M::WriteLong(int, int32_t) { return exchange_ok(); }                                              \
    int M::WriteLongTo(uint8_t, int, int32_t) { return exchange_ok(); }                                   \
    int M::ReceiveFrame168(uint8_t, uint8_t* out) { return frame(164, out); }                             \
    int M::ReceiveFrame136(uint8_t, uint8_t* out) { return frame(132, out); }                             \
    int M::ReceiveFrame69(uint8_t, uint8_t* out) { return FRAME69 ? frame(64, out) : 0; }
FAKE_MASTER(Vadoz_Modbus_Tav, true)
FAKE_MASTER(Vadoz_Modbus_Vel, false)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Maker = std::unique_ptr<Kvr_Model> (*)(const encfw::Encoder_Codes&);
    static constexpr Maker makers[] = {
        make<Kvr_Tav_TavPTCL>,     make<Kvr_Tav_TavPTCL_NH4>, make<Kvr_Vel_TavPTCL>,
        make<Kvr_Vel_TavPTCL_AM3>, make<Kvr_Vel_TavPTCL_NH4>, make<Kvr_Vel_TavPTCL_RHM>,
        make<Kvr_Vel_VelPTCL>,     make<Kvr_Vel_VelPTCL_DDM>, make<Kvr_Vel_VelPTCL_LHP>,
        make<Kvr_Vel_NikonPTCL>,   make<Kvr_Vel_OpenPTCL>,    make<Kvr_Vel_OpenPTCL_AM3>};
    static const encfw::Encoder_Codes codes = [] {
        encfw::Encoder_Codes c;
        for (int r = 0; r < int(encfw::Code_Role::Count_); ++r) {
            const auto role = encfw::Code_Role(r);
            c.set(role, std::vector<uint16_t>(size_t(encfw::code_spec(role).count), uint16_t(0x10FF + 0x101 * r)));
        }
        return c;
    }();
    constexpr size_t kArgBytes = 20, kMaxOps = 32;
    constexpr size_t kOpsAt = 1 + kArgBytes;
    if (size <= kOpsAt || size > 4096) return 0;
    const size_t opCount = 1 + data[kOpsAt] % kMaxOps;
    const size_t repliesAt = kOpsAt + 1 + opCount;
    if (size < repliesAt) return 0;

    const Maker mk = makers[data[0] % std::size(makers)];
    auto at = [&](size_t i) { return int(data[1 + i]); };
    auto s16 = [&](size_t i) { return int(int16_t(uint16_t(at(i) << 8 | at(i + 1)))); };
    enctest::Op_Args args;
    args.a = s16(0);
    args.b = s16(2);
    args.c = s16(4);
    args.d = s16(6);
    args.count = at(8) % 49;
    args.wordsPerPage = (at(9) | (at(10) & 1) << 8) % 257;
    args.firstPage = at(11) % 10;
    args.lastPage = at(12) % 10;
    args.firstBlock = at(13) % 0x30;
    args.lastBlock = args.firstBlock + at(14) % 2;
    args.wordCount = (at(15) << 2 | (at(16) & 3)) % 601;
    args.points = at(17) % 65;
    args.degree = at(18) % 72 - 1;
    // A text of up to 30 characters, some outside ASCII.
    args.text.clear();
    for (int i = 0; i < at(19) % 31; ++i) args.text.push_back(wchar_t(0x41 + (i * at(19)) % 200));
    for (int i = 0; i < 2 * args.points; ++i) args.xy.push_back(double(data[size_t(i) % size]) - 100.0);

    platform::set_clock(&g_clock);
    std::unique_ptr<Kvr_Model> object = mk(codes);
    g_in = {data + repliesAt, size - repliesAt, 0};
    for (size_t k = 0; k < opCount; ++k) {
        const int n = data[kOpsAt + 1 + k] % enctest::kOperations;
        if (n == 20 || n == 21 || n == 22) continue;   // the masters stay the fakes' and nothing opens
        enctest::Op_Args a = args;
        (void)enctest::call_op(*object, n, a);
    }
    platform::set_clock(nullptr);
    return 0;
}
