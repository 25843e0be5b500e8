// The core of the command layer and the parameter accesses.
#include "device/DEVICE_CMD.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Failure_Text.h"
#include "Communication/COMM_FACTORY.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kReadChunk = 5;    // parameters per read request (10 registers)
constexpr int kWriteChunk = 4;   // parameters per write request (8 registers)

// Text beyond 299 characters is cut, still with its end mark. The arguments go to snprintf
// unchecked, so each must match its conversion: an int for %d, an unsigned for %u, never a
// std::string.
std::string fmt(const char* f, auto... args)
{
    char b[300];
    std::snprintf(b, sizeof b, f, args...);
    return b;
}

// How many Unlanded_Access scopes the calling thread is inside.
thread_local int t_unlanded = 0;
} // namespace

// ---------------- the device command lock ----------------
void Device_Cmd_Lock::lock()
{
    // Counted before the wait, so lockers_ covers threads still waiting as well as the holder. The
    // owner and the recursion count change only once the mutex is held.
    ++lockers_;
    m_.lock();
    owner_ = std::this_thread::get_id();
    ++recursion_;
}

void Device_Cmd_Lock::unlock()
{
    // Only the outermost unlock clears the owner, and it does so before the mutex is released;
    // done afterwards it could wipe out the id the next holder has just stored.
    if (--recursion_ == 0) owner_ = std::thread::id{};
    m_.unlock();
    --lockers_;
}

bool Device_Cmd_Lock::try_lock()
{
    // Nothing is counted on a refusal: this form never waits, so it never shows up as a waiting
    // locker.
    if (!m_.try_lock()) return false;
    ++lockers_;
    owner_ = std::this_thread::get_id();
    ++recursion_;
    return true;
}

bool Device_Cmd_Lock::try_lock_for(uint32_t ms)
{
    // Counted as a waiter like lock(), and taken back when the time runs out.
    ++lockers_;
    if (!m_.try_lock_for(ms)) {
        --lockers_;
        return false;
    }
    owner_ = std::this_thread::get_id();
    ++recursion_;
    return true;
}

// May be asked without the lock: owner_ is read atomically, and whatever other threads store there
// is never the caller's own id.
bool Device_Cmd_Lock::Held_By_Me() const { return owner_.load() == std::this_thread::get_id(); }

void Device_Cmd_Lock::Assert_Held_By_Me(const char* where) const
{
    if (Held_By_Me()) return;
    const std::string text = std::string("device lock not held at ") + where + " (lock order link -> device)";
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second);
    // Written to stderr as well as to the log, since abort ends the process without running
    // destructors.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

// Takes the command lock and then the link's lock, or neither. held_ is set only at the very end,
// and the destructor goes by it, so an early return leaves nothing to unlock.
DEVICE_CMD::Free_Link_Hold::Free_Link_Hold(DEVICE_CMD& dev, Wait wait) : dev_(dev)
{
    const bool waits = wait == Wait::Turn;
    // A command ahead holds the command lock for its own wait for the link and for its
    // requests (a selection and its read, two at the most but for the data window's
    // sessions): three turn waits, within the cap. The link's figure can only be read
    // under the command lock, so this wait takes the one the last waiting hold found.
    const uint32_t command_wait =
        std::min<uint32_t>(3 * dev_.nHold_Turn_Wait_Ms.load(), BASE_COMM::kTurn_Wait_Cap_Ms);
    if (!(waits ? dev_.csCMD.try_lock_for(command_wait) : dev_.csCMD.try_lock())) return;
    // Under the command lock the link is not replaced: the pointer stays good until the
    // hold ends.
    link_ = dev_.pCOMM;
    // Stays true when the device has no link: the hold then consists of the command lock alone and
    // still counts as held.
    bool taken = true;
    if (link_ && waits) {
        const uint32_t turn = link_->Turn_Wait_Ms();
        // Left for the next waiting hold, whose wait for the command lock is three times this
        // figure: after a turn of 200 ms it waits 600 ms, unless the cap is lower.
        dev_.nHold_Turn_Wait_Ms = turn;
        taken = link_->Link_Lock.try_lock_for(turn);
    } else if (link_) {
        taken = link_->Link_Lock.try_lock();
    }
    // Half a hold is never kept. The command lock goes back at once, so other commands are not
    // stopped by a hold that failed on the link.
    if (!taken) {
        link_ = nullptr;
        dev_.csCMD.unlock();
        return;
    }
    held_ = true;
}

