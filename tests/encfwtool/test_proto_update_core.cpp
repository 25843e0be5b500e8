// The protocol object's pieces that need no drive, the image import and checksum, and the
// update run against a protocol double.
#include "Update_Test_Support.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "protocol/Spin_Wait.h"
#include "tests/support/Setting_Scope.h"
#include "update/Firmware_Image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using enctest::Recording_Display;
using enctest::Temp_Folder;

// ---------------- text conversion ----------------
TEST(EncProto, ConvertToMultibyteKeepsToTheCallersBuffer)
{
    struct Case {
        const wchar_t* text;
        const char* expected;   // UTF-8, the default code page
    };
    const Case cases[] = {
        {L"abc", "abc"},
        {L"", ""},
        {L"\u00e4\u00f6", "\xc3\xa4"},               // two characters, room for two bytes: one fits
        {L"a\u4e2d\u6587", "a"},                      // 3 bytes of room: "a", no whole 3-byte character after it
        {L"a\u4e2dbc", "a\xe4\xb8\xad"},           // 4 bytes of room: "a" and one 3-byte character
        {L"\u4e2d", ""},                              // 2 bytes of room: no whole character
    };
    Kvr_Vel_VelPTCL p;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::wide_to_utf8(c.text));
        const size_t n = std::wcslen(c.text);
        std::vector<char> buf(n + 1 + 8, '#');
        p.Convert_To_Multibyte(c.text, buf.data());
        EXPECT_STREQ(buf.data(), c.expected);
        for (size_t i = n + 1; i < buf.size(); ++i) EXPECT_EQ(buf[i], '#') << "byte " << i << " beyond the buffer";
    }
}

// ---------------- counted waits ----------------
struct Sleep_Log : platform::Clock {
    uint32_t tick_count() override { return now; }
    void sleep_ms(uint32_t ms) override
    {
        sleeps.push_back(ms);
        now += ms;
    }
    uint32_t now = 0;
    std::vector<uint32_t> sleeps;
    testsupport::Clock_Scope in_use{*this};   // installed while it lives
};

TEST(EncProto, CountedWaitsBecomePausesOnTheProgramClock)
{
    struct Case {
        uint32_t passes;
        std::vector<uint32_t> sleeps;
    };
    const Case cases[] = {{0, {}}, {1, {1}}, {100'000, {1}}, {1'000'000, {1}}, {1'000'001, {2}}, {4'000'000'000u, {4000}}};
    for (const Case& c : cases) {
        Sleep_Log log;
        encfw::spin_wait(c.passes);
        EXPECT_EQ(log.sleeps, c.sleeps) << c.passes;
    }
    Sleep_Log log;
    encfw::spin_or_pause(1'100'000, 8);
    encfw::spin_or_pause(20'000, 3);
    EXPECT_EQ(log.sleeps, (std::vector<uint32_t>{8, 3}));
}

// ---------------- the image ----------------
TEST(EncImage, Crc16Arc)
{
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(encfw::CalcCrc16(check, sizeof check), 0xBB3D);
    EXPECT_EQ(encfw::CalcCrc16(check, 0), 0);
    uint16_t t[256];
    encfw::BuildCrc16Table(t);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 0xC0C1);
    EXPECT_EQ(t[255], 0x4040);
}

