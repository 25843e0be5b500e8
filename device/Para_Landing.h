// The book of a device's parameter values on their way from the drive to its data set and
// of the notices its windows are owed. The data set belongs to the windows' thread (the
// thread that made the device: the user-interface thread): a value that another thread
// read or wrote waits here until that thread takes it, and the windows hear of the
// parameters whose value or mark changed after the change, never in the middle of the
// access that made it.
//
// Every access gets a number in the order the drive saw the accesses (Stamp, taken while
// the access still holds the device's command lock), and the book keeps, for each
// parameter, the number of the access it last landed: an access that reaches the windows'
// thread after a later one of the same parameter landed is too old and lands nothing, so a
// read of another thread never puts back a value that a later write replaced.
//
// The windows' thread is woken by one posted message (Set_Wake) whenever work waits and
// none is on its way; it then takes what waits (Take) and the parameters that changed
// (Take_Changed). Everything here may be called from any thread.
#pragma once
#include "device/Device_Form_Registry.h"
#include "platform/MessageTarget.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class Para_Landing {
public:
    // What an access does to the data set's item.
    enum class Kind : uint8_t {
        Read,      // the drive's value, unless the item holds a change not written yet
        Written,   // the value the drive took, its mark cleared
    };
    struct Value {
        int32_t value = 0;
        Kind kind = Kind::Read;
        uint64_t seq = 0;
    };
    using Key = Para_Ref;
    // The message posted to the wake target.
    static constexpr uint32_t WM_PARA_LANDING = platform::WM_APP + 436;

    Para_Landing() : home_(std::this_thread::get_id()) {}
    Para_Landing(const Para_Landing&) = delete;
    Para_Landing& operator=(const Para_Landing&) = delete;

    // The thread the data set and the windows belong to: the one that made the book.
    bool On_Home_Thread() const { return std::this_thread::get_id() == home_; }
    // The next access's number.
    uint64_t Stamp() { return ++seq_; }
    // Where the windows' thread is woken (NO_TARGET: nobody; the thread then takes what
    // waits when it calls Take itself).
    void Set_Wake(platform::MsgHandle target);

    // ---- accesses that wait for the windows' thread ----
    // Keeps an access's value for the windows' thread. Of several accesses of one
    // parameter waiting together the newest value is kept; a write among them still
    // clears the mark when it lands.
    void Keep(const Key& key, const Value& value);
    // What waits, taken away.
    std::vector<std::pair<Key, Value>> Take();
    // Puts back what could not land yet (the data set was busy), unless newer accesses of
    // the same parameters came meanwhile.
    void Put_Back(const std::vector<std::pair<Key, Value>>& values);

    // ---- the order of the accesses ----
    // True, and the access noted as the parameter's latest, when no later access of the
    // parameter has landed; false for an access that comes too late.
    bool Take_Turn(const Key& key, uint64_t seq);

    // ---- the windows' notices ----
    // A parameter whose value or mark changed in the data set. `wake` false for the
    // windows' thread while it delivers (it takes the changes right after).
    void Note_Changed(const Key& key, bool wake = true);
    // The changed parameters, each once, taken away.
    std::vector<Key> Take_Changed();
    // The windows' thread has been woken: a new wait or change posts again.
    void Woken() { posted_.store(false); }

private:
    void Wake();

    const std::thread::id home_;
    std::atomic<uint64_t> seq_{0};
    std::atomic<platform::MsgHandle> wake_{platform::NO_TARGET};
    std::atomic<bool> posted_{false};
    std::mutex m_;
    std::map<Key, Value> waiting_;
    std::map<Key, uint64_t> landed_;
    std::set<Key> changed_;
};