DEVICE_CMD::Free_Link_Hold::~Free_Link_Hold()
{
    if (!held_) return;
    // The link's lock is released first: the link can't be replaced while the command lock is
    // held, so the pointer is still good here.
    if (link_) link_->Link_Lock.unlock();
    dev_.csCMD.unlock();
}

// ---------------- what a good access passes on ----------------
DEVICE_CMD::Unlanded_Access::Unlanded_Access() { ++t_unlanded; }
// A count and not a flag, so the end of an inner scope does not switch passing on back on while an
// outer one is open. Being per thread, it leaves other threads' accesses alone.
DEVICE_CMD::Unlanded_Access::~Unlanded_Access() { --t_unlanded; }

void DEVICE_CMD::Pass_On(Para_Access kind, int axis, int group, int index, int count, const int32_t* values)
{
    // Inside an Unlanded_Access scope nothing is passed on, whichever access was made; an empty
    // run ends here too.
    if (t_unlanded > 0 || count <= 0 || !values) return;
    // A secret (a protection or table code at the command register, a password) ends the
    // run before it; the parameters behind it go on as a run of their own.
    int first = 0;
    // Runs one step past the last value so that the final run is passed on too. With five values
    // and a secret at offset 2, offsets 0 to 1 go out at k = 2, first moves to 3, and offsets 3 to
    // 4 go out at k = 5.
    for (int k = 0; k <= count; ++k) {
        // Uses the same test that masks values in the logs, so what is hidden there is also kept
        // from being passed on. The k < count part must come first: values[count] is not the
        // caller's.
        const bool secret = k < count && Value_Text(group, index + k, values[k]) == "****";
        if (k < count && !secret) continue;
        // Skips empty runs, as when the first value is a secret or two secrets follow each other.
        if (k > first) Para_Accessed(kind, axis, group, index + first, k - first, values + first);
        first = k + 1;
    }
}

void DEVICE_CMD::Pass_On_By_Addr(Para_Access kind, int axis, uint16_t addr, uint16_t count, const uint16_t* words)
{
    if (t_unlanded > 0 || !words) return;
    // The station and register the request went to, as the by-address accesses form them.
    const bool kip = DevInf.Is_Kip_Family();
    const uint8_t st = kip ? uint8_t(axis) : nStation;
    // A parameter starts at an even address, its two registers the value's low and high
    // words: a run that starts on a high word passes on from the next parameter.
    for (uint32_t k = addr & 1u; k + 1 < count; k += 2) {
        const uint16_t a = uint16_t(addr + k);
        // The axis is folded in as the request did it: address 0x0210 on axis 1 becomes 0x2210.
        // For the Kip family the axis is the station and the address stays as it is.
        const uint16_t reg = kip ? a : uint16_t(a ^ uint16_t(uint32_t(axis) << 13));
        // The high byte is read as signed, which brings back negative groups: 0xFF54 gives group
        // -1 and, from 0x54 / 2, index 42.
        const int group = int8_t(uint8_t(a >> 8));
        const int index = (a & 0xFF) / 2;
        const Para_Addr p = Get_Para_Addr(axis, group, index);
        // A cross-check by computing the parameter's address forwards again. Words whose station
        // or register doesn't match are not reported as a parameter.
        if (p.station != st || p.reg != reg) continue;
        // Low word first: 0x5678 followed by 0x1234 gives 0x12345678.
        const int32_t v = int32_t(uint32_t(words[k]) | uint32_t(words[k + 1]) << 16);
        // Goes through Pass_On one parameter at a time, so the test for secrets applies to raw
        // addresses as well.
        Pass_On(kind, axis, group, index, 1, &v);
    }
}