TEST(EncImage, ImportTakesWholeImagesOnly)
{
    Temp_Folder tmp;
    auto write = [&](const char* name, size_t n, uint8_t fill) {
        std::vector<uint8_t> b(n);
        for (size_t i = 0; i < n; ++i) b[i] = uint8_t(fill + i * 7);
        std::ofstream(tmp.dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), long(n));
        return tmp.dir / name;
    };
    struct Case {
        std::filesystem::path file;
        bool ok;
        std::string status_part;
    };
    const auto exact = write("exact.bin", encfw::kImageBytes, 1);
    const auto longer = write("longer.bin", encfw::kImageBytes + 100, 1);
    std::filesystem::create_directory(tmp.dir / "folder.bin");
    const Case cases[] = {
        {exact, true, "checksum: 0x"},
        {longer, true, "checksum: 0x"},
        {write("short.bin", encfw::kImageBytes - 1, 1), false, "has 40959 bytes"},
        {write("empty.bin", 0, 1), false, "has 0 bytes"},
        {tmp.dir / "missing.bin", false, "cannot be read"},
        {tmp.dir / "folder.bin", false, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const encfw::Image_Import r = encfw::import_image(c.file);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_NE(r.status.find("File: " + c.file.string()), std::string::npos) << r.status;
        EXPECT_NE(r.status.find(c.status_part), std::string::npos) << r.status;
        EXPECT_EQ(r.words.size(), c.ok ? encfw::kImageWords : 0u);
    }
    // A longer file gives its first 40,960 bytes; words are low byte first; the checksum
    // leaves out the last two bytes.
    const auto a = encfw::import_image(exact), b = encfw::import_image(longer);
    EXPECT_EQ(a.words, b.words);
    EXPECT_EQ(a.words[0], uint16_t(1 | 8 << 8));
    const auto bytes = encfw::image_bytes(a.words);
    EXPECT_EQ(a.checksum, encfw::CalcCrc16(bytes.data(), encfw::kImageBytes - 2));
    char shown[32];
    std::snprintf(shown, sizeof shown, "\nchecksum: 0x%04X", unsigned(a.checksum));
    EXPECT_EQ(a.status, "File: " + exact.string() + shown);
    const auto zero = write("zero.bin", encfw::kImageBytes, 0);
    std::vector<uint8_t> zeros(encfw::kImageBytes, 0);
    std::ofstream(zero, std::ios::binary).write(reinterpret_cast<const char*>(zeros.data()), long(zeros.size()));
    EXPECT_EQ(encfw::import_image(zero).checksum, 0);
}

// Only regular files are read: a FIFO named like an image must not hold the import (it
// would wait for a writer for ever), nor may a device be read as an image.
TEST(EncImage, ImportRefusesWhatIsNotARegularFile)
{
    Temp_Folder tmp;
    const auto fifo = tmp.dir / "fifo.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& file : {fifo, std::filesystem::path("/dev/null"), std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(file.string());
        auto done = std::async(std::launch::async, [&] { return encfw::import_image(file); });
        if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // A safety net only: an open FIFO end lets a blocked import go on, so the
            // test fails instead of hanging.
            const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) ::close(w);
            ADD_FAILURE() << "the import waited on " << file;
        }
        const encfw::Image_Import r = done.get();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, "File: " + file.string() + "\ncannot be read");
        EXPECT_TRUE(r.words.empty());
    }
}

// ---------------- the run with a protocol double ----------------
class Fake_Protocol : public Kvr_Model {
public:
    int Select_Transport(int) override { return 1; }
    int Connect_Drive(int, int, int, int) override
    {
        ++connects;
        return connect;
    }
    int Disconnect_Drive() override
    {
        ++disconnects;
        return close;
    }
    int Read_Station_Address(uint16_t* s) override
    {
        *s = 1;
        return 1;
    }
    int Set_Station_Address(uint16_t) override { return 1; }
    int Send_Special_Command() override { return 1; }
    int Enter_Boot_Mode() override { return 1; }
    int Prepare_Boot_Monitor() override { return 1; }
    int Select_Encoder(uint8_t) override { return 1; }
    int Check_Encoder_Link() override
    {
        ++link_checks;
        return linked.load();
    }
    int Read_Boot_Status(uint16_t* status, uint16_t* page, uint8_t, int* tries) override
    {
        ++status_calls;
        *tries = 49;
        // Ready and on the due page before each page; never again once a commit or load
        // asked for the wait.
        if (waiting) return 0;
        *status = 1;
        *page = current;
        return 1;
    }
    int Write_Page_Word(uint16_t, const uint16_t*, uint16_t, uint8_t, int*) override { return 1; }
    int Commit_Page(uint8_t, int*) override
    {
        waiting = never_ready_after_commit;
        return 1;
    }
    int Switch_Page(uint16_t page, uint8_t, int*) override
    {
        current = page;
        return 1;
    }
    int Load_Page(uint8_t, int*) override
    {
        waiting = true;
        return 1;
    }
    int Read_Page_Words(uint16_t q, const uint16_t* image, uint16_t page, uint16_t* rb, uint8_t, int*) override
    {
        rb[page * 2048 + 2 * q] = image[page * 2048 + 2 * q];
        rb[page * 2048 + 2 * q + 1] = image[page * 2048 + 2 * q + 1];
        return 1;
    }

