// The thread list against procps' view of this test process, the named worker threads of
// the selected device, the stat-line reader, and the small diagnostic handlers.
#include "main/Diag_Threads.h"
#include "main/Tools_Menu.h"

#include "app/God_Switches.h"
#include "device/TClearTimeoutThread.h"
#include "platform/Proc_Threads.h"
#include "platform/Process.h"
#include "platform/Thread.h"
#include "tests/app/Log_Fixture.h"
#include "tests/main/tools_test_device.h"
#include "device/TMonThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using main_test::Tool_Device;

// A thread that waits, suspended, until it is freed.
class Idle_Thread : public platform::Thread {
public:
    Idle_Thread() { start(true); }
    ~Idle_Thread() override
    {
        terminate();
        join();
    }

protected:
    void execute() override {}
};

// The pane's lines without their time stamps.
std::vector<std::string> Pane(testsupport::Recording_Ui& ui)
{
    std::vector<std::string> out;
    for (auto& l : ui.pane_lines()) {
        auto at = l.find("]:");
        out.push_back(at == std::string::npos ? l : l.substr(at + 2));
    }
    return out;
}

using Entry = std::tuple<uint32_t, long, long>;   // id, base, delta

// The entries of the list: "n :THREAD ID       =id, base priority =b, delta priority=d".
std::vector<Entry> List_Entries(const std::vector<std::string>& lines)
{
    std::vector<Entry> out;
    int expected = 0;
    for (auto& l : lines) {
        unsigned n = 0, id = 0;
        long base = 0, delta = 0;
        if (std::sscanf(l.c_str(), "%u :THREAD ID       =%u, base priority =%ld, delta priority=%ld", &n, &id, &base,
                        &delta) == 4) {
            EXPECT_EQ(int(n), ++expected) << "the counter runs 1, 2, 3 ... without gaps";
            out.emplace_back(id, base, delta);
        }
    }
    return out;
}

class Diag_Test : public Log_Fixture {
protected:
    void SetUp() override
    {
        Log_Fixture::SetUp();
        ErrMsg::StartLog("test");
    }
};

TEST_F(Diag_Test, ThreadListIsTheProcessThreadsAsProcpsSeesThem)
{
    // Three threads besides this one; one runs 5 nice steps below the others (an
    // unprivileged user may lower a thread's priority). The others keep the nice value
    // the test program was started with.
    errno = 0;
    const int base_nice = ::getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    const int lowered = std::min(base_nice + 5, 19);
    Idle_Thread a, b, niced;
    ASSERT_EQ(::setpriority(PRIO_PROCESS, niced.native_tid(), lowered), 0);

    Diag_Threads::Debug_Funtion({});

    std::string out;
    ASSERT_EQ(platform::run_and_wait("/usr/bin/ps", {"-L", "-o", "tid=,ni=,opri=", "-p", std::to_string(::getpid())},
                                     &out),
              0)
        << "procps' ps is needed (Debian package procps)";
    // procps' old-style priority is 60 + the kernel's priority field.
    std::set<Entry> ps;
    std::istringstream in(out);
    for (long tid, ni, opri; in >> tid >> ni >> opri;) ps.emplace(uint32_t(tid), opri - 60 - ni, ni);

    const auto lines = Pane(ui);
    const auto entries = List_Entries(lines);
    EXPECT_EQ(std::set<Entry>(entries.begin(), entries.end()), ps);
    EXPECT_EQ(entries.size(), ps.size());
    for (auto* t : {&a, &b})
        EXPECT_TRUE(ps.count({t->native_tid(), 20, base_nice})) << "ordinary thread " << t->native_tid();
    EXPECT_TRUE(ps.count({niced.native_tid(), 20, lowered}));

    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "========= Thread List ===========");
    EXPECT_EQ(lines[lines.size() - 2], " MainThreadID=" + std::to_string(::gettid()));
    EXPECT_EQ(lines.back(), "========= Thread List END===========");
    EXPECT_EQ(lines.size(), entries.size() + 3);

    // Each line is also an error record of the log, code 600, from "Debug_Funtion".
    int logged = 0;
    for (auto& l : log_lines())
        if (l.find("Debug_Funtion") != std::string::npos && l.find("600") != std::string::npos &&
            l.find("THREAD ID") != std::string::npos)
            ++logged;
    EXPECT_EQ(logged, int(entries.size()));
}

