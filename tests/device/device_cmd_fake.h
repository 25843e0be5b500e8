// An in-process link for the command layer's tests: every request is recorded and then
// answered by the simulated drive's register model (with the drive's command functions
// installed), so sequences can be checked without a port. A test can make chosen
// requests fail as a silent drive would (no answer, each attempt counted).
#pragma once
#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace device_test {

struct Req {
    char kind = 0;   // 'R' read, 'W' write, 'I' identity, 'B' reboot, 'C' config, 'D' download,
                     // 'U' upload, 'F' 0xFE read, 'H' file record, 'X' 0x2B
    uint8_t st = 0;
    uint16_t addr = 0;
    uint16_t count = 0;
    std::vector<uint16_t> words;
    int attempts = 1;

    int32_t value() const { return words.size() >= 2 ? int32_t(uint32_t(words[0]) | uint32_t(words[1]) << 16) : 0; }
};

class Fake_Link : public BASE_COMM {
public:
    explicit Fake_Link(int com_type = 1, int comm_type = 1)
    {
        nComType = com_type;
        ComInf.nCOMM_Type = comm_type;
        bOpen = true;
        nMaxRetry = 3;
        model.hook = &cmds;
    }

    // One request at a time, whichever thread sends it (the keep-alive, the status
    // reader, a worker and the window's thread share a device's link): each request below
    // holds the link lock from its record to its answer, as a real link's request does,
    // so the record, the model and the error state are one request's at a time. A test
    // that reads `reqs` while the device's threads may still send takes Record_Lock().
    sim::Drive_Model model{1};
    sim::Sim_Commands cmds;
    std::vector<Req> reqs;
    Link_Mutex& Record_Lock() const { return const_cast<Link_Mutex&>(Link_Lock); }
    // A request for which this answers true gets no answer.
    std::function<bool(const Req&)> fail_when;
    // Called with each request before it is answered.
    std::function<void(const Req&)> on_request;
    // Called whenever the link is asked whether it is open.
    std::function<void()> when_asked_open;
    std::map<uint16_t, std::vector<uint16_t>> files;   // file records by file number
    bool offers_reboot = true;
    int closes = 0, reopens = 0;
    bool reopen_ok = true;

    // The turn wait the link states, as if its last answered request had given it.
    void Set_Turn_Wait(uint32_t ms) { nTurn_Wait_Ms = ms; }

    std::vector<Req> of_kind(char k) const
    {
        std::lock_guard between_requests(Record_Lock());
        std::vector<Req> out;
        for (const auto& r : reqs)
            if (r.kind == k) out.push_back(r);
        return out;
    }
    // The values written to P2.008 (any axis), in order.
    std::vector<int32_t> cmd_reg_writes() const
    {
        std::lock_guard between_requests(Record_Lock());
        std::vector<int32_t> out;
        for (const auto& r : reqs)
            if (r.kind == 'W' && (r.addr & 0x1FFF) == 0x0210) out.push_back(r.value());
        return out;
    }

    bool Is_Open() override
    {
        if (when_asked_open) when_asked_open();
        return bOpen;
    }
    bool CloseCom() override
    {
        ++closes;
        bOpen = false;
        return true;
    }
    bool InitCom(int, int, int) override
    {
        ++reopens;
        bOpen = reopen_ok;
        return reopen_ok;
    }