    int connect = 1, close = 1;
    bool never_ready_after_commit = true;
    bool waiting = false;
    uint16_t current = 0;
    int status_calls = 0, disconnects = 0, connects = 0;
    std::atomic<int> link_checks{0};
    std::atomic<int> linked{1};
};

struct Double_Run {
    Double_Run()
    {
        request.codesFile = tmp.ini();
        request.dumpFile = tmp.dump();
        request.image.assign(encfw::kImageWords, 0x1234);
    }
    platform::ManualClock clock;
    testsupport::Clock_Scope install{clock};
    Temp_Folder tmp;
    Recording_Display display;
    std::shared_ptr<Fake_Protocol> fake = std::make_shared<Fake_Protocol>();
    encfw::Update_Request request;
    int made = 0;
};

TEST(EncUpdate, StatusWaitEndsAfterExactlyTenThousandQueries)
{
    struct Case {
        const char* name;
        bool in_write_pass;
    };
    for (const Case c : {Case{"write pass", true}, Case{"read-back", false}}) {
        SCOPED_TRACE(c.name);
        Double_Run r;
        r.fake->never_ready_after_commit = c.in_write_pass;
        encfw::Firmware_Update u(r.display, [&](const encfw::Encoder_Codes&, int) { return r.fake; });
        const encfw::Update_Outcome out = u.Run(r.request);
        EXPECT_EQ(out.code, 2009);
        // Write pass: one page check, then the wait. Read-back: ten pages' checks and
        // waits before, then the wait of page 0.
        const int before = c.in_write_pass ? 1 : 10 * 2;
        EXPECT_EQ(r.fake->status_calls, before + encfw::Firmware_Update::kStatusQueries);
        EXPECT_EQ(r.display.errors, std::vector<int>{2009});
        EXPECT_TRUE(r.display.shown("Send IDF0 Time Out"));
        EXPECT_EQ(r.display.closes, 0);
        EXPECT_FALSE(std::filesystem::exists(r.tmp.dump()));
        EXPECT_EQ(r.fake->disconnects, 1);
    }
}

TEST(EncUpdate, FailedCloseReplacesTheResult)
{
    struct Case {
        const char* name;
        int connect;
        int expected_first;   // what the run would have reported
    };
    for (const Case c : {Case{"after success", 1, 0}, Case{"after a failed open", 0, 1}}) {
        SCOPED_TRACE(c.name);
        Double_Run r;
        r.fake->never_ready_after_commit = false;
        r.fake->connect = c.connect;
        r.fake->close = 0;
        encfw::Firmware_Update u(r.display, [&](const encfw::Encoder_Codes&, int) { return r.fake; });
        const encfw::Update_Outcome out = u.Run(r.request);
        EXPECT_EQ(out.code, 3);
        EXPECT_EQ(r.display.errors, std::vector<int>{3});
        EXPECT_TRUE(r.display.shown("Drive Close Fail"));
        EXPECT_EQ(r.display.closes, 0);
        EXPECT_EQ(r.display.enabled, std::vector<bool>{true});
    }
}

