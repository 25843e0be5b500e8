// The folder of user-defined group setups: one XML file per setup (CUDG_XML_FILE_DS),
// named after the setup, in "Data/UDG" of the user data folder (made from the shipped,
// empty "Data/UDG" on first use). It lists the setups, opens one by name, writes, replaces
// and deletes setup files, and keeps the text of its last failure.
//
// A setup name becomes a path only through platform::safe_join, and only a name the list
// would show as itself is taken: no separator, no "." (the list cuts a file's name at its
// first "."), no control character, no blank at either end, not empty. Any other name is
// refused with Name_Refused_Text before a file is touched.
//
// A setup file is written through a temporary file renamed over the old one, never by
// deleting the old file first: a write that fails leaves the file that was there.
//
// Every operation returns false on failure with the message in Get_Last_Error; none shows
// a message itself. Each user makes its own container; nothing watches the folder, so the
// list is as fresh as the last scan. User-interface thread only; no lock.
#pragma once
#include "param/CUDG_XML_FILE_DS.h"

#include <filesystem>
#include <string>
#include <vector>

class CUDG_SETUP;

class CUDG_CONTAINER_T2 {
public:
    // Over "Data/UDG" of the user data folder.
    CUDG_CONTAINER_T2();
    // Over another folder (a test's, a benchmark's).
    explicit CUDG_CONTAINER_T2(std::filesystem::path folder);

    // Rebuilds SetupNameList from the folder's "*.xml" files, in the order the file system
    // gives them: each file's name up to its first ".", blanks and control characters
    // trimmed. Neither sorted nor made unique.
    bool Scan_UDG_Files();
    // Whether the setup file of that name exists (false for a refused name).
    bool Is_Setup_Exist(const std::string& name);
    // Reads the first setup of the file of that name into the setup, which is named after
    // the file, not after the name stored inside. A failed read leaves the setup partly
    // filled: callers discard it.
    bool Open_UDG_Setup(const std::string& name, CUDG_SETUP& setup);
    // Writes the setup's file under its name, replacing a file of that name.
    bool Write_Setup_File(const CUDG_SETUP& setup);
    // Write_Setup_File, then a rescan.
    bool Add_Setup(const CUDG_SETUP& setup);
    // Replaces the setup's file (through Add_Setup) and rescans.
    bool Save_Setup(const CUDG_SETUP& setup);
    // Deletes the file of SetupNameList[index]; an index outside the list does nothing.
    bool Delete_Setup_By_Index(int index);
    // Deletes the setup file of that name; a missing file counts as deleted.
    bool Delete_Setup_File(const std::string& name);
    std::string Get_Last_Error() const { return sLastError; }

    // Whether a setup of this name can be stored and listed back under it (see above).
    static bool Is_Name_Allowed(const std::string& name);
    // Whether a file of this name (name and extension) would be listed, and under which
    // setup name.
    static bool Is_Listed_File_Name(const std::string& file_name, std::string* setup_name = nullptr);
    // The list's trim: blanks and control characters at both ends.
    static std::string Trim_Name(const std::string& text);
    static constexpr const char* Name_Refused_Text = "The setup name is not allowed!";

    // The full path of a setup's file; false (and Name_Refused_Text kept) for a refused name.
    bool Setup_File_Path(const std::string& name, std::filesystem::path& out);
    const std::filesystem::path& Folder() const { return sUDG_Dir; }

    std::vector<std::string> SetupNameList;   // read directly by the users to fill their lists
    CUDG_XML_FILE_DS XmlFile;                 // stays open on the last file opened

private:
    bool Fail(const std::string& text);

    std::filesystem::path sUDG_Dir;
    std::string sLastError;
};
