// Each operation of the encoder protocol object against the simulated drive and encoder:
// the requests in the drive's log, the pauses on the test clock, the result and the
// outputs, one row per case.
#include "Proto_Bench.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using namespace enctest;
using Outs = std::vector<long long>;
using Sleeps = std::vector<uint32_t>;
using Reqs = std::vector<std::string>;

const sim::Encoder_Keys K = sim::default_encoder_keys();
constexpr long long kUntouched = 0xEEEE;
constexpr int P0_00 = 0x0000, P0_01 = 0x0002, P0_02 = 0x0004, P0_09 = 0x0012, P0_17 = 0x0022, P0_49 = 0x0062,
              P0_50 = 0x0064, P0_51 = 0x0066, P0_52 = 0x0068, P2_08 = 0x0210, T_DATA = 0xFE24, T_INDEX = 0xFE26,
              T_COMMAND = 0xFE28, T_ACK = 0xFE2A, T_RESULT = 0xFE2C, T_CHECK = 0xFE84;
constexpr int kItemLink = 0xFF59;   // monitor item -167

// A whole image whose words all differ from their neighbours and from 0.
const std::vector<uint16_t>& image()
{
    static const std::vector<uint16_t> img = [] {
        std::vector<uint16_t> v(20480);
        for (size_t i = 0; i < v.size(); ++i) v[i] = uint16_t(0x8000 | (i * 37 + 0x1000));
        return v;
    }();
    return img;
}

SerialPort& port_of(Proto_Bench& b) { return dynamic_cast<Vadoz_Modbus_Port&>(b.p->Master()).Port(); }

auto drive_fault(sim::Fault f, int n)
{
    return [f, n](Proto_Bench& b) { b.drive.inject({f, n}); };
}
// The first `good` answers come right, the next `bad` ones carry another station (a
// write's echo that does not match, a read that is not taken).
auto wrong_after(int good, int bad)
{
    return [good, bad](Proto_Bench& b) {
        if (good) b.drive.inject({sim::Fault::None, good});
        b.drive.inject({sim::Fault::Wrong_Station, bad});
    };
}
auto regs(std::vector<std::pair<int, int>> values)
{
    return [values](Proto_Bench& b) {
        b.with_model([&](sim::Drive_Model& m) {
            for (auto [a, v] : values) m.set_reg(m.own_station, uint16_t(a), uint16_t(v));
        });
    };
}
auto monitor_item(int16_t item, uint32_t value)
{
    return [item, value](Proto_Bench& b) { b.with_encoder([&](sim::Sim_Encoder& e) { e.monitor_items[item] = value; }); };
}

