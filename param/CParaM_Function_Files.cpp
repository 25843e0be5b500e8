// Parameter sets to and from files and parameter-and-scope archives.
//
// A load chooses its reader by the file's code block: the two version-2 layouts have their
// own loaders, every other version goes to the version-1 loader. The model items and the
// PR program are emptied first, since the readers only add to them. A load that fails puts
// the data set back as it was before (load source included), so that a broken file never
// replaces the editor's work area with half a set.
//
// A save chooses its writer by the extension. The archive is packed by the 7z program
// into the archive work folder and copied from there to its final place through a
// temporary file beside it, renamed over the old file only once it is complete.
#include "param/CParaM_Function.h"

#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "param/CKvr_FILE_Block_Base.h"
#include "param/CParaM_File_FV1.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Worker.h"
#include "param/File_API.h"
#include "platform/Error.h"
#include "platform/Process.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kParFileCode = 0x6730;
constexpr uint16_t kParVer2001 = 0x2001;
constexpr uint16_t kParVer2002 = 0x2002;
constexpr int32_t kControlStation = 200;

const char* const kArchiveMethod = "CParaM_Function::Save_As_ParScp_Files";
// The fixed tag that heads every failure text of the archive step.
const char* const kArchiveTag = "[ParScp]";

// The extension of the file name (from its last point, the point included), lower case;
// empty when the name has none. The folders of the path play no part.
std::string extension_of(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    for (auto& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return ext;
}

std::string trim_blanks(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// An item of group 0 of a station's unit, found without any error record or last-error
// text: null when the unit, the group or the item is not there.
const CParaM_Item* find_quietly(const CParaM_Worker& ds, int32_t station, int32_t pid)
{
    CParaM_MUnit* unit = ds.Get_MUnit_By_StationID(station);
    if (!unit || unit->Get_Normal_Group_Num() < 1 || unit->Get_Total_Group_Num() < 1) return nullptr;
    if (pid < 0 || pid >= unit->Get_Group_Capacity_by_Index(0)) return nullptr;
    return unit->Get_Para_By_Index(0, pid);
}

// Empties what the readers add to rather than replace: the model items and the PR program
// (statements with their memos, user-array comments, image). A file without those
// sections then leaves none of the previous set's behind. The allocation of the program,
// the hardware configuration and the compensation tables stay: the readers replace the
// one and decide about the others.
void empty_appended_parts(CParaM_Worker& ds)
{
    ds.ModelInfo.nParaReadSource = 0;
    ds.ModelInfo.strMemo.clear();
    ds.ModelInfo.ModelItemList.clear();
    if (ds.mptr_PrStatements && !ds.mptr_PrStatements->CleanData())
        throw platform::app_error("The PR program could not be emptied!");
}

// Reads a parameter file of any version into the set by the reader its code block names.
void load_par_file(CParaM_Worker& ds, const std::string& file)
{
    CKvr_FILE_Block_Base head;
    if (!head.Read_File_Code(file)) throw platform::app_error(head.strLastErr);
    if (uint16_t(head.sFileCode[0]) != kParFileCode) throw platform::app_error("Unsupported file format!");
    const uint16_t version = uint16_t(head.sFileCode[1]);
    bool ok = false;
    std::string err;
    if (version == kParVer2001 || version == kParVer2002) {
        CParaM_File_FV2 reader;
        ok = version == kParVer2001 ? reader.Load_Para_File_2001(ds, file) : reader.Load_Para_File_2002(ds, file);
        err = reader.strLastErr;
    } else {
        CParaM_File_FV1 reader;
        ok = reader.Load_Para_File(ds, file);
        err = reader.strLastErr;
    }
    if (!ok) throw platform::app_error("Open file failed A1!:" + err);
}

void trace(const std::string& text, int line) { ErrMsg::Log_Err(200, text, "", kArchiveMethod, line); }

std::string command_text(const std::string& program, const std::vector<std::string>& args)
{
    std::string s = program;
    for (size_t i = 0; i < args.size(); ++i) s += i < 2 ? " " + args[i] : " \"" + args[i] + "\"";
    return s;
}

// Copies the file to the target through a temporary file in the target's folder, renamed
// over the target once the copy is complete; a failed copy leaves the target as it was
// and no temporary file behind.
bool copy_replacing(const fs::path& from, const fs::path& target)
{
    platform::Whole_File whole(target.string());
    if (whole.Create().empty()) return false;
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        if (!whole.Write(buf, size_t(in.gcount()))) return false;
    }
    if (in.bad()) return false;
    return whole.Commit();
}

} // namespace

