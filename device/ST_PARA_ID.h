// One parameter reference of a model's lists: an ordinal (the input, output or notch
// position, from 0), the parameter's group and index, and a name ("DI1", "Notch_HZ_1").
#pragma once
#include <string>

struct ST_PARA_ID {
    int nNo = 0;
    int nGroup = 0;
    int nIdx = 0;
    std::string strName;

    bool operator==(const ST_PARA_ID&) const = default;
};