// ---------------- the drive link ----------------
TEST(EncProtoOps, DriveLink)
{
    auto fresh = [](Proto_Bench& b) { b.p->Select_Transport(3); };
    auto connect = [](int mode, int baud, int wrapped) {
        return [=](Proto_Bench& b, Outs& o) {
            const int r = b.p->Connect_Drive(kOpsPort, mode, baud, wrapped);
            SerialPort& s = port_of(b);
            const Line_Seen l = line_of(b.drive.path());
            o = {s.isOpen, s.asciiMode, s.hctReply, s.station, (long long)l.speed, l.stop_bits};
            return r;
        };
    };
    auto master_after = [](int kind) {
        return [kind](Proto_Bench& b, Outs& o) {
            Vadoz_Modbus* before = &b.p->Master();
            const int r = b.p->Select_Transport(kind);
            Vadoz_Modbus* m = &b.p->Master();
            o = {m == before, port_of(b).isOpen, dynamic_cast<Vadoz_Modbus_Vel*>(m) != nullptr,
                 dynamic_cast<Vadoz_Modbus_Tav*>(m) != nullptr};
            return r;
        };
    };
    auto disconnect = [](Proto_Bench& b, Outs& o) {
        const int r = b.p->Disconnect_Drive();
        o = {port_of(b).isOpen};
        return r;
    };
    auto read_regs = [](bool second) {
        return [second](Proto_Bench& b, Outs& o) {
            int32_t v[3] = {-1, -1, -1};
            const int r = second ? b.p->Read_Drive_Registers_2(0x0100, 3, v) : b.p->Read_Drive_Registers(0x0100, 3, v);
            o = {v[0], v[1], v[2]};
            return r;
        };
    };
    const auto three = regs({{0x0100, 1}, {0x0101, 2}, {0x0102, 0xFFFF}});
    const std::vector<Op_Case> cases = {
        {"select transport 5 keeps the master", nullptr, master_after(5), 1, {}, {}, {1, 1, 1, 0}},
        {"select transport 3: a new master, no port", nullptr, master_after(3), 1, {}, {}, {0, 0, 1, 0}},
        {"select transport 2: an older drive's master", nullptr, master_after(2), 1, {}, {}, {0, 0, 0, 1}},

        {"connect mode 10", fresh, connect(10, 921600, 1), 1, {}, {200}, {1, 0, 1, 1, B921600, 2}},
        {"connect mode 11", fresh, connect(11, 115200, 0), 1, {}, {200}, {1, 0, 0, 1, B115200, 1}},
        {"connect mode 12", fresh, connect(12, 57600, 1), 1, {}, {200}, {1, 0, 1, 1, B57600, 1}},
        {"connect mode 0", fresh, connect(0, 9600, 0), 1, {}, {200}, {1, 1, 0, 1, B9600, 2}},
        {"connect mode 1", fresh, connect(1, 9600, 0), 1, {}, {200}, {1, 1, 0, 1, B9600, 1}},
        {"connect mode 2", fresh, connect(2, 9600, 0), 1, {}, {200}, {1, 1, 0, 1, B9600, 1}},
        {"connect mode 3", fresh, connect(3, 19200, 0), 1, {}, {200}, {1, 1, 0, 1, B19200, 2}},
        {"connect mode 4", fresh, connect(4, 19200, 0), 1, {}, {200}, {1, 1, 0, 1, B19200, 1}},
        {"connect mode 5", fresh, connect(5, 19200, 0), 1, {}, {200}, {1, 1, 0, 1, B19200, 1}},
        {"connect mode 6 keeps ASCII framing",
         [](Proto_Bench& b) {
             b.p->Select_Transport(3);
             b.p->Master().SetAsciiMode(1);
         },
         connect(6, 38400, 0), 1, {}, {200}, {1, 1, 0, 1, B38400, 2}},
        {"connect mode 6 keeps RTU framing", fresh, connect(6, 38400, 0), 1, {}, {200}, {1, 0, 0, 1, B38400, 2}},
        {"connect mode 7 opens nothing",
         [](Proto_Bench& b) {
             b.p->Select_Transport(3);
             b.p->Set_Station_Address(9);
         },
         connect(7, 9600, 1), 0, {}, {}, {0, 0, 1, 1, B921600, 2}},
        {"connect on an open port: station and framing only",
         [](Proto_Bench& b) { b.p->Set_Station_Address(9); }, connect(3, 9600, 0), 1, {}, {},
         {1, 1, 0, 1, B921600, 2}},

        {"disconnect", nullptr, disconnect, 1, {}, {80}, {0}},
        {"disconnect a closed port", [](Proto_Bench& b) { b.p->Disconnect_Drive(); }, disconnect, 1, {}, {80}, {0}},

        {"read registers", three, read_regs(false), 1, {R(0x0100, 3)}, {}, {1, 2, 0xFFFF}},
        {"read registers (second)", three, read_regs(true), 1, {R(0x0100, 3)}, {}, {1, 2, 0xFFFF}},

        {"special command", nullptr, [](Proto_Bench& b, Outs&) { return b.p->Send_Special_Command(); }, 1,
         {W(P2_08, K.special[0]), W(P2_08, K.special[1]), W(P2_08, K.special[2])}, {3, 3, 3}, {}},
        {"special command stops at the first failed write", wrong_after(1, 4),
         [](Proto_Bench& b, Outs&) { return b.p->Send_Special_Command(); }, 0,
         Reqs{W(P2_08, K.special[0])} + times(4, Reqs{W(P2_08, K.special[1])}), Sleeps{3} + times(4, Sleeps{40}), {}},

        {"station read through station 1 from a drive at 5", nullptr,
         [](Proto_Bench& b, Outs& o) {
             uint16_t st = 0xEEEE;
             const int r = b.p->Read_Station_Address(&st);
             o = {st};
             return r;
         },
         1, {R(0x0300, 2)}, {}, {5}, 5},
        {"station set takes the low byte", regs({{P0_00, 0x0203}}),
         [](Proto_Bench& b, Outs& o) {
             const int r = b.p->Set_Station_Address(0x0307);
             uint16_t v = 0;
             o = {b.p->Read_Drive_Version(&v), v};
             return r;
         },
         1, {at(7, R(P0_00, 2))}, {}, {1, 0x0203}, 7},
    };
    run_op_cases(cases);
}

