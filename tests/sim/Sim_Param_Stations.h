// The single-axis parameter table served at several stations of one drive, as a modular
// drive of the Kip family answers: its drive-module axes (one Modbus station each), the
// power module 100 and the control module 200 each hold the table's values at axis 0.
// The configuration records and capacities the command hook answers are the table's, the
// same at every station.
//
// Also the data set side: a unit filled with the table's groups, format-2 records and
// values, as a read of that station would have left it, for tests that write it back.
#pragma once
#include "tests/sim/Sim_Param_Table.h"

#include <cstdint>
#include <vector>

class CParaM_MUnit;
class CParaM_Worker;

namespace sim {

// Makes the drive answer each listed station (besides its own) and puts the table's
// values there.
void install_param_table_at(Drive_Model& m, Sim_Commands& c, const std::vector<uint8_t>& stations,
                            const Param_Table& t);

// Appends to the data set a unit of the station and module (3 drive module, 2 power
// module, 1 control module) with the table's groups, records and values; the values are
// not modified.
CParaM_MUnit* add_table_unit(CParaM_Worker& ds, int32_t station, int32_t module_id, const Param_Table& t);

} // namespace sim
