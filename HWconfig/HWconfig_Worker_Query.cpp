// Drive-module and station queries, and the content listing written to the log.
#include "HWconfig/HWconfig_Worker.h"

#include "app/ErrMsg.h"

// Cuts the model code out of a longer name: "AB-DMK44A-X" gives "DMK44A". Without a "DM" the first
// six characters are taken. The start is either 0 or a found position, so substr cannot throw; a
// shorter name just gives a shorter text, which has no entry in the EC table.
std::string HWconfig_Worker::DM_Code_Of_Model_Name(const std::string& name)
{
    const size_t p = name.find("DM");
    return name.substr(p == std::string::npos ? 0 : p, 6);
}

double HWconfig_Worker::Get_Sum_Of_EC_of_All_DM()
{
    try {
        double sum = 0.0;
        // Drive modules whose code is not in the EC table add 0 and raise no error.
        for (const auto& m : moduleList)
            if (m->moduleID == 3) sum += Get_DM_Model_EC(DM_Code_Of_Model_Name(m->modelName));
        return sum;
    } catch (...) {
        Fail("UNKE");
        return 0.0;
    }
}

// The break leaves only the unit loop, so if two modules hold the same station ID, the later one
// in the list gives the name. No match gives an empty text.
std::string HWconfig_Worker::Get_DM_Model_Name_By_AXID(int axisID)
{
    try {
        std::string name;
        for (const auto& m : moduleList)
            for (const auto& u : m->unitList)
                if (u->stationID == axisID) {
                    name = m->modelName;
                    break;
                }
        return name;
    } catch (...) {
        Fail("UNKE");
        return {};
    }
}

// An axis without a module passes an empty name down the chain, which ends as 0.0, the same answer
// as for an unknown model code.
double HWconfig_Worker::Get_DM_Model_EC_By_AXID(int axisID)
{
    try {
        return Get_DM_Model_EC(DM_Code_Of_Model_Name(Get_DM_Model_Name_By_AXID(axisID)));
    } catch (...) {
        Fail("UNKE");
        return 0.0;
    }
}

// Types 1 and 2 write to the module whose own layoutID matches, types 3 to 5 to a unit with that
// layoutID. A miss is only logged and the result is still true; false comes from an exception
// alone.
bool HWconfig_Worker::Set_Module_Info_By_LID(int layoutID, int typeID, const std::string& strInfo)
{
    try {
        // Stays 0 when no layoutID matches; -10 and -20 mark a type that does not fit the module
        // or unit found. All three are below 1 and reach the log entry.
        int status = 0;
        for (const auto& m : moduleList) {
            if (m->layoutID == layoutID) {
                if (typeID == 1) {
                    m->modelBarcode = strInfo;
                    status = 1;
                } else if (typeID == 2) {
                    m->modelName = strInfo;
                    status = 1;
                } else {
                    status = -10;
                }
                continue;
            }
            for (const auto& u : m->unitList) {
                if (u->layoutID != layoutID) continue;
                switch (typeID) {
                case 3: u->MotorBarcode = strInfo; status = 1; break;
                case 4: u->MotorName = strInfo; status = 1; break;
                case 5: u->EncoderBarcode = strInfo; status = 1; break;
                default: status = -20; break;
                }
                break;
            }
        }
        if (status < 1)
            ::ErrMsg::Log_Err(404,
                              "Can't find the matched info type:" + std::to_string(typeID) + ", LID=" +
                                  std::to_string(layoutID) + ", strInfo=" + strInfo, ErrMsg::Name_At::Second);
        return true;
    } catch (...) {
        return Fail("UNKE");
    }
}

// File numbers count from 1, so n equal to the table size is still valid.
bool HWconfig_Worker::Has_HWC_File(int n) const
{
    return n >= 1 && static_cast<size_t>(n) <= HWC_File_Table.size();
}

void HWconfig_Worker::Debug_Print_HWC_Content(const std::string& title) const
{
    using At = ::ErrMsg::Name_At;
    ::ErrMsg::Log_Err(300, "======Hardware Configuraiton Modules ======  " + title, At::Second);
    ::ErrMsg::Log_Err(300, "Module Size=" + std::to_string(moduleList.size()), At::Second);
    // Called for the log entries it writes; the returned text is dropped.
    for (size_t i = 0; i < moduleList.size(); ++i)
        moduleList[i]->Get_Info_String("   MODULE[" + std::to_string(i) + "]:");
    ::ErrMsg::Log_Err(300, "======HWC_File_Table Info ======", At::Second);
    ::ErrMsg::Log_Err(300, "HWC_File_Table Size=" + std::to_string(HWC_File_Table.size()), At::Second);
}
