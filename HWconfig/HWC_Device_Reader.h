// Reads a device's HWC files through its command layer (Modbus Read File Record, at most
// 100 words a request).
#pragma once
#include "HWconfig/HWC_File_Reader.h"

class DEVICE_CMD;

class HWC_Device_Reader : public HWC_File_Reader {
public:
    explicit HWC_Device_Reader(DEVICE_CMD& device) : device_(device) {}
    bool Read_HWC_N(uint16_t file, uint16_t offset, int16_t count, uint16_t* out) override;
    std::string Get_Last_Error() const override;

private:
    DEVICE_CMD& device_;
};
