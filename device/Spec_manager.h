#pragma once
#include <string>

// A parameter's display name: "P1.001", "PM.005" (group -3), "H-2.010" (other negative
// groups), with "C" in front for station 200 (the control module of a multi-axis drive)
// and "V" for station 100 (its power module).
std::string Get_Para_ID_Text(int station, int group, int index);
