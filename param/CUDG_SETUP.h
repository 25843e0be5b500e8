// User-defined parameter groups: a named setup of groups that the user composes freely,
// each group an ordered list of drive parameters named by caption ("P%d.%03d",
// "H%d.%03d" for hidden groups, "PM.%03d" for the motor group) with their group number
// and index. Plain value records: copying one copies everything it holds. Every
// parameter data set holds one setup; the editor pages, the group dialog and the setup
// store work on copies. Nothing is unique or bounded here: groups may share names, a
// group may list a parameter twice, and nActiveGroupIndex is clamped by its users.
// No lock: a setup is used by one thread at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One parameter of a group.
struct CUDG_PARA_DS {
    int32_t gid = 0;       // 0 and up visible, negative hidden, -3 the motor group
    int32_t pid = 0;
    std::string strCap;    // the caption the entry was made from, e.g. "P1.000"
};

// One group.
class CUDG_GROUP {
public:
    // Empties paraList, copies the caption and both texts, then appends a copy of every
    // source entry in order. Always true.
    bool Assign(const CUDG_GROUP& source);
    // Appends a copy of the entry at the end; always 1.
    int Add_Para(const CUDG_PARA_DS& entry)
    {
        paraList.push_back(entry);
        return 1;
    }

    std::string sShowType;                    // display kind read from a setup file; never written back
    std::string strGroupCaption = "Group";    // the name shown in the group lists
    std::vector<CUDG_PARA_DS> paraList;       // display order
    std::string strErr;                       // stays empty unless a reader sets it; compared and copied
};

// One setup.
class CUDG_SETUP {
public:
    // Makes this setup an exact copy of the source, the modified flag included (copied,
    // not set). Always true; a setup assigned from itself stays as it is.
    bool Assign(const CUDG_SETUP& source);
    // Sets bModified and empties every group's caption, error text and entries; the
    // groups themselves, the name and nActiveGroupIndex stay. Always true.
    bool Clear_All_Groups();
    // Sets the name and bModified. Always true.
    bool Set_Name(const std::string& name);
    // Appends a copy of the group and sets bModified. Always true.
    bool Add_Group(const CUDG_GROUP& group);

    std::string strUDG_setup_name;           // in the setup store also the file name without ".xml"
    std::vector<CUDG_GROUP> paraGroupList;   // display order
    int32_t nActiveGroupIndex = -1;          // -1: none
    bool bModified = false;
};
