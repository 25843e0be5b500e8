// One device's whole parameter data set: a module unit for every axis or station, and a
// record of where the content came from. The data set owns its units; each unit's owner
// is the data set that holds it. Lookups walk ModuleList from its first entry and return
// the first match. The fields are public: the file readers and writers, the parameter
// operations and the editor work on them directly. One data set is used by one thread at
// a time.
#pragma once
#include "device/Device_base.h"
#include "param/CModelInfo_V2.h"
#include "param/CParaM_MUnit.h"

#include <cstdint>
#include <string>
#include <vector>

class CParaM_Worker {
public:
    CParaM_Worker() = default;
    ~CParaM_Worker();
    CParaM_Worker(const CParaM_Worker&) = delete;
    CParaM_Worker& operator=(const CParaM_Worker&) = delete;

    // ---- load source: 0 none, 1 drive, 2 file, 3 configuration only, 4 converted ----
    bool Set_Para_Load_Src(int32_t source);
    bool Is_Para_Loaded() const { return nParaLoadSrc > 0; }
    bool Is_Loaded_From_Drive() const { return nParaLoadSrc == 1; }

    // ---- units ----
    bool Free_MUnit_List();
    bool Create_Para_MUnit_For_Singleton();
    int32_t Get_MUnit_Count() const { return int32_t(ModuleList.size()); }
    CParaM_MUnit* Get_MUnit_By_Index(int32_t index) const;
    CParaM_MUnit* Get_MUnit_By_StationID(int32_t station) const;

    // The item of the station's unit; null (after a report) for a station without unit.
    CParaM_Item* Get_Para_By_GPID(int32_t station, int32_t gid, int32_t pid);
    // The description text of a parameter (CParaM_Worker_Desc.cpp): reserved items, PR
    // path words and the language file's texts; a single blank for the control and power
    // modules.
    std::string Get_Para_Desc_Text(int32_t station, int32_t gid, int32_t pid);

    int32_t nParaLoadSrc = 0;
    DEV_INF DevInf;
    std::vector<CParaM_MUnit*> ModuleList;   // owned
    CModelInfo_V2 ModelInfo;                  // which drive and motor the values came from
    std::string strLastErr;

private:
    void Fail(const char* method, const std::string& text, int line);
};
