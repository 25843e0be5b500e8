// Compiling and disassembling a full PR program image (1,151 words in a capacity of 1,152),
// measured against what moving the image costs anyway: one ten-word block request to the
// simulated drive on a pseudo-terminal (Modbus RTU at 115200 baud), of which an image takes
// about 115. The counter "ratio_to_request" is the time of one compile and disassemble
// divided by the time of one such request.
#include "bench/bench_folders.h"
#include "Communication/BASE_COMM.h"
#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPort = 952;


// 143 statements of eight words and one of six, after word 0: exactly 1,151 words.
void build_full_program(KvrStatements& s)
{
    const char* ops[] = {"+", "-", "*", "/", "%", "&", "|"};
    for (int i = 0; i < 143; ++i) {
        s.AddNewStatement();
        KvrStatement& st = *s.statementsList->back();
        if (i % 2)
            st.AddOperation("User[*]@" + std::to_string(i % 64), "Constant@" + std::to_string(i * 7919),
                            "Arr[*]@" + std::to_string(i), ops[i % 7], false);   // 2 + 3 + 2
        else
            st.IfStatement("Arr[*]@" + std::to_string(i), "Constant@" + std::to_string(-i), "if@FF05",
                           ">=");   // 2 + 3 + 2
    }
    s.AddNewStatement();
    s.statementsList->back()->AddOperation("Px.xxx@P5.3", "Px.xxx@P5.39", false);   // 3 + 2
}

// The time of one ten-register read (five 32-bit parameters), the least of a few tries.
double request_seconds()
{
    Bench_Folders("prencode");
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    drive.model().hook = &cmds;
    if (!drive.start()) return 0;
    platform::register_port_path(kPort, drive.path());
    double best = 0;
    {
        DEVICE_CMD dev;
        if (dev.CreateComm(1)) {
            dev.Set_Station(1);
            dev.DevInf.nDev1 = 7;
            if (dev.Get_Comm()->InitCom(kPort, 5, 6)) {
                int32_t values[5] = {};
                for (int i = 0; i < 20; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    if (!dev.CMD_read_para_N(0, 6, 0, 5, values)) {
                        best = 0;
                        break;
                    }
                    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    best = i == 0 ? s : std::min(best, s);
                }
            }
            dev.FreeComm();
        }
    }
    drive.stop();
    platform::unregister_port_path(kPort);
    return best;
}

void BM_Compile_Disassemble_Full_Image(benchmark::State& st)
{
    KvrStatements s(60160, 1152, 64);
    build_full_program(s);
    if (!s.CompileStatement() || (*s.StatementBinary)[0] != 1151) {
        st.SkipWithError("the program does not compile to 1,151 words");
        return;
    }
    const double request = request_seconds();
    if (request <= 0) {
        st.SkipWithError("no simulated drive");
        return;
    }
    double total = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = s.Disassemble() && s.CompileStatement();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            st.SkipWithError("the image does not compile again");
            return;
        }
    }
    st.counters["words"] = double((*s.StatementBinary)[0]);
    st.counters["request_us"] = request * 1e6;
    st.counters["ratio_to_request"] = (total / double(st.iterations())) / request;
}
BENCHMARK(BM_Compile_Disassemble_Full_Image)->Unit(benchmark::kMicrosecond);

void BM_Compile_Full_Image(benchmark::State& st)
{
    KvrStatements s(60160, 1152, 64);
    build_full_program(s);
    for (auto _ : st) benchmark::DoNotOptimize(s.CompileStatement());
    st.counters["words"] = double((*s.StatementBinary)[0]);
}
BENCHMARK(BM_Compile_Full_Image)->Unit(benchmark::kMicrosecond);

} // namespace
