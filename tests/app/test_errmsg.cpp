#include "Log_Fixture.h"

#include <condition_variable>
#include <csignal>
#include <future>
#include <regex>
#include <set>
#include <thread>

#include <sys/resource.h>

using testsupport::read_bytes;
using testsupport::write_bytes;

using ErrMsgTest = Log_Fixture;

TEST_F(ErrMsgTest, ARunIsBracketedAndEntriesKeepTheirKeyFormats)
{
    ErrMsg::StartLog("Vadoz_Soft Version :V7");
    ErrMsg::Log_Trace("hello");
    ErrMsg::Log_Err(400, "timeout", "", "BASE_COMM::Read_N", 120);
    ErrMsg::Log_Err_Src(404, "UNKE", "File.cpp", "CLS::Fn", 7);
    ErrMsg::EndLog("TMain_F::FormDestroy");

    auto lines = log_lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "[Trace]");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(AppStart-A-\d+=\[APPOPEN\])"))) << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(AppStart-\d+=\d{4}/\d\d/\d\d:\d\d:\d\d:\d\d : Vadoz_Soft Version :V7)"))) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(\d{8}\.\d{6}\.\d{3}\.\d+\.\d+=hello)"))) << lines[3];
    EXPECT_NE(lines[4].find("=(400): timeout ::BASE_COMM::Read_N in #L120"), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("=(404): UNKE in #L7 of CLS::Fn in File.cpp"), std::string::npos) << lines[5];
    EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(AppEnd-\d+=\d{4}/\d\d/\d\d:\d\d:\d\d:\d\d)"))) << lines[6];
    EXPECT_TRUE(std::regex_match(lines[7], std::regex(R"(AppEnd-A-\d+=\[/APPOPEN\])"))) << lines[7];
}

TEST_F(ErrMsgTest, FirstTraceOpensTheLogItself)
{
    clk.set(1000);
    platform::set_clock(&clk);
    ErrMsg::Log_Trace("entry");
    auto v = log_values();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], "[APPOPEN]");
    EXPECT_TRUE(v[1].size() > 22 && v[1].substr(v[1].size() - 22) == " : Auto star ErrMsg...") << v[1];
    EXPECT_EQ(v[2], "YES");
    EXPECT_EQ(v[3], "entry");
    EXPECT_NE(log_lines()[3].find("AutoNew-1010="), std::string::npos);   // 10 ms after the start
}

TEST_F(ErrMsgTest, EntriesOfOneTickGetRisingCounters)
{
    ErrMsg::StartLog("t");
    clk.set(5000);
    platform::set_clock(&clk);
    for (int i = 0; i < 3; ++i) ErrMsg::Log_Trace("same");
    clk.advance(1);
    ErrMsg::Log_Trace("next");
    auto lines = log_lines();
    std::vector<std::string> suffixes;
    for (auto& l : lines) {
        std::smatch m;
        if (std::regex_match(l, m, std::regex(R"(\d{8}\.\d{6}\.\d{3}\.(\d+\.\d+)=.*)"))) suffixes.push_back(m[1]);
    }
    EXPECT_EQ(suffixes, (std::vector<std::string>{"5000.0", "5000.1", "5000.2", "5001.0"}));
}

TEST_F(ErrMsgTest, EightWritingThreadsKeepEveryEntryWithUniqueKeys)
{
    ErrMsg::StartLog("t");
    constexpr int kThreads = 8, kEach = 300;
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) ErrMsg::Log_Trace("t" + std::to_string(t) + "-" + std::to_string(i));
        });
    for (auto& t : ts) t.join();
    std::set<std::string> keys, values;
    for (auto& l : log_lines()) {
        auto eq = l.find('=');
        if (eq == std::string::npos || l.rfind("App", 0) == 0) continue;
        keys.insert(l.substr(0, eq));
        values.insert(l.substr(eq + 1));
    }
    EXPECT_EQ(values.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(keys.size(), static_cast<size_t>(kThreads * kEach));
}

