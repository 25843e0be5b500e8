// The hardware configuration of one modular drive: its modules (owned), the raw HWC file
// table as read from the drive, and the error text of the last failed operation. The
// operations report failures through the error text and their result; they do not throw
// the program's error exception to their callers.
#pragma once
#include "HWconfig/HWC_End_Notice.h"
#include "HWconfig/Module_Base.h"
#include "HWconfig/ST_HWC_FILE_TABLE.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class HWconfig_Worker {
public:
    std::vector<std::unique_ptr<Module_Base>> moduleList;
    std::string ErrMsg;
    std::vector<ST_HWC_FILE_TABLE> HWC_File_Table;

    HWconfig_Worker() = default;
    ~HWconfig_Worker();
    HWconfig_Worker(const HWconfig_Worker&) = delete;
    HWconfig_Worker& operator=(const HWconfig_Worker&) = delete;

    // ---- the configuration ----
    bool Clear();
    HWconfig_Worker& Assign(const HWconfig_Worker& other);
    bool Is_Same_Fully(const HWconfig_Worker& other);
    bool ClearModuleList();
    Module_Base* GetModule(uint32_t n);
    uint32_t Get_Module_Count_By_ModuleID(int moduleID) const;
    int Get_DM_Unit_Total_Count();
    bool GetUnitStation_By_LID(int layoutID, int& station);
    int Get_CM_DI_Count() const;
    int Get_CM_DO_Count() const;
    bool AddModule(const Module_Base& source);

    // ---- editing ----
    bool AddNewModuleAuto(const std::string& qipCode, int& index);
    bool CheckModuleIsFull(int moduleID, bool& isFull);
    bool DeleteModule(uint32_t n);
    bool ChangeModuleQIP(int n, const std::string& qipCode);
    bool CheckStationIDExist(int station, bool& exists);
    bool Sort_By_Station();
    // The most modules of a kind a configuration holds (16 for kinds outside the table).
    static int Max_Module_Count(int moduleID);

    // ---- drive-module and station queries ----
    double Get_Sum_Of_EC_of_All_DM();
    std::string Get_DM_Model_Name_By_AXID(int axisID);
    double Get_DM_Model_EC_By_AXID(int axisID);
    bool Set_Module_Info_By_LID(int layoutID, int typeID, const std::string& strInfo);
    bool Has_HWC_File(int n) const;
    // The six characters of a model name that begin where "DM" first occurs in it.
    static std::string DM_Code_Of_Model_Name(const std::string& modelName);

    // ---- listing ----
    void Debug_Print_HWC_Content(const std::string& title) const;

    // ---- the file table ----
    bool Convert_HWC_Table_To_DS();
    int32_t Calc_HWC_File_Table_Size();
    bool Save_HWC_File_Table_as_file(const std::filesystem::path& fileName);

    // Tells its watchers when this configuration ends (its modules are gone by then).
    HWC_End_Notice End_Notice;

private:
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The smallest free station number, 1 to 254, else 255.
    int32_t Free_Station();
};