// ---------------- drive parameters ----------------
TEST(EncProtoOps, DriveParameters)
{
    auto tenths = [](int first, int second, long long expected) {
        return Op_Case{"", regs({{P0_09, first}, {P0_09 + 1, second}}),
                       [](Proto_Bench& b, Outs& o) {
                           int32_t v = -999;
                           const int r = b.p->Read_Monitor_Tenths(&v);
                           o = {v};
                           return r;
                       },
                       1, {W(P0_17, 7), R(P0_09, 2)}, {3}, {expected}};
    };
    auto position = [](int busyReads) {
        return [busyReads](Proto_Bench& b) {
            b.with_encoder([&](sim::Sim_Encoder& e) {
                e.position_busy_reads = busyReads;
                e.position_status = 0x0031;
                e.position_p51 = -2;
                e.position_p52 = 0x12345678;
                e.monitor_items[-78] = 0x00010002;
                e.monitor_items[-198] = 0xFFFFFFF0;
            });
        };
    };
    auto pos_read = [](Proto_Bench& b, Outs& o) {
        int32_t p52 = kUntouched, p51 = kUntouched;
        uint16_t st = kUntouched;
        const int r = b.p->Read_Position_And_Turn(&p52, &p51, &st);
        o = {st, p51, p52};
        return r;
    };
    auto do_status = [](Proto_Bench& b, Outs& o) {
        uint16_t st = kUntouched;
        const int r = b.p->Read_DO_Status(&st);
        o = {st};
        return r;
    };
    auto write_op = [](int (Kvr_Vel_VelPTCL::*f)(int32_t), int32_t value) {
        return [f, value](Proto_Bench& b, Outs&) { return ((*b.p).*f)(value); };
    };
    const Reqs head = {W(P0_49, 1)};
    const Reqs tail = {R(P0_50, 2), R(P0_51, 2), R(P0_52, 2)};
    Op_Case t1 = tenths(250, 0, 25), t2 = tenths(65531, 65535, 0), t3 = tenths(0, 250, -25), t4 = tenths(1009, 0, 100);
    t1.name = "tenths 250 and 0";
    t2.name = "tenths 65531 and 65535 (truncated)";
    t3.name = "tenths 0 and 250";
    t4.name = "tenths 1009 and 0 (truncated)";
    const std::vector<Op_Case> cases = {
        {"monitor byte", monitor_item(-79, 0x1234ABCD),
         [](Proto_Bench& b, Outs& o) {
             uint8_t v = 0;
             const int r = b.p->Read_Monitor_Byte(&v);
             o = {v};
             return r;
         },
         1, {W(P0_02, 0xFFB1), W(P0_17, 123), R(P0_09, 2)}, {7, 12}, {0xCD}},
        {"monitor word after idle", monitor_item(-88, 0x1234ABCD),
         [](Proto_Bench& b, Outs& o) {
             uint16_t v = 0;
             const int r = b.p->Read_Monitor_Word(&v);
             o = {v};
             return r;
         },
         1, {W(P0_02, 0xFFA8), W(P0_17, 123), R(T_ACK, 2), R(P0_09, 2)}, {7, 12}, {0xABCD}},
        {"monitor word waits for the tunnel",
         [](Proto_Bench& b) {
             monitor_item(-88, 0x0042)(b);
             b.with_encoder([](sim::Sim_Encoder& e) { e.tunnel_busy_reads = 2; });
             b.p->Write_Drive_Register(T_COMMAND, 0x0029);
         },
         [](Proto_Bench& b, Outs& o) {
             uint16_t v = 0;
             const int r = b.p->Read_Monitor_Word(&v);
             o = {v};
             return r;
         },
         1, {W(P0_02, 0xFFA8), W(P0_17, 123), R(T_ACK, 2), R(T_ACK, 2), R(T_ACK, 2), R(P0_09, 2)},
         {7, 12, 2, 2}, {0x0042}},
        {"monitor read stops at a failed write", drive_fault(sim::Fault::Wrong_Station, 4),
         [](Proto_Bench& b, Outs& o) {
             uint8_t v = 0xEE;
             const int r = b.p->Read_Monitor_Byte(&v);
             o = {v};
             return r;
         },
         0, times(4, Reqs{W(P0_02, 0xFFB1)}), times(4, Sleeps{40}), {0xEE}},
        {"drive version", regs({{P0_00, 0x0203}, {P0_00 + 1, 0x7777}}),
         [](Proto_Bench& b, Outs& o) {
             uint16_t v = 0;
             const int r = b.p->Read_Drive_Version(&v);
             o = {v};
             return r;
         },
         1, {R(P0_00, 2)}, {}, {0x0203}},
        t1, t2, t3, t4,
        {"scope set-up", nullptr, [](Proto_Bench& b, Outs&) { return b.p->Set_Drive_Scope(0x0A1B2C3D, -2); }, 1,
         {M(0x0008, {0x0A1B, 0x2C3D}), M(0x000A, {0x0A1B, 0x2C3D}), M(0x000C, {0xFFFF, 0xFFFE}),
          M(0x000E, {0xFFFF, 0xFFFE})},
         {3, 3, 3}, {}},
        {"scope start", nullptr, write_op(&Kvr_Vel_VelPTCL::Start_Drive_Scope, 0x0105), 1, {W(0x0310, 0x0105)}, {}, {}},
        {"scope stop", nullptr, [](Proto_Bench& b, Outs&) { return b.p->Stop_Drive_Scope(); }, 1, {W(0x0310, 0)}, {}, {}},
        {"DI state, cut to 16 bits", nullptr, write_op(&Kvr_Vel_VelPTCL::Write_DI_State, 0x12345), 1,
         {W(0x040E, 0x2345)}, {}, {}},
        {"DO state", nullptr, write_op(&Kvr_Vel_VelPTCL::Write_DO_State, -1), 1, {W(0x040C, 0xFFFF)}, {}, {}},
        {"DI source", nullptr, write_op(&Kvr_Vel_VelPTCL::Write_DI_Source, 0x0003), 1, {W(0x030C, 3)}, {}, {}},
        {"DO status", regs({{0x0412, 0x0055}}), do_status, 1, {R(0x0412, 2)}, {}, {0x0055}},
        {"DO status in the third attempt",
         [](Proto_Bench& b) {
             regs({{0x0412, 0x0055}})(b);
             b.drive.inject({sim::Fault::Wrong_Station, 6});
         },
         do_status, 1, times(7, Reqs{R(0x0412, 2)}), {100, 100}, {0x0055}},
        {"DO status gives up after 20 attempts", drive_fault(sim::Fault::Wrong_Station, 60), do_status, 0,
         times(60, Reqs{R(0x0412, 2)}), times(20, Sleeps{100}), {kUntouched}},
        {"absolute position reset", nullptr, [](Proto_Bench& b, Outs&) { return b.p->Reset_Absolute_Position(); }, 1,
         {W(P2_08, kPositionResetCode), W(0x028E, 1)}, {4, 3}, {}},
        {"position and turn", position(2), pos_read, 1, head + times(3, Reqs{R(P0_49, 2)}) + tail,
         {10, 10, 10, 10, 3, 3}, {0x0031, -2, 0x12345678}},
        {"position idle in the tenth pass", position(9), pos_read, 1, head + times(10, Reqs{R(P0_49, 2)}) + tail,
         Sleeps{10} + times(10, Sleeps{10}) + Sleeps{3, 3}, {0x0031, -2, 0x12345678}},
        {"position busy in all ten passes", position(10), pos_read, 0, head + times(10, Reqs{R(P0_49, 2)}),
         Sleeps{10} + times(10, Sleeps{10}), {kUntouched, kUntouched, kUntouched}},
        {"position and turn, raw", position(0),
         [](Proto_Bench& b, Outs& o) {
             int32_t vb = kUntouched, va = kUntouched;
             uint16_t st = kUntouched;
             const int r = b.p->Read_Position_And_Turn_Raw(&vb, &va, &st);
             o = {st, va, vb};
             return r;
         },
         1,
         {W(P0_49, 1), R(P0_49, 2), R(P0_50, 2), W(P0_02, 0xFFB2), W(P0_17, 123), R(T_ACK, 2), R(P0_09, 2),
          W(P0_02, 0xFF3A), W(P0_17, 123), R(T_ACK, 2), R(P0_09, 2)},
         {10, 10, 3, 7, 12, 7, 12}, {0x0031, 0x00010002, -16}},
        {"alarm code", regs({{P0_01, 0x0021}}),
         [](Proto_Bench& b, Outs& o) {
             uint16_t v = 0;
             const int r = b.p->Read_Alarm_Code(&v);
             o = {v};
             return r;
         },
         1, {R(P0_01, 2)}, {}, {0x0021}},
        {"alarm clear", nullptr, [](Proto_Bench& b, Outs&) { return b.p->Clear_Alarm(); }, 1, {W(P0_01, 0)}, {}, {}},
        {"monitor double word", monitor_item(0, 0xFFFF8000),
         [](Proto_Bench& b, Outs& o) {
             int32_t v = 0;
             const int r = b.p->Read_Monitor_Dword(&v);
             o = {v};
             return r;
         },
         1, {W(P0_17, 123), W(P0_00, 1), R(P0_09, 2)}, {3, 10}, {-32768}},
        {"register write, both cut to 16 bits", nullptr,
         [](Proto_Bench& b, Outs&) { return b.p->Write_Drive_Register(0x10200, 0x1FFFF); }, 1, {W(0x0200, 0xFFFF)},
         {}, {}},
        {"32-bit write to a station", nullptr,
         [](Proto_Bench& b, Outs&) { return b.p->Write_Station_Register32(5, 0x0300, 0x0A1B2C3D); }, 1,
         {at(5, M(0x0300, {0x2C3D, 0x0A1B}))}, {6}, {}, 5},
        {"32-bit write to a station that does not echo it", nullptr,
         [](Proto_Bench& b, Outs&) { return b.p->Write_Station_Register32(5, 0x0300, 0x0A1B2C3D); }, 0,
         times(5, Reqs{at(5, M(0x0300, {0x2C3D, 0x0A1B}))}), {}, {}},
    };
    run_op_cases(cases);
}

