// The compensation tables as stores: ranges and their sizes (whatever range a file or an
// import names), the index bounds, the allocation guards, clearing, copying and
// comparing. No drive is involved.
#include "param/FwTableManager.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

// The message a call raises; empty when it raises nothing.
std::string raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::app_error& e) {
        return e.what();
    }
    return {};
}

// A cogging table over first..last with entry i = base + i - first.
CoggingTableManager& fill(CoggingTableManager& t, int32_t first, int32_t last, int32_t base = 100)
{
    t.Set_Index_Range(first, last);
    t.Alloc_Table();
    for (int32_t i = first; i <= last; ++i) t.Set_Value(i, base + (i - first));
    return t;
}

TEST(FwTable, RangesAndSizes)
{
    struct Case {
        int32_t first, last;
        int32_t start, end;
        int64_t size;
    };
    const Case cases[] = {
        {0, 127, 0, 127, 128},
        {0, 32, 0, 32, 33},
        {5, 3, 3, 5, 3},                // the ends are ordered
        {-5, -5, -5, -5, 1},
        {-10, 10, -10, 10, 21},
        // Sizes beyond 32 bits do not wrap to zero or below.
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 4294967296LL},
        {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 4294967296LL},
        {INT32_MIN, 0, INT32_MIN, 0, 2147483649LL},
        {-1, INT32_MAX, -1, INT32_MAX, 2147483649LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        DeadTimeTableManager t;
        t.Set_Index_Range(c.first, c.last);
        EXPECT_EQ(t.startIndex, c.start);
        EXPECT_EQ(t.endIndex, c.end);
        EXPECT_EQ(t.Get_Table_Size(), c.size);
        EXPECT_FALSE(t.Has_Table());   // the range alone makes no entries
    }
    DeadTimeTableManager fresh;
    EXPECT_EQ(fresh.startIndex, 0);
    EXPECT_EQ(fresh.endIndex, -1);
    EXPECT_EQ(fresh.Get_Table_Size(), 0);
    EXPECT_FALSE(fresh.Has_Table());
}

