/* The public header must compile as C (its static asserts included) and give C the same layout
 * that the library was built with. */
#include "plantsim.h"

#include <stddef.h>

size_t plantsim_c_layout(int which)
{
    switch (which) {
    case 0: return sizeof(DitParamVector);
    case 1: return offsetof(DitParamVector, notch5_width);
    case 2: return sizeof(LoopTuningParams);
    case 3: return offsetof(LoopTuningParams, feedback_factor);
    case 4: return offsetof(LoopTuningParams, position_mode);
    case 5: return sizeof(LoopResponseRow);
    case 6: return offsetof(PlantResponseRow, imag);
    default: return 0;
    }
}