// ---------------- the tunnel primitives ----------------
TEST(EncProtoOps, Tunnel)
{
    auto tunnel = [](int busyReads, uint8_t code, std::array<uint16_t, 4> words) {
        return [=](Proto_Bench& b) {
            b.with_encoder([&](sim::Sim_Encoder& e) {
                e.tunnel_busy_reads = busyReads;
                e.tunnel_results[code] = words;
            });
        };
    };
    auto encoder_value = [](bool temperature) {
        return [temperature](Proto_Bench& b, Outs& o) {
            int32_t v = -1;
            const int r = temperature ? b.p->Read_Encoder_Temperature(&v) : b.p->Read_Encoder_Value(&v);
            o = {v};
            return r;
        };
    };
    auto idle = [](Proto_Bench& b, Outs&) { return b.p->Wait_Tunnel_Idle(); };
    auto ready = [](int budget) { return [budget](Proto_Bench& b, Outs&) { return b.p->Wait_Encoder_Ready(budget); }; };
    const Reqs status_pass = {W(T_COMMAND, 0x0070), R(T_ACK, 2)};
    const std::vector<Op_Case> cases = {
        {"encoder value", tunnel(1, 0x28, {0xAB12, 1, 2, 3}), encoder_value(false), 1,
         {W(T_COMMAND, 0x0028), R(T_ACK, 2), R(T_ACK, 2), R(T_RESULT, 2)}, {10, 2}, {0xAB}},
        {"encoder temperature", tunnel(0, 0x29, {0x3FFF, 0, 0, 0}), encoder_value(true), 1,
         {W(T_COMMAND, 0x0029), R(T_ACK, 2), R(T_RESULT, 2)}, {10}, {0x3F}},
        {"encoder setting 02", tunnel(0, 0x8E, {}),
         [](Proto_Bench& b, Outs&) { return b.p->Set_Encoder_Setting_02(); }, 1,
         {W(T_INDEX, 0x0102), W(T_COMMAND, 0x008E), R(T_ACK, 2)}, {1, 7}, {}},
        {"encoder setting 02 still busy", tunnel(1, 0x8E, {}),
         [](Proto_Bench& b, Outs&) { return b.p->Set_Encoder_Setting_02(); }, 0,
         {W(T_INDEX, 0x0102), W(T_COMMAND, 0x008E), R(T_ACK, 2)}, {1, 7}, {}},
        {"tunnel block write ignores its register argument", nullptr,
         [](Proto_Bench& b, Outs&) { return b.p->Write_Tunnel_Block(0, 0x11111, 0x2222, 0x0070); }, 1,
         {M(T_DATA, {0x1111, 0, 0x2222, 0, 0x0070, 0})}, {3}, {}},

        {"tunnel idle", nullptr, idle, 1, {R(T_ACK, 2)}, {}, {}},
        {"tunnel busy for two reads",
         [](Proto_Bench& b) {
             b.with_encoder([](sim::Sim_Encoder& e) { e.tunnel_busy_reads = 2; });
             b.p->Write_Drive_Register(T_COMMAND, 0x0029);
         },
         idle, 1, times(3, Reqs{R(T_ACK, 2)}), {2, 2}, {}},
        {"a failed read is tried again at once", wrong_after(0, 3), idle, 1, times(4, Reqs{R(T_ACK, 2)}), {}, {}},
        {"tunnel busy for 3 s, across the clock's wrap",
         [](Proto_Bench& b) {
             b.p->Write_Drive_Register(T_COMMAND, 0x00F0);   // no boot mode: the loader never answers
             b.clk.now = 0xFFFFF800;
         },
         idle, 0, times(1500, Reqs{R(T_ACK, 2)}), times(1500, Sleeps{2}), {}},

        {"encoder ready, budget 4000", tunnel(0, 0x70, {}), ready(4000), 1, status_pass, {10, 133}, {}},
        {"encoder ready, budget 0", tunnel(0, 0x70, {}), ready(0), 1, status_pass, {10, 1}, {}},
        {"encoder ready, budget -5", tunnel(0, 0x70, {}), ready(-5), 1, status_pass, {10, 1}, {}},
        {"encoder never ready", tunnel(1, 0x70, {}), ready(4000), 0, times(30, status_pass), times(30, Sleeps{10, 133}),
         {}},
        {"encoder ready although the status request failed",
         [&](Proto_Bench& b) {
             tunnel(0, 0x70, {})(b);
             wrong_after(0, 4)(b);
         },
         ready(300), 1,
         times(4, Reqs{W(T_COMMAND, 0x0070)}) + Reqs{R(T_ACK, 2)}, times(4, Sleeps{40}) + Sleeps{10, 10}, {}},
    };
    run_op_cases(cases);
}

