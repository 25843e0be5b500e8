#include "device/Spec_manager.h"

#include <cstdio>

std::string Get_Para_ID_Text(int station, int group, int index)
{
    char buf[300];
    if (group == -3) std::snprintf(buf, sizeof buf, "PM.%03d", index);
    else if (group < 0) std::snprintf(buf, sizeof buf, "H%d.%03d", group, index);
    else std::snprintf(buf, sizeof buf, "P%d.%03d", group, index);
    if (station == 200) return std::string("C") + buf;
    if (station == 100) return std::string("V") + buf;
    return buf;
}
