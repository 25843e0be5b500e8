// The worker thread of a parameter window: runs the long actions on a whole parameter set
// (read, write, compare, convert, copy, configuration load, the manual backup file) off the
// user-interface thread and reports to its window only by posted messages: a start message
// before each action, the function object's progress notes, a result message and an end
// message after it.
//
// Requests are kept in a queue in the order made; none is refused and none replaces
// another. A request made while an action runs starts after that action's end message. A
// request carries the window, the device, the write axes and the compare and conversion
// records as they stand when it is made, so the owner may set those fields for its next
// request at any time; the option records held by value (CmpMaOpt, CopyAxisOpt, ReadOpt)
// and whatever pCmpSet and pCvtOpt point to are read while their action runs, and the
// owner leaves them alone until the action's end message.
//
// What an action leaves for its owner (its failure text, the failed-write list, the report
// lines of a compare or a read by option) is handed over with its result message: the
// thread copies it into a record of that result, which the owner takes (Take_Outputs) when
// it handles the message. A request queued behind the action may run meanwhile and fail in
// turn without touching that record.
//
// Action 500 ends the loop when its turn comes; requests after it start nothing. The
// destructor requests 500 itself when the owner has not, then waits for the body.
//
// An action holds its data set's lock (CParaM_Worker::Action_Lock) for its whole run, so
// two windows' threads on one set take turns. An exception of any type that escapes an
// action is reported like a failed action (its text in the result's record, an error
// record, the result 400, then the end message) and the thread goes on with the next
// request.
#pragma once
#include "param/CParaM_Function.h"
#include "param/ParaM_Action_Options.h"
#include "platform/MessageTarget.h"
#include "platform/Thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CParaM_Worker;
class DEVICE_MODULE;

class CParaM_Thread : public platform::Thread {
public:
    // Action codes. 0 to 3 are the write kinds of CParaM_Function::API_Write_Para_DS.
    static constexpr int32_t ACT_WRITE_MODIFIED = 0;
    static constexpr int32_t ACT_WRITE_ALL = 1;
    static constexpr int32_t ACT_WRITE_PM = 2;
    static constexpr int32_t ACT_WRITE_NORMAL = 3;
    static constexpr int32_t ACT_READ_WHOLE = 100;
    static constexpr int32_t ACT_COMPARE_SA = 105;
    static constexpr int32_t ACT_CONVERT = 106;
    static constexpr int32_t ACT_COMPARE_MA = 107;
    static constexpr int32_t ACT_COPY_BY_AXIS = 108;
    static constexpr int32_t ACT_READ_BY_OPTION = 109;
    static constexpr int32_t ACT_LOAD_CONFIG = 110;
    // Has the drive zero its statement-type paths and clear its statements.
    static constexpr int32_t ACT_DELETE_PR_STATEMENT_PATHS = 120;
    static constexpr int32_t ACT_MANUAL_BK_FILE = 210;
    static constexpr int32_t ACT_DOWNLOAD_MANUAL_BK = 211;
    static constexpr int32_t ACT_DOWNLOAD_CRISIS_BK = 212;
    static constexpr int32_t ACT_END = 500;
    // The file command that has the drive generate its manual backup parameter file, and
    // the status that reports it done.
    static constexpr int32_t MANUAL_BK_FILE_CMD = 0x0904;
    static constexpr int32_t FILE_CMD_READY = 0x050000;

    // Both owners pass true: the body first runs on the first request.
    explicit CParaM_Thread(bool create_suspended);
    ~CParaM_Thread() override;
    CParaM_Thread(const CParaM_Thread&) = delete;
    CParaM_Thread& operator=(const CParaM_Thread&) = delete;

    // What one action handed its owner with its result message (wParam 100 or 400, lParam
    // the action code), as it stood when the result was posted: the reason of a failure
    // (empty after a success); the failed-write list of the function object after the
    // writes (0 to 3) and the copy (108); the report lines of the multi-axis compare (107,
    // CmpMaOpt) and of the read by option (109, ReadOpt).
    struct Action_Outputs {
        int32_t action = 0;
        int32_t result = 0;
        std::string sErrMsg;
        std::vector<std::string> FailedList;
        std::vector<std::string> ResultList;
        // The request's number, for Wait_Action_Ended.
        uint64_t serial = 0;
    };
    // The most result records kept for an owner that does not take them; beyond it the
    // oldest go.
    static constexpr size_t kKeptOutputs = 64;

