// The parameter worker thread: its request queue, its loop and its actions.
#include "param/CParaM_Thread.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <memory>

namespace {

std::string text_of(const std::exception& e)
{
    std::string t = e.what();
    return t.empty() ? std::string("UNKE") : t;
}

bool has_action(int32_t code)
{
    switch (code) {
    case CParaM_Thread::ACT_WRITE_MODIFIED:
    case CParaM_Thread::ACT_WRITE_ALL:
    case CParaM_Thread::ACT_WRITE_PM:
    case CParaM_Thread::ACT_WRITE_NORMAL:
    case CParaM_Thread::ACT_READ_WHOLE:
    case CParaM_Thread::ACT_COMPARE_SA:
    case CParaM_Thread::ACT_CONVERT:
    case CParaM_Thread::ACT_COMPARE_MA:
    case CParaM_Thread::ACT_COPY_BY_AXIS:
    case CParaM_Thread::ACT_READ_BY_OPTION:
    case CParaM_Thread::ACT_LOAD_CONFIG:
    case CParaM_Thread::ACT_DELETE_PR_STATEMENT_PATHS:
    case CParaM_Thread::ACT_MANUAL_BK_FILE: return true;
    default: return false;
    }
}

} // namespace

CParaM_Thread::CParaM_Thread(bool create_suspended)
{
    CmpMaOpt.Reset();
    CopyAxisOpt.Reset();
    ReadOpt.Reset();
    set_name("CParaM_Thread::Execute");
    start(create_suspended);
}

CParaM_Thread::~CParaM_Thread()
{
    // The loop ends only by a 500; an owner that frees the thread without one still gets a
    // thread that finishes what was asked before and then returns.
    try {
        std::lock_guard lk(m_);
        if (!bEndRequested_) {
            Request end;
            end.action = ACT_END;
            end.window = hNotifyWnd;
            queue_.push_back(std::move(end));
            bEndRequested_ = true;
        }
    } catch (...) {
        std::lock_guard lk(m_);
        bStopNow_ = true;
    }
    cv_.notify_all();
    resume();   // a thread created suspended and never asked for anything
    join();
}

bool CParaM_Thread::Resume_Action(int32_t action, CParaM_Worker* worker)
{
    std::string text;
    try {
        if (Resume_Test_Hook) Resume_Test_Hook(action);
        Request r;
        r.action = action;
        r.worker = worker;
        r.window = hNotifyWnd;
        r.device = pDevice;
        r.write_axes = vWriteAxis;
        r.cmp_set = pCmpSet;
        r.cvt_opt = pCvtOpt;
        {
            std::lock_guard lk(m_);
            r.serial = ++nQueued_;
            queue_.push_back(std::move(r));
            if (action == ACT_END) bEndRequested_ = true;
        }
        cv_.notify_all();
        resume();   // lets a thread created suspended run its body; later a no-op
        return true;
    } catch (const std::exception& e) {
        text = text_of(e);
    } catch (...) {
        text = "UNKE";
    }
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second);
    try {
        std::lock_guard lk(m_);
        request_err_ = text;
    } catch (...) {
    }
    return false;
}

std::string CParaM_Thread::Get_Request_Error() const
{
    std::lock_guard lk(m_);
    return request_err_;
}

bool CParaM_Thread::Wait_Action_Ended(const Action_Outputs& out, std::chrono::milliseconds limit)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, limit, [&] { return nEnded_ >= out.serial; });
}

bool CParaM_Thread::Take_Outputs(Action_Outputs& out)
{
    std::lock_guard lk(m_);
    if (outputs_.empty()) return false;
    out = std::move(outputs_.front());
    outputs_.pop_front();
    return true;
}

void CParaM_Thread::Post_Result(int32_t result, int32_t action)
{
    // The record is kept before the message goes out, so the owner finds it when it
    // handles the message; the next action may overwrite the fields it was copied from.
    auto keep = [this](Action_Outputs&& out) {
        std::lock_guard lk(m_);
        outputs_.push_back(std::move(out));
        while (outputs_.size() > kKeptOutputs) outputs_.pop_front();
    };
    try {
        Action_Outputs out;
        out.action = action;
        out.result = result;
        out.serial = run_.serial;
        if (result != int32_t(PARA_MSG_SUCCESS)) out.sErrMsg = sErrMsg;
        switch (action) {
        case ACT_WRITE_MODIFIED:
        case ACT_WRITE_ALL:
        case ACT_WRITE_PM:
        case ACT_WRITE_NORMAL:
        case ACT_COPY_BY_AXIS: out.FailedList = ParaFunction.FailedList; break;
        case ACT_COMPARE_MA: out.ResultList = CmpMaOpt.ResultList; break;
        case ACT_READ_BY_OPTION: out.ResultList = ReadOpt.ResultList; break;
        default: break;
        }
        keep(std::move(out));
    } catch (...) {
        // Out of memory while copying: the owner still gets a record for this result.
        try {
            Action_Outputs bare;
            bare.action = action;
            bare.result = result;
            bare.serial = run_.serial;
            keep(std::move(bare));
        } catch (...) {
        }
    }
    platform::post(run_.window, WM_PARA_THREAD_NOTIFY, platform::WPARAM(result), platform::LPARAM(action));
    if (After_Result_Test_Hook) After_Result_Test_Hook(action);
}

