// vadoz_drive_sim: serves a simulated drive on a pseudo-terminal and prints the path to
// open. Usage: vadoz_drive_sim [--mode rtu|ascii|hct] [--station N]
#include "tests/sim/Sim_Drive.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
} // namespace

int main(int argc, char** argv)
{
    sim::Mode mode = sim::Mode::RTU;
    int station = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc) {
            const char* m = argv[++i];
            mode = !std::strcmp(m, "ascii") ? sim::Mode::ASCII : !std::strcmp(m, "hct") ? sim::Mode::HCT : sim::Mode::RTU;
        } else if (!std::strcmp(argv[i], "--station") && i + 1 < argc) {
            station = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--mode rtu|ascii|hct] [--station N]\n", argv[0]);
            return 2;
        }
    }
    if (station < 1 || station > 247) {
        std::fprintf(stderr, "station must be 1..247\n");
        return 2;
    }
    sim::Sim_Drive drive(mode, uint8_t(station));
    if (!drive.start()) {
        std::perror("openpty");
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::printf("%s\n", drive.path().c_str());
    std::fflush(stdout);
    while (!g_stop) pause();
    drive.stop();
    return 0;
}
