// The scope-type rule of types 501 and 503, and the channel queue's buffers: zeroed on
// every creation, freed and refused as before.
#include "Scope/CQueue_Short.h"
#include "Scope/Scoperule.h"

#include <gtest/gtest.h>

namespace {

TEST(Scoperule, OnlyTypes501And503)
{
    struct Case {
        int type;
        bool want;
    };
    const Case cases[] = {{501, true}, {503, true}, {502, false}, {500, false}, {504, false},
                          {0, false},  {-501, false}, {5010, false}, {1501, false}};
    for (const Case& c : cases) EXPECT_EQ(Is_Scope_Type_501_Or_503(c.type), c.want) << c.type;
}

TEST(QueueBuffers, EveryCreationStartsZeroedAndEmpty)
{
    CQueue_Short q;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(q.Create_Buffer(1000 + round));
        EXPECT_TRUE(q.bAllocated);
        EXPECT_EQ(q.nSize, 1000 + round);
        EXPECT_EQ(q.nCount.load(), 0);
        for (int s = 0; s < q.nSize; ++s) {
            double v = -1;
            uint8_t tag = 9;
            ASSERT_TRUE(q.Get_At_Slot(s, v, tag));
            ASSERT_EQ(v, 0.0) << s;
            ASSERT_EQ(tag, 0) << s;
            ASSERT_EQ(q.pSpare[s], 0) << s;
        }
        // Fill every slot, so the next creation must clear what this one wrote.
        q.Push_Fill(1, 42.5, q.nSize);
        for (int s = 0; s < q.nSize; ++s) q.pSpare[s] = 7;
    }
    EXPECT_FALSE(q.Create_Buffer(0));
    EXPECT_FALSE(q.bAllocated);
    EXPECT_EQ(q.pData, nullptr);
    EXPECT_EQ(q.nSize, 0);
    q.Push(1.0);   // an empty queue takes nothing
    EXPECT_EQ(q.nCount.load(), 0);
    q.Free_Buffer();
    q.Free_Buffer();
}

} // namespace