TEST_F(ErrMsgTest, FileNameFollowsTheWeekOfTheMonth)
{
    struct { int day; int index; } cases[] = {{1, 1}, {6, 1}, {7, 2}, {13, 2}, {14, 3}, {20, 3}, {21, 4}, {27, 4}, {28, 5}, {31, 5}};
    for (auto& c : cases)
        EXPECT_EQ(ErrMsg::Log_File_Name(2026, 3, c.day), "Log202603-" + std::to_string(c.index) + ".log") << c.day;
    EXPECT_EQ(ErrMsg::Log_Aside_Name(2026, 3, 31, 2), "Log202603-5-2.log");
}

// Every field of a trace key at its width, filled with zeros, and wider values whole.
TEST_F(ErrMsgTest, TraceKeyFieldsAndTheirWidths)
{
    struct {
        int year, month, day, hour, minute, second, ms;
        uint32_t tick;
        int same;
        const char* key;
    } cases[] = {
        {2026, 1, 2, 3, 4, 5, 6, 7, 0, "20260102.030405.006.7.0"},
        {2026, 12, 31, 23, 59, 59, 999, 4294967295u, 12, "20261231.235959.999.4294967295.12"},
        {987, 10, 10, 0, 0, 0, 0, 0, 0, "09871010.000000.000.0.0"},
        {12345, 7, 9, 10, 20, 30, 45, 100, 3, "123450709.102030.045.100.3"},
        {2026, 3, 4, 5, 6, 7, 89, 1, 0, "20260304.050607.089.1.0"},
        {-1, 3, 4, 5, 6, 7, 8, 1, 0, "-0010304.050607.008.1.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrMsg::Trace_Key(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms, c.tick, c.same), c.key)
            << c.key;
}

TEST_F(ErrMsgTest, AFullLogIsMovedAsideWhenOpened)
{
    ErrMsg::StartLog("probe");   // learn today's name
    auto path = ErrMsg::Log_File_Path();
    ErrMsg::EndLog("probe");
    auto name = path.filename().string();   // LogYYYYMM-N.log
    auto aside = [&](int i) { return path.parent_path() / (name.substr(0, name.size() - 4) + "-" + std::to_string(i) + ".log"); };

    struct { size_t size; bool aside1_exists; bool moved; int to; } cases[] = {
        {3000000, false, false, 0}, {3000001, false, true, 1}, {3000001, true, true, 2},
    };
    for (auto& c : cases) {
        std::filesystem::remove_all(path.parent_path());
        write_bytes(path, std::string(c.size, 'x'));
        if (c.aside1_exists) write_bytes(aside(1), "older");
        ErrMsg::StartLog("t");
        ErrMsg::EndLog("t");
        auto now_size = std::filesystem::file_size(path);
        if (c.moved) {
            EXPECT_LT(now_size, 1000u);
            EXPECT_EQ(std::filesystem::file_size(aside(c.to)), c.size);
        } else {
            EXPECT_GT(now_size, c.size);
        }
    }
}

TEST_F(ErrMsgTest, ReopenedLogContinuesItsLastSectionAndClearTraceRemovesEveryTraceBlock)
{
    ErrMsg::StartLog("run1");
    ErrMsg::Log_Msg_Flush("flushed");
    ErrMsg::EndLog("run1");
    ErrMsg::StartLog("run2");
    ErrMsg::Log_Trace("second run");
    // run1: Trace, the date section, Trace again; run2 goes on in Trace without a header.
    std::string date = "[" + ErrMsg::Log_Date_Section() + "]";
    std::vector<std::string> headers;
    for (auto& l : log_lines())
        if (l == "[Trace]" || l == date) headers.push_back(l);
    EXPECT_EQ(headers, (std::vector<std::string>{"[Trace]", date, "[Trace]"}));
    auto text = read_bytes(ErrMsg::Log_File_Path());

    ErrMsg::Clear_Trace();
    ErrMsg::Log_Trace("after clear");
    text = read_bytes(ErrMsg::Log_File_Path());
    EXPECT_EQ(text.find("run1"), std::string::npos);
    EXPECT_EQ(text.find("second run"), std::string::npos);
    EXPECT_NE(text.find(date + "\n"), std::string::npos);   // the date section stays
    EXPECT_NE(text.find("flushed"), std::string::npos);
    EXPECT_NE(text.find("[Trace]\n"), std::string::npos);
    EXPECT_NE(text.find("after clear"), std::string::npos);
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "flushed");
}

TEST_F(ErrMsgTest, LogMsgFlushNeverOpensALog)
{
    ErrMsg::Log_Msg_Flush("nobody listens");
    EXPECT_FALSE(ErrMsg::Is_Open());
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "nobody listens");
}

