#include "param/C_PARA_STORAGE.h"

#include "device/DEVICE_CMD.h"
#include "platform/Error.h"

#include <algorithm>

namespace {

void check_size(int size, const char* too_big)
{
    if (size > ST_PARA_BED::kMaxSize) throw platform::app_error(too_big);
    // No run is empty: a size below 1 would make a transfer of nothing or of a negative
    // count.
    if (size < 1) throw platform::app_error("Min size in a bed must be >=1");
}

} // namespace

ST_PARA_BED::ST_PARA_BED(int group, int index, int size) : nGID(group), nPID(index), nSize(size)
{
    check_size(size, "Max size is 10");
}

ST_PARA_BED ST_PARA_BED::Copy_From(const ST_PARA_BED& src)
{
    Clear();
    nGID = src.nGID;
    nPID = src.nPID;
    nSize = src.nSize;
    std::copy(src.nValue, src.nValue + std::clamp(src.nSize, 0, kMaxSize), nValue);
    return *this;
}

std::string ST_PARA_BED::Get_Text() const
{
    return "Par(" + std::to_string(nGID) + ", " + std::to_string(nPID) + ")[" + std::to_string(nSize) + "]";
}

bool C_PARA_STORAGE::Add_Para_Bed(int group, int index, int size)
{
    // The refusal's text is made only for a refusal: every worker made adds its beds.
    if (size > ST_PARA_BED::kMaxSize)
        throw platform::app_error("Max size in a bed must be <=" + std::to_string(ST_PARA_BED::kMaxSize));
    vBeds.push_back(ST_PARA_BED(group, index, size));   // the bed refuses a size below 1
    return true;
}

bool C_PARA_STORAGE::Setup_Beds(const C_PARA_STORAGE& src)
{
    try {
        if (&src == this) return true;
        vBeds.clear();
        bFlag = src.bFlag;
        nAxisStation = src.nAxisStation;
        for (const ST_PARA_BED& b : src.vBeds) vBeds.push_back(b);
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

bool C_PARA_STORAGE::Read_Para_Bed_Values(DEVICE_CMD* device)
{
    try {
        for (ST_PARA_BED& b : vBeds) {
            // Read into a copy: a run read in several requests must not leave the bed
            // half old, half new after a failure.
            int32_t fresh[ST_PARA_BED::kMaxSize];
            std::copy(b.nValue, b.nValue + ST_PARA_BED::kMaxSize, fresh);
            if (!device || !device->CMD_read_para_N(nAxisStation, b.nGID, b.nPID, b.nSize, fresh))
                throw platform::app_error("Read Para_Bed values failed!" + b.Get_Text());
            std::copy(fresh, fresh + ST_PARA_BED::kMaxSize, b.nValue);
        }
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

bool C_PARA_STORAGE::Write_Para_Bed_Values(DEVICE_CMD* device)
{
    try {
        for (const ST_PARA_BED& b : vBeds)
            if (!device || !device->CMD_write_para_N(nAxisStation, b.nGID, b.nPID, b.nSize, b.nValue))
                throw platform::app_error("Write Para_Bed values failed!" + b.Get_Text());
        return true;
    } catch (const platform::app_error& e) {
        strLastErr = e.what();
        return false;
    }
}

int32_t* C_PARA_STORAGE::Find_Value(int group, int index)
{
    for (ST_PARA_BED& b : vBeds)
        if (b.nGID == group && b.nPID <= index && index < b.nPID + b.nSize) return &b.nValue[index - b.nPID];
    return nullptr;
}

bool C_PARA_STORAGE::Get_Value(int group, int index, int32_t& value)
{
    if (const int32_t* p = Find_Value(group, index)) {
        value = *p;
        return true;
    }
    strLastErr = "Not fount the GPID!";
    value = 0;
    return false;
}

int C_PARA_STORAGE::Get_Para_Count() const
{
    int n = 0;
    for (const ST_PARA_BED& b : vBeds) n += b.nSize;
    return n;
}