TEST_F(Diag_Test, TheSelectedDevicesThreadsAreNamedByTheirListedIds)
{
    Idle_Thread bg, para;
    Tool_Device dev("selected");
    auto* link = dev.Connect_Link(/*with_thread=*/true);

    Diag_Threads::Thread_Sources s;
    s.MainApp_BG_Thrd = &bg;
    s.selectedDevice = &dev;
    s.gainMonThrd = [](DEVICE_APP&) -> const platform::Thread* { return nullptr; };   // no gain window
    s.thrdParaM = [&](DEVICE_APP&) -> const platform::Thread* { return &para; };
    Diag_Threads::Debug_Funtion(s);

    const auto lines = Pane(ui);
    std::set<uint32_t> listed;
    for (auto& [id, base, delta] : List_Entries(lines)) listed.insert(id);
    const std::vector<std::pair<std::string, uint32_t>> named = {
        {" MainApp_BG_Thrd=", bg.native_tid()},
        {" thdMon=", dev.Get_Mon_Thread()->native_tid()},
        {" thdClearTimeout=", dev.Get_Clear_Timeout_Thread()->native_tid()},
        {" thrdParaM=", para.native_tid()},
        {" ptrComThrd=", link->thread->native_tid()},
    };
    auto at = std::find(lines.begin(), lines.end(), " MainThreadID=" + std::to_string(::gettid()));
    ASSERT_NE(at, lines.end());
    std::vector<std::string> after(at + 1, lines.end());
    std::vector<std::string> want;
    for (auto& [label, id] : named) {
        want.push_back(label + std::to_string(id));
        EXPECT_TRUE(listed.count(id)) << label << id << " is not an entry of the list";
    }
    want.push_back("========= Thread List END===========");
    EXPECT_EQ(after, want);
}

TEST_F(Diag_Test, WithoutLinkThreadOrSelectedDeviceFewerLinesAreWritten)
{
    Idle_Thread bg;
    struct Row {
        const char* name;
        bool selected, link, link_thread;
        std::vector<std::string> labels;   // named lines after " MainThreadID="
    };
    const Row rows[] = {
        {"no selected device, background thread running", false, false, false, {}},
        {"never connected", true, false, false, {" MainApp_BG_Thrd=", " thdMon=", " thdClearTimeout="}},
        {"link without a thread", true, true, false, {" MainApp_BG_Thrd=", " thdMon=", " thdClearTimeout="}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Tool_Device dev("d");
        if (r.link) dev.Connect_Link(r.link_thread);
        ui.pane.clear();
        Diag_Threads::Thread_Sources s;
        s.MainApp_BG_Thrd = &bg;
        if (r.selected) s.selectedDevice = &dev;
        Diag_Threads::Debug_Funtion(s);
        const auto lines = Pane(ui);
        auto at = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.rfind(" MainThreadID=", 0) == 0; });
        ASSERT_NE(at, lines.end());
        std::vector<std::string> labels;
        for (auto it = at + 1; it + 1 < lines.end(); ++it) labels.push_back(it->substr(0, it->find('=') + 1));
        EXPECT_EQ(labels, r.labels);
        EXPECT_EQ(lines.back(), "========= Thread List END===========");
    }
}