TEST_F(ErrMsgTest, DebugShowTT)
{
    ErrMsg::StartLog("t");
    ErrMsg::TT[1] = 100;
    ErrMsg::TT[2] = 130;
    ErrMsg::Debug_Show_TT(1, 2, "Read");
    ErrMsg::Debug_Show_TT(5, 3, "x");
    ErrMsg::Debug_Show_TT(-1, 3, "x");
    auto v = log_values();
    ASSERT_GE(v.size(), 7u);
    std::vector<std::string> tail(v.end() - 5, v.end());
    EXPECT_EQ(tail[0], "");
    EXPECT_EQ(tail[1], "Read:dTT_2=30, ");
    EXPECT_EQ(tail[2], "    TT[1]=100, TT[2]=130, ");
    EXPECT_EQ(tail[3], "ErrMsg::Debug_Show_TT() of error range: start5, end=3, ");
    EXPECT_EQ(tail[4], "ErrMsg::Debug_Show_TT() of error range: start-1, end=3, ");
}

TEST_F(ErrMsgTest, MessageBoxesBreakLinesAndKeepTheOriginalText)
{
    MyShowMessage("first<BR>second<br>third", "detail");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "first\nsecond\nthird");
    EXPECT_EQ(ui.details[0], "detail");
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "first<BR>second<br>third");
    EXPECT_EQ(MyShowMessage_Dlg("a<Br>b"), 1);
    EXPECT_EQ(ui.error_boxes.back(), "a\nb");
}

// The texts that write a line break as "<br>" reach the log with the break itself, as the
// boxes show them: no literal "<br>" is left in the log for a person to read.
TEST_F(ErrMsgTest, TheLogBreaksLinesWhereATextSaysBr)
{
    ErrMsg::StartLog("t");
    ErrMsg::Log_Err(400, "Enter Gain Jog Mode Failed! :<Br>no answer", "C", "M", 7);
    ErrMsg::Log_Trace("Failed to recover settings! <br><BR>Reading failed!");
    const auto v = log_values();
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(ErrMsg::Unescape_Log_Text(v[v.size() - 2]), "(400): Enter Gain Jog Mode Failed! :\nno answer C::M in #L7");
    EXPECT_EQ(ErrMsg::Unescape_Log_Text(v.back()), "Failed to recover settings! \n\nReading failed!");
    for (std::string line : log_lines()) {
        for (char& c : line) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(line.find("<br>"), std::string::npos) << line;
    }
}

TEST_F(ErrMsgTest, UncreatableFolderShowsTheMessageAndLeavesNoLog)
{
    write_bytes(user / "blocker", "a file where the folder should be");
    ErrMsg::Set_Log_Dir(user / "blocker" / "Log");
    ErrMsg::Log_Trace("lost");
    EXPECT_FALSE(ErrMsg::Is_Open());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Open Log INI Failed!");
}

TEST_F(ErrMsgTest, AddMsgTimeStampsTheLine)
{
    Add_Msg_Time("hello");
    auto lines = ui.pane_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\[\d{4}/\d{1,2}/\d{1,2}/\d\d:\d\d:\d\d\]:hello)"))) << lines[0];
}