    bool Read_N(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override
    {
        std::lock_guard one_request(Link_Lock);
        std::vector<uint8_t> a;
        if (!run({'R', st, start, count, {}}, {st, 0x03, hi(start), lo(start), hi(count), lo(count)}, a)) return false;
        if (a.size() != 3u + 2u * count) return fail(3);
        for (uint16_t i = 0; i < count; ++i) out[i] = uint16_t(a[3 + 2 * i] << 8 | a[4 + 2 * i]);
        return true;
    }
    bool Write_N(uint8_t st, uint16_t start, uint16_t count, const uint16_t* v) override
    {
        std::lock_guard one_request(Link_Lock);
        std::vector<uint8_t> q{st, 0x10, hi(start), lo(start), hi(count), lo(count), uint8_t(2 * count)};
        for (uint16_t i = 0; i < count; ++i) {
            q.push_back(hi(v[i]));
            q.push_back(lo(v[i]));
        }
        std::vector<uint8_t> a;
        return run({'W', st, start, count, std::vector<uint16_t>(v, v + count)}, q, a);
    }
    bool Read_DeviceID(uint8_t st, uint16_t& w0, uint16_t& w1, uint16_t& w2) override
    {
        std::lock_guard one_request(Link_Lock);
        std::vector<uint8_t> a;
        if (!run({'I', st, 0, 3, {}}, {st, 0x67, 0x00, 0x12, 0x00, 0x03}, a)) return false;
        if (a.size() < 9) return fail(3);
        w0 = uint16_t(a[3] << 8 | a[4]);
        w1 = uint16_t(a[5] << 8 | a[6]);
        w2 = uint16_t(a[7] << 8 | a[8]);
        return true;
    }
    bool Send_SW_Reboot(uint8_t st, uint16_t code, uint16_t& reply) override
    {
        std::lock_guard one_request(Link_Lock);
        if (!offers_reboot) {
            nErr_COM = 1112020;
            ErrMsg::Last_Msg_Text = "BASE #1112020  MB_Funt_Err=454 :  ";
            return false;
        }
        std::vector<uint8_t> a;
        if (!run({'B', st, code, 0, {}}, {st, 0x70, hi(code), lo(code)}, a)) return false;
        reply = a.size() >= 4 ? a[3] : 0;
        return true;
    }
    bool Read_CFG(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override
    {
        std::lock_guard one_request(Link_Lock);
        if (count > 16) {
            ErrMsg::Last_Msg_Text = "Read CFG Exceeds MAX no. !";
            return false;
        }
        std::vector<uint8_t> a;
        if (!run({'C', st, start, count, {}}, {st, 0xF0, hi(start), lo(start), 0, 16}, a)) return false;
        if (a.size() != 35) return fail(3);
        for (uint16_t i = 0; i < count; ++i) out[i] = uint16_t(a[3 + 2 * i] << 8 | a[4 + 2 * i]);
        return true;
    }
    bool DownLoad(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, const uint16_t* v) override
    {
        std::lock_guard one_request(Link_Lock);
        std::vector<uint8_t> q{st, 0xF5, uint8_t(2 * count + 3), sub, hi(addr), lo(addr)};
        for (uint16_t i = 0; i < count; ++i) {
            q.push_back(hi(v[i]));
            q.push_back(lo(v[i]));
        }
        std::vector<uint8_t> a;
        return run({'D', st, addr, count, std::vector<uint16_t>(v, v + count)}, q, a);
    }
    bool UpLoad(uint8_t st, uint8_t sub, uint16_t addr, uint16_t count, uint16_t* out) override
    {
        std::lock_guard one_request(Link_Lock);
        std::vector<uint8_t> a;
        Req r{'U', st, addr, count, {sub}};
        if (!run(r, {st, 0xF6, 3, sub, hi(addr), lo(addr), uint8_t(count)}, a)) return false;
        if (a.size() != 6u + 2u * count) return fail(3);
        for (uint16_t i = 0; i < count; ++i) out[i] = uint16_t(a[6 + 2 * i] << 8 | a[7 + 2 * i]);
        return true;
    }
    bool Read_FE(uint8_t st, uint16_t start, uint16_t count, uint16_t* out) override
    {
        std::lock_guard one_request(Link_Lock);
        std::vector<uint8_t> a;
        if (!run({'F', st, start, count, {}}, {st, 0xFE, hi(start), lo(start), hi(count), lo(count)}, a)) return false;
        if (a.size() != 3u + 2u * count) return fail(3);
        for (uint16_t i = 0; i < count; ++i) out[i] = uint16_t(a[3 + 2 * i] << 8 | a[4 + 2 * i]);
        return true;
    }
    bool Read_File_Record(uint8_t st, uint16_t file, uint16_t rec, uint16_t count, uint16_t* out) override
    {
        std::lock_guard one_request(Link_Lock);
        Req r{'H', st, rec, count, {file}};
        reqs.push_back(r);
        if (fail_when && fail_when(r)) return silent();
        const auto& f = files[file];
        for (uint16_t i = 0; i < count; ++i) out[i] = size_t(rec + i) < f.size() ? f[size_t(rec + i)] : 0;
        return true;
    }
    bool Read_2B0E(uint8_t st, uint8_t code, uint8_t obj, std::string& out) override
    {
        std::lock_guard one_request(Link_Lock);
        Req r{'X', st, obj, code, {}};
        reqs.push_back(r);
        if (fail_when && fail_when(r)) return silent();
        for (const auto& [id, v] : model.id_objects)
            if (id == obj) out = v;
        return true;
    }

private:
    static uint8_t hi(uint16_t v) { return uint8_t(v >> 8); }
    static uint8_t lo(uint16_t v) { return uint8_t(v); }
    bool fail(int code)
    {
        nErr_COM = 9000 + code;
        ErrMsg::Last_Msg_Text = "FAKE reply error " + std::to_string(code);
        return false;
    }
    bool silent()
    {
        reqs.back().attempts = Effective_Max_Retry();
        nErr_COM = 2003203;
        ErrMsg::Last_Msg_Text = "no answer";
        return false;
    }
    // Records the request, then asks the model (unless it is to fail).
    bool run(Req r, const std::vector<uint8_t>& pdu, std::vector<uint8_t>& ans)
    {
        ErrMsg::Last_Msg_Text = "";
        MB_Funt_Err = 0;   // as the real links: each request starts without an exception code
        reqs.push_back(r);
        if (on_request) on_request(r);
        if (!bOpen) {
            nErr_COM = 2511301;
            ErrMsg::Last_Msg_Text = "port closed";
            return false;
        }
        if (fail_when && fail_when(r)) return silent();
        ans = model.answer(pdu);
        // An exception answer: another function byte, or (for the vendor functions, which
        // carry bit 7 already) a bare exception code.
        const bool exception = ans.size() >= 3 && (ans[1] != pdu[1] || ((pdu[1] & 0x80) && ans.size() == 3));
        if (exception) {
            MB_Funt_Err = ans[2];
            nErr_COM = 2003299;
            ErrMsg::Last_Msg_Text = "exception " + std::to_string(ans[2]);
            return false;
        }
        if (ans.empty()) return fail(1);
        MB_Funt_Err = 0;
        return true;
    }
};

// A device whose link is a Fake_Link (owned by the device, as a real link is).
class Fake_Device : public DEVICE_CMD {
public:
    explicit Fake_Device(int com_type = 1, int comm_type = 1)
    {
        link = new Fake_Link(com_type, comm_type);
        pCOMM = link;
        Set_Station(1);
        DevInf.nDev0 = 3;
        DevInf.nDev1 = 7;   // a Vel drive: neither Kip nor generation 1 or 2
        cmd_Servo_Off = -1;
    }
    void Make_Kip()
    {
        DevInf.nDev1 = 18;
        link->model.extra_stations = {2, 3, 100, 200};
    }
    void Drop_Link()
    {
        FreeComm();
        link = nullptr;
    }
    void Lock_CS() { csCMD.lock(); }
    void Unlock_CS() { csCMD.unlock(); }
    bool Try_Lock_CS_For(uint32_t ms) { return csCMD.try_lock_for(ms); }
    int CS_Lockers() const { return csCMD.Lock_Count(); }
    uint32_t Hold_Turn_Wait() const { return nHold_Turn_Wait_Ms.load(); }
    int CS_Depth() const { return csCMD.Recursion_Count(); }
    Fake_Link* link;
};

} // namespace device_test