// ---------------- construction and the link ----------------
DEVICE_CMD::DEVICE_CMD()
{
    // Gives the first waiting hold a figure to work with before any link has told its own.
    nHold_Turn_Wait_Ms = BASE_COMM::kTurn_Wait_Floor_Ms;
    ComInf.tcp_ip.clear();
    ErrMsg::Log_Err_Src(210, "Enter", ErrMsg::Name_At::First);
}

// The derived part is already gone here, so a derived class's Release_Link_Users is not called
// from this FreeComm. Such a class has to let go of the link in its own destructor.
DEVICE_CMD::~DEVICE_CMD()
{
    // This class's own version, whatever the object was.
    DEVICE_CMD::FreeComm();
}

bool DEVICE_CMD::CreateComm(int type)
{
    // Held over both the freeing and the making, so no command under this lock sees the state in
    // between. FreeComm takes the lock again on the same thread, which the lock allows.
    std::lock_guard hold(csCMD);
    try {
        if (!FreeComm()) Raise("Free COMM failed!");
        COMM_FACTORY factory;
        pCOMM = factory.Create_Comm(type);
        if (!pCOMM) Raise("Create COMM failed!");
        pCOMM->ComInf.nCOMM_Type = type;
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::FreeComm()
{
    std::lock_guard hold(csCMD);
    if (!pCOMM) return true;
    try {
        // Comes before the pointer is cleared, so the users let go while the link still exists.
        Release_Link_Users();
        // Requests that take only the link's lock (HWC, raw, identity, upload) may be
        // running on another thread: the factory retires the link and waits them out
        // before it closes and frees it.
        BASE_COMM* link = pCOMM;
        // Cleared before the link is freed: a request that starts from now on finds no link and
        // fails with its text, and doesn't get hold of one that is being closed.
        pCOMM = nullptr;
        COMM_FACTORY().Free_Comm(link);
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::Take_Link_Loss(std::string& reason, const std::function<void()>& before_close)
{
    BASE_COMM* link = pCOMM;
    if (!link || !link->Take_Link_Lost(reason)) return false;
    // Runs while the link is still open, and only when a loss was really taken; reason is already
    // filled in by then.
    if (before_close) before_close();
    // Closes the link but keeps the object: pCOMM stays set, and only FreeComm gives it up.
    link->CloseCom();
    return true;
}

// The station is kept in three places that have to agree: nStation forms the addresses of models
// outside the Kip family, and the two ComInf copies describe the link.
void DEVICE_CMD::Set_Station(int station)
{
    nStation = uint8_t(station);
    ComInf.nStat = station;
    if (pCOMM) pCOMM->ComInf.nStat = station;
}

// ---------------- texts and the failure idiom ----------------
std::string DEVICE_CMD::Get_Last_Error() const
{
    // Has a mutex of its own, so the text can be read while another thread holds the command lock
    // for a long request. The copy is made under that mutex.
    std::lock_guard lk(mLastError);
    return strLastError;
}

void DEVICE_CMD::Set_Last_Error(const std::string& text)
{
    std::lock_guard lk(mLastError);
    strLastError = text;
}

// Gives false whatever happens, so an access can store the text, log it and fail in one return
// statement.
bool DEVICE_CMD::Cmd_Fail(const std::string& text, const std::source_location& where)
{
    Set_Last_Error(text);
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    return false;
}

bool DEVICE_CMD::Cmd_Fail(const std::string& method, const std::string& text, int line)
{
    Set_Last_Error(text);
    ErrMsg::Log_Err(400, text, "", "DEVICE_CMD::" + method, line);
    return false;
}

// For use inside an access's try block, whose catch turns the exception into a stored error text
// and a false result.
void DEVICE_CMD::Raise(const std::string& text) { throw platform::app_error(text); }

std::string DEVICE_CMD::Link_Err_Msg(BASE_COMM& link)
{
    return link.Get_Err_Words();
}

// Turns a missing link into an app_error, so the accesses need no null test of their own but must
// call it inside their try.
BASE_COMM& DEVICE_CMD::Link() const
{
    if (!pCOMM) Raise("COM object is not set!");
    return *pCOMM;
}

int DEVICE_CMD::Get_MB_Funt_Err() const { return pCOMM ? pCOMM->MB_Funt_Err : 0; }

// For axis 0, group 2, index 8 and station 1 the text reads AX(0)Para(2, 8)ST(1):
std::string DEVICE_CMD::Get_Para_Ref_Text(int axis, int group, int index) const
{
    return fmt("AX(%d)Para(%d, %d)ST(%u):", axis, group, index, unsigned(nStation));
}

void DEVICE_CMD::DO_Print_CS()
{
    ErrMsg::Log_Err(300,
                    fmt("CS: LockCount=%d, RecursionCount=%d, SpinCount=%d", csCMD.Lock_Count(),
                        csCMD.Recursion_Count(), 0), ErrMsg::Name_At::Second);
}

std::string DEVICE_CMD::Value_Text(int group, int index, int32_t value)
{
    // Some parameters are secret whatever they hold, but group 2 index 8 only when the value is
    // one of the codes: an ordinary value there is shown as a number. Pass_On compares with the
    // same four stars, so the mark must be changed in both places or in neither.
    const bool secret = (group == 5 && (index == 95 || index == 96)) || (group == -1 && index == 42) ||
                        (group == 2 && index == 8 &&
                         (DEVICE_CMD_Settings::Is_Protection_Code(value) || DEVICE_CMD_Settings::Is_Table_Code(value) ||
                          DEVICE_CMD_Settings::Is_Switch_Code(value) ||
                          DEVICE_CMD_Settings::Is_Soft_Input_Code(value))) ||
                        DEVICE_CMD_Settings::Is_Encoder_Secret(group, index, value);
    return secret ? std::string("****") : std::to_string(value);
}

// ---------------- addressing ----------------
DEVICE_CMD::Para_Addr DEVICE_CMD::Get_Para_Addr(int axis, int group, int index) const
{
    Para_Addr a;
    if (DevInf.Is_Kip_Family()) {
        a.station = uint8_t(axis);
        // Group 2, index 8 gives 0x0210. A negative group wraps into the top of the range: group
        // -1, index 42 gives 0xFF54.
        a.reg = uint16_t(uint32_t(group) * 256u + 2u * uint32_t(index));
    } else {
        a.station = nStation;
        // The axis is XORed into the top three bits: axis 1, group 2, index 8 gives 0x2210. For
        // negative groups those bits are already set and get flipped, so axis 1, group -1 starts
        // at 0xDF00.
        a.reg = uint16_t(((uint32_t(axis) << 13) ^ (uint32_t(group) << 8)) + 2u * uint32_t(index));
    }
    return a;
}

// Returns with csCMD locked; the caller must adopt the lock into a guard straight away. f needs
// three %d, for the milliseconds waited, the group and the index.
void DEVICE_CMD::Enter_CS(const char* f, int group, int index)
{
    const uint32_t t0 = platform::tick_count();
    csCMD.lock();
    // The unsigned difference stays right when the tick counter wraps round between the two
    // readings.
    const uint32_t waited = platform::tick_count() - t0;
    if (waited >= 1) ErrMsg::Log_Trace(fmt(f, int(waited), group, index));
}

// ---------------- single parameters ----------------
bool DEVICE_CMD::CMD_read_para(int axis, int group, int index, int32_t& out)
{
    // Refused before the lock is taken and with only a trace line: the device's last error still
    // belongs to an earlier access.
    if (bSW_Protect_Lock && group < 0) {
        ErrMsg::Log_Trace("DDLGT bSW_Protect_Lock && nGID<0");
        return false;
    }
    Enter_CS("DDLGT RP1 Enter CS t=%d, Para(%d, %d)", group, index);
    // Takes over the lock Enter_CS has left held, so it is released on every way out, exceptions
    // included.
    std::lock_guard<Device_Cmd_Lock> rel(csCMD, std::adopt_lock);
    try {
        BASE_COMM& link = Link();
        const Para_Addr a = Get_Para_Addr(axis, group, index);
        uint16_t w[2] = {};
        if (!link.Read_N(a.station, a.reg, 2, w)) {
            if (DevInf.Is_Kip_Family()) ErrMsg::Log_Trace("DDLGT C2 :" + link.Get_Err_Msg());
            Raise(Link_Err_Msg(link));
        }
        // out is written only after a good read; on a failure it keeps the caller's value.
        out = int32_t(uint32_t(w[0]) | uint32_t(w[1]) << 16);
        Pass_On(Para_Access::Read, axis, group, index, 1, &out);
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(Get_Para_Ref_Text(axis, group, index) + e.what());
    }
}

bool DEVICE_CMD::CMD_read_para_once(int axis, int group, int index, int32_t& out)
{
    // Device lock first, then the link's inside the single-try request: the order every
    // request keeps.
    std::lock_guard hold(csCMD);
    if (!pCOMM) return CMD_read_para(axis, group, index, out);   // fails with its own text
    // The read inside takes csCMD a second time on this thread, so this relies on the lock being
    // re-entrant.
    return Link().Request_With_Retry(1, [&] { return CMD_read_para(axis, group, index, out); });
}

bool DEVICE_CMD::CMD_write_para(int axis, int group, int index, int32_t value)
{
    // The texts of a failure are made only for one: a write that goes through (the monitor
    // selects an item with one every step) makes none.
    auto fail = [&](const std::string& msg) {
        const std::string ref = Get_Para_Ref_Text(axis, group, index);
        // The value goes through Value_Text, so a protection code or password appears neither in
        // the last error nor in the log.
        const std::string val = Value_Text(group, index, value);
        Set_Last_Error("Error! CMD_write_para():" + ref + ", AX" + std::to_string(axis) + " : " + ref +
                       ", Val=" + val + ":" + msg);
        ErrMsg::Log_Err(400, ref + ", Val=" + val + ":" + msg, "", "DEVICE_CMD::CMD_write_para", __LINE__);
        return false;
    };
    // The link is looked at under the lock: it is replaced only under it.
    Enter_CS("DDLGT WP1 Enter CS t=%d, Para(%d, %d)", group, index);
    std::lock_guard<Device_Cmd_Lock> rel(csCMD, std::adopt_lock);
    if (!pCOMM) return fail("COM object is not set!");
    // Tested after the link, so a missing link is reported first. This refusal sets no error text.
    if (bSW_Protect_Lock && group < 0) return false;
    try {
        BASE_COMM& link = Link();
        // Low word first: -2 goes out as 0xFFFE, 0xFFFF.
        const uint16_t w[2] = {uint16_t(uint32_t(value) & 0xFFFF), uint16_t(uint32_t(value) >> 16)};
        std::string note;
        // note is filled only for these three parameters, and log_note writes nothing while it is
        // empty. For all others the later calls of log_note therefore cost no log line.
        if (group == 3 && (index == 1 || index == 2 || index == 5)) {
            note = fmt("Para(%d, %d) do write= 0x%04X: ", group, index, unsigned(value));
            ErrMsg::Log_Err(300, note, ErrMsg::Name_At::Second);
        }
        auto log_note = [&](const char* tail) {
            if (!note.empty()) ErrMsg::Log_Err(300, note + tail, "", "DEVICE_CMD::CMD_write_para", __LINE__);
        };
        if (link.nComType == 1 && group == 3 && (index == 1 || index == 2)) {
            // The drive's own serial settings: the link follows them.
            int digit;
            // The link's type decides which hexadecimal digit of the value applies to it: with
            // 0x35, type 0 takes 5, type 1 takes 3, and any other type the whole value.
            switch (link.ComInf.nMB_Type) {
            case 0: digit = value & 0xF; break;
            case 1: digit = (value >> 4) & 0xF; break;
            default: digit = value; break;
            }
            const Para_Addr a = Get_Para_Addr(axis, group, index);
            // Sent while the link still runs on its old settings; these change only after the
            // drive has answered.
            if (!link.Write_N(a.station, a.reg, 2, w)) {
                log_note(" : write failed!");
                Raise(Link_Err_Msg(link));
            }
            log_note(" : write OK!");
            int32_t& cur = index == 1 ? link.ComInf.nBaud : link.ComInf.nPtrl;
            // A write that leaves the link's own digit as it was needs no re-open, even if other
            // digits of the value changed.
            if (cur != digit) {
                cur = digit;
                (index == 1 ? ComInf.nBaud : ComInf.nPtrl) = digit;
                ErrMsg::Log_Err(300, index == 1 ? "(1) P3.001 is changed!" : "(1) P3.002 is changed!", ErrMsg::Name_At::Second);
                log_note(" : need to Re-connect...!");
                // Both ComInf copies hold the new setting by now. The command lock is held through
                // the closing, the pauses and the re-open, so no other command under it can reach
                // the closed link.
                link.CloseCom();
                platform::sleep_ms(1000);
                // The drive has already taken the new value when this fails, so a false result
                // here does not mean that the write was refused.
                if (!link.ReOpen()) Raise("Failed to re-initial COMM!");
                platform::sleep_ms(20);
                log_note(" : COMM re-open OK!");
            } else {
                log_note(" : not need to Re-connect!");
            }
            Pass_On(Para_Access::Written, axis, group, index, 1, &value);
            return true;
        }
        const Para_Addr a = Get_Para_Addr(axis, group, index);
        if (!link.Write_N(a.station, a.reg, 2, w)) {
            log_note(" : write failed!");
            Raise(Link_Err_Msg(link));
        }
        log_note(" : write OK!");
        Pass_On(Para_Access::Written, axis, group, index, 1, &value);
        return true;
    } catch (const platform::app_error& e) {
        return fail(e.what());
    }
}

// ---------------- runs of parameters ----------------
bool DEVICE_CMD::CMD_read_para_N(int axis, int group, int index, int count, int32_t* out)
{
    auto fail = [&](const std::string& msg) {
        Set_Last_Error(msg);
        ErrMsg::Log_Err(400, msg, "", "DEVICE_CMD::CMD_read_para_N", __LINE__);
        ErrMsg::Log_Err(400, msg, "", "DEVICE_CMD::CMD_read_para_N", __LINE__);
        return false;
    };
    Enter_CS("DDLGT RP_N Enter CS t=%d, Para(%d, %d)", group, index);
    std::lock_guard<Device_Cmd_Lock> rel(csCMD, std::adopt_lock);
    if (!pCOMM) return fail("COM object is not set!");
    if (bSW_Protect_Lock && group < 0) return false;
    try {
        BASE_COMM& link = Link();
        const Para_Addr a = Get_Para_Addr(axis, group, index);
        uint16_t reg = a.reg;
        uint16_t w[2 * kReadChunk];
        // Twelve parameters go out as requests of 5, 5 and 2, with the register moving on by 10
        // each time. A count of 0 sends nothing and succeeds.
        for (int done = 0; done < count;) {
            const int n = std::min(count - done, kReadChunk);
            if (!link.Read_N(a.station, reg, uint16_t(2 * n), w)) Raise(Link_Err_Msg(link));
            // Each block lands in out as it arrives, so after a failure the front of out may be
            // new and the rest old; it is to be used only when the call gives true.
            for (int k = 0; k < n; ++k) out[done + k] = int32_t(uint32_t(w[2 * k]) | uint32_t(w[2 * k + 1]) << 16);
            reg = uint16_t(reg + 2 * n);
            done += n;
        }
        // Passed on once for the whole run, after the last block: a read that breaks off part way
        // reports nothing.
        Pass_On(Para_Access::Read, axis, group, index, count, out);
        return true;
    } catch (const platform::app_error& e) {
        return fail(e.what());
    } catch (...) {
        return fail("UNKE");
    }
}

bool DEVICE_CMD::CMD_write_para_N(int axis, int group, int index, int count, const int32_t* values)
{
    if (bSW_Protect_Lock && group < 0) return false;
    Enter_CS("DDLGT WP_N Enter CS t=%d, Para(%d, %d)", group, index);
    std::lock_guard<Device_Cmd_Lock> rel(csCMD, std::adopt_lock);
    std::string trace = "CMD_write_para_N ::(" + std::to_string(group) + "," + std::to_string(index) + ")[" +
                        std::to_string(count) + "]=";
    // Each value is masked on its own, since this trace ends up in the log and, on a failure, in
    // the last error.
    for (int k = 0; k < count; ++k) trace += Value_Text(group, index + k, values[k]) + ", ";
    try {
        BASE_COMM& link = Link();
        if (link.nComType == 1 && group == 3) {
            const int last = index + count - 1;
            // Both tests ask whether the run covers the parameter: index 0 with a count of 3 ends
            // at 2 and covers both. Unlike the single write, this one only notes the change and
            // does not re-open the link.
            if (index <= 1 && 1 <= last) Add_Msg_Time("(2)P3.001 is changed! (NDO)");
            if (index <= 2 && 2 <= last) Add_Msg_Time("(2)P3.002 is changed! (NDO)");
        }
        const Para_Addr a = Get_Para_Addr(axis, group, index);
        uint16_t reg = a.reg;
        uint16_t w[2 * kWriteChunk];
        // Ten values go out as 4, 4 and 2. A block that fails ends the run, but the blocks before
        // it are already in the drive and are not taken back.
        for (int done = 0; done < count;) {
            const int n = std::min(count - done, kWriteChunk);
            for (int k = 0; k < n; ++k) {
                w[2 * k] = uint16_t(uint32_t(values[done + k]) & 0xFFFF);
                w[2 * k + 1] = uint16_t(uint32_t(values[done + k]) >> 16);
            }
            if (!link.Write_N(a.station, reg, uint16_t(2 * n), w)) Raise(Link_Err_Msg(link));
            reg = uint16_t(reg + 2 * n);
            done += n;
        }
        ErrMsg::Log_Trace("OK! " + trace);
        Pass_On(Para_Access::Written, axis, group, index, count, values);
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(Get_Para_Ref_Text(axis, group, index) + " : " + trace + " : <br>" + e.what());
    }
}

// ---------------- raw addresses ----------------
bool DEVICE_CMD::CMD_Read_By_Addr(int axis, uint16_t addr, uint16_t count, uint16_t* out)
{
    try {
        // No command lock is taken here: this is one of the raw requests that rely on the link's
        // own lock, for which FreeComm has the factory wait.
        BASE_COMM& link = Link();
        const bool kip = DevInf.Is_Kip_Family();
        const uint8_t st = kip ? uint8_t(axis) : nStation;
        const uint16_t reg = kip ? addr : uint16_t(addr ^ uint16_t(uint32_t(axis) << 13));
        if (!link.Read_N(st, reg, count, out)) Raise(Link_Err_Msg(link));
        // Gets the address as the caller gave it, without the axis folded in; Pass_On_By_Addr
        // works out the register again from the axis.
        Pass_On_By_Addr(Para_Access::Read, axis, addr, count, out);
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}

bool DEVICE_CMD::CMD_Write_By_Addr(int axis, uint16_t addr, uint16_t count, const uint16_t* words)
{
    try {
        BASE_COMM& link = Link();
        // The same rule as group < 0 in the parameter accesses: from 0x8000 on, the high byte read
        // as signed is negative. The refusal leaves no error text.
        if (bSW_Protect_Lock && addr >= 0x8000) return false;
        const bool kip = DevInf.Is_Kip_Family();
        const uint8_t st = kip ? uint8_t(axis) : nStation;
        const uint16_t reg = kip ? addr : uint16_t(addr ^ uint16_t(uint32_t(axis) << 13));
        if (!link.Write_N(st, reg, count, words)) Raise(Link_Err_Msg(link));
        Pass_On_By_Addr(Para_Access::Written, axis, addr, count, words);
        return true;
    } catch (const platform::app_error& e) {
        return Cmd_Fail(e.what());
    }
}
