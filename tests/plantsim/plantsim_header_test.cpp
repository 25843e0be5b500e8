#include "plantsim.h"

#include <gtest/gtest.h>

#include <cstddef>

extern "C" size_t plantsim_c_layout(int which);

TEST(plantsim_header, C_and_Cxx_see_the_same_record_layout)
{
    EXPECT_EQ(plantsim_c_layout(0), sizeof(DitParamVector));
    EXPECT_EQ(plantsim_c_layout(1), 26u * 4u);
    EXPECT_EQ(plantsim_c_layout(2), sizeof(LoopTuningParams));
    EXPECT_EQ(plantsim_c_layout(3), 38u * 4u);
    EXPECT_EQ(plantsim_c_layout(4), 27u * 4u);
    EXPECT_EQ(plantsim_c_layout(5), sizeof(LoopResponseRow));
    EXPECT_EQ(plantsim_c_layout(6), 16u);
    EXPECT_EQ(offsetof(DitParamVector, notch5_width), 26u * 4u);
    EXPECT_EQ(offsetof(LoopTuningParams, notch4_freq), 31u * 4u);
}
