// One module of a modular drive and the units it owns. A module is set up from its module
// code (QIP code) through the module catalogue, or filled field by field.
#pragma once
#include "HWconfig/Unit_Info.h"

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

class Module_Base {
public:
    std::string QIPCode;
    std::string modelName;
    std::string modelBarcode;
    std::string descrption;
    std::string extraDescrption;
    int32_t moduleID = -1;   // kind: 1 CM, 2 PM, 3 DM, 4 IOM, 5 BM, 6 VM; 0 unknown type; -1 not set up
    int32_t unitCount = 0;
    int32_t layoutID = 0;
    int32_t slotPositionCode = 0;
    int32_t slotCount = 0;
    int32_t digitalOutputCount = 0;
    int32_t digitalInputCount = 0;
    std::string ErrMsg;
    std::vector<std::unique_ptr<Unit_Info>> unitList;

    Module_Base() = default;
    // Sets the module up from the catalogue entry of the code; throws platform::app_error
    // "Module_Base.InitialModule() failed! :" + code when the set-up fails.
    Module_Base(const std::string& qipCode, int32_t slotPositionCode);
    ~Module_Base();
    Module_Base(const Module_Base&) = delete;
    // A deep copy: fields, error text and a new copy of every unit.
    Module_Base& operator=(const Module_Base& other);

    bool InitialModule(const std::string& qipCode);
    bool ChangeModule(const std::string& qipCode);
    bool InitialUnitList(uint32_t count);
    bool ClearUnitList();
    void SetSlotPositionCode(int32_t code);

    // Null (and the error text set) for an index the list does not hold.
    Unit_Info* GetUnit(int index);
    bool SetUnitInfo(int index, int32_t stationID, const std::string& userAlias, int32_t tableID);
    bool SetUnitInfo(int index, int32_t stationID, const std::string& userAlias, int32_t tableID,
                     int32_t positionCode);
    bool SetUnitStationID(int index, int32_t stationID);
    bool SetUnitTableID(int index, int32_t tableID);
    bool GetUnitInfo(int index, int32_t& stationID, std::string& userAlias, int32_t& tableID,
                     int32_t& positionCode);
    bool GetUnitStationID(int index, int32_t& stationID);
    bool GetUnitStationID_By_LID(int32_t layoutID, int32_t& stationID) const;
    int32_t Get_RealDM_Unit_Count();

    std::string Get_Type_Short_Name() const;
    std::string Get_Type_Name() const;

    bool Is_Same_Fully(const Module_Base& other);
    std::string Get_Info_String(const std::string& prefix) const;

private:
    // The unit at index, or a platform::app_error "index out of range(n).".
    Unit_Info& Unit_At(int index);
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
};

// The long name of a module kind: "Control Module" ... "Backplane", else "unknow type".
std::string Module_Type_Name(int32_t moduleID);
// The kind a catalogue type text stands for (0 for any text not known).
int32_t Module_Type_From_Text(const std::string& typeText);
// The EC (joules) of a drive-module model code such as "DMK44A"; 0 for any other text.
double Get_DM_Model_EC(const std::string& modelCode);
// The module's description followed directly by its generated extra description.
std::string Get_Module_HWDescr(const Module_Base& module);