TEST(EncUpdate, GuardCodesAreCheckedBeforeAnythingIsMade)
{
    struct Case {
        const char* name;
        std::string ini;   // empty: no file
        std::string key;   // named in the status
    };
    const std::string full = Temp_Folder::kIni;
    auto without = [&](const std::string& key) {
        std::string s = full;
        const size_t at = s.find(key + "=");
        return s.erase(at, s.find('\n', at) - at + 1);
    };
    const Case cases[] = {
        {"no file", "", ""},
        {"missing key", without("Load_Key"), "Load_Key"},
        {"same keys", without("Load_Key") + "Load_Key=0xC0DE\n", "Load_Key"},
        {"switch key in the word range", without("Page_Switch_Key") + "Page_Switch_Key=0x07FF\n", "Page_Switch_Key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Double_Run r;
        if (c.ini.empty()) std::filesystem::remove(r.tmp.ini());
        else r.tmp.write_ini(c.ini);
        encfw::Firmware_Update u(r.display, [&](const encfw::Encoder_Codes&, int) {
            ++r.made;
            return r.fake;
        });
        const encfw::Update_Outcome out = u.Run(r.request);
        EXPECT_TRUE(out.refused);
        EXPECT_EQ(r.made, 0);
        ASSERT_EQ(r.display.statuses.size(), 1u);
        const auto& s = r.display.statuses[0];
        EXPECT_EQ(s.kind, 1);
        EXPECT_NE(s.text.find("encfwtool.ini"), std::string::npos) << s.text;
        if (!c.key.empty()) {
            EXPECT_NE(s.text.find(c.key), std::string::npos) << s.text;
        }
        for (const char* value : {"C0DE", "c0de", "49374", "5A9E", "7FF"})
            EXPECT_EQ(s.text.find(value), std::string::npos) << s.text;
        EXPECT_EQ(r.display.enabled, std::vector<bool>{true});
    }
}

TEST(EncUpdate, StopWhileWaitingForTheEncoder)
{
    Double_Run r;
    r.fake->linked = 0;
    encfw::Firmware_Update u(r.display, [&](const encfw::Encoder_Codes&, int) { return r.fake; });
    encfw::Update_Outcome out;
    std::thread t([&] { out = u.Run(r.request); });
    // The run polls the link (on the test clock, without waiting); stop once it does.
    for (int i = 0; i < 200000 && r.fake->link_checks.load() < 5; ++i) std::this_thread::yield();
    u.Request_Stop();
    t.join();
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.code, 0);
    EXPECT_TRUE(r.display.shown("Stop updating"));
    EXPECT_FALSE(r.display.shown("Update finished"));
    EXPECT_EQ(r.display.closes, 0);
    EXPECT_TRUE(r.display.errors.empty());
    EXPECT_EQ(r.fake->disconnects, 1);
    EXPECT_FALSE(std::filesystem::exists(r.tmp.dump()));
}

// The close box can stop a run before its thread has entered Run: the stop must hold,
// and only the next start clears it.
TEST(EncUpdate, AStopBeforeTheRunsThreadBeginsIsKept)
{
    Double_Run r;
    encfw::Firmware_Update u(r.display, [&](const encfw::Encoder_Codes&, int) { return r.fake; });
    u.Prepare_Run();
    std::promise<void> go;
    encfw::Update_Outcome out;
    // The run's thread is held back until the stop has been asked for.
    std::thread t([&, started = go.get_future()]() mutable {
        started.wait();
        out = u.Run(r.request);
    });
    u.Request_Stop();
    go.set_value();
    t.join();
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(r.fake->connects, 0);
    EXPECT_EQ(r.display.statuses.back().text, "Stop updating");
    EXPECT_EQ(r.display.closes, 0);
    EXPECT_TRUE(r.display.errors.empty());
    EXPECT_EQ(r.fake->disconnects, 1);

    // The next start clears it: that run goes on until the double's encoder never gets
    // ready after the first commit.
    u.Prepare_Run();
    out = u.Run(r.request);
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.code, 2009);
    EXPECT_EQ(r.fake->connects, 1);
    EXPECT_EQ(r.display.errors, std::vector<int>{2009});
}

} // namespace

namespace {
// Deleting through the interface runs the concrete class's destructor.
TEST(EncProto, DeletionThroughTheInterfaceIsWhole)
{
    struct Probe : Kvr_Vel_VelPTCL {
        explicit Probe(bool& gone) : gone_(gone) {}
        ~Probe() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    std::unique_ptr<Kvr_Model> p = std::make_unique<Probe>(gone);
    p.reset();
    EXPECT_TRUE(gone);
}
} // namespace
