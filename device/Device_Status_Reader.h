// The drive reads behind the project tree's status panel (the selected axis's servo,
// alarm, STO and motor state, the status frame's axis rows and its I/O words), and the
// device's thread that makes them. A silent drive holds each read for the link's whole
// wait and its repeats, so the panel never reads on the user-interface thread: it hands
// the thread a request and shows the result the thread posts back. The thread keeps one
// request waiting at most (a newer one takes its place) and the last result.
#pragma once
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class DEVICE_MODULE;

// What to read. An axis below 0 and an empty row list ask nothing.
struct Device_Status_Request {
    int panel_axis = -1;                  // the panel's servo, alarm, STO and motor reads
    std::vector<int32_t> frame_axes;      // one status row each
    int dio_axis = -1;                    // P4.007 and P4.009 of this axis
    int jog_alarm_axis = -1;              // the alarm code alone of this axis (a jog's watch)
};

// One axis row of the status frame; -1 where a read failed or was not made.
struct Device_Status_Row {
    int32_t axis = 0;
    int32_t alarm = -1;
    int32_t servo = -1;   // 1 on, 0 off
    int32_t sto = -1;     // as DEVICE_MODULE::STO_Is_Enabled
    int32_t motor = -1;   // as DEVICE_MODULE::DEV_Motor_Connected_Status
};

struct Device_Status_Result {
    uint64_t seq = 0;                     // the request's number
    Device_Status_Request request;
    bool servo_read = false;
    bool servo_on = false;
    bool alarm_read = false;
    int32_t alarm = 0;
    int sto = 0;
    int32_t motor = -1;
    std::vector<Device_Status_Row> rows;
    int32_t di_word = -1;
    int32_t do_word = -1;
    bool jog_alarm_read = false;
    int32_t jog_alarm = 0;
};

// The rows of the axes, read from the drive on the calling thread: the alarm of every
// axis, servo, STO and motor only below 100 (the power and control modules have none).
std::vector<Device_Status_Row> Read_Status_Rows(DEVICE_MODULE& device, const std::vector<int32_t>& axes);
// The same rows with nothing read (an off-line device).
std::vector<Device_Status_Row> Unknown_Status_Rows(const std::vector<int32_t>& axes);
// Everything the request asks, read on the calling thread.
Device_Status_Result Read_Device_Status(DEVICE_MODULE& device, const Device_Status_Request& request);

class Device_Status_Reader : public platform::Thread {
public:
    explicit Device_Status_Reader(DEVICE_MODULE& device);
    // The read under way ends first (at most the link's waits), then the thread.
    ~Device_Status_Reader() override;

    // Queues the request in place of one not yet begun and returns its number (from 1).
    // Once it is read, the result is kept and (msg, number, lparam) posted to target.
    uint64_t Request(const Device_Status_Request& request, platform::MsgHandle target, uint32_t msg,
                     platform::LPARAM lparam);
    // The last result read; false before the first.
    bool Last_Result(Device_Status_Result& out) const;
    // A request waits or is being read.
    bool Busy() const;
    // Ends the thread after the read under way; requests after it are dropped.
    void Stop();

protected:
    void execute() override;

private:
    DEVICE_MODULE& device_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::optional<Device_Status_Request> waiting_;
    uint64_t waiting_seq_ = 0;
    platform::MsgHandle target_ = platform::NO_TARGET;
    uint32_t msg_ = 0;
    platform::LPARAM lparam_ = 0;
    uint64_t next_seq_ = 1;
    bool reading_ = false;
    bool stop_ = false;
    std::optional<Device_Status_Result> last_;
};
