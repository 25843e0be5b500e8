/*
 * Checks that KvrGraphviz::CdtLibrary starts out as the soname libcdt.so.5.
 */
#include "Motion/KvrGraphviz.h"

#include <gtest/gtest.h>

TEST(KvrGraphvizPeer, Placeholder) { EXPECT_EQ(KvrGraphviz::CdtLibrary, "libcdt.so.5"); }
