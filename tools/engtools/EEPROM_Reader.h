// Reading a drive's EEPROM image: the private parameters made accessible, the two
// EEPROM-access codes written to the command register P2.008, then for each address of the
// block the model names its address written to P5.011 and its 32-bit value read from
// P5.012 (each pair inside one data-window session, so that no other request moves the
// address register in between), and the private parameters hidden again.
//
// A read of up to 512 address pairs takes seconds on a serial link, so the EEPROM tool
// runs it on an `EEPROM_Read_Thread` and waits behind the wait window: the thread posts
// its progress and its end to the window's message target and never touches a widget.
#pragma once
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class DEVICE_MODULE;

namespace eeprom {

// Posted by the read thread: the percentage of addresses read (wparam), and the end of
// the read (the result is then taken from the thread).
constexpr uint32_t WM_EEPROM_READ_PROGRESS = platform::WM_APP + 430;
constexpr uint32_t WM_EEPROM_READ_DONE = platform::WM_APP + 431;

struct Read_Result {
    bool ok = false;
    bool cancelled = false;   // stopped between two addresses: no failure to show
    std::string error;        // the text to show after a failed read
    int32_t start = 0;        // the first address, as the device record gives it
    int32_t entries = 0;      // the number of addresses
    std::vector<int32_t> values;   // one value per address read, in address order
};

// What refuses a read before any drive access: an empty text when it may go on. The
// link must be open, and the model must have an EEPROM block.
std::string Check_Readable(DEVICE_MODULE& dev);

// The whole read on the calling thread, which must hold no guard of the device's data set:
// the read holds the set's lock as a parameter action does, and a set in use by a running
// action refuses it (CParaM_DS_Guard::Busy_Text). A failure once the drive was reached
// hides the private parameters again and, only when that fails too, is written to the
// program's log (code 404). `stop` is looked at before each address: a read stopped that
// way hides the private parameters again and ends cancelled, with no values. `progress`
// (may be empty) gets the addresses done and their number after each one.
Read_Result Read_Image(DEVICE_MODULE& dev, const std::atomic<bool>& stop,
                       const std::function<void(int32_t done, int32_t total)>& progress);

// One read on a thread of its own. The device must outlive the thread; the owner stops
// and joins it (the destructor does both) before the device can go.
class EEPROM_Read_Thread : public platform::Thread {
public:
    EEPROM_Read_Thread(DEVICE_MODULE& dev, platform::MsgHandle notify);
    ~EEPROM_Read_Thread() override;

    // Asks the read to end before its next address.
    void Stop() { bStop.store(true); }
    // The result, once WM_EEPROM_READ_DONE has come (or the thread has been joined).
    Read_Result Take_Result();

protected:
    void execute() override;

private:
    DEVICE_MODULE& device;
    const platform::MsgHandle hNotify;
    std::atomic<bool> bStop{false};
    std::mutex mResult;
    Read_Result result;
};

} // namespace eeprom
