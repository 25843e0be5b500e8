// The power switch a person has over the encoder behind the standalone drive: each SIGPWR
// (`kill -PWR <pid>`) cuts the encoder's power, or restores it when it was cut, and the
// program says which on its standard output ("encoder power off", "encoder power on").
// So the recovery an updater asks for after a stopped update ("Please connect or
// reconnect the encoder") can be tried: the update waits while the power is off and goes
// on once it is back.
//
// The signal may land on any thread: its handler only counts it on a descriptor, and a
// thread of the switch's own carries it out under the drive's lock. One switch at a time.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder.h"

#include <csignal>
#include <thread>

namespace sim {

class Encoder_Power_Signal {
public:
    static constexpr int kSignal = SIGPWR;
    // The line of the program's usage that names the signal.
    static constexpr const char* kUsage =
        "  with --encoder, SIGPWR (kill -PWR <pid>) cuts the encoder's power and the next one restores it\n";

    // Takes the signal from now on, also when the program was started with it blocked.
    Encoder_Power_Signal(Sim_Drive& drive, Sim_Encoder& encoder);
    // The signal's earlier handling comes back; a signal being carried out ends first.
    ~Encoder_Power_Signal();
    Encoder_Power_Signal(const Encoder_Power_Signal&) = delete;
    Encoder_Power_Signal& operator=(const Encoder_Power_Signal&) = delete;

private:
    void run();

    Sim_Drive& drive_;
    Sim_Encoder& encoder_;
    int signals_fd_ = -1;   // counts the signals (eventfd)
    int stop_fd_ = -1;
    struct sigaction before_ {};
    std::thread thread_;
};

} // namespace sim