TEST_F(ErrMsgTest, EveryEntryStaysOnOneLineAndReadsBackAsLogged)
{
    ErrMsg::StartLog("t");
    const std::vector<std::string> texts = {
        "failed! \n[X]\nnext",       // would open a section of its own
        "a\r\nb",                    // a Windows line break
        "C:\\path\\n-not-a-break",   // backslashes round-trip, also before an 'n'
        "ends with a backslash\\",
        "\\\\",
    };
    for (auto& t : texts) ErrMsg::Log_Trace(t);
    ErrMsg::Log_Msg_Flush("flushed\n[Y]");
    ErrMsg::Log_Trace("after");

    std::string date = "[" + ErrMsg::Log_Date_Section() + "]";
    std::vector<std::string> headers;
    for (auto& l : log_lines())
        if (!l.empty() && l.front() == '[') headers.push_back(l);
    EXPECT_EQ(headers, (std::vector<std::string>{"[Trace]", date, "[Trace]"}));

    auto v = log_values();
    ASSERT_GE(v.size(), texts.size() + 4);
    std::vector<std::string> logged(v.end() - static_cast<std::ptrdiff_t>(texts.size() + 3), v.end() - 3);
    EXPECT_EQ(logged, texts);
    EXPECT_EQ(v[v.size() - 3], "flushed\n[Y]");
    EXPECT_EQ(v[v.size() - 2], "flushed\n[Y]");
    EXPECT_EQ(v.back(), "after");

    // Clearing the trace drops all of them: none opened a section that survives.
    ASSERT_TRUE(ErrMsg::Clear_Trace());
    auto text = read_bytes(ErrMsg::Log_File_Path());
    EXPECT_EQ(text.find("next"), std::string::npos);
    EXPECT_EQ(text.find("after"), std::string::npos);
    EXPECT_EQ(text.find("[X]"), std::string::npos);
    EXPECT_NE(text.find("=flushed\\n[Y]\n"), std::string::npos) << text;   // the date section's copy
}

