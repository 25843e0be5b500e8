// The description text of one parameter: what the parameter editor and the device's
// parameter texts show beside a value.
#include "param/CParaM_Worker.h"

#include "app/IniCfg.h"
#include "param/IPARA_ITEM.h"

#include <cstdio>

std::string CParaM_Worker::Get_Para_Desc_Text(int32_t station, int32_t gid, int32_t pid)
{
    std::string text = " ";
    // The control and power modules have no descriptions of their own.
    if (station == 200 || station == 100) return text;
    const int lang = IniCfg::LangSW;   // the language the texts are shown in now

    // A station without unit reports its failure here and is then described as a
    // parameter without item.
    if (const IPARA_ITEM* item = Get_Para_By_GPID(station, gid, pid)) {
        const char* suffix = nullptr;
        if (item->Get_Real_Reserved_Type() == 1) suffix = "..";
        if (item->Get_RD_Reserved_Type() == 1) suffix = "...";
        if (suffix)
            return IniCfg::Read_SysMsg("GeneralParaDescription", "Reserved." + std::to_string(lang), "Reserved") +
                   suffix;
    }

    // The PR path words: group 7 and group 6 from index 2 on, two words a path.
    if (gid == 7 || (gid == 6 && pid >= 2)) {
        const int path = gid == 7 ? pid / 2 + 50 : pid / 2;
        return "PATH#" + std::to_string(path) + IniCfg::Get_Msg("ParaList_F", pid % 2 == 0 ? 222 : 223, "");
    }

    char key[64];
    if (gid == -3)
        std::snprintf(key, sizeof key, "PM-%02d.%d", pid, lang);
    else
        std::snprintf(key, sizeof key, "P%d-%02d.%d", gid, pid, lang);
    return IniCfg::Read_SysMsg("Vel_PARA", key, "");
}
