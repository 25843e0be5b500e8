// What the hardware-configuration reader needs of a device: reading words of one HWC file
// of the drive (file number, word offset of the first word, word count) and the device's
// last error text after a failed read. The device object implements it over its command
// layer; tests implement it over prepared files.
#pragma once
#include <cstdint>
#include <string>

class HWC_File_Reader {
public:
    virtual ~HWC_File_Reader() = default;
    // Reads count words of the file from the word offset into out, in file order.
    // A count below 1 reads nothing and succeeds.
    virtual bool Read_HWC_N(uint16_t file, uint16_t offset, int16_t count, uint16_t* out) = 0;
    virtual std::string Get_Last_Error() const = 0;
};
