/*
 * Pins the Graphviz library name that KvrGraphviz uses until something changes it.
 */
#include "Motion/KvrGraphviz.h"

#include <gtest/gtest.h>

TEST(KvrGraphvizNames, DefaultSonames) { EXPECT_EQ(KvrGraphviz::GvcLibrary, "libgvc.so.6"); }
