// Reads a modular drive's hardware-configuration (HWC) files: whole into a worker's file
// table (the module list is then built from the table), or the module list directly.
// Every count, size and offset the drive sends is checked against the receive buffers,
// the 16-bit word offsets of a file and the size the file table can state before use, so
// a drive that reports more than that is refused from its header, before its records are
// asked for.
#pragma once
#include "HWconfig/HWC_File_Reader.h"

#include <cstdint>
#include <string>

class HWconfig_Worker;

class HWconfig_Connect {
public:
    // The words one request is received into.
    static constexpr int kBufferWords = 100;
    // The most File 2 module records the module-list upload takes.
    static constexpr int kMaxUploadModules = 16;
    // A batch of File 2 records holds at least this many words.
    static constexpr int kBatchWords = 120;
    // Words of one HWC file a 16-bit word offset reaches: 0 to 0xFFFF.
    static constexpr int64_t kFileWords = 0x10000;
    // The most bytes of rows the file table may hold, its file entries and head counted as
    // a parameter file stores them (16 bytes a row and a file, 32 for the head): the size
    // is a signed 32-bit number there and in Calc_HWC_File_Table_Size.
    static constexpr int64_t kMaxTableBytes = INT32_MAX;

    std::string ErrMsg;

    // tableBytes: the file table limit of the whole read; smaller only in tests.
    explicit HWconfig_Connect(HWC_File_Reader& device, int64_t tableBytes = kMaxTableBytes)
        : pDevice(device), maxTableBytes(tableBytes)
    {
    }
    ~HWconfig_Connect() = default;
    HWconfig_Connect(const HWconfig_Connect&) = delete;
    HWconfig_Connect& operator=(const HWconfig_Connect&) = delete;

    // Replaces the worker's file table with every HWC file of the drive, File 1 first.
    bool Read_Full_HWC_Content(HWconfig_Worker& worker);
    // Replaces the worker's module list and file table with the drive's modules. A drive
    // whose File 2 record does not give its own position in word 1 follows the
    // conversion's reading of File 2: its files are then read whole and converted.
    bool UploadModuleList(HWconfig_Worker& worker);
    bool ReadModuleFile_AddModule(uint16_t fileNo, uint16_t position, HWconfig_Worker& worker);

private:
    // The whole read and the conversion in place of the upload's own reading; a failure
    // is raised with the read's or the conversion's message.
    bool Upload_By_Conversion(HWconfig_Worker& worker);

    HWC_File_Reader& pDevice;
    int64_t maxTableBytes;
};