TEST(FwTable, AllocationIsRefusedForEmptyAndOversizedRanges)
{
    struct Case {
        const char* name;
        int32_t first, last;
        bool set_range;
        std::string error;   // empty: allocated
    };
    const Case cases[] = {
        {"new table", 0, 0, false, "The Size of Table is zero!"},
        {"one entry", 7, 7, true, ""},
        {"largest", 0, 65535, true, ""},
        {"one too many", 0, 65536, true, "The Size of Table is too large!"},
        {"negative start", -65536, 0, true, "The Size of Table is too large!"},
        {"half the integers", INT32_MIN, 0, true, "The Size of Table is too large!"},
        {"every integer", INT32_MIN, INT32_MAX, true, "The Size of Table is too large!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoggingTableManager t;
        fill(t, 0, 3);   // old entries, dropped by every allocation
        if (c.set_range) t.Set_Index_Range(c.first, c.last);
        else {
            t.startIndex = 0;
            t.endIndex = -1;
        }
        EXPECT_EQ(raised([&] { t.Alloc_Table(); }), c.error);
        if (c.error.empty()) {
            ASSERT_TRUE(t.Has_Table());
            EXPECT_EQ(t.Get_Value(c.first), 0);
            EXPECT_EQ(t.Get_Value(c.last), 0);
        } else {
            EXPECT_FALSE(t.Has_Table());
        }
    }
}

TEST(FwTable, IndexBoundsOfReadsAndWrites)
{
    CoggingTableManager t;
    fill(t, 0, 127);
    for (int32_t bad : {-1, 128, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(raised([&] { t.Set_Value(bad, 9); }), "The index is out of range!");
        EXPECT_EQ(raised([&] { (void)t.Get_Value(bad); }), "The index is out of range!");
    }
    for (int32_t i = 0; i <= 127; ++i) ASSERT_EQ(t.Get_Value(i), 100 + i) << i;

    // A range that does not start at 0: index i is element i - start.
    DeadTimeTableManager d;
    d.Set_Index_Range(12, 10);
    d.Alloc_Table();
    d.Set_Value(11, -7);
    EXPECT_EQ(d.Get_Value(10), 0);
    EXPECT_EQ(d.Get_Value(11), -7);
    EXPECT_EQ(d.Get_Value(12), 0);
    EXPECT_EQ(raised([&] { d.Set_Value(9, 1); }), "The index is out of range!");
    EXPECT_EQ(raised([&] { d.Set_Value(13, 1); }), "The index is out of range!");
}

// The range and the entries are set apart, so a range may reach past the entries: a
// read there gives 0 and a write is refused, neither touching memory beyond the array.
TEST(FwTable, IndexesWithoutEntriesReadZeroAndRefuseWrites)
{
    CoggingTableManager ranged;   // a range and never any entries
    ranged.Set_Index_Range(0, 127);
    EXPECT_EQ(ranged.Get_Value(0), 0);
    EXPECT_EQ(ranged.Get_Value(127), 0);
    EXPECT_EQ(raised([&] { ranged.Set_Value(5, 1); }), "The Table is null!");
    EXPECT_FALSE(ranged.Has_Table());

    CoggingTableManager widened;
    fill(widened, 0, 3);
    widened.Set_Index_Range(0, 127);
    EXPECT_EQ(widened.Get_Value(3), 103);
    EXPECT_EQ(widened.Get_Value(4), 0);
    EXPECT_EQ(widened.Get_Value(127), 0);
    EXPECT_EQ(raised([&] { widened.Set_Value(4, 1); }), "The Table is null!");
    EXPECT_EQ(widened.Get_Value(4), 0);

    CoggingTableManager freed;
    fill(freed, 0, 3);
    freed.Free_Table();
    freed.Free_Table();   // nothing to drop: nothing happens
    EXPECT_FALSE(freed.Has_Table());
    EXPECT_EQ(freed.Get_Table_Size(), 4);
    EXPECT_EQ(freed.Get_Value(2), 0);
}

TEST(FwTable, ClearLeavesOneZeroEntryOrNone)
{
    CoggingTableManager filled;
    fill(filled, 0, 127);
    filled.Clear_Table();
    EXPECT_EQ(filled.startIndex, 0);
    EXPECT_EQ(filled.endIndex, 0);
    EXPECT_EQ(filled.Get_Table_Size(), 1);
    EXPECT_TRUE(filled.Has_Table());
    EXPECT_EQ(filled.Get_Value(0), 0);
    EXPECT_EQ(raised([&] { (void)filled.Get_Value(1); }), "The index is out of range!");

    // A table that was never filled has range 0..0 and still no entries; its one index
    // reads 0, so a data set holding it still saves.
    for (bool ranged : {false, true}) {
        SCOPED_TRACE(ranged ? "ranged" : "new");
        DeadTimeTableManager t;
        if (ranged) t.Set_Index_Range(0, 32);
        t.Clear_Table();
        EXPECT_EQ(t.Get_Table_Size(), 1);
        EXPECT_FALSE(t.Has_Table());
        EXPECT_EQ(t.Get_Value(0), 0);
    }
}

TEST(FwTable, CopyTakesRangeAndEntries)
{
    struct Case {
        const char* name;
        std::function<void(CoggingTableManager&)> make_source;
        int32_t start, end;
        bool has_table;
        std::vector<int32_t> values;   // of the copy, from start
    };
    const Case cases[] = {
        {"filled", [](CoggingTableManager& s) { fill(s, 0, 4); }, 0, 4, true, {100, 101, 102, 103, 104}},
        {"offset range", [](CoggingTableManager& s) { fill(s, -2, 1, 7); }, -2, 1, true, {7, 8, 9, 10}},
        {"new", [](CoggingTableManager&) {}, 0, -1, false, {}},
        {"range without entries", [](CoggingTableManager& s) { s.Set_Index_Range(3, 5); }, 3, 5, false, {0, 0, 0}},
        // The copy has entries for the whole range; those the source lacks are 0.
        {"range wider than entries",
         [](CoggingTableManager& s) {
             fill(s, 0, 1);
             s.Set_Index_Range(0, 3);
         },
         0, 3, true, {100, 101, 0, 0}},
        // The source's array is longer than its range: only the range is copied.
        {"cleared",
         [](CoggingTableManager& s) {
             fill(s, 0, 9);
             s.Clear_Table();
         },
         0, 0, true, {0}},
        // A range too large to allocate: copied without entries, and nothing raised.
        {"range too large",
         [](CoggingTableManager& s) {
             fill(s, 0, 1);
             s.Set_Index_Range(INT32_MIN, INT32_MAX);
         },
         INT32_MIN, INT32_MAX, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoggingTableManager source, copy;
        c.make_source(source);
        fill(copy, 50, 60, -1);   // whatever the copy held goes
        EXPECT_EQ(raised([&] { copy.Copy_From(source); }), "");
        EXPECT_EQ(copy.startIndex, c.start);
        EXPECT_EQ(copy.endIndex, c.end);
        EXPECT_EQ(copy.Has_Table(), c.has_table);
        for (size_t k = 0; k < c.values.size(); ++k) EXPECT_EQ(copy.Get_Value(c.start + int32_t(k)), c.values[k]) << k;
        if (c.has_table) {
            // The copy owns its entries.
            source.Free_Table();
            source.Set_Index_Range(c.start, c.end);
            EXPECT_EQ(copy.Get_Value(c.start), c.values[0]);
        }
    }

    CoggingTableManager self;
    fill(self, 0, 2);
    self.Copy_From(self);
    EXPECT_TRUE(self.Has_Table());
    EXPECT_EQ(self.Get_Value(2), 102);

    // Between the two kinds, as the data set copies each of its tables.
    DeadTimeTableManager dt;
    CoggingTableManager cog;
    fill(cog, 0, 32);
    dt.Copy_From(cog);
    EXPECT_TRUE(dt.Is_Same(cog));
}

TEST(FwTable, SameMeansSameRangeEntriesAndPresence)
{
    struct Case {
        const char* name;
        std::function<void(CoggingTableManager&)> a, b;
        bool same;
    };
    auto none = [](CoggingTableManager&) {};
    const Case cases[] = {
        {"both new", none, none, true},
        {"equal entries", [](auto& t) { fill(t, 0, 127); }, [](auto& t) { fill(t, 0, 127); }, true},
        {"other start", [](auto& t) { t.Set_Index_Range(1, 5); }, [](auto& t) { t.Set_Index_Range(0, 5); }, false},
        {"other end", [](auto& t) { t.Set_Index_Range(0, 4); }, [](auto& t) { t.Set_Index_Range(0, 5); }, false},
        {"same range, neither has entries", [](auto& t) { t.Set_Index_Range(0, 5); },
         [](auto& t) { t.Set_Index_Range(5, 0); }, true},
        {"only one has entries", [](auto& t) { fill(t, 0, 5); },
         [](auto& t) {
             fill(t, 0, 5);
             t.Free_Table();
         },
         false},
        {"last entry differs", [](auto& t) { fill(t, 0, 127); },
         [](auto& t) {
             fill(t, 0, 127);
             t.Set_Value(127, 0);
         },
         false},
        {"first entry differs", [](auto& t) { fill(t, 0, 127); }, [](auto& t) { fill(t, 0, 127, 99); }, false},
        // Entries past the range (kept by Clear_Table) do not count.
        {"cleared, arrays of other lengths",
         [](auto& t) {
             fill(t, 0, 127);
             t.Clear_Table();
         },
         [](auto& t) {
             fill(t, 0, 3);
             t.Clear_Table();
         },
         true},
        // Indexes without entries read 0 on both sides.
        {"range past the entries",
         [](auto& t) {
             fill(t, 0, 1);
             t.Set_Index_Range(0, 3);
         },
         [](auto& t) {
             fill(t, 0, 3);
             t.Set_Value(2, 0);
             t.Set_Value(3, 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoggingTableManager a, b;
        c.a(a);
        c.b(b);
        EXPECT_EQ(a.Is_Same(b), c.same);
        EXPECT_EQ(b.Is_Same(a), c.same);
    }
}

} // namespace
