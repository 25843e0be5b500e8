// The parameter file of a multi-axis drive, fetched by FTP: the control module is asked
// to write its whole parameter set into "kip_test.par", which is downloaded into the user
// data folder under "Data/Para/<series>/" and loaded as if read from the drive.
//
// The local file is replaced whole: the FTP client downloads into a temporary file and
// renames it over the old one only after a complete transfer.
#include "param/CParaM_Function.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"

#include <filesystem>

namespace {

constexpr int32_t kPrepareParFile = 0x0104;
constexpr int32_t kFileReady = 0x050000;
const char* const kMethod = "CParaM_Function::Download_Para_File_Via_FTP";
// A blank, the debug tag, a blank, "AA FTP", a blank, a colon, a blank.
const char* const kTracePrefix = " PFTPD1 AA FTP : ";

void trace(const std::string& text, int line) { ErrMsg::Log_Err(200, text, "", kMethod, line); }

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
        ds->Set_Para_Load_Src(1);
        trace(std::string(kTracePrefix) + "Enter FTP download Para file OK", __LINE__);
    });
}
