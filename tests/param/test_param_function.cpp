// The function object's own parts: where progress notes go, the failed list with its
// pending header, and each thread's own last-error text.
#include "param/CParaM_Function.h"
#include "param_test_util.h"

#include <barrier>
#include <thread>

namespace {

// Raises from inside an operation, as every operation does.
class Failing_Function : public CParaM_Function {
public:
    bool Fail_With(const std::string& text)
    {
        // Raise runs inside the callable handed to Run_Operation, so the failure comes back to the
        // test as a false return plus the text that Get_Last_Error gives.
        return Run_Operation("Fail_With", __LINE__, nullptr, [&] { Raise(text); });
    }
};

} // namespace

TEST(Param_Function, ProgressNotesAndTheFailedList)
{
    struct Note {
        int32_t kind, value;
    };
    struct Case {
        const char* name;
        std::vector<Note> notes;
        std::vector<int32_t> positions;   // what the callback received
        std::vector<int32_t> kinds;
    };
    // A set stores the position and an add moves it from there with no floor at zero: 10 and then
    // -20 gives -10. Set and add both reach the callback as kind 10, while a status arrives as
    // kind 3 and its 50 leaves the position at 0.
    const Case cases[] = {
        {"a status keeps the position", {{CParaM_Function::NOTE_STATUS, 50}}, {0}, {3}},
        {"set then add", {{CParaM_Function::NOTE_SET, 10}, {CParaM_Function::NOTE_ADD, 5}}, {10, 15}, {10, 10}},
        {"negative add", {{CParaM_Function::NOTE_SET, 10}, {CParaM_Function::NOTE_ADD, -20}}, {10, -10}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParaM_Function fn;
        std::vector<int32_t> positions, kinds;
        fn.Set_Progress_Callback([&](int32_t k, int32_t p, std::string) {
            kinds.push_back(k);
            positions.push_back(p);
        });
        for (const Note& n : c.notes) fn.Notify_Progress(n.kind, n.value, "t");
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(kinds, c.kinds);
        // Without a callback nothing is called and nothing fails.
        fn.Set_Progress_Callback(nullptr);
        EXPECT_EQ(fn.nNotifyMode, 0);
        fn.Notify_Progress(CParaM_Function::NOTE_SET, 1, "");
        // The unchanged count shows that the set with value 1 did not reach the callback removed
        // above.
        EXPECT_EQ(positions.size(), c.positions.size());
    }

    struct List_Case {
        const char* name;
        std::string header;
        std::vector<std::pair<std::string, int32_t>> items;
        std::vector<std::string> list;
    };
    // A position of -1 appends, and so does one at or past the end, such as 5 with one item
    // stored. A pending header goes in as an empty line and its own text ahead of the first item
    // and is then cleared, so the second item gets none.
    const List_Case lists[] = {
        {"no header, appended", "", {{"a", -1}, {"b", 5}}, {"a", "b"}},
        {"header before the first item only", "H", {{"a", -1}, {"b", -1}}, {"", "H", "a", "b"}},
        {"inserted at a position", "", {{"a", -1}, {"b", -1}, {"c", 1}}, {"a", "c", "b"}},
        {"position at the end appends", "", {{"a", -1}, {"b", 1}}, {"a", "b"}},
    };
    for (const List_Case& c : lists) {
        SCOPED_TRACE(c.name);
        CParaM_Function fn;
        fn.strFailedHeader = c.header;
        for (auto& [text, pos] : c.items) EXPECT_TRUE(fn.Add_Failed_Item(text, pos));
        EXPECT_EQ(fn.FailedList, c.list);
        EXPECT_TRUE(fn.strFailedHeader.empty());
        EXPECT_TRUE(fn.Clear_Failed_List());
        EXPECT_TRUE(fn.FailedList.empty());
    }
}

TEST(Param_Function, TwoThreadsFailingAtOnceEachReadTheirOwnText)
{
    param_test::temp_root();
    // Both fail before either reads, so the shared text holds the later one's.
    std::barrier both_failed(2);
    // Each thread writes its own element and the main thread reads both after the joins, so no
    // lock is needed.
    std::string read[2];
    auto run = [&](int n) {
        Failing_Function fn;
        // This has to stay an EXPECT: a failing ASSERT would return from the lambda before the
        // barrier and leave the other thread waiting for good.
        EXPECT_FALSE(fn.Fail_With("failure of thread " + std::to_string(n)));
        both_failed.arrive_and_wait();
        read[n] = fn.Get_Last_Error();
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(read[0], "failure of thread 0");
    EXPECT_EQ(read[1], "failure of thread 1");
}
