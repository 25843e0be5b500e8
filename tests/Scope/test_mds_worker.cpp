// The multi-device scope coordinator against recording scope windows: each device of a
// project has a window registry whose scope window records what the coordinator asks
// of it (anchoring, runs and stops, colours, file loads, placement) into one log, so the
// order across devices is read from the log. Devices are found by serial number: a device
// deleted while set leaves its slot empty, also when a new device takes its number.
// Also the drawing of the clients on the master's time plot while a producer appends to
// the client's queues (run under ThreadSanitizer by make test).
#include "Scope/CSCP_MDS_WORKER.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_graph_scope.h"
#include "device/Project.h"
#include "tests/Scope/plot_rig.h"
#include "tests/main/tools_test_device.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using plot_rig::Raster_Canvas;
using plot_rig::worker_with;

// A device's scope window as the coordinator sees it.
class Rec_Form : public IMDS_Scope_Form {
public:
    // The form owns a real worker with four channels, so tests can check what the coordinator did
    // to channels and settings as well as what it asked of the window.
    Rec_Form(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log)
    {
        worker = worker_with(4, 4096);
        // This raw pointer is taken once. A test that swaps worker later has to set it again
        // before it draws through this form's own plot.
        plot_form.worker = worker.get();
    }
    // The role goes both into the log line and into the worker, so a test can check the order of
    // anchoring from one and the lasting state from the other.
    bool Set_MDS_Mode(CSCP_MDS_WORKER* w, int32_t r) override
    {
        note("anchor " + std::to_string(r));
        mds = w;
        worker->nMDS_Role = r;
        return true;
    }
    bool Clear_MDS_Mode() override
    {
        note("release");
        mds = nullptr;
        worker->nMDS_Role = 0;
        return true;
    }
    // The call is logged before the answer is given, so a refused run still shows up in the log.
    // Stops and file loads work the same way.
    bool Run_Scope() override
    {
        note("run");
        return run_ok;
    }
    bool Stop_Scope() override
    {
        note("stop");
        return stop_ok;
    }
    bool Load_Scope_File(const std::string& n) override
    {
        note("load " + n);
        return load_ok;
    }
    // Only records the call and leaves the worker's channel alone. A changed nColor in the worker
    // therefore proves that the coordinator wrote it itself.
    bool UI_Set_CH_Color(int32_t i, int32_t c) override
    {
        note("color " + std::to_string(i) + " " + std::to_string(c));
        return true;
    }
    void DrawDSPData(int32_t f) override { note("draw " + std::to_string(f)); }
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker.get(); }
    // Null until Make_Plot has been called.
    CSCOPE_GRAPH_SCOPE* Get_Time_Plot() override { return plot.get(); }
    void Set_Form_Pos(int32_t l, int32_t t) override { note("pos " + std::to_string(l) + "," + std::to_string(t)); }

    // A time plot on a raster canvas, for the drawing tests.
    void Make_Plot()
    {
        // The plot gets its form and a canvas with a size before Do_Resize runs; the drawing tests
        // read the plot's SCRLOC rectangle afterwards.
        plot = std::make_unique<CSCOPE_GRAPH_SCOPE>();
        plot->Attach(&plot_form);
        image.w = 1000;
        image.h = 600;
        plot->pImage = &image;
        plot->Do_Resize();
    }

    // Members are destroyed in reverse order, so the plot goes before the canvas, the form and the
    // worker it points to. Keep the plot declared after them.
    std::unique_ptr<CSCOPE_WORKER> worker;
    plot_rig::Fake_Form plot_form;
    Raster_Canvas image;
    std::unique_ptr<CSCOPE_GRAPH_SCOPE> plot;
    CSCP_MDS_WORKER* mds = nullptr;
    // The answers to runs, stops and file loads. A test sets one to false to play a window that
    // refuses.
    bool run_ok = true, stop_ok = true, load_ok = true;

private:
    // Entries read "A run" or "B color 2 7": device name, a space, then the call. The tests
    // compare these texts exactly, and one tells devices apart by the prefix "A ".
    void note(const std::string& what) { log_.push_back(name_ + " " + what); }
    std::string name_;
    std::vector<std::string>& log_;
};

