// What the companion link logs, kept for the test to search.
#pragma once
#include "main/Tolvo_Frame.h"

#include <string>
#include <vector>

struct Log_Recorder {
    std::vector<std::string> lines;
    tolvo::Log_Fn fn()
    {
        return [this](const std::string& t) { lines.push_back(t); };
    }
    bool has(const std::string& part) const
    {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};