TEST_F(Diag_Test, AnUnreadableTaskListGivesTheBoxAndNoLines)
{
    const fs::path empty = user / "empty", junk = user / "junk";
    fs::create_directories(empty);
    fs::create_directories(junk / "17");
    testsupport::write_bytes(junk / "17/stat", "not a stat line");
    struct Row {
        fs::path dir;
        const char* title;
    };
    const Row rows[] = {
        {user / "missing", "CreateToolhelp32Snapshot() error"},
        {empty, "Thread32First() error"},
        {junk, "Thread32First() error"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dir.string());
        std::vector<std::pair<std::string, std::string>> boxes;
        Diag_Threads::Thread_Sources s;
        s.task_dir = r.dir;
        s.box = [&](const std::string& text, const std::string& title) { boxes.emplace_back(text, title); };
        Diag_Threads::Debug_Funtion(s);
        EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{"DEG PRINT", r.title}}));
        EXPECT_TRUE(ui.pane_lines().empty());
    }
}

TEST(Task_Stat, LinesAreReadUpToTheLastParenthesis)
{
    struct Row {
        const char* line;
        bool ok;
        uint32_t tid;
        const char* comm;
        long base, delta;
    };
    const Row rows[] = {
        {"8340 (bash) S 8339 8340 8340 0 -1 4194560 6905 62720 0 3 53 111 561 875 20 0 1 0 3407074\n", true, 8340,
         "bash", 20, 0},
        {"12 (a) (b c) R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 25 5 3 0 1", true, 12, "a) (b c", 20, 5},
        {"13 (worker) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 39 19 1 0 1", true, 13, "worker", 20, 19},
        {"14 (fifo) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 -11 0 1 0 1", true, 14, "fifo", -11, 0},   // real-time 10
        {"15 (short) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20", false, 0, "", 0, 0},
        {"16 (bad) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 x 0 1", false, 0, "", 0, 0},
        {"(noid) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1", false, 0, "", 0, 0},
        {"17 (open S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1", false, 0, "", 0, 0},
        {"18 (x)S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1", false, 0, "", 0, 0},
        {"", false, 0, "", 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        platform::Task_Stat t;
        ASSERT_EQ(platform::parse_task_stat(r.line, t), r.ok);
        if (!r.ok) continue;
        EXPECT_EQ(t.tid, r.tid);
        EXPECT_EQ(t.comm, r.comm);
        EXPECT_EQ(t.base_priority(), r.base);
        EXPECT_EQ(t.delta_priority(), r.delta);
    }
}

TEST_F(Diag_Test, SmallHandlers)
{
    // Alt+D toggles; two in a row leave the switch as it was.
    const bool was = bDetailDebug;
    Diag_Threads::actEnableDebugExecute();
    EXPECT_EQ(bDetailDebug.load(), !was);
    Diag_Threads::actEnableDebugExecute();
    EXPECT_EQ(bDetailDebug.load(), was);

    // The tab bar is rebuilt before the list, which still runs when the rebuild fails.
    std::vector<std::string> order;
    ui.pane.clear();
    Diag_Threads::stSelectedClick([&] {
        order.push_back("rebuild:" + std::to_string(ui.pane_lines().size()));
        throw std::runtime_error("no tabs");
    }, {});
    EXPECT_EQ(order, (std::vector<std::string>{"rebuild:0"}));
    EXPECT_EQ(Pane(ui).back(), "========= Thread List END===========");

    int printed = 0;
    Diag_Threads::btnStatusBarClick([&] { ++printed; });
    EXPECT_EQ(printed, 1);
}

TEST_F(Diag_Test, DebugTestListsTheToolWindowStack)
{
    struct Row {
        const char* name;
        std::optional<std::vector<Tools_Menu::Stack_Entry>> stack;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"no stack", std::nullopt, {"formStack->Count is null"}},
        {"empty", std::vector<Tools_Menu::Stack_Entry>{}, {"formStack->Count=0"}},
        {"two", std::vector<Tools_Menu::Stack_Entry>{{"TDIO_F", "DIO_F"}, {"TScope_F", "Scope_F_2"}},
         {"formStack->Count=2", "0 :TDIO_F :DIO_F", "1 :TScope_F :Scope_F_2"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ui.pane.clear();
        Tools_Menu::DebugTest1Click(r.stack ? &*r.stack : nullptr);
        EXPECT_EQ(Pane(ui), r.lines);
    }
}

} // namespace