// One device's window registry: the scope window opens and closes, nothing else exists.
class Rec_Registry : public Device_Form_Registry {
public:
    // The registry borrows the form and the log, so both must outlive it.
    Rec_Registry(Rec_Form& f, std::vector<std::string>& log, std::string name) : form(f), log_(log), name_(std::move(name)) {}
    bool Is_Registered(Device_Form_Kind k) const override { return k == Device_Form_Kind::Scope; }
    bool Is_Open(Device_Form_Kind k) const override { return k == Device_Form_Kind::Scope && open; }
    platform::MsgHandle Handle(Device_Form_Kind) const override { return platform::NO_TARGET; }
    // Logs an opening even if the window is open already, and refuses kinds other than Scope
    // without logging.
    bool Open(Device_Form_Kind k, int) override
    {
        if (k != Device_Form_Kind::Scope) return false;
        log_.push_back(name_ + " open");
        open = true;
        return true;
    }
    // Removing and closing ignore the kind and write nothing to the log, so a closed window shows
    // only in the open flag.
    void Remove(Device_Form_Kind) override { open = false; }
    void Close(Device_Form_Kind) override { open = false; }
    void Close_All() override { open = false; }
    void Link_Dropped(Device_Form_Kind) override {}
    void Refresh(Device_Form_Kind) override {}
    void Activate_All() override {}
    bool Request(Device_Form_Kind, Form_Request) override { return false; }
    // A closed window yields no form. This is how the tests make a device count as not ready.
    IMDS_Scope_Form* MDS_Scope_Form() override { return open ? &form : nullptr; }

    Rec_Form& form;
    // Public so that tests can open or close the window directly, without an "open" entry in the
    // log.
    bool open = false;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// A project of devices A, B and C, each with its recording window; windows start closed.
class MdsWorker : public plot_rig::Plot_Test {
protected:
    struct Dev {
        // The registry takes a reference to form, so form has to stay declared before reg.
        explicit Dev(const std::string& n, std::vector<std::string>& log) : form(n, log), reg(form, log, n) {}
        Rec_Form form;
        Rec_Registry reg;
        // Set by Add, which hands the device to the project. The pointer is stale once the project
        // has deleted the device.
        main_test::Tool_Device* device = nullptr;
    };
    void SetUp() override
    {
        Plot_Test::SetUp();
        // The global project pointer is swapped for the fixture's project and put back in
        // TearDown, so one test's devices do not leak into the next.
        saved_ = currentProject;
        currentProject = &project;
        // Added in the order A, B, C, so C gets the largest number. The test that reuses a number
        // depends on this.
        for (Dev* d : {&a, &b, &c}) Add(*d);
    }
    void TearDown() override
    {
        // The devices go while the registries they point to still exist, since the fixture's
        // members are destroyed only after TearDown.
        project.ClearDevices();
        currentProject = saved_;
        Plot_Test::TearDown();
    }
    void Add(Dev& d)
    {
        d.device = new main_test::Tool_Device("dev");
        // The number is one above the largest in the list, read before the device joins it.
        // Deleting the device with the largest number thus frees that number for the next one
        // added.
        d.device->Set_Dev_No(project.Get_Max_Device_List_ID() + 1);
        d.device->Set_Form_Registry(&d.reg);
        project.DevVector.push_back(d.device);
    }
    // Master A, client B, both windows open and anchored.
    void Anchored()
    {
        mds.Set_Master(a.device);
        mds.Set_Client(b.device);
        a.reg.open = b.reg.open = true;
        // A fatal assertion in a helper returns from the helper alone, so callers wrap Anchored in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(mds.Anchor_Device_Scope()) << mds.asErrMsg;
        // Drops the "anchor" entries, so the lists expected by the tests start with their own
        // first call.
        log.clear();
    }

