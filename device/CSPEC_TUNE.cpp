#include "device/CSPEC_TUNE.h"

#include "device/Device_base.h"
#include "platform/Error.h"

namespace {

struct Notch_Entry {
    int idx;
    const char* name;
};

// Every notch parameter is in group 2; the width parameters do not run in one block
// (P2.100 lies between notch 4's depth and notch 5's frequency).
const Notch_Entry NOTCH_HZ_DB[] = {
    {23, "Notch_HZ_1"}, {24, "Notch_DB_1"}, {43, "Notch_HZ_2"},  {44, "Notch_DB_2"},  {45, "Notch_HZ_3"},
    {46, "Notch_DB_3"}, {98, "Notch_HZ_4"}, {99, "Notch_DB_4"}, {101, "Notch_HZ_5"}, {102, "Notch_DB_5"},
};
const Notch_Entry NOTCH_Q[] = {
    {95, "Notch_Q_1"}, {96, "Notch_Q_2"}, {97, "Notch_Q_3"}, {100, "Notch_Q_4"}, {103, "Notch_Q_5"},
};

bool get_at(const std::vector<ST_PARA_ID>& list, int pos, int& group, int& index)
{
    if (pos < 0 || pos >= static_cast<int>(list.size())) return false;
    group = list[static_cast<size_t>(pos)].nGroup;
    index = list[static_cast<size_t>(pos)].nIdx;
    return true;
}

} // namespace

CSPEC_TUNE::CSPEC_TUNE()
{
    Tune_Setup_Base();
}

bool CSPEC_TUNE::Setup_Full(int tune_id, int gain_id, bool p289_hidden, int sysdist_id, int notch_size,
                            int hz_db_count, int q_count)
{
    nTune_Spec_ID = tune_id;
    nGain_Spec_ID = gain_id;
    P2_89_Hidden = p289_hidden;
    nSysDist_Spec_ID = sysdist_id;
    Notch_Size = notch_size;
    P2_47_U_Support = false;
    Notch_HZ_DB_List.clear();
    for (int i = 0; i < hz_db_count; ++i) Notch_HZ_DB_List.push_back({i, 2, NOTCH_HZ_DB[i].idx, NOTCH_HZ_DB[i].name});
    Notch_Q_List.clear();
    for (int i = 0; i < q_count; ++i) Notch_Q_List.push_back({i, 2, NOTCH_Q[i].idx, NOTCH_Q[i].name});
    return true;
}

bool CSPEC_TUNE::Tune_Setup_Base() { return Setup_Full(100030, 110130, false, 300, 0x555, 10, 5); }
bool CSPEC_TUNE::Tune_Setup_Dov() { return Setup_Full(100031, 100030, true, 301, 0x555, 10, 5); }
bool CSPEC_TUNE::Tune_Setup_Cav_L() { return Setup_Full(100033, 110120, true, 303, 0x003, 6, 0); }

bool CSPEC_TUNE::Tune_Setup_Kip()
{
    bool r = Tune_Setup_Base();
    P2_47_U_Support = true;
    return r;
}

bool CSPEC_TUNE::Tune_Setup_Dov_L()
{
    bool r = Tune_Setup_Dov();
    nTune_Spec_ID = 100032;
    nSysDist_Spec_ID = 302;
    return r;
}

bool CSPEC_TUNE::Tune_Setup_by_DevInf(const DEV_INF& inf)
{
    try {
        const int32_t dev12 = inf.Get_Dev12_Code();
        const int32_t dev01 = inf.Get_Dev01_Code();
        if (dev12 == 0x100003) return Tune_Setup_Dov_L();
        if (dev12 == 0x180003) return Tune_Setup_Cav_L();
        if (dev01 == 0x30010 || dev01 == 0x30018) return Tune_Setup_Dov();
        if (inf.Is_Kip_Family()) return Tune_Setup_Kip();
        return Tune_Setup_Base();
    } catch (const platform::app_error&) {
        return false;
    }
}

bool CSPEC_TUNE::Get_Notch_HZ_Para(int n, int& group, int& index) const
{
    if (n < 0 || n > (1 << 29)) return false;
    return get_at(Notch_HZ_DB_List, 2 * n, group, index);
}

bool CSPEC_TUNE::Get_Notch_DB_Para(int n, int& group, int& index) const
{
    if (n < 0 || n > (1 << 29)) return false;
    return get_at(Notch_HZ_DB_List, 2 * n + 1, group, index);
}

bool CSPEC_TUNE::Get_Notch_Q_Para(int n, int& group, int& index) const
{
    return get_at(Notch_Q_List, n, group, index);
}
