// Scope-file access and the parameter-and-scope archive (".parscp").
//
// The archive is a 7z archive holding "parTemp.par" (the parameter part) and
// "scpTemp.scp" (the scope part) at its root. It is unpacked into the one archive work
// folder (Get_Zip_Temp_Dir) under those fixed names, with the archive first copied there
// as "1.parscp"; packing writes "TempParScp.parscp" there.
//
// The work folder lock. The fixed names clash when two operations meet (the worker
// thread extracts too), so one process-wide recursive lock guards them. Whoever writes or
// extracts those names holds it from before the first of them is written or extracted
// until it is done with them: ExtractParScpFile takes it itself; a caller that reads an
// extracted part takes it before the extraction and keeps it until it has read the part;
// a caller that writes the parts for packing keeps it until the packing has returned.
#pragma once
#include "param/IScope_File_Capture.h"

#include <cstdint>
#include <mutex>
#include <string>

class File_API {
public:
    // The message of the last failure of a member operation.
    std::string strLastErr;

    // Unpacks the archive's part (0 parameter part, 1 scope part) into the work folder
    // and returns the part's full path, or "0" on failure. The part asked for must be in
    // the archive as a plain file within the size cap; the other part is unpacked too
    // when the archive holds it, under the same checks. Nothing else is unpacked. Never
    // throws: copy and archiver failures are shown in a message box, other failures go
    // to the message pane. Refused ("0") without a work folder. Given a reason to fill,
    // it shows nothing and puts the failure's text there instead (the error records stay),
    // for a caller that tells the person itself.
    static std::string ExtractParScpFile(const std::string& archive, int part, std::string* reason = nullptr);

    static std::recursive_mutex& Work_Folder_Lock();
    // The archiver program: "7z" (p7zip), else "7zz" (7-Zip), searched on PATH; empty when
    // neither is there.
    static std::string Find_Archiver();

    // The largest archive member unpacked, in bytes: [ParScp] Member_Size_Cap of APP.ini,
    // 1 GiB by default (and for a value that is no positive number).
    static uint64_t Member_Size_Cap();
    static constexpr uint64_t kDefaultMemberSizeCap = uint64_t(1) << 30;

    // The steps of loading a scope file up to the choice of loader: the file must exist
    // and be a ".scp" file or a ".parscp" archive (extension in any letter case; the
    // archive's scope part is unpacked), and begin with the scope file code 0x6630 and a
    // version this program loads (0x1002 or 0x2001). True with the path to read and the
    // version; false with the reason in strLastErr (for an archive that cannot be unpacked,
    // the extraction's own reason too: nothing is shown). For an archive, the caller holds
    // Work_Folder_Lock from before this call until it has read the path.
    bool Check_Scope_File(const std::string& name, std::string& path, uint16_t& version);

    // The capture operations below reach the capture and the scope file readers and
    // writers only through IScope_File_Capture, which the scope's capture controller
    // implements.
    //
    // Loads a ".scp" file or the scope part of a ".parscp" archive (either version) into
    // the worker, records the name given as the worker's file name and gives every
    // channel the worker's scope type. For an archive the work folder lock is held from
    // the extraction until its scope part has been read. False with the reason in
    // strLastErr; never throws.
    bool Load_Scope_File(IScope_File_Capture* worker, const std::string& name);
    // The capture as a text table / as a spreadsheet workbook. False with "Failed to save
    // as txt files!" / "Failed to save as the xml files!"; the export's own reason goes
    // to the log. Never throw.
    bool Save_Scope_As_Txt(IScope_File_Capture* worker, const std::string& name);
    bool Save_Scope_As_Xml(IScope_File_Capture* worker, const std::string& name);
    static void Set_Scope_File_Name(IScope_File_Capture* worker, const std::string& text);

    static constexpr uint16_t kScopeFileCode = 0x6630;
    static constexpr uint16_t kScopeVersion1 = 0x1002;
    static constexpr uint16_t kScopeVersion2001 = 0x2001;

private:
    // One of the capture's writers: the capture written whole, or false with the reason.
    using Capture_Writer = bool (IScope_File_Capture::*)(const std::string& name, std::string& why);
    // An export through the writer: false with the failure text, the writer's reason
    // traced after the trace's text.
    bool Export_Capture(IScope_File_Capture* worker, Capture_Writer write, const std::string& name, const char* trace,
                        const char* failure);
};