// Escaped characters at either end, next to each other and alone, and texts without any.
TEST(ErrMsgEscape, EveryEscapedCharacterWhereverItStands)
{
    struct {
        std::string text, escaped;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"\\", "\\\\"},
        {"\n\n", "\\n\\n"},
        {"\rstart", "\\rstart"},
        {"end\\", "end\\\\"},
        {"a\r\n\\b", "a\\r\\n\\\\b"},
        {std::string("nul\0\n", 5), std::string("nul\0\\n", 6)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrMsg::Escape_Log_Text(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(ErrMsg::Unescape_Log_Text(c.escaped), c.text) << c.escaped;
    }
}

TEST(ErrMsgEscape, LoneBackslashesOfOlderLogsReadAsThemselves)
{
    EXPECT_EQ(ErrMsg::Unescape_Log_Text("C:\\x\\"), "C:\\x\\");
    EXPECT_EQ(ErrMsg::Escape_Log_Text("a\\b\nc\rd"), "a\\\\b\\nc\\rd");
}

// A failed rewrite must leave the log as it was: the date sections of earlier runs are
// in it and nowhere else.
TEST_F(ErrMsgTest, ClearTraceKeepsTheLogWhenItsCopyCannotBeWritten)
{
    {
        ErrMsg::EndLog("t");
        std::filesystem::remove_all(user / "Log");
        ErrMsg::StartLog("t");
        for (int i = 0; i < 100; ++i) ErrMsg::Log_Msg_Flush("date entry " + std::to_string(i) + std::string(80, '.'));
        ErrMsg::Log_Trace("trace entry");
        const auto path = ErrMsg::Log_File_Path();
        const std::string before = read_bytes(path);

        // The copy (half the log) outgrows the limit: the write stops part way, as on a
        // full disk.
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool cleared = ErrMsg::Clear_Trace();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
        EXPECT_FALSE(cleared);
        ErrMsg::EndLog("t");
        const std::string after = read_bytes(path);
        ASSERT_GE(after.size(), before.size());
        EXPECT_EQ(after.substr(0, before.size()), before);
        EXPECT_NE(after.find("trace entry"), std::string::npos);
    }
}

// Whatever lies at a name an earlier rewrite may have used for its copy (a folder, a link
// to another file) is neither written through nor in the way: the rewrite goes on beside
// it and leaves it as it was.
TEST_F(ErrMsgTest, ClearTraceLeavesAnythingAtAnOldTemporaryNameAlone)
{
    ErrMsg::EndLog("t");
    std::filesystem::remove_all(user / "Log");
    ErrMsg::StartLog("t");
    ErrMsg::Log_Msg_Flush("date entry");
    ErrMsg::Log_Trace("trace entry");
    const auto path = ErrMsg::Log_File_Path();
    auto tmp = path;
    tmp += ".tmp";
    const auto other = user / "other.txt";
    write_bytes(other, "someone else's file");
    for (bool link : {false, true}) {
        SCOPED_TRACE(link);
        if (link) std::filesystem::create_symlink(other, tmp);
        else std::filesystem::create_directory(tmp);
        ErrMsg::Log_Trace("trace entry");
        EXPECT_TRUE(ErrMsg::Clear_Trace());
        EXPECT_EQ(read_bytes(other), "someone else's file");
        EXPECT_EQ(link ? std::filesystem::is_symlink(tmp) : std::filesystem::is_directory(tmp), true);
        ErrMsg::EndLog("t");
        const std::string after = read_bytes(path);
        EXPECT_EQ(after.find("trace entry"), std::string::npos);
        EXPECT_NE(after.find("date entry"), std::string::npos);
        ErrMsg::StartLog("t");
        std::filesystem::remove(tmp);
    }
}

namespace {

// The first message box waits until the test lets it go, as a modal box waits for OK.
class Blocking_Box_Ui : public testsupport::Recording_Ui {
public:
    void show_message(const std::string& text, const std::string& detail) override
    {
        Recording_Ui::show_message(text, detail);
        std::unique_lock lk(box_m);
        if (blocked_once) return;
        blocked_once = true;
        showing = true;
        box_cv.notify_all();
        box_cv.wait(lk, [&] { return released; });
        showing = false;
    }
    bool wait_until_showing()
    {
        std::unique_lock lk(box_m);
        return box_cv.wait_for(lk, std::chrono::seconds(20), [&] { return showing; });
    }
    void release()
    {
        std::lock_guard lk(box_m);
        released = true;
        box_cv.notify_all();
    }

private:
    std::mutex box_m;
    std::condition_variable box_cv;
    bool blocked_once = false, showing = false, released = false;
};

} // namespace

TEST_F(ErrMsgTest, OtherThreadsLogWhileTheOpenFailedBoxWaitsForTheUser)
{
    Blocking_Box_Ui box_ui;   // installed over the fixture's
    write_bytes(user / "blocker", "a file where the folder should be");
    ErrMsg::Set_Log_Dir(user / "blocker" / "Log");
    std::thread ui_thread([] { ErrMsg::Log_Trace("lost"); });
    ASSERT_TRUE(box_ui.wait_until_showing());

    auto worker = std::async(std::launch::async, [&] {
        ErrMsg::Set_Log_Dir(user / "Log");
        ErrMsg::Log_Trace("meanwhile");
    });
    // Generous: the worker needs no more than a file write, unless it waits for the box.
    bool done = worker.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    box_ui.release();
    ui_thread.join();
    worker.get();
    EXPECT_TRUE(done) << "the worker waited for the message box";
    EXPECT_EQ(box_ui.messages.front(), "Open Log INI Failed!");
    EXPECT_NE(read_bytes(ErrMsg::Log_File_Path()).find("=meanwhile\n"), std::string::npos);
}

// Two threads that store their failures into the shared text at once each read their
// own back; a thread that stored none reads no reason, never another thread's.
TEST(GuardedText, EachThreadReadsBackItsOwnTextWhileTheSharedOneMoves)
{
    static Guarded_Text text;   // as long-lived as the program-wide texts
    text = "before";
    std::promise<void> a_stored, b_stored;
    std::shared_future<void> a_ready = a_stored.get_future().share(), b_ready = b_stored.get_future().share();
    std::string a_own, b_own;
    std::thread a([&] {
        text = "A failed";
        a_stored.set_value();
        b_ready.wait();   // B has stored its text after ours
        a_own = text.get_own();
    });
    std::thread b([&] {
        a_ready.wait();
        text = "B failed";
        b_stored.set_value();
        b_own = text.get_own();
    });
    a.join();
    b.join();
    EXPECT_EQ(a_own, "A failed");
    EXPECT_EQ(b_own, "B failed");
    EXPECT_EQ(text.get(), "B failed");
    std::string other = "unread";
    std::thread([&] { other = text.get_own(); }).join();
    EXPECT_EQ(other, "");
}

// Inside an operation a thread reads back only what it stored since the operation began:
// a text of an earlier operation left standing is no reason for a failure that stored
// none. An operation begun inside another is part of it (a modal box opened by a failing
// handler shows that handler's failure). Another thread's operation, storing in between,
// changes neither.
TEST(GuardedText, AFailureReadsOnlyTheTextOfItsOwnOperation)
{
    static Guarded_Text text;
    text = "earlier failure";
    {
        Guarded_Text::Operation op;
        EXPECT_EQ(text.get_own(), "");   // failed, storing nothing
        EXPECT_EQ(text.get(), "earlier failure");
        text = "this failure";
        EXPECT_EQ(text.get_own(), "this failure");
    }
    EXPECT_EQ(text.get_own(), "this failure");   // outside any operation: the last stored

    {
        Guarded_Text::Operation handler;
        EXPECT_EQ(text.get_own(), "");
        text = "handler failure";
        {
            Guarded_Text::Operation box;
            EXPECT_EQ(text.get_own(), "handler failure");
            text = "box failure";
        }
        EXPECT_EQ(text.get_own(), "box failure");
    }
    {
        Guarded_Text::Operation next_handler;
        Guarded_Text::Operation box;
        EXPECT_EQ(text.get_own(), "");
    }

    // A second thread: its earlier operation's text stands, its next operation fails
    // without a text while this thread stores one; each reads its own or none.
    std::promise<void> b_began, a_stored;
    std::shared_future<void> b_ready = b_began.get_future().share(), a_ready = a_stored.get_future().share();
    std::string b_own = "unread", b_then = "unread";
    std::thread b([&] {
        text = "B's earlier failure";
        Guarded_Text::Operation op;
        b_began.set_value();
        a_ready.wait();   // the other thread has stored its failure since
        b_own = text.get_own();
        text = "B failed";
        b_then = text.get_own();
    });
    b_ready.wait();
    Guarded_Text::Operation a_op;
    text = "A failed";
    a_stored.set_value();
    b.join();
    EXPECT_EQ(b_own, "");
    EXPECT_EQ(b_then, "B failed");
    EXPECT_EQ(text.get_own(), "A failed");
    EXPECT_EQ(text.get(), "B failed");
}

// The class and method of a function's name as either compiler writes it (GCC, then clang
// where they differ).
TEST(ErrMsgFunctionName, ClassAndMethodOfWhatTheCompilersWrite)
{
    const struct {
        const char* compiler_text;
        const char* name;
    } cases[] = {
        {"void Foo::Bar(int)", "Foo::Bar"},
        {"Foo::Foo()", "Foo::Foo"},
        {"Foo::~Foo()", "Foo::~Foo"},
        {"virtual bool BASE_COMM::Read_N(int, int32_t*)", "BASE_COMM::Read_N"},
        {"int32_t CSCOPE_WORKER::Calc_Notify_Point_Size() const", "CSCOPE_WORKER::Calc_Notify_Point_Size"},
        {"const char* A::Name() const &", "A::Name"},
        {"const char *A::Name() const &", "A::Name"},
        {"std::string& A::Text() &&", "A::Text"},
        {"std::map<int, std::__cxx11::basic_string<char> > A::Table(const std::vector<int>&) volatile", "A::Table"},
        // The template arguments of a class stay as written: GCC names the parameters.
        {"static int ns::Q<T>::z(const T&) [with T = int]", "ns::Q<T>::z"},
        {"static int ns::Q<int>::z(const T &) [T = int]", "ns::Q<int>::z"},
        {"static int ns::Q<std::basic_string<char>>::z(const T &) [T = std::basic_string<char>]",
         "ns::Q<std::basic_string<char>>::z"},
        {"virtual P::~P()", "P::~P"},
        {"void A::F(T, std::string) [with T = int; std::string = std::__cxx11::basic_string<char>]", "A::F"},
        {"int main()", "main"},
        // A lambda's name is never a method's: whatever stands in a hand text differs from it.
        {"main()::<lambda()>", "main()::<lambda()>"},
        {"auto main()::(anonymous class)::operator()() const", "main()::(anonymous class)::operator()"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrMsg::Function_Name(c.compiler_text), c.name) << c.compiler_text;
}

namespace errmsg_probe {
struct Inner {
    template <class T> static std::string_view Named(const T&)
    {
        return ErrMsg::Function_Name(std::source_location::current().function_name());
    }
};
} // namespace errmsg_probe

// Functions that log their own name: what this compiler gives for each kind of member.
struct ErrMsg_Probe {
    std::string_view made_as;
    ErrMsg_Probe() : made_as(ErrMsg::Function_Name(std::source_location::current().function_name())) {}
    static std::string_view Static_One() { return ErrMsg::Function_Name(std::source_location::current().function_name()); }
    virtual std::string_view Virtual_One(int) const
    {
        return ErrMsg::Function_Name(std::source_location::current().function_name());
    }
    virtual ~ErrMsg_Probe() = default;
    // Each slot of an error record, once by the name and once by hand; returns the lines
    // of the calls by the name.
    std::vector<int> Log_Each_Way() const
    {
        std::vector<int> lines;
        ErrMsg::Log_Err(400, "a", ErrMsg::Name_At::Second); lines.push_back(__LINE__);
        ErrMsg::Log_Err(400, "a", "", "ErrMsg_Probe::Log_Each_Way", lines.back());
        ErrMsg::Log_Err(404, "b", ErrMsg::Name_At::First); lines.push_back(__LINE__);
        ErrMsg::Log_Err(404, "b", "ErrMsg_Probe::Log_Each_Way", "", lines.back());
        ErrMsg::Log_Err(200, "c", ErrMsg::Name_At::Split); lines.push_back(__LINE__);
        ErrMsg::Log_Err(200, "c", "ErrMsg_Probe", "Log_Each_Way", lines.back());
        ErrMsg::Log_Err_Src(210, "d", ErrMsg::Name_At::Second); lines.push_back(__LINE__);
        ErrMsg::Log_Err_Src(210, "d", "", "ErrMsg_Probe::Log_Each_Way", lines.back());
        ErrMsg::Log_Err_Src(400, "e", ErrMsg::Name_At::First); lines.push_back(__LINE__);
        ErrMsg::Log_Err_Src(400, "e", "ErrMsg_Probe::Log_Each_Way", "", lines.back());
        return lines;
    }
};

TEST(ErrMsgFunctionName, NamesThisCompilerGivesForMembers)
{
    EXPECT_EQ(ErrMsg_Probe().made_as, "ErrMsg_Probe::ErrMsg_Probe");
    EXPECT_EQ(ErrMsg_Probe::Static_One(), "ErrMsg_Probe::Static_One");
    const ErrMsg_Probe probe;
    const ErrMsg_Probe& as_base = probe;
    EXPECT_EQ(as_base.Virtual_One(1), "ErrMsg_Probe::Virtual_One");
    EXPECT_EQ(errmsg_probe::Inner::Named(std::string("x")), "errmsg_probe::Inner::Named");
}

// The overloads that name their caller log what the hand-typed names logged, byte for byte,
// with the line of the call.
TEST_F(ErrMsgTest, ANameFromTheCallerLogsAsTheHandTypedName)
{
    ErrMsg::StartLog("t");
    const std::vector<int> lines = ErrMsg_Probe().Log_Each_Way();
    ASSERT_EQ(lines.size(), 5u);
    const auto v = log_values();
    ASSERT_GE(v.size(), 10u);
    const std::vector<std::string> records(v.end() - 10, v.end());
    const std::string at[] = {std::to_string(lines[0]), std::to_string(lines[1]), std::to_string(lines[2]),
                              std::to_string(lines[3]), std::to_string(lines[4])};
    const std::vector<std::string> expected = {
        "(400): a ::ErrMsg_Probe::Log_Each_Way in #L" + at[0],
        "(404): b ErrMsg_Probe::Log_Each_Way:: in #L" + at[1],
        "(200): c ErrMsg_Probe::Log_Each_Way in #L" + at[2],
        "(210): d in #L" + at[3] + " of ErrMsg_Probe::Log_Each_Way in ",
        "(400): e in #L" + at[4] + " of  in ErrMsg_Probe::Log_Each_Way",
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[2 * i], expected[i]) << "by the name";
        EXPECT_EQ(records[2 * i + 1], expected[i]) << "by hand";
    }
}
