// PR program images as drives and parameter files hand them over: any capacity, array
// bases and sizes, and any length word. The input is a header of little-endian fields,
// then the image words; the words after the image are a path table and a PR number map.
// Each image is disassembled, compiled again, bound to the path table and renumbered by
// the map with any range.
#include "PrEncode/KvrStatements.h"
#include "fuzz_temp_folders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("pr_bytecode");
    size_t p = 0;
    auto word = [&]() -> uint16_t {
        uint16_t w = 0;
        if (p < size) w = data[p++];
        if (p < size) w = static_cast<uint16_t>(w | data[p++] << 8);
        return w;
    };
    auto dword = [&]() -> int32_t { return int32_t(uint32_t(word()) | uint32_t(word()) << 16); };

    const int capacity = word() % 2048;
    const int data_base = dword(), data_size = dword() % 4096;
    const int user_base = dword(), user_size = dword() % 4096;
    const int first = dword(), count = dword();

    KvrStatements s(60160, capacity, 64);
    s.Set_Data_Array(data_base, data_size);
    s.Set_User_Array(user_base, user_size);
    std::vector<uint16_t> image;
    for (int i = 0; i < capacity && p < size; ++i) image.push_back(word());
    s.CopyByteCodeFrom(image, int(image.size()));
    s.Disassemble();
    s.CompileStatement();

    std::vector<int32_t> paths;
    for (int i = 0; i < 200 && p < size; ++i) paths.push_back(dword());
    s.MappingFromPrMode(paths);
    std::vector<int32_t> map;
    while (p < size && map.size() < 300) map.push_back(int32_t(int16_t(word())));
    s.JumpIndexMapping(map, first, count);
    s.MappingToPrMode(count % 512);
    s.CompileStatement();
    return 0;
}
