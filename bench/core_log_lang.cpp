// Log entries per second (one and eight writing threads) and language-text look-ups per
// second, the two services every unit of the program calls.
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path bench_dir()
{
    static fs::path d = [] {
        fs::path p = fs::temp_directory_path() / ("vadoz_bench_" + std::to_string(::getpid()));
        fs::create_directories(p / "Language");
        std::ofstream(p / "Language/Message.ini") << "[Main_F]\n14.0=English\n14.1=Chinese\n15.0=zero\n15.1=\n";
        platform::AppPaths::set_program_dir(p);
        platform::AppPaths::set_user_dir(p);
        ErrMsg::Set_Log_Dir(p / "Log");
        return p;
    }();
    return d;
}

void BM_Log_Trace(benchmark::State& state)
{
    bench_dir();
    if (state.thread_index() == 0) ErrMsg::StartLog("bench");
    for (auto _ : state) ErrMsg::Log_Trace("TMain_F::MsgHdlr_InfoCome() Message.WParam=4, LParam=12");
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        ErrMsg::EndLog("bench");
        fs::remove_all(bench_dir() / "Log");
    }
}
BENCHMARK(BM_Log_Trace)->Threads(1)->Threads(8)->UseRealTime();

void BM_Get_Msg(benchmark::State& state)
{
    bench_dir();
    if (state.thread_index() == 0) {
        IniCfg::Init_INI_File();
        IniCfg::LangSW = 1;
        IniCfg::Load_Language();
    }
    int id = 14;
    for (auto _ : state) {
        benchmark::DoNotOptimize(IniCfg::Get_Msg("Main_F", id, "default"));
        id = id == 14 ? 15 : 14;
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) IniCfg::Free_INI_File();
}
BENCHMARK(BM_Get_Msg)->Threads(1)->Threads(8)->UseRealTime();

} // namespace