    // Queues the action with the data set (and the fields named in the class comment) and
    // wakes the thread; true. Never touches an action under way. When queuing fails: an
    // error record, the reason for Get_Request_Error, and false.
    bool Resume_Action(int32_t action, CParaM_Worker* worker);
    // The record of the oldest result message not yet taken: true and the record, or false
    // when none is left. The owner takes one for each result message it handles.
    bool Take_Outputs(Action_Outputs& out);
    // Why the last request that could not be queued failed.
    std::string Get_Request_Error() const;
    // The result is posted while its action still holds the data set; the owner that
    // handles it calls this before it touches the set: true once that action has let the
    // set go, false when `limit` passed first.
    bool Wait_Action_Ended(const Action_Outputs& out, std::chrono::milliseconds limit);
    void Set_Write_Opt(const std::vector<int32_t>& axes) { vWriteAxis = axes; }
    bool Set_Cmp_Opt(CPARA_CMP_SET* set)
    {
        pCmpSet = set;
        return true;
    }
    bool Set_Cvt_Opt(ST_PARA_CVT_OPT* opt)
    {
        pCvtOpt = opt;
        return true;
    }
    // Keeps the action's outputs as the record of this result, then posts the result
    // (wParam) of the action (lParam) to the window of the action under way; called by the
    // thread itself.
    void Post_Result(int32_t result, int32_t action);

    // The action under way and its data set: written by the thread only.
    int32_t nAction = 0;
    CParaM_Worker* pWorker = nullptr;
    // Set by the owner before a request; the request keeps what they hold then.
    platform::MsgHandle hNotifyWnd = platform::NO_TARGET;
    DEVICE_MODULE* pDevice = nullptr;       // not owned
    std::vector<int32_t> vWriteAxis;        // stations written by actions 0 to 3
    CPARA_CMP_SET* pCmpSet = nullptr;       // not owned; action 105
    ST_PARA_CVT_OPT* pCvtOpt = nullptr;     // not owned; action 106
    // Filled in place by the owner while the thread is idle.
    CPARM_CMP_MA_OPT CmpMaOpt;              // action 107
    CPARAM_COPY_AXIS_OPT CopyAxisOpt;       // action 108
    CPARAM_READ_OPT ReadOpt;                // action 109
    // Does the work. Its failed list reaches the owner in the result's record (the queued
    // next action may be filling it again).
    CParaM_Function ParaFunction;

    // For tests: runs on the thread at the start of each action's work, under the data
    // set's lock (to hold an action or to raise inside one). Set it while the thread is idle.
    std::function<void(int32_t action)> Action_Test_Hook;
    // For tests: runs in Resume_Action before the request is queued (an exception it
    // raises is a request that could not be queued). Set it while the thread is idle.
    std::function<void(int32_t action)> Resume_Test_Hook;
    // For tests: runs on the thread right after an action's result was posted, while the
    // action still holds its data set. Set it while the thread is idle.
    std::function<void(int32_t action)> After_Result_Test_Hook;

protected:
    void execute() override;

private:
    struct Request {
        int32_t action = 0;
        CParaM_Worker* worker = nullptr;
        platform::MsgHandle window = platform::NO_TARGET;
        DEVICE_MODULE* device = nullptr;
        std::vector<int32_t> write_axes;
        CPARA_CMP_SET* cmp_set = nullptr;
        ST_PARA_CVT_OPT* cvt_opt = nullptr;
        uint64_t serial = 0;
    };

    // The action of nAction under its data set's lock; an exception that escapes it is
    // reported as the action's failure.
    void Run_Action();
    bool Write_Whole_Para();
    bool Read_Whole_Para();
    bool Compare_SA_Paras();
    bool Convert_Whole_Para();
    bool Compare_MA_Paras();
    bool Copy_Opt_Para_Action();
    bool Read_Opt_Para_Action();
    bool Load_Para_Cfg_SA_Action();
    bool Generate_Manual_BK_File();
    bool Delete_PR_Statement_Paths();
    bool Download_Manual_BK_File() { return false; }
    bool Download_Crisis_BK_File() { return false; }

    void Test_Point();
    void Set_Notify();
    void Clear_Notify();
    // sErrMsg, an error record (400, "CParaM_Thread::<method>") and the result 400.
    void Action_Failed(const char* method, const std::string& text);

    // The request queue, the result records and the thread's state, under one lock: taking
    // a request, clearing nAction and parking are each done under it, so no request falls
    // between them.
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<Request> queue_;
    bool bEndRequested_ = false;   // a 500 is queued or has run
    bool bStopNow_ = false;        // the destructor could not queue its 500
    Request run_;                  // the request under way (the thread's own)
    std::deque<Action_Outputs> outputs_;   // result records not yet taken, oldest first
    std::string request_err_;              // why the last request could not be queued
    uint64_t nQueued_ = 0;                 // the number of the last request queued
    uint64_t nEnded_ = 0;                  // the number of the last action that let its set go

    // The reason of the running action's failure; the thread's own until Post_Result copies
    // it into the result's record. Emptied when an action starts.
    std::string sErrMsg;
};
