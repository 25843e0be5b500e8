/*
 * Carries progress notes, the failed-item list and the failure boundary that operations run their
 * bodies in. The two setters share one mode field, so the latest call decides whether notes are
 * posted to a window, passed to the callback or dropped. Both Run_Operation overloads hand the
 * body to Run_Body, which turns an exception into text, and then report that text themselves.
 */
#include "param/CParaM_Function.h"

#include "app/ErrMsg.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

void CParaM_Function::Set_Notify_Window(platform::MsgHandle window, uint32_t message)
{
    if (window != platform::NO_TARGET) {
        hNotifyWindow = window;
        nNotifyMessage = message;
        nNotifyMode = 1;
    } else {
        hNotifyWindow = platform::NO_TARGET;
        nNotifyMessage = 0;
        nNotifyMode = 0;
    }
}

void CParaM_Function::Set_Progress_Callback(Progress_Callback callback)
{
    fnProgress = std::move(callback);
    nNotifyMode = fnProgress ? 2 : 0;
}

// In mode 0 a note is dropped and the stored position stays as it was.
void CParaM_Function::Notify_Progress(int32_t kind, int32_t value, const std::string& text)
{
    if (nNotifyMode == 1) {
        if (kind == NOTE_SET) nProgressPos = value;
        else if (kind == NOTE_ADD) nProgressPos += value;
        // The text does not travel with a posted note.
        if (hNotifyWindow != platform::NO_TARGET)
            platform::post(hNotifyWindow, nNotifyMessage, PARA_MSG_PROGRESS, platform::LPARAM(nProgressPos));
    } else if (nNotifyMode == 2) {
        if (kind == NOTE_SET) {
            nProgressPos = value;
        } else if (kind == NOTE_ADD) {
            nProgressPos += value;
            // The callback receives increments as absolute positions: at 20, an increment of 5
            // arrives as NOTE_SET with 25.
            kind = NOTE_SET;
        }
        if (fnProgress) fnProgress(kind, nProgressPos, text);
    }
}

// A header still pending in strFailedHeader survives the clearing.
bool CParaM_Function::Clear_Failed_List()
{
    FailedList.clear();
    return true;
}

bool CParaM_Function::Add_Failed_Item(const std::string& text, int32_t position)
{
    if (!strFailedHeader.empty()) {
        FailedList.emplace_back();
        FailedList.push_back(strFailedHeader);
        // Clearing the header makes it appear once, ahead of the next failure only.
        strFailedHeader.clear();
    }
    // The size is tested after the header went in: with three entries and a pending header the
    // list has five, so position 4 inserts before the header.
    if (position >= 0 && size_t(position) < FailedList.size())
        FailedList.insert(FailedList.begin() + position, text);
    else
        FailedList.push_back(text);
    return true;
}

std::string CParaM_Function::Get_Last_Error() const { return ErrMsg::Last_Msg_Text.get_own(); }

void CParaM_Function::Raise(const std::string& text) { throw platform::app_error(text); }

namespace {
// Runs an operation's body; when it fails, the failure's text is the operation's last error
// and, for a load, the parameters lose their source.
bool Run_Body(CParaM_Worker* filling, const std::function<void()>& body, std::string& text)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        // Anything thrown that is not a std::exception carries no readable text, so a fixed one
        // stands in.
        text = "Unknown error!";
    }
    if (filling) filling->nParaLoadSrc = 0;
    ErrMsg::Last_Msg_Text = text;
    return false;
}
}   // namespace

// The defaulted location is evaluated at the call, so the record points to the calling operation.
bool CParaM_Function::Run_Operation(CParaM_Worker* filling, const std::function<void()>& body,
                                    const std::source_location& where)
{
    std::string text;
    if (Run_Body(filling, body, text)) return true;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::First, where);
    Add_Msg_Time(text);
    return false;
}

bool CParaM_Function::Run_Operation(const char* method, int line, CParaM_Worker* filling,
                                    const std::function<void()>& body)
{
    std::string text;
    if (Run_Body(filling, body, text)) return true;
    ErrMsg::Log_Err(400, text, std::string("CParaM_Function::") + method, "", line);
    Add_Msg_Time(text);
    return false;
}
