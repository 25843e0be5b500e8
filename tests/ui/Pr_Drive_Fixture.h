// The simulated Vel as the PR editor's window tests set it up: the path words (groups 6
// and 7) and the tables (group 5) are 32-bit parameters of the full range, and the tests
// read and set the drive's words directly.
#pragma once
#include "Editor_Drive_Fixture.h"
#include "Pr_User_Steps.h"
#include "Motion/PR_Path.h"
#include "tests/sim/Sim_PR.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace pr_editor_test {

class Pr_Drive_Fixture : public editor_test::Editor_Drive_Fixture {
protected:
    // Installs the Vel's parameter table with 100 words in each of groups 5 to 7, each
    // value its parameter's number (a path's words tell where they came from); `shape`
    // may change the other groups' sizes first (a firmware whose groups end elsewhere).
    void Install_Pr_Table(const std::function<void(int group, int& size)>& shape = {})
    {
        std::lock_guard lk(drive.lock());
        sim::Param_Table table = sim::numbered_values(sim::profile_param_table(sim::Profile::Vel));
        table.special[{3, 1}].value = 3;
        table.special[{3, 2}].value = 6;
        // No number in the alarm code: a drive in alarm refuses its servo-on.
        table.special[{0, 1}].value = 0;
        for (auto& g : table.groups) {
            if (shape) shape(g.first, g.second);
            if (g.first == 5 || g.first == 6 || g.first == 7) g.second = 100;
        }
        sim::install_param_table(drive.model(), cmds, 3, table);
        for (int g = 5; g <= 7; ++g)
            for (int i = 0; i < 100; ++i) {
                auto& rec = cmds.cfg[uint16_t(g * 256 + i)];
                rec[0] = 0x7FFF, rec[1] = 0xFFFF, rec[2] = 0x8000, rec[3] = 0x0000;
                rec[6] = uint16_t(rec[6] | 0x2000);
            }
    }
    void put(int g, int i, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 3, 0, g, i, v);
    }
    int32_t at_drive(int g, int i)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 3, 0, g, i);
    }
    void put_path(int path, uint32_t def, int32_t data)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        put(g, i, int32_t(def));
        put(g, i + 1, data);
    }
};

} // namespace pr_editor_test
