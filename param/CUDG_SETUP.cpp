#include "param/CUDG_SETUP.h"

bool CUDG_GROUP::Assign(const CUDG_GROUP& source)
{
    if (&source == this) return true;
    paraList.clear();
    strGroupCaption = source.strGroupCaption;
    strErr = source.strErr;
    sShowType = source.sShowType;
    paraList.insert(paraList.end(), source.paraList.begin(), source.paraList.end());
    return true;
}

bool CUDG_SETUP::Assign(const CUDG_SETUP& source)
{
    if (&source == this) return true;
    paraGroupList.clear();
    strUDG_setup_name = source.strUDG_setup_name;
    nActiveGroupIndex = source.nActiveGroupIndex;
    bModified = source.bModified;
    paraGroupList.reserve(source.paraGroupList.size());
    for (const CUDG_GROUP& g : source.paraGroupList) {
        CUDG_GROUP copy;
        copy.Assign(g);
        paraGroupList.push_back(std::move(copy));
    }
    return true;
}

bool CUDG_SETUP::Clear_All_Groups()
{
    bModified = true;
    for (CUDG_GROUP& g : paraGroupList) {
        g.strGroupCaption.clear();
        g.strErr.clear();
        g.paraList.clear();
    }
    return true;
}

bool CUDG_SETUP::Set_Name(const std::string& name)
{
    strUDG_setup_name = name;
    bModified = true;
    return true;
}

bool CUDG_SETUP::Add_Group(const CUDG_GROUP& group)
{
    CUDG_GROUP copy;
    copy.Assign(group);
    paraGroupList.push_back(std::move(copy));
    bModified = true;
    return true;
}
