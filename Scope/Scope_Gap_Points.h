// What the gap-patching page does with a held capture's samples: the list of the points
// the decoder filled in for lost packets, the walk over a view's samples, and the forward
// differences that replace a channel's samples. Every operation reads only the samples the
// ring holds, in sample order (oldest first), wherever the ring starts; the caller holds
// the capture's queue read guard.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CQueue_Short;

// One line per filled-in sample (tag 0): "ScpInf->CH<n> pos=<i> Time=<i * ms> is Inter point".
std::vector<std::string> Scope_Patch_Point_Lines(const CQueue_Short& q, int32_t channel_no, double ms_per_sample);

// One line per sample from view_start to view_end, both clipped to the held samples:
// "ScpInf->CH<n>, Pos=<i> V=<value truncated>, B=<tag>".
std::vector<std::string> Scope_View_Point_Lines(const CQueue_Short& q, int32_t channel_no, int32_t view_start,
                                                int32_t view_end);

// Sample i becomes sample i + 1 minus sample i; the newest takes the value before it, so
// 1, 4, 9 become 3, 5, 5. Fewer than two samples change nothing (false). Tags stay.
bool Scope_Forward_Differences(CQueue_Short& q);
