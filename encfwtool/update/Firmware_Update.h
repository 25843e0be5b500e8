// The firmware update run: opens the drive's port, puts the drive into boot mode, writes
// the ten pages through the encoder's boot loader, reads them all back, and saves the
// verified read-back as "RAM_Verify2.bin".
//
// The class knows no window toolkit. Its caller owns the thread that calls Run, and the
// run reaches the screen only through Update_Display, whose calls come from that thread:
// a dialog carries each one out on its own thread (queued calls). The run works on its
// own copy of the image, so the caller may change or drop its own while a run goes on.
//
// Stopping: Request_Stop (any thread) sets the stop flag and wakes the port, which from
// then on sends nothing and fails every exchange at once (the master neither pauses after
// such a failure nor retries it): the operation under way ends at its next exchange, its
// own attempts taking only their short pauses. The run checks the flag before it opens the port, while
// waiting for the encoder and after every operation, closes the port and shows "Stop
// updating". The flag is cleared by
// Prepare_Run, which the starter calls before the run's thread starts: a stop that comes
// before that thread has entered Run (the close box right after Update) still counts.
#pragma once
#include "protocol/Kvr_Model.h"
#include "settings/Encoder_Codes.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace encfw {

// What the run shows. Kinds of ShowStatus: 1 failure (red), 2 notice (blue), 3 progress
// and neutral texts (dark green).
class Update_Display {
public:
    virtual ~Update_Display() = default;
    virtual void ShowStatus(const std::string& text, int kind) = 0;
    // A failed run: its result code and the code's text.
    virtual void ShowError(int code, const std::string& text) = 0;
    virtual void SetUpdateEnabled(bool enabled) = 0;
    // A verified update: the program may end.
    virtual void CloseAfterSuccess() = 0;
    // 0 to 100.
    virtual void SetProgress(int percent) = 0;
};

// Makes the run's protocol object with the guard codes it sends and the descriptor that
// wakes its port (-1: none).
using Protocol_Factory = std::function<std::shared_ptr<Kvr_Model>(const Encoder_Codes& codes, int wakeFd)>;
// The program's: a new Kvr_Vel_VelPTCL.
Protocol_Factory default_protocol_factory();

struct Update_Request {
    int port = 1;            // port number
    uint8_t encoderId = 0;   // 0 to 15
    std::vector<uint16_t> image;   // kImageWords words
    std::filesystem::path codesFile = settings_file();
    std::filesystem::path dumpFile = "RAM_Verify2.bin";
};

struct Update_Outcome {
    int code = 0;              // result code; 0 done
    bool stopped = false;      // ended by a stop request
    bool refused = false;      // not started: guard codes missing or invalid, or no whole image; nothing sent
    bool dumpFailed = false;   // verified, but the read-back file could not be written
};

class Firmware_Update {
public:
    // Result codes.
    enum : int {
        kOpen = 1, kClose = 3, kStationRead = 6, kSpecial = 13, kStationSet = 61, kBootMode = 2001,
        kBootCheck = 2002, kSelect = 2003, kStatus = 2004, kWrongPage = 2005, kWordWrite = 2007,
        kCommit = 2008, kStatusTimeOut = 2009, kSwitch = 2010, kLoad = 2011, kPairRead = 2012,
    };
    static constexpr int kStatusQueries = 10000;

    explicit Firmware_Update(Update_Display& display, Protocol_Factory factory = default_protocol_factory());
    ~Firmware_Update();
    Firmware_Update(const Firmware_Update&) = delete;
    Firmware_Update& operator=(const Firmware_Update&) = delete;

    // A run is about to start: an earlier stop request and its wake-up no longer count.
    // Called on the starter's thread before the run's thread starts.
    void Prepare_Run();
    // One run, on the calling thread; returns when it has ended and the port is closed.
    // It keeps a stop requested since Prepare_Run.
    Update_Outcome Run(const Update_Request& request);
    // Any thread: ends the run under way, or the one prepared, soon.
    void Request_Stop();

    // The attempt number the last boot-loader operation reported.
    int Attempts() const { return attempts_.load(); }
    // The last run's protocol object, kept until the next run (its PublicTool has the texts).
    std::shared_ptr<Kvr_Model> Protocol() const;

private:
    int run_steps(Kvr_Model& p, const Update_Request& rq, Update_Outcome& out);
    bool stop() const { return stop_.load(); }

    Update_Display& display_;
    Protocol_Factory factory_;
    std::atomic<bool> stop_{false};
    std::atomic<int> attempts_{0};
    int wakeFd_ = -1;
    mutable std::mutex m_;
    std::shared_ptr<Kvr_Model> protocol_;
};

} // namespace encfw