void CParaM_Thread::execute()
{
    for (;;) {
        {
            std::unique_lock lk(m_);
            nAction = 0;
            pWorker = nullptr;
            cv_.wait(lk, [this] { return !queue_.empty() || bStopNow_; });
            if (bStopNow_) return;
            run_ = std::move(queue_.front());
            queue_.pop_front();
            nAction = run_.action;
            pWorker = run_.worker;
        }
        // Each request is one operation of the failure texts: an action that fails without
        // a reason of its own reads none, not the text an earlier action left on this thread.
        Guarded_Text::Operation operation;
        sErrMsg.clear();
        platform::post(run_.window, WM_PARA_THREAD_START, PARA_MSG_ACTION, platform::LPARAM(nAction));
        Run_Action();
        {
            std::lock_guard lk(m_);
            nEnded_ = run_.serial;
        }
        cv_.notify_all();
        platform::post(run_.window, WM_PARA_THREAD_NOTIFY, PARA_MSG_ACTION, platform::LPARAM(nAction));
        if (nAction == ACT_END) {
            ErrMsg::Log_Trace("ParaM thread end.");
            std::lock_guard lk(m_);
            queue_.clear();
            return;
        }
    }
}

void CParaM_Thread::Run_Action()
{
    std::unique_lock<std::mutex> set_lock;
    std::string text;
    try {
        // The other window's thread may be working on this set: wait for its action to end.
        if (pWorker && has_action(nAction)) set_lock = std::unique_lock(pWorker->Action_Lock());
        switch (nAction) {
        case ACT_WRITE_MODIFIED:
        case ACT_WRITE_ALL:
        case ACT_WRITE_PM:
        case ACT_WRITE_NORMAL: Write_Whole_Para(); break;
        case ACT_READ_WHOLE: Read_Whole_Para(); break;
        case ACT_COMPARE_SA: Compare_SA_Paras(); break;
        case ACT_CONVERT: Convert_Whole_Para(); break;
        case ACT_COMPARE_MA: Compare_MA_Paras(); break;
        case ACT_COPY_BY_AXIS: Copy_Opt_Para_Action(); break;
        case ACT_READ_BY_OPTION: Read_Opt_Para_Action(); break;
        case ACT_LOAD_CONFIG: Load_Para_Cfg_SA_Action(); break;
        case ACT_MANUAL_BK_FILE: Generate_Manual_BK_File(); break;
        case ACT_DELETE_PR_STATEMENT_PATHS: Delete_PR_Statement_Paths(); break;
        case ACT_DOWNLOAD_MANUAL_BK: Download_Manual_BK_File(); break;
        case ACT_DOWNLOAD_CRISIS_BK: Download_Crisis_BK_File(); break;
        default: break;   // 500 and codes without an action
        }
        return;
    } catch (const std::exception& e) {
        text = text_of(e);
    } catch (...) {
        text = "UNKE";
    }
    // The owner waits for a result and the end message; a thread that died here would
    // leave it waiting for ever.
    Action_Failed("Execute", text);
}

void CParaM_Thread::Test_Point()
{
    if (Action_Test_Hook) Action_Test_Hook(nAction);
}

void CParaM_Thread::Set_Notify() { ParaFunction.Set_Notify_Window(run_.window, WM_PARA_THREAD_NOTIFY); }

void CParaM_Thread::Clear_Notify() { ParaFunction.Set_Notify_Window(platform::NO_TARGET, 0); }

void CParaM_Thread::Action_Failed(const char* method, const std::string& text)
{
    sErrMsg = text;
    ErrMsg::Log_Err(400, text, "", std::string("CParaM_Thread::") + method, __LINE__);
    Post_Result(PARA_MSG_FAILURE, nAction);
}

