// What the PR editor window offers other windows of its device: the entries of its four
// time and speed lists (acceleration, deceleration, speed, delay), which the rotary index
// page of the setting dialog copies. The PR editor's window implements it and is found as
// the device's window of the kind PrMode; without that window there are no entries.
#pragma once
#include <string>
#include <vector>

class Pr_Editor_Lists {
public:
    enum class List { Acc, Dec, Spd, Dly };
    virtual ~Pr_Editor_Lists() = default;
    // The list's entry texts in order.
    virtual std::vector<std::string> Pr_List_Items(List which) const = 0;
};
