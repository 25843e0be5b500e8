// The user array that travels with a PR program: one 32-bit value and one comment per
// element. The editor and the parameter files read and write the values directly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CUserArray {
public:
    // Raises "Array Length Must Positive Number" for a length of 0 or less.
    explicit CUserArray(int length);

    // An empty text / false outside 0..arrayLength-1.
    std::string Get_Comment(int index) const;
    bool Set_Comment(int index, const std::string& text);
    // Every comment empty and every value 0.
    bool Clear();
    // Takes the other's length, comments and values; from an empty array it fails with
    // "Size is null!" and this array is left empty.
    bool Copy(const CUserArray& other);
    // The contents are not compared: always equal.
    bool Compare(const CUserArray& other) const;

    std::vector<std::string> comments;
    std::vector<int32_t> values;
    int arrayLength = 0;
};
