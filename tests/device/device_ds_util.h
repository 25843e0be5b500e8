// A device on the in-process link with a parameter data set of its own, for the tests of
// the device operations that read the data set.
#pragma once
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_cmd_fake.h"

#include <memory>
#include <vector>

namespace device_test {

class DS_Device : public DEVICE_MODULE {
public:
    explicit DS_Device(int series = 7)
    {
        temp_root();
        link = new Fake_Link(1, 1);
        pCOMM = link;
        Set_Station(1);
        DevInf.nDev0 = 3;
        DevInf.nDev1 = int16_t(series);
        cmd_Servo_Off = -1;
    }
    ~DS_Device() override { Set_ParaM_Worker(nullptr); }

    void Make_Kip(int series = 18)
    {
        DevInf.nDev1 = int16_t(series);
        link->model.extra_stations = {2, 3, 100, 200};
    }
    void Go_Offline() { link->CloseCom(); }
    void Drop_Link()
    {
        FreeComm();
        link = nullptr;
    }
    // Gives the device the data set (made on first use).
    CParaM_Worker& DS()
    {
        if (!ds) {
            ds = std::make_unique<CParaM_Worker>();
            Set_ParaM_Worker(ds.get());
        }
        return *ds;
    }
    // Appends a unit for the station with normal groups of the given capacities (and
    // negative groups of the given capacities); its items are default items (format 3,
    // signed, the whole 32-bit value kept) holding 0.
    CParaM_MUnit* Add_Unit(int station, const std::vector<int>& normal, const std::vector<int>& negative = {})
    {
        auto* u = new CParaM_MUnit(&DS());
        u->nStationID = station;
        u->Setup_Group_Size(int32_t(normal.size()), int32_t(negative.size()));
        for (size_t g = 0; g < normal.size(); ++g) u->Setup_Group_Capacity(int32_t(g), normal[g]);
        for (size_t g = 0; g < negative.size(); ++g) u->Setup_Group_Capacity(-int32_t(g) - 1, negative[g]);
        DS().ModuleList.push_back(u);
        return u;
    }

    Fake_Link* link;
    std::unique_ptr<CParaM_Worker> ds;
};

// Sets a value in a unit (the item must exist).
inline void set_ds(CParaM_MUnit* u, int group, int index, int32_t value)
{
    CParaM_Item* it = u->Get_Para_By_GPID(group, index);
    ASSERT_NE(it, nullptr) << group << "." << index;
    it->Set_Value(value);
}

} // namespace device_test
