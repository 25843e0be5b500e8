// Folders of their own for the hardware-configuration fuzz targets: a small module
// catalogue beside the "program" and the log in a temporary folder.
#pragma once
#include "fuzz_temp_folders.h"
#include "platform/AppPaths.h"

#include <filesystem>
#include <fstream>

inline std::filesystem::path Fuzz_Hwc_Setup()
{
    static const std::filesystem::path root = [] {
        const auto& p = Fuzz_Temp_Folders("hwc");
        std::filesystem::create_directories(p / "Data");
        std::ofstream(p / "Data/HW Module Spec.csv")
            << "QIPCode,ModelName,Description,ModuleType,SlotCount\n"
               "0x0001002000080000,KCM-KT20A,cm,Control Module,1\n"
               "0x0002002000000000,KPM-P20A,pm,Power Module,2\n"
               "0x0003004100000100,DMK41A-2,dm,Drive Module,1\n"
               "0x0003004200000900,DMK42A-X,dm,Drive Module,2\n"
               "0x0004001000000000,KIOM-16,io,IO Module,1\n";
        platform::AppPaths::set_program_dir(p);
        return p;
    }();
    return root;
}