// ---------------- boot mode and the boot loader ----------------
auto boot(uint8_t id = 0)
{
    return [id](Proto_Bench& b) { b.boot(id); };
}
template <class F> auto boot_and(F f)
{
    return [f](Proto_Bench& b) {
        b.boot();
        b.with_encoder(f);
    };
}

auto status_op(bool fast, uint8_t id = 0)
{
    return [fast, id](Proto_Bench& b, Outs& o) {
        uint16_t st = kUntouched, pg = kUntouched;
        int tries = -1;
        const int r = fast ? b.p->Read_Boot_Status_Fast(&st, &pg, id, &tries) : b.p->Read_Boot_Status(&st, &pg, id, &tries);
        o = {st, pg, tries};
        return r;
    };
}
auto word_op(bool fast, int word, int page, uint8_t id = 0)
{
    return [=](Proto_Bench& b, Outs& o) {
        int tries = -1;
        const int r = fast ? b.p->Write_Page_Word_Fast(uint16_t(word), image().data(), uint16_t(page), id, &tries)
                           : b.p->Write_Page_Word(uint16_t(word), image().data(), uint16_t(page), id, &tries);
        o = {tries, b.with_encoder([&](sim::Sim_Encoder& e) { return (long long)e.ram[size_t(word % 2048)]; })};
        return r;
    };
}
// Reads pair q of a page into a cleared read-back array: tries, the two words' slots, and
// how many other slots were written.
auto pair_op(bool fast, int q, int page)
{
    return [=](Proto_Bench& b, Outs& o) {
        std::vector<uint16_t> rb(image().size(), 0);
        int tries = -1;
        const int r = fast ? b.p->Read_Page_Words_Fast(uint16_t(q), image().data(), uint16_t(page), rb.data(), 0, &tries)
                           : b.p->Read_Page_Words(uint16_t(q), image().data(), uint16_t(page), rb.data(), 0, &tries);
        const size_t at = size_t(page * 2048 + 2 * q);
        long long others = 0;
        for (size_t i = 0; i < rb.size(); ++i)
            if (i != at && i != at + 1 && rb[i]) ++others;
        o = {tries, rb[at], rb[at + 1], others};
        return r;
    };
}
// The encoder's RAM holds page `page` of the image (or a copy with word `bad` changed).
auto ram_holds(int page, int bad = -1)
{
    return [=](Proto_Bench& b) {
        b.boot();
        b.with_encoder([&](sim::Sim_Encoder& e) {
            e.ram.assign(image().begin() + page * 2048, image().begin() + (page + 1) * 2048);
            if (bad >= 0) e.ram[size_t(bad)] ^= 0x0001;
        });
    };
}
// The check word at 0xFE84 is left as set, and the loader does not answer.
auto check_word(uint16_t word)
{
    return [word](Proto_Bench& b) {
        b.boot();
        b.with_encoder([](sim::Sim_Encoder& e) { e.linked = false; });
        b.with_model([&](sim::Drive_Model& m) { m.set_reg(m.own_station, T_CHECK, word); });
    };
}
auto key_op(int which, bool fast, int page = 0)
{
    return [=](Proto_Bench& b, Outs& o) {
        int tries = -1, r = 0;
        switch (which) {
        case 0: r = fast ? b.p->Commit_Page_Fast(0, &tries) : b.p->Commit_Page(0, &tries); break;
        case 1: r = fast ? b.p->Switch_Page_Fast(uint16_t(page), 0, &tries) : b.p->Switch_Page(uint16_t(page), 0, &tries); break;
        default: r = fast ? b.p->Load_Page_Fast(0, &tries) : b.p->Load_Page(0, &tries); break;
        }
        b.with_encoder([&](sim::Sim_Encoder& e) {
            const auto& pg = e.pages[e.current_page];
            o = {tries, e.commits, e.current_page, std::equal(pg.begin(), pg.end(), e.ram.begin())};
        });
        return r;
    };
}
enum { Commit, Switch, Load };
// RAM and page 3 hold different words; the loader's current page is 3.
auto page_three(Proto_Bench& b)
{
    b.boot();
    b.with_encoder([](sim::Sim_Encoder& e) {
        e.current_page = 3;
        e.ram.assign(2048, 0x1111);
        e.pages[3].assign(2048, 0x2222);
    });
}

