// The digital-I/O sets of every axis of one device, loaded from the drive, and the check
// run before a new DI or DO setting is written: would it give the item a function that
// another item of its axis has, or put it on a physical input or output that another
// item of any axis uses? The answer is a flag and the lines to show. Used by one thread
// (the digital-I/O window's); no lock.
#pragma once
#include "device/C_DIO_DS.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DEVICE_MODULE;

class C_DIO_DS_CAN {
public:
    C_DIO_DS_CAN() = default;
    ~C_DIO_DS_CAN();
    C_DIO_DS_CAN(const C_DIO_DS_CAN&) = delete;
    C_DIO_DS_CAN& operator=(const C_DIO_DS_CAN&) = delete;

    void Free_DIO();
    // One set per axis (axis numbers 1..n on the Kip family, 0 otherwise), each read from
    // the drive; the sets made before a failure stay until the next Free_DIO.
    bool Reload_DIO(DEVICE_MODULE* device);
    // Reloads first while unloaded. Lines of the within-axis check come first, then those
    // of the check across all axes under their own header.
    bool Check_All_DI_Value_Duplicate(DEVICE_MODULE* device, int32_t axis, int32_t index, int32_t value,
                                      bool& duplicated, std::vector<std::string>& lines);
    bool Check_All_DO_Value_Duplicate(DEVICE_MODULE* device, int32_t axis, int32_t index, int32_t value,
                                      bool& duplicated, std::vector<std::string>& lines);

    bool Need_Reload() const { return bNeedReload; }
    int Get_Count() const { return int(lstDIO.size()); }
    // The set at a position of the list, or null (the list itself is the object's).
    C_DIO_DS* Get_DIO(int position);

private:
    bool Check_All(bool di, const char* method, DEVICE_MODULE* device, int32_t axis, int32_t index, int32_t value,
                   bool& duplicated, std::vector<std::string>& lines);

    bool bNeedReload = true;
    std::vector<std::unique_ptr<C_DIO_DS>> lstDIO;
};
