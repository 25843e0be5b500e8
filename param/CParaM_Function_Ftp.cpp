// The parameter file of a multi-axis drive, fetched by FTP: the control module is asked
// to write its whole parameter set into "kip_test.par", which is downloaded into the user
// data folder under "Data/Para/<series>/" and loaded as if read from the drive.
//
// The file is taken only when it is the drive's own: the FTP service answers at the
// drive's address on the one port the program's settings give every device, so another
// drive's service may have answered (two drives behind one address, a drive without a
// service of its own). A file of another model, or with other modules than the drive
// reports over its link, fails the read in words.
//
// The local file is replaced whole: the FTP client downloads into a temporary file and
// renames it over the old one only after a complete transfer.
#include "param/CParaM_Function.h"

#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/Module_Base.h"
#include "HWconfig/Unit_Info.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPrepareParFile = 0x0104;
constexpr int32_t kFileReady = 0x050000;
const char* const kMethod = "CParaM_Function::Download_Para_File_Via_FTP";
// A blank, the debug tag, a blank, "AA FTP", a blank, a colon, a blank.
const char* const kTracePrefix = " PFTPD1 AA FTP : ";

void trace(const std::string& text, int line) { ErrMsg::Log_Err(200, text, "", kMethod, line); }

// "3-18-0": the kind, series and sub-type of an identity.
std::string model_words(const DEV_INF& d)
{
    return std::to_string(d.nDev0) + "-" + std::to_string(d.nDev1) + "-" + std::to_string(d.nDev2);
}

// The modules of a hardware configuration in a comparable order: each as its module code
// and the stations of its units, "0x0003004100000100 (stations 1, 2)".
std::vector<std::string> module_list(const HWconfig_Worker* hwc)
{
    std::vector<std::string> out;
    if (!hwc) return out;
    for (const auto& m : hwc->moduleList) {
        std::vector<int32_t> stations;
        for (const auto& u : m->unitList) stations.push_back(u->stationID);
        std::sort(stations.begin(), stations.end());
        std::string text = m->QIPCode + (stations.size() == 1 ? " (station " : " (stations ");
        for (size_t i = 0; i < stations.size(); ++i) text += (i ? ", " : "") + std::to_string(stations[i]);
        out.push_back(text + ")");
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string joined(const std::vector<std::string>& list)
{
    if (list.empty()) return "none";
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) text += (i ? ", " : "") + list[i];
    return text;
}

// Raises, in words, when the loaded file is not the drive's own: another model's, or one
// whose modules are not those the drive reports.
void check_drives_own(DEVICE_MODULE& device, const CParaM_Worker& ds)
{
    const std::string head = "The parameter file fetched by FTP is not this drive's: ";
    if (!ds.DevInf.Is_Same_Model(device.DevInf))
        throw platform::app_error(head + "it is of the model " + model_words(ds.DevInf) + ", the drive is a " +
                                  model_words(device.DevInf) + ".");
    HWconfig_Worker drives;
    if (!device.HWC_Read_Info(drives))
        throw platform::app_error("The drive's modules cannot be read to check its parameter file: " +
                                  device.Get_Last_Error());
    const std::vector<std::string> in_file = module_list(ds.mptr_HWC.get()), on_drive = module_list(&drives);
    if (in_file != on_drive)
        throw platform::app_error(head + "it holds the modules " + joined(in_file) + ", the drive has " +
                                  joined(on_drive) + ".");
}

} // namespace

bool CParaM_Function::Download_Para_File_Via_FTP(DEVICE_MODULE* device, CParaM_Worker* ds)
{
    return Run_Operation(ds, [&] {
        namespace fs = std::filesystem;
        trace(std::string(kTracePrefix) + "Enter FTP download Para file", __LINE__);
        if (!device) Raise("The device is null!");
        if (!ds) Raise("The data set is null!");

        if (device->CMD_write_para_file_action_cmd(kPrepareParFile) != kFileReady) Raise(device->Get_Last_Error());

        // The series name comes from the drive's identity and the device list: joined so
        // that it can never leave the folder.
        const fs::path base = platform::AppPaths::user_dir() / "Data" / "Para";
        fs::path folder;
        if (!platform::safe_join(base, device->DevInf.Get_Series_Name(), folder)) folder = base / "Unknown";
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            fs::create_directories(folder, ec);
            if (ec || !fs::is_directory(folder)) Raise("Create Diretory Failed!");
        }
        fs::path local;
        if (!platform::safe_join(folder, "Kip_Para-" + device->DevInf.Get_Version_Text() + ".par", local))
            Raise("Create Diretory Failed!");

        if (!device->FTP_Download_File("kip_test.par", local)) Raise(device->Get_Last_Error());
        trace("Enter 204", __LINE__);
        trace(std::string(kTracePrefix) + "Enter 210 load the loaded file! File=" + local.string(), __LINE__);

        if (!API_Load_Para_From_File(ds, local.string())) Raise("Loading parameters from the PAR File Failed!");
        trace(std::string(kTracePrefix) + "Open PAR File OK!", __LINE__);
        check_drives_own(*device, *ds);
        ds->Set_Para_Load_Src(1);
        trace(std::string(kTracePrefix) + "Enter FTP download Para file OK", __LINE__);
    });
}