    testsupport::Recording_Ui ui;
    // Declared before the devices, which keep references to it, so that it is destroyed after
    // them.
    std::vector<std::string> log;
    Dev a{"A", log}, b{"B", log}, c{"C", log};
    Project project;
    Project* saved_ = nullptr;
    CSCP_MDS_WORKER mds;
};

using Calls = std::vector<std::string>;

// Slot 0 is the master and slot 1 the client. A worker can be had only when the slot has a device
// and that device's window is open.
TEST_F(MdsWorker, SlotsAndWorkersAreAddressedBySlotNumber)
{
    EXPECT_EQ(mds.Get_Scope_Worker(0), nullptr);   // no master yet
    mds.Set_Master(a.device);
    mds.Set_Client(b.device);
    EXPECT_EQ(mds.Get_Scope_Worker(0), nullptr);   // its window is closed
    a.reg.open = b.reg.open = true;
    EXPECT_EQ(mds.Get_Scope_Worker(0), a.form.worker.get());
    EXPECT_EQ(mds.Get_Scope_Worker(1), b.form.worker.get());
    // Negative numbers are no group selectors here, unlike the device indexes -1 and -2 of the
    // readiness, shift and file calls.
    for (int32_t s : {2, -1, -2}) EXPECT_EQ(mds.Get_Scope_Worker(s), nullptr) << s;
    ASSERT_NE(mds.Get_Device_DS(1), nullptr);
    EXPECT_EQ(mds.Get_Device_DS(1)->Get_Device(), b.device);
    EXPECT_EQ(mds.Get_Device_DS(1)->Role(), MDS_ROLE_CLIENT);
    EXPECT_EQ(mds.Get_Device_DS(0)->Role(), MDS_ROLE_MASTER);
    EXPECT_EQ(mds.Get_Device_DS(2), nullptr);
    EXPECT_EQ(mds.Get_Device_DS(-1), nullptr);
}

// A device index of 0 means the master, a positive one that client slot, -1 the master with the
// clients, and -2 the clients alone.
TEST_F(MdsWorker, ReadinessByDeviceIndex)
{
    mds.Set_Master(a.device);
    a.reg.open = true;
    struct Row {
        int32_t didx;
        bool client_set, client_open, ready;
    };
    // Index 0 ignores the client's closed window. Indexes 2 and -3 address nothing and give false
    // although both windows are open.
    const Row rows[] = {
        {-2, false, false, true},   // no client: every client is ready
        {-1, false, false, true},   // the master alone
        {-1, true, false, false},   {-1, true, true, true}, {1, true, false, false}, {1, true, true, true},
        {2, true, true, false},     {-3, true, true, false}, {0, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.didx << " " << r.client_set << r.client_open);
        // A new coordinator for each row, so a client set in an earlier row is not left over in
        // one that needs none.
        CSCP_MDS_WORKER w;
        w.Set_Master(a.device);
        if (r.client_set) w.Set_Client(b.device);
        b.reg.open = r.client_open;
        EXPECT_EQ(w.Is_Device_Ready_By_DIDX(r.didx), r.ready);
    }
}

TEST_F(MdsWorker, SetClientReusesSlotOneAndReleasesTheOldClientsWindow)
{
    mds.Set_Master(a.device);
    a.reg.open = b.reg.open = c.reg.open = true;
    mds.Set_Client(b.device);
    mds.Set_Client(b.device);   // the same device again changes nothing
    EXPECT_TRUE(log.empty());
    // B is told to release although it was never anchored. C gets no "anchor" entry, because
    // setting a client and anchoring it are separate steps.
    mds.Set_Client(c.device);
    EXPECT_EQ(log, (Calls{"B release"}));
    EXPECT_EQ(mds.Client_Count(), 1);
    EXPECT_EQ(mds.Get_Scope_Worker(1), c.form.worker.get());
}

TEST_F(MdsWorker, AnchoringNeedsOpenWindowsAndAClient)
{
    struct Row {
        const char* what;
        bool master_open, with_client, client_open;
        const char* err;
    };
    // Without a client the readiness check for -1 passes on the master alone, so the missing
    // client is reported by a message of its own. The texts are compared exactly: a change of the
    // coordinator's wording has to be made here too.
    const Row rows[] = {
        {"master closed", false, true, true, "The decvices are not ready!"},
        {"client closed", true, true, false, "The decvices are not ready!"},
        {"no client", true, false, false, "Cliet is not set!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CSCP_MDS_WORKER w;
        w.Set_Master(a.device);
        if (r.with_client) w.Set_Client(b.device);
        a.reg.open = r.master_open;
        b.reg.open = r.client_open;
        log.clear();
        EXPECT_FALSE(w.Anchor_Device_Scope());
        EXPECT_EQ(w.asErrMsg, r.err);
        // A refusal must come before the first window is anchored, or one device would be left
        // anchored by itself. log.front() is evaluated only when the check fails, and then the log
        // is not empty.
        EXPECT_TRUE(log.empty()) << log.front();
    }
    // The last row left B's window closed; Anchored opens both again.
    ASSERT_NO_FATAL_FAILURE(Anchored());
    EXPECT_EQ(a.form.mds, &mds);
    EXPECT_EQ(b.form.mds, &mds);
    EXPECT_EQ(a.form.worker->nMDS_Role, MDS_ROLE_MASTER);
    EXPECT_EQ(b.form.worker->nMDS_Role, MDS_ROLE_CLIENT);
    EXPECT_TRUE(mds.Release_Device_Scope());
    // The client is released before the master.
    EXPECT_EQ(log, (Calls{"B release", "A release"}));
}

TEST_F(MdsWorker, OpeningFormsOpensTheClientsFirstAndPlacesThem)
{
    mds.Set_Master(a.device);
    mds.Set_Client(b.device);
    EXPECT_TRUE(mds.Open_Form(-2));
    EXPECT_TRUE(mds.Open_Form(0));
    // The position follows the opening because the registry gives out the form only once the
    // window is open. The master's window is not placed.
    EXPECT_EQ(log, (Calls{"B open", "B pos 200,200", "A open"}));
    EXPECT_FALSE(mds.Open_Form(-3));
    EXPECT_FALSE(mds.Open_Form(2));
}

TEST_F(MdsWorker, StartRunsClientsThenMasterAndStopMasterThenClients)
{
    ASSERT_NO_FATAL_FAILURE(Anchored());
    EXPECT_TRUE(mds.Start_Run());
    EXPECT_TRUE(mds.Stop_Run());
    EXPECT_EQ(log, (Calls{"B run", "A run", "A stop", "B stop"}));

    // A refused client start leaves the master alone; a failed master stop the clients.
    struct Row {
        const char* what;
        bool client_run, master_stop, client_stop;
        bool start;   // Start_Run, else Stop_Run
        Calls calls;
        const char* err;
    };
    // The calls column shows where each sequence ends. With the master's start refused it is "B
    // run", "A run" and nothing more: the client already started gets no stop.
    const Row rows[] = {
        {"client start refused", false, true, true, true, {"B run"}, "Client start scope failed!"},
        {"master start refused", true, true, true, true, {"B run", "A run"}, "Master start scope failed!"},
        {"master stop refused", true, false, true, false, {"A stop"}, "Master stop scope failed!"},
        {"client stop refused", true, true, false, false, {"A stop", "B stop"}, "Client stop scope failed!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        log.clear();
        b.form.run_ok = r.client_run;
        // The master's run answer has no column and is derived from the row's name, so renaming
        // that row changes what it tests.
        a.form.run_ok = std::string(r.what) != "master start refused";
        a.form.stop_ok = r.master_stop;
        b.form.stop_ok = r.client_stop;
        EXPECT_FALSE(r.start ? mds.Start_Run() : mds.Stop_Run());
        EXPECT_EQ(log, r.calls);
        EXPECT_EQ(mds.asErrMsg, r.err);
    }
    // Without its windows nothing is asked.
    log.clear();
    // One closed window is enough: the open master is not asked to run or stop either.
    b.reg.open = false;
    EXPECT_FALSE(mds.Start_Run());
    EXPECT_FALSE(mds.Stop_Run());
    EXPECT_EQ(mds.asErrMsg, "the devices are not ready!");
    EXPECT_TRUE(log.empty());
}

// The windows stay closed throughout, so the running state is taken from the devices and not from
// their scope windows.
TEST_F(MdsWorker, AnyScopeRunningAsksEveryDevice)
{
    mds.Set_Master(a.device);
    mds.Set_Client(b.device);
    EXPECT_FALSE(mds.Is_Any_Scope_Running());
    // Only the client runs, which shows that the search does not end at the master.
    b.device->Connect_Link()->Set_Scope_Run(1);
    EXPECT_TRUE(mds.Is_Any_Scope_Running());
    // A master slot without device counts as not running.
    CSCP_MDS_WORKER w;
    w.Set_Master(nullptr);
    EXPECT_FALSE(w.Is_Any_Scope_Running());
    b.device->Get_Comm()->Set_Scope_Run(0);
}

TEST_F(MdsWorker, ShiftsTrimsAndFileLoadsActOnTheAddressedDevices)
{
    ASSERT_NO_FATAL_FAILURE(Anchored());
    for (Dev* d : {&a, &b}) {
        CSCOPE_WORKER& w = *d->form.worker;
        for (int i = 0; i < 4; ++i) {
            CSCP_CHITEM_II& ch = *w.Get_CH(i);
            ch.Used = ch.Show = true;
            for (int k = 0; k < 1000; ++k) ch.DataQue->Push(k);
            // The view covers samples 100 to 299 of 1000, leaving 100 before it and 700 after it,
            // so a shift by 10 meets no edge in either direction.
            ch.start = 100;
            ch.end = 299;
        }
    }
    auto start_of = [](Dev& d) { return d.form.worker->Get_CH(0)->start; };
    struct Row {
        int32_t didx;
        bool master_moves, client_moves;
    };
    // Index 5 addresses no device, yet the shift succeeds and moves nothing, whereas the readiness
    // check gives false for a slot that does not exist.
    for (const Row& r : {Row{1, false, true}, Row{0, true, false}, Row{-1, true, true}, Row{-2, false, true},
                         Row{5, false, false}}) {
        SCOPED_TRACE(r.didx);
        const int32_t a0 = start_of(a), b0 = start_of(b);
        EXPECT_TRUE(mds.Sync_Shift_Left(r.didx, 10, 1));
        EXPECT_EQ(start_of(a) != a0, r.master_moves);
        EXPECT_EQ(start_of(b) != b0, r.client_moves);
        if (r.client_moves) {
            EXPECT_EQ(b.form.worker->FineTune.nMoveOffset, 10);
        }
        // Shifting back by the same amount restores the start, so the next row begins at 100 again
        // and the trim below can count on it.
        EXPECT_TRUE(mds.Sync_Shift_Right(r.didx, 10, 0));
        EXPECT_EQ(start_of(a), a0);
        EXPECT_EQ(start_of(b), b0);
    }
    // The master's window closed: a master-only shift does nothing and succeeds.
    a.reg.open = false;
    EXPECT_TRUE(mds.Sync_Shift_Up(0, 5));
    a.reg.open = true;

    log.clear();
    b.form.load_ok = false;
    // The master loads first, and the client's failure turns the result false without undoing the
    // master's load.
    EXPECT_FALSE(mds.Open_Files(-1, "x.scp"));
    EXPECT_EQ(log, (Calls{"A load x.scp", "B load x.scp"}));
    EXPECT_TRUE(mds.Open_Files(0, "y.scp"));
    EXPECT_FALSE(mds.Open_Files(1, "y.scp"));
    a.form.load_ok = false;
    EXPECT_FALSE(mds.Open_Files(0, "y.scp"));

    // Trimming drops the samples before the view. With start at 100, 1000 - 100 = 900 samples
    // remain in each queue.
    EXPECT_TRUE(mds.Trim_Front(-1));
    EXPECT_EQ(a.form.worker->Get_CH(0)->DataQue->nCount.load(), 900);
    EXPECT_EQ(b.form.worker->Get_CH(0)->DataQue->nCount.load(), 900);
}

TEST_F(MdsWorker, AClientWithoutWindowIsSkippedAndMakesTheLoopFalse)
{
    ASSERT_NO_FATAL_FAILURE(Anchored());
    b.reg.open = false;   // closed after anchoring
    EXPECT_FALSE(mds.Sync_Show_All());
    EXPECT_FALSE(mds.Sync_Zoom_In());
    EXPECT_FALSE(mds.Sync_Mouse_Move(10, 10));
    EXPECT_FALSE(mds.Sync_Shift_Down(-1, 3));
    EXPECT_FALSE(mds.Trim_Front(-2));
    EXPECT_FALSE(mds.Open_Files(1, "f.scp"));
    a.form.Make_Plot();
    // Drawing differs from the calls above: a client without a window is passed over and the
    // result stays true. The canvas shows that no line was drawn.
    EXPECT_TRUE(mds.Draw_Clients_On_Master());
    EXPECT_TRUE(a.form.image.with("line").empty());
    EXPECT_TRUE(log.empty());
    // Releasing skips it and still releases the master.
    EXPECT_TRUE(mds.Release_Device_Scope());
    EXPECT_EQ(log, (Calls{"A release"}));
    // The zooms need the master's worker.
    a.reg.open = false;
    // The roles are now reversed: the client is available but the master is not, and both zooms
    // fail.
    b.reg.open = true;
    EXPECT_FALSE(mds.Sync_Zoom_In());
    EXPECT_FALSE(mds.Sync_Zoom_Out());
}

TEST_F(MdsWorker, ADeletedDeviceEmptiesItsSlotAndANewDeviceWithItsNumberIsNotTaken)
{
    ASSERT_NO_FATAL_FAILURE(Anchored());
    // Read now, because the device no longer exists after DeleteDevice.
    const int number_b = b.device->Get_Dev_No();
    // C goes first, so B's is then the largest number and is given again.
    project.DeleteDevice(c.device);
    project.DeleteDevice(b.device);
    b.device = nullptr;
    // The slot itself remains and only its device is gone, so Get_Device_DS(1) may still be
    // dereferenced.
    EXPECT_EQ(mds.Get_Device_DS(1)->Get_Device(), nullptr);
    EXPECT_EQ(mds.Get_Scope_Worker(1), nullptr);
    EXPECT_FALSE(mds.Is_Device_Ready_By_DIDX(-1));

    Dev n{"N", log};
    Add(n);
    EXPECT_EQ(n.device->Get_Dev_No(), number_b);
    n.reg.open = true;
    log.clear();
    // N is open and has B's former number, so a lookup by number alone would find it here. The
    // slot must stay empty all the same.
    EXPECT_EQ(mds.Get_Scope_Worker(1), nullptr);
    EXPECT_FALSE(mds.Start_Run());
    EXPECT_FALSE(mds.Sync_Shift_Left(-1, 5, 1));
    EXPECT_FALSE(mds.Set_CH_Color(-1, 0, 7));
    EXPECT_TRUE(mds.Release_Device_Scope());
    // Only the master heard anything; the new device was never touched.
    for (const std::string& l : log) EXPECT_EQ(l.rfind("A ", 0), 0u) << l;
    // The device points to n.reg, and n ends with this test body, before TearDown clears the
    // project. It has to be deleted here.
    project.DeleteDevice(n.device);
}

TEST_F(MdsWorker, ChannelColoursReachItemsAndFramesOfTheAddressedDevices)
{
    ASSERT_NO_FATAL_FAILURE(Anchored());
    EXPECT_TRUE(mds.Set_CH_Color(-1, 2, 0x123456));
    EXPECT_EQ(a.form.worker->Get_CH(2)->nColor, 0x123456);
    EXPECT_EQ(b.form.worker->Get_CH(2)->nColor, 0x123456);
    // The log holds the colour in decimal: 0x123456 is 1193046.
    EXPECT_EQ(log, (Calls{"A color 2 1193046", "B color 2 1193046"}));
    // A channel a worker lacks changes nothing there and gives false.
    log.clear();
    // The worker has channels 0 to 3, so 9 does not exist, and the window is not asked to colour
    // it either.
    EXPECT_FALSE(mds.Set_CH_Color(1, 9, 1));
    EXPECT_TRUE(log.empty());
    // Not every addressed device ready: nothing is coloured.
    b.reg.open = false;
    // The master is ready, but one closed client stops the whole call. Index 0 below addresses the
    // master alone and goes through.
    EXPECT_FALSE(mds.Set_CH_Color(-1, 1, 5));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(mds.Set_CH_Color(0, 1, 5));
    EXPECT_EQ(log, (Calls{"A color 1 5"}));
}

TEST_F(MdsWorker, ZoomsCopyTheMastersFineTuneSettingsFirst)
{
    ASSERT_NO_FATAL_FAILURE(Anchored());
    DRAW_FINE_TUNE_PROPERTY& m = a.form.worker->FineTune;
    m.bEnable = true;
    m.bOnlyZoomTime = true;
    m.bOnlyZoomValue = false;
    m.nMoveOffset = 33;
    m.nZoomMultiple = 150;
    m.CH_Props.assign(3, DRAW_CH_FINE_TUNE_PROPERTY{});
    m.CH_Props[1].bSelected = true;
    // Seven entries against the master's three: the size check below passes only if the client's
    // list is replaced and not merged entry by entry.
    b.form.worker->FineTune.CH_Props.assign(7, DRAW_CH_FINE_TUNE_PROPERTY{});
    mds.Sync_Zoom_In();
    const DRAW_FINE_TUNE_PROPERTY& c2 = b.form.worker->FineTune;
    EXPECT_TRUE(c2.bEnable);
    EXPECT_TRUE(c2.bOnlyZoomTime);
    EXPECT_FALSE(c2.bOnlyZoomValue);
    EXPECT_EQ(c2.nMoveOffset, 33);
    EXPECT_EQ(c2.nZoomMultiple, 150);
    ASSERT_EQ(c2.CH_Props.size(), 3u);
    EXPECT_TRUE(c2.CH_Props[1].bSelected);
}

TEST_F(MdsWorker, ClientsAreDrawnOnTheMastersPlotWithItsRectangleAndPitch)
{
    mds.Set_Master(a.device);
    a.reg.open = true;
    a.form.Make_Plot();
    // No client: nothing drawn, true. The master's window closed: false.
    EXPECT_TRUE(mds.Draw_Clients_On_Master());
    EXPECT_TRUE(a.form.image.with("line").empty());
    a.reg.open = false;
    EXPECT_FALSE(mds.Draw_Clients_On_Master());
    a.reg.open = b.reg.open = true;
    mds.Set_Client(b.device);

    CSCOPE_WORKER& mw = *a.form.worker;
    CSCP_CHITEM_II& base = *mw.Get_CH(0);
    base.Used = base.Show = true;
    for (int k = 0; k < 500; ++k) base.DataQue->Push(k % 100);
    base.start = 0;
    base.end = 499;
    base.Max = 100;
    base.min = 0;
    const Scope_Rect& rc = a.form.plot->SCRLOC;
    // Works out the master's drawing rectangle and sample pitch, which the client has to take
    // over. It must run before the clients are drawn.
    mw.Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
    CSCP_CHITEM_II& cc = *b.form.worker->Get_CH(1);
    cc.Used = cc.Show = true;
    // The value 0x00FF08 serves as a marker: the client's pixels are picked out below by exactly
    // this colour.
    cc.nColor = 0x00FF00 + 8;
    // As many samples as the master's: at the master's pitch they span its plot.
    for (int k = 0; k < 500; ++k) cc.DataQue->Push(k % 50);
    cc.start = 0;
    cc.end = 499;
    cc.Max = 50;
    cc.min = 0;
    ASSERT_TRUE(mds.Draw_Clients_On_Master());
    const SCOPE_DRAW_RECT& mr = mw.rcDraw;
    const SCOPE_DRAW_RECT& cr = b.form.worker->rcDraw;
    EXPECT_EQ(std::vector<int32_t>({cr.left, cr.top, cr.right, cr.bottom}),
              std::vector<int32_t>({mr.left, mr.top, mr.right, mr.bottom}));
    // The pitch is set on all four client channels, not just on the one the test shows.
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(b.form.worker->Get_CH(i)->dx, base.dx) << i;
    // The client's curve in its colour lies in the master's plot area.
    int n = 0;
    for (const auto& [p, col] : a.form.image.pixels)
        if (col == cc.nColor) {
            ++n;
            EXPECT_GE(p.first, mr.left);
            EXPECT_LE(p.first, mr.right);
        }
    // Without this check the loop above would also pass if no pixel had the client's colour.
    EXPECT_GT(n, 100);
}

TEST_F(MdsWorker, DrawingAClientReadsOnlyPublishedSamplesWhileAProducerAppends)
{
    ASSERT_NO_FATAL_FAILURE(Anchored());
    a.form.Make_Plot();
    // 300 blocks of 40 make 12000 samples per channel. With the one pushed beforehand that is
    // 12001, within the room for 12100.
    constexpr int kBlocks = 300, kBlock = 40;
    b.form.worker = worker_with(8, kBlocks * kBlock + 100);   // more than the producer appends
    CSCOPE_WORKER& mw = *a.form.worker;
    CSCP_CHITEM_II& base = *mw.Get_CH(0);
    base.Used = base.Show = true;
    for (int k = 0; k <= kBlocks * kBlock; ++k) base.DataQue->Push(0);
    base.start = 0;
    base.end = kBlocks * kBlock;
    base.Max = 1000;
    base.min = -1000;
    const Scope_Rect& rc = a.form.plot->SCRLOC;
    mw.Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
    for (int i = 0; i < 8; ++i) {
        CSCP_CHITEM_II& ch = *b.form.worker->Get_CH(i);
        ch.Used = ch.Show = true;
        ch.Max = 1000;
        ch.min = -1000;
        ch.start = 0;
        ch.end = kBlocks * kBlock;
        // One sample is there before the thread starts, so the first draw does not meet empty
        // queues. It also makes kBlocks * kBlock, 12000, the index of the last sample.
        ch.DataQue->Push(0);
    }
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::vector<double> block(kBlock);
        for (int k = 0; k < kBlocks; ++k) {
            // The values climb from -1000 to 999 and start again, as at k = 50, where 2000 % 2000
            // - 1000 is -1000. They stay within the channels' min and Max.
            for (int j = 0; j < kBlock; ++j) block[size_t(j)] = (k * kBlock + j) % 2000 - 1000;
            // The producer touches nothing but the queues. The view limits and the canvas belong
            // to the drawing thread, so the queue is the one thing both threads share while
            // drawing.
            for (int i = 0; i < 8; ++i) b.form.worker->Get_CH(i)->DataQue->Push_Array(block.data(), kBlock);
        }
        done = true;
    });
    int calls = 0;
    // At least two draws are made even if the producer finishes before the first one.
    while (!done.load() || calls < 2) {
        EXPECT_TRUE(mds.Draw_Clients_On_Master());
        // The recording is emptied after each draw so that it does not grow with the number of
        // rounds, and so that the last check sees the final draw alone.
        a.form.image.ops.clear();
        a.form.image.pixels.clear();
        ++calls;
    }
    // Joined before the limits are set again, so the final draw sees all 12001 samples.
    producer.join();
    // A draw cuts each view to the samples held then; the whole capture once it is in.
    for (int i = 0; i < 8; ++i) b.form.worker->Get_CH(i)->end = kBlocks * kBlock;
    EXPECT_TRUE(mds.Draw_Clients_On_Master());
    int right = 0;
    for (const auto& [p, col] : a.form.image.pixels) right = std::max(right, p.first);
    // The curve has to reach the right edge of the master's plot, with two pixels allowed for
    // rounding. A view still cut short by an earlier draw would end further left.
    EXPECT_GE(right, mw.rcDraw.right - 2);
}

} // namespace