const Reqs kMonitorLink = {W(P0_17, 123), W(P0_02, kItemLink), R(P0_09, 2)};
auto link(bool linked, uint32_t item)
{
    return [=](Proto_Bench& b) {
        // The monitor item the boot monitor set up before: the drive fills P0-09 when
        // the request is written.
        b.with_model([](sim::Drive_Model& m) { m.set_reg(m.own_station, P0_02, kItemLink); });
        b.with_encoder([&](sim::Sim_Encoder& e) {
            e.linked = linked;
            e.monitor_items[-167] = item;
        });
    };
}
Outs encoder_state(Proto_Bench& b)
{
    return b.with_encoder([](sim::Sim_Encoder& e) { return Outs{e.boot_mode, e.selected_id}; });
}

TEST(EncProtoOps, BootLoader)
{
    const auto idf0 = [](int id) { return Reqs{W(T_COMMAND, id << 8 | 0xF0), R(T_ACK, 2), R(T_RESULT, 4)}; };
    const Reqs commit = {W(T_DATA, K.commit), W(T_INDEX, 0xFFFF), W(T_COMMAND, 0x00F1), R(T_ACK, 2), R(T_RESULT, 4)};
    const Reqs load = {W(T_DATA, K.load), W(T_INDEX, 0xFFFF), W(T_COMMAND, 0x00F1), R(T_ACK, 2), R(T_RESULT, 4)};
    const Reqs key_busy = {W(T_DATA, K.commit), W(T_INDEX, 0xFFFF), W(T_COMMAND, 0x00F1), R(T_ACK, 2)};
    auto word = [](int page, int w, int id = 0) {
        return Reqs{W(T_DATA, image()[size_t(page * 2048 + w)]), W(T_INDEX, w), W(T_COMMAND, id << 8 | 0xF1),
                    R(T_RESULT, 4)};
    };
    const Reqs pair5 = {W(T_DATA, 0), W(T_INDEX, 5), W(T_COMMAND, 0x00F2), R(T_CHECK, 4), R(T_RESULT, 4)};
    const std::vector<Op_Case> cases = {
        {"boot mode", nullptr,
         [](Proto_Bench& b, Outs& o) {
             const int r = b.p->Enter_Boot_Mode();
             o = encoder_state(b);
             return r;
         },
         1, {W(P2_08, K.special[0]), W(P2_08, K.special[1]), W(P2_08, K.special[2]), W(P2_08, K.boot_mode)}, {3},
         {1, -1}},
        {"boot mode code not echoed", wrong_after(3, 4),
         [](Proto_Bench& b, Outs& o) {
             const int r = b.p->Enter_Boot_Mode();
             o = encoder_state(b);
             return r;
         },
         0, Reqs{W(P2_08, K.special[0]), W(P2_08, K.special[1]), W(P2_08, K.special[2])} + times(4, Reqs{W(P2_08, K.boot_mode)}),
         times(4, Sleeps{40}), {1, -1}},
        {"boot monitor", nullptr, [](Proto_Bench& b, Outs&) { return b.p->Prepare_Boot_Monitor(); }, 1, kMonitorLink,
         {3, 1}, {}},
        {"select encoder 3", nullptr,
         [](Proto_Bench& b, Outs& o) {
             const int r = b.p->Select_Encoder(3);
             o = encoder_state(b);
             return r;
         },
         1, Reqs{W(T_COMMAND, 0x03FF)} + kMonitorLink, {3, 3, 3, 3}, {0, 3}},
        {"encoder linked", link(true, 0), [](Proto_Bench& b, Outs&) { return b.p->Check_Encoder_Link(); }, 1,
         kMonitorLink, {3, 3, 3}, {}},
        {"encoder not linked, other bits set", link(false, 0xFDFF),
         [](Proto_Bench& b, Outs&) { return b.p->Check_Encoder_Link(); }, 0, kMonitorLink, {3, 3, 3}, {}},

        {"status ready", boot_and([](sim::Sim_Encoder& e) { e.current_page = 4; }), status_op(false), 1, idf0(0),
         {7, 3}, {1, 4, 0}},
        {"status 0 twice, then ready",
         [](Proto_Bench& b) {
             b.boot();
             b.with_encoder([](sim::Sim_Encoder& e) { e.status_zero_queries = 2; });
             b.p->Load_Page(0, nullptr);
         },
         status_op(false), 1, times(3, idf0(0)), {7, 3, 10, 7, 3, 10, 7, 3}, {1, 0, 2}},
        {"status never 1: 50 attempts", boot_and([](sim::Sim_Encoder& e) {
             e.never_ready = true;
             e.current_page = 6;
         }),
         status_op(false), 0, times(50, idf0(0)), times(50, Sleeps{7, 3, 10}), {0, 6, 49}},
        {"status of an encoder that does not answer", boot(), status_op(false, 3), 0,
         times(50, Reqs{W(T_COMMAND, 0x03F0), R(T_ACK, 2)}), times(50, Sleeps{7, 3}), {kUntouched, kUntouched, 49}},

        {"last word of page 9", boot(), word_op(false, 2047, 9), 1, word(9, 2047), {1, 5, 1}, {0, image()[20479]}},
        {"first word, encoder 5", boot(5), word_op(false, 0, 0, 5), 1, word(0, 0, 5), {1, 5, 1}, {0, image()[0]}},
        {"word echoed wrong once", boot_and([](sim::Sim_Encoder& e) { e.wrong_echoes = 1; }), word_op(false, 100, 2), 1,
         times(2, word(2, 100)), times(2, Sleeps{1, 5, 1}), {1, image()[2 * 2048 + 100]}},
        {"word echoed wrong every time", boot_and([](sim::Sim_Encoder& e) { e.wrong_echoes = 1000; }),
         word_op(false, 100, 2), 0, times(50, word(2, 100)), times(50, Sleeps{1, 5, 1}), {49, image()[2 * 2048 + 100]}},
        {"word of a page beyond the image", boot(), word_op(false, 0, 10), 0, {}, {}, {-1, 0}},

        {"pair 5 of page 1", ram_holds(1), pair_op(false, 5, 1), 1, pair5, {1, 5, 1, 1},
         {0, image()[2058], image()[2059], 0}},
        {"pair 5 of page 1, even word differs", ram_holds(1, 10), pair_op(false, 5, 1), 0, times(50, pair5),
         times(50, Sleeps{1, 5, 1, 1}), {49, 0, image()[2059], 0}},
        {"check word names another pair", check_word(6 << 4 | 0), pair_op(false, 5, 1), 0,
         times(50, Reqs{W(T_DATA, 0), W(T_INDEX, 5), W(T_COMMAND, 0x00F2), R(T_CHECK, 4)}), times(50, Sleeps{1, 5, 1}),
         {49, 0, 0, 0}},
        {"check word names another encoder", check_word(5 << 4 | 1), pair_op(false, 5, 1), 0,
         times(50, Reqs{W(T_DATA, 0), W(T_INDEX, 5), W(T_COMMAND, 0x00F2), R(T_CHECK, 4)}), times(50, Sleeps{1, 5, 1}),
         {49, 0, 0, 0}},

        {"commit", page_three, key_op(Commit, false), 1, commit, {1, 1, 7, 4}, {0, 1, 3, 1}},
        {"commit, loader busy", boot_and([](sim::Sim_Encoder& e) { e.selected_id = -1; }), key_op(Commit, false), 0,
         times(50, key_busy), times(50, Sleeps{1, 1, 7, 4, 2}), {49, 0, 0, 0}},
        {"switch to page 7", page_three, key_op(Switch, false, 7), 1,
         {W(T_DATA, 7), W(T_INDEX, K.page_switch), W(T_COMMAND, 0x00F1), R(T_ACK, 2), R(T_RESULT, 4)}, {1, 1, 7, 3, 3},
         {0, 0, 7, 0}},
        {"load", page_three, key_op(Load, false), 1, load, {1, 1, 7, 7, 3}, {0, 0, 3, 1}},
        {"load key unknown to the loader",
         [](Proto_Bench& b) {
             page_three(b);
             b.with_encoder([](sim::Sim_Encoder& e) { e.keys.load ^= 0x0101; });
         },
         key_op(Load, false), 0, times(50, load), times(50, Sleeps{1, 1, 7, 7, 3, 2}), {49, 0, 3, 0}},
    };
    run_op_cases(cases);
}

