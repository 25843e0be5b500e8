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

    // Plans the model-information section of a parameter file for the list: SID becomes
    // 17 and SSIZE the section's size in bytes, its 16-byte head and count line included
    // (32, plus per item 48 and the title and content lengths each rounded down to a
    // multiple of 16). A list the readers would refuse (more than 100 items, or a title
    // or content of 1024 bytes or more, whose slot would exceed 1024 bytes) is refused
    // here: false, SID and SSIZE unchanged, and the reason in strLastErr.
    bool Setup(const std::vector<ModelItem>& list);

    static constexpr size_t kMaxItems = 100;
    static constexpr size_t kMaxSlot = 1024;

    int16_t SID = 0;
    int32_t SSIZE = 0;
    std::string strLastErr;

    // Where the information came from: 0 nothing read yet, 1 read from the drive.
    int32_t nParaReadSource = 0;
    std::string strMemo;
    std::vector<ModelItem> ModelItemList;
};
