// The shared axis-letter table (see the header).
#include "param/Axis_Letter_Table.h"

const std::array<std::string, 16> Axis_Letter_Table = {"X", "Y", "Z", "U"};
