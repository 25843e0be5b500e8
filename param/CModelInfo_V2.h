// The model information of a parameter data set: which drive and motor its values came
// from, as an ordered list of title and content texts ("ServoBarcode", "ServoModel",
// "MotorBarcode", "MotorModel"). Parameter files store it as their model-information
// section; the device fills it from the drive.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CModelInfo_V2 {
public:
    // One entry: two 8-bit texts, copied with the entry.
    struct ModelItem {
        std::string Title;
        std::string Content;
    };

    // Copies the source's read source and memo, empties the item list, then appends a
    // copy of every source item in order. Assigning a block to itself changes nothing.
    void Assign(const CModelInfo_V2& source);

    // Where the information came from: 0 nothing read yet, 1 read from the drive.
    int32_t nParaReadSource = 0;
    std::string strMemo;
    std::vector<ModelItem> ModelItemList;
};