bool CParaM_Function::API_Load_Para_From_File(CParaM_Worker* ds, const std::string& path)
{
    // The load source is put back with the rest of the set on failure, so the boundary is
    // not given the set to reset.
    return Run_Operation(nullptr, [&] {
        if (!ds) Raise("The data set is null!");

        // What the set was, to put back when the load fails. A copy keeps the target's PR
        // image and tables where its source has none, so those the set lacked are noted
        // and freed again after putting it back.
        auto before = std::make_unique<CParaM_Worker>();
        const bool had_pr = ds->mptr_PrStatements != nullptr;
        const bool had_dead_time = ds->m_DeadTimeTable != nullptr;
        const bool had_cogging = ds->m_CoggingTable != nullptr;
        if (!had_pr) before->Free_Pr_Statements();
        if (!before->Copy_Whole(*ds)) Raise(before->strLastErr);
        auto restore = [&] {
            ds->Copy_Whole(*before);
            if (!had_pr) ds->Free_Pr_Statements();
            if (!had_dead_time) ds->Free_DeadTime_Table();
            if (!had_cogging) ds->Free_Cogging_Table();
        };

        try {
            empty_appended_parts(*ds);
            std::string file = path;
            if (trim_blanks(extension_of(path)) == ".parscp") {
                // The extracted part lies under a fixed name in the work folder: the lock
                // is held from before the extraction until the part is read.
                std::lock_guard lock(File_API::Work_Folder_Lock());
                ErrMsg::Log_Err(200, "load the parameter part of " + path, "",
                                "CParaM_Function::API_Load_Para_From_File", __LINE__);
                file = File_API::ExtractParScpFile(path, 0);
                if (file == "0") Raise("The file can't be loaded !");
                load_par_file(*ds, file);
            } else {
                load_par_file(*ds, file);
            }
        } catch (...) {
            restore();
            throw;
        }

        ds->Sort_AxisUnit();
        ds->nParaLoadSrc = 2;
        // Files of the Kip family made with version 1.0 carry the drive's own version in the
        // control module's CP0.000 and CP0.005; without either, the identity's stays.
        if (ds->DevInf.Is_Kip_Family() && ds->DevInf.nVer == 1 && ds->DevInf.nSubVer == 0) {
            const CParaM_Item* ver = find_quietly(*ds, kControlStation, 0);
            const CParaM_Item* sub = find_quietly(*ds, kControlStation, 5);
            if (ver && sub) {
                ds->DevInf.nVer = int32_t(ver->Get_Value_Raw());
                ds->DevInf.nSubVer = int32_t(sub->Get_Value_Raw());
            }
        }
    });
}


bool CParaM_Function::Save_Para_Files(DEVICE_MODULE* device, CParaM_Worker* ds, const std::string& path)
{
    return Run_Operation(nullptr, [&] {
        if (!ds) Raise("The data set is null!");
        // Blanks around the extension are not trimmed here: "x.par " is no ".par" name.
        const std::string ext = extension_of(path);
        if (ext == ".doc" || ext == ".xls") Raise("Not yet support!");
        CParaM_File_FV2 writer;
        bool ok = false;
        if (ext == ".par")
            ok = ds->DevInf.Is_Single_Axis_Type() ? writer.Save_Para_File(*ds, path) : writer.Save_Para_File_Basic(*ds, path);
        else if (ext == ".txt")
            ok = writer.Save_Par_Text_File(device, ds, path);
        else
            ok = writer.Save_Para_File_Core(*ds, path);
        if (!ok) Raise(writer.strLastErr);
    });
}

bool CParaM_Function::Save_As_ParScp_Files(const std::string& par_file, const std::string& scp_file,
                                           const std::string& final_path)
{
    return Run_Operation(nullptr, [&] {
        try {
            // The work folder's fixed names are ours for the whole run (the caller that
            // wrote the two parts there holds the lock as well).
            std::lock_guard lock(File_API::Work_Folder_Lock());
            trace("parameter file " + par_file + ", scope file " + scp_file, __LINE__);
            const std::string dir = Get_Zip_Temp_Dir();
            trace("work folder " + dir, __LINE__);
            if (dir.empty()) Raise("No archive work folder!");
            const fs::path temp = fs::path(dir) / "TempParScp.parscp";
            trace("temporary archive " + temp.string(), __LINE__);

            const std::string program = File_API::Find_Archiver();
            if (program.empty()) Raise("the archiver program 7z (or 7zz) is not installed!");
            // Whole paths: the archive keeps the bare file names, and no name can be
            // taken for a switch.
            const std::vector<std::string> args = {"a", "-y", temp.string(), fs::absolute(par_file).string(),
                                                   fs::absolute(scp_file).string()};
            const std::string cmd = command_text(program, args);
            trace(cmd, __LINE__);

            std::error_code ec;
            if (fs::exists(fs::symlink_status(temp, ec))) {
                trace("delete the old " + temp.string(), __LINE__);
                fs::remove(temp, ec);
            }
            std::string out;
            const int rc = platform::run_and_wait(program, args, &out);
            trace("result " + std::to_string(rc), __LINE__);

            const bool present = fs::is_regular_file(fs::symlink_status(temp, ec));
            bool usable = rc == 0;
            if (!usable && present) {
                // A failed run can leave an archive behind; it serves only when the
                // archiver itself finds it whole.
                std::string test_out;
                const int t = platform::run_and_wait(program, {"t", temp.string()}, &test_out);
                trace("test of the archive left behind: result " + std::to_string(t), __LINE__);
                usable = t == 0;
            }
            if (usable) {
                trace("copy to " + final_path, __LINE__);
                if (!copy_replacing(temp, final_path)) {
                    if (rc == 0) Raise("Unable to copy the zip file to the path!");
                    const std::string msg = "Failed to copy and zip the file ! zip return =" + std::to_string(rc) +
                                            ": 30  zipCmd=" + cmd + ", final path=" + final_path;
                    trace(msg, __LINE__);
                    Raise(msg);
                }
                fs::remove(temp, ec);
                trace("deleted " + temp.string(), __LINE__);
                return;
            }
            const std::string msg = "Failed to zip the file ! zip return =" + std::to_string(rc) +
                                    ": 30  zipCmd=" + cmd + ", final path=" + final_path;
            trace(msg, __LINE__);
            Raise(msg);
        } catch (const std::exception& e) {
            Raise(std::string(kArchiveTag) + " ERROR: " + e.what());
        }
    });
}