TEST(EncProtoOps, FastTwins)
{
    auto block = [](int data, int index, int command) { return M(T_DATA, {data, 0, index, 0, command, 0}); };
    const Reqs idf0 = {W(T_COMMAND, 0x00F0), R(T_ACK, 2), R(T_RESULT, 4)};
    const Reqs key_busy = {block(K.commit, 0xFFFF, 0x00F1), R(T_ACK, 2)};
    const std::vector<Op_Case> cases = {
        {"boot mode", nullptr,
         [](Proto_Bench& b, Outs& o) {
             const int r = b.p->Enter_Boot_Mode_Fast();
             o = encoder_state(b);
             return r;
         },
         1, {W(P2_08, K.special[0]), W(P2_08, K.special[1]), W(P2_08, K.special[2]), W(P2_08, K.boot_mode)}, {1, 8},
         {1, -1}},
        {"boot monitor", nullptr, [](Proto_Bench& b, Outs&) { return b.p->Prepare_Boot_Monitor_Fast(); }, 1,
         kMonitorLink, {1}, {}},
        {"select encoder 2", nullptr,
         [](Proto_Bench& b, Outs& o) {
             const int r = b.p->Select_Encoder_Fast(2);
             o = encoder_state(b);
             return r;
         },
         1, Reqs{W(T_COMMAND, 0x02FF)} + kMonitorLink, {1, 1, 1}, {0, 2}},
        {"encoder linked", link(true, 0), [](Proto_Bench& b, Outs&) { return b.p->Check_Encoder_Link_Fast(); }, 1,
         kMonitorLink, {1, 1}, {}},
        {"encoder not linked", link(false, 0xFDFF), [](Proto_Bench& b, Outs&) { return b.p->Check_Encoder_Link_Fast(); },
         0, kMonitorLink, {1, 1}, {}},
        {"status ready", boot_and([](sim::Sim_Encoder& e) { e.current_page = 8; }), status_op(true), 1, idf0, {10, 4},
         {1, 8, 0}},
        {"status never 1", boot_and([](sim::Sim_Encoder& e) { e.never_ready = true; }), status_op(true), 0,
         times(50, idf0), times(16, Sleeps{10, 4, 1}) + times(34, Sleeps{10, 4, 4}), {0, 0, 49}},
        {"last word of page 9", boot(), word_op(true, 2047, 9), 1,
         {block(image()[20479], 2047, 0x00F1), R(T_RESULT, 4)}, {8, 3}, {0, image()[20479]}},
        {"word echoed wrong once", boot_and([](sim::Sim_Encoder& e) { e.wrong_echoes = 1; }), word_op(true, 7, 0), 1,
         times(2, Reqs{block(image()[7], 7, 0x00F1), R(T_RESULT, 4)}), {8, 3, 8, 3}, {1, image()[7]}},
        {"pair 5 of page 1", ram_holds(1), pair_op(true, 5, 1), 1,
         {block(0, 5, 0x00F2), R(T_CHECK, 4), R(T_RESULT, 4)}, {8, 3, 3}, {0, image()[2058], image()[2059], 0}},
        {"commit", page_three, key_op(Commit, true), 1, {block(K.commit, 0xFFFF, 0x00F1), R(T_ACK, 2), R(T_RESULT, 4)},
         {8, 4}, {0, 1, 3, 1}},
        {"commit, loader busy: no pause between attempts", boot_and([](sim::Sim_Encoder& e) { e.selected_id = -1; }),
         key_op(Commit, true), 0, times(50, key_busy), times(50, Sleeps{8, 4}), {49, 0, 0, 0}},
        {"switch to page 3", boot(), key_op(Switch, true, 3), 1,
         {block(3, K.page_switch, 0x00F1), R(T_ACK, 2), R(T_RESULT, 4)}, {8, 3}, {0, 0, 3, 0}},
        {"load", page_three, key_op(Load, true), 1, {block(K.load, 0xFFFF, 0x00F1), R(T_ACK, 2), R(T_RESULT, 4)},
         {8, 7}, {0, 0, 3, 1}},
    };
    run_op_cases(cases);
}

} // namespace
