// Reads a modular drive's hardware-configuration (HWC) files: whole into a worker's file
// table (the module list is then built from the table), or the module list directly.
// Every count, size and offset the drive sends is checked against the receive buffers
// before use.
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

    std::string ErrMsg;

    explicit HWconfig_Connect(HWC_File_Reader& device) : pDevice(device) {}
    ~HWconfig_Connect() = default;
    HWconfig_Connect(const HWconfig_Connect&) = delete;
    HWconfig_Connect& operator=(const HWconfig_Connect&) = delete;

    // Replaces the worker's file table with every HWC file of the drive, File 1 first.
    bool Read_Full_HWC_Content(HWconfig_Worker& worker);
    // Replaces the worker's module list and file table with the drive's modules.
    bool UploadModuleList(HWconfig_Worker& worker);
    bool ReadModuleFile_AddModule(uint16_t fileNo, uint16_t position, HWconfig_Worker& worker);

private:
    HWC_File_Reader& pDevice;
};
