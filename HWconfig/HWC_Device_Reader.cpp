#include "HWconfig/HWC_Device_Reader.h"

#include "device/DEVICE_CMD.h"

bool HWC_Device_Reader::Read_HWC_N(uint16_t file, uint16_t offset, int16_t count, uint16_t* out)
{
    return device_.CMD_read_HWC_N(1, file, offset, count, out);
}

std::string HWC_Device_Reader::Get_Last_Error() const
{
    return device_.Get_Last_Error();
}