bool CParaM_Thread::Write_Whole_Para()
{
    std::string text;
    try {
        Test_Point();
        Set_Notify();
        const bool ok = ParaFunction.API_Write_Para_DS(run_.device, pWorker, nAction, run_.write_axes);
        Clear_Notify();
        if (!ok) sErrMsg = ParaFunction.Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const std::exception& e) {
        text = text_of(e);
    } catch (...) {
        text = "UNKE";
    }
    Action_Failed("Write_Whole_Para", text);
    return false;
}

bool CParaM_Thread::Read_Whole_Para()
{
    try {
        Test_Point();
        Set_Notify();
        const bool ok = ParaFunction.API_Read_Whole_Para_DS(run_.device, pWorker, 1);
        Clear_Notify();
        if (!ok) {
            // The single-axis read already says "Reading failed!": it is said once.
            const std::string why = ParaFunction.Get_Last_Error();
            sErrMsg = why.rfind("Reading failed!", 0) == 0 ? why : "Reading failed! :" + why;
        }
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Read_Whole_Para", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Compare_SA_Paras()
{
    try {
        Test_Point();
        if (!run_.cmp_set) throw platform::app_error("The compare set is null!");
        Set_Notify();
        CPARA_CMP_SET& set = *run_.cmp_set;
        const bool ok = ParaFunction.Compare_Para_MWorker(set.stBase, set.stTarget, set.lstResult);
        Clear_Notify();
        if (!ok) sErrMsg = ParaFunction.Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Compare_SA_Paras", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Convert_Whole_Para()
{
    try {
        Test_Point();
        if (!run_.cvt_opt) throw platform::app_error("The conversion options are null!");
        const bool ok = ParaFunction.Convert_Para_MWorker(*run_.cvt_opt);
        if (!ok) sErrMsg = ParaFunction.Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Convert_Whole_Para", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Compare_MA_Paras()
{
    try {
        Test_Point();
        // Left set: later actions that do not set it still report to this window.
        Set_Notify();
        const bool ok = ParaFunction.Compare_Para_By_DS(CmpMaOpt);
        if (!ok) sErrMsg = "Compare failed! \n" + ParaFunction.Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Compare_MA_Paras", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Copy_Opt_Para_Action()
{
    try {
        Test_Point();
        const bool ok = ParaFunction.Copy_Paras_By_Axis_Opt(CopyAxisOpt);
        if (!ok) sErrMsg = "Copy values failed! : \n\n" + ParaFunction.Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Copy_Opt_Para_Action", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Read_Opt_Para_Action()
{
    try {
        Test_Point();
        Set_Notify();   // left set
        const bool ok = ParaFunction.Read_Para_Values_By_Option(&ReadOpt);
        if (!ok) sErrMsg = "Copy values failed! : \n\n" + ParaFunction.Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Read_Opt_Para_Action", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Load_Para_Cfg_SA_Action()
{
    try {
        Test_Point();
        Set_Notify();   // left set
        auto temp = std::make_unique<CParaM_Worker>();
        temp->Create_Para_MUnit_For_Singleton();
        if (!ParaFunction.Config_Read_From_Drive(temp.get(), run_.device)) {
            sErrMsg = "Load default config. failed! : \n\n" + ParaFunction.Get_Last_Error();
            Post_Result(PARA_MSG_FAILURE, nAction);
            return false;
        }
        if (!pWorker || !pWorker->Copy_Whole(*temp)) throw platform::app_error("Failed to copy ParaMWorker");
        Post_Result(PARA_MSG_SUCCESS, nAction);
        return true;
    } catch (const platform::app_error& e) {
        Action_Failed("Load_Para_Cfg_SA_Action", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Generate_Manual_BK_File()
{
    try {
        Test_Point();
        if (!run_.device) throw platform::app_error("The device is null!");
        const bool ok = run_.device->CMD_write_para_file_action_cmd(MANUAL_BK_FILE_CMD) == FILE_CMD_READY;
        if (!ok) sErrMsg = "Generating Manual BK File failed! :" + run_.device->Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Generate_Manual_BK_File", text_of(e));
        return false;
    }
}

bool CParaM_Thread::Delete_PR_Statement_Paths()
{
    try {
        Test_Point();
        if (!run_.device) throw platform::app_error("The device is null!");
        // Up to one read per path: far too long for the user-interface thread.
        const bool ok = run_.device->PR_Delete_Path_B_Type_Paras_And_Statements();
        if (!ok) sErrMsg = run_.device->Get_Last_Error();
        Post_Result(ok ? PARA_MSG_SUCCESS : PARA_MSG_FAILURE, nAction);
        return ok;
    } catch (const platform::app_error& e) {
        Action_Failed("Delete_PR_Statement_Paths", text_of(e));
        return false;
    }
}
