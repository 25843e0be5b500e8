// Identity profiles of the simulated drive: each family as it answers a connecting
// program (station in P3.000, identity words, firmware version in P0.000 and P5.000).
#pragma once
#include "tests/sim/Sim_Drive.h"

namespace sim {

enum class Profile { Vel, Kip, Unknown };

inline void apply_profile(Drive_Model& m, Profile p, uint8_t station)
{
    m.own_station = station;
    switch (p) {
    case Profile::Vel:
        m.id_words[0] = 3; m.id_words[1] = 7; m.id_words[2] = 1;
        break;
    case Profile::Kip:
        m.id_words[0] = 3; m.id_words[1] = 18; m.id_words[2] = 0;
        m.extra_stations.insert(200);
        break;
    case Profile::Unknown:
        m.id_words[0] = 3; m.id_words[1] = 99; m.id_words[2] = 9;
        break;
    }
    for (uint8_t st : {station, uint8_t(200)}) {
        m.set_param(st, 3, 0, station);
        m.set_param(st, 0, 0, 1234);
        m.set_param(st, 5, 0, 20001);
    }
}

} // namespace sim
