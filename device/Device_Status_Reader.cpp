// The status panel's drive reads and the device's thread that makes them.
#include "device/Device_Status_Reader.h"

#include "device/DEVICE_MODULE.h"

// Starts from rows filled with -1 and overwrites what could be read, so one failed read doesn't
// stop the others. For axes {1, 100}, row 1 gets all four reads and row 100 its alarm only.
std::vector<Device_Status_Row> Read_Status_Rows(DEVICE_MODULE& device, const std::vector<int32_t>& axes)
{
    std::vector<Device_Status_Row> rows = Unknown_Status_Rows(axes);
    for (Device_Status_Row& r : rows) {
        int32_t code = 0;
        if (device.CMD_read_alarm_code(r.axis, code)) r.alarm = code;
        if (r.axis < 100) {
            bool on = false;
            // Folds two answers into one number: a failed read gives -1, so it can't pass for
            // servo off (0).
            r.servo = device.CMD_is_servo_on(r.axis, on) ? (on ? 1 : 0) : -1;
            r.sto = device.STO_Is_Enabled(r.axis);
            r.motor = device.DEV_Motor_Connected_Status(r.axis);
        }
    }
    return rows;
}

std::vector<Device_Status_Row> Unknown_Status_Rows(const std::vector<int32_t>& axes)
{
    std::vector<Device_Status_Row> rows(axes.size());
    for (size_t i = 0; i < axes.size(); ++i) rows[i].axis = axes[i];
    return rows;
}

Device_Status_Result Read_Device_Status(DEVICE_MODULE& device, const Device_Status_Request& request)
{
    Device_Status_Result r;
    r.request = request;
    // Axis 0 is a real axis here; only a negative number skips the block and leaves the result's
    // defaults.
    if (const int a = request.panel_axis; a >= 0) {
        r.servo_read = device.CMD_is_servo_on(a, r.servo_on);
        r.alarm_read = device.CMD_read_alarm_code(a, r.alarm);
        r.sto = device.STO_Is_Enabled(a);
        r.motor = device.DEV_Motor_Connected_Status(a);
    }
    r.rows = Read_Status_Rows(device, request.frame_axes);
    if (request.dio_axis >= 0) {
        int32_t v = 0;
        // Read into a local first, so a failed read leaves the word at -1.
        if (device.CMD_read_para(request.dio_axis, 4, 7, v)) r.di_word = v;
        if (device.CMD_read_para(request.dio_axis, 4, 9, v)) r.do_word = v;
    }
    if (request.jog_alarm_axis >= 0) r.jog_alarm_read = device.CMD_read_alarm_code(request.jog_alarm_axis, r.jog_alarm);
    return r;
}

Device_Status_Reader::Device_Status_Reader(DEVICE_MODULE& device) : device_(device)
{
    set_name("Device_Status_Reader");
    start(false);
}

Device_Status_Reader::~Device_Status_Reader() { Stop(); }

// A replaced request is never read or posted: with 1 under way, 2 and then 3 queued, only 1 and 3
// are answered. Gives 0, which is no valid number, once the thread is stopping.
uint64_t Device_Status_Reader::Request(const Device_Status_Request& request, platform::MsgHandle target,
                                       uint32_t msg, platform::LPARAM lparam)
{
    std::lock_guard lk(m_);
    if (stop_) return 0;
    waiting_ = request;
    waiting_seq_ = next_seq_++;
    target_ = target;
    msg_ = msg;
    lparam_ = lparam;
    cv_.notify_one();
    return waiting_seq_;
}

// The result can be newer than the message that prompted the call; compare its seq with the posted
// number.
bool Device_Status_Reader::Last_Result(Device_Status_Result& out) const
{
    std::lock_guard lk(m_);
    if (!last_) return false;
    out = *last_;
    return true;
}

bool Device_Status_Reader::Busy() const
{
    std::lock_guard lk(m_);
    return reading_ || waiting_.has_value();
}

// Drops the waiting request, but a read under way still finishes and posts its result before join
// returns.
void Device_Status_Reader::Stop()
{
    {
        std::lock_guard lk(m_);
        stop_ = true;
        waiting_.reset();
        cv_.notify_one();
    }
    join();
}

void Device_Status_Reader::execute()
{
    std::unique_lock lk(m_);
    for (;;) {
        // The condition is tested before sleeping, so a request queued before the thread gets here
        // isn't missed.
        cv_.wait(lk, [this] { return stop_ || waiting_.has_value(); });
        if (stop_) return;
        // Everything is copied under the lock, since a new Request may overwrite these fields
        // during the read.
        const Device_Status_Request request = *waiting_;
        const uint64_t seq = waiting_seq_;
        const platform::MsgHandle target = target_;
        const uint32_t msg = msg_;
        const platform::LPARAM lparam = lparam_;
        waiting_.reset();
        reading_ = true;
        // The drive read runs unlocked, so Request, Last_Result and Busy don't wait for a slow
        // drive.
        lk.unlock();
        Device_Status_Result result = Read_Device_Status(device_, request);
        result.seq = seq;
        lk.lock();
        // Stored under the same lock that clears reading_, so the result is already there when
        // Busy turns false.
        last_ = std::move(result);
        reading_ = false;
        // Posted outside the lock: the receiver takes the result with it.
        lk.unlock();
        platform::post(target, msg, platform::WPARAM(seq), lparam);
        lk.lock();
    }
}
