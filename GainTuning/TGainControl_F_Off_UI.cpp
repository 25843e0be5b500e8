// The worker runs of the tuning windows (see Gain_Off_UI.h): one std::thread per run, a
// nested event loop that leaves out the user's input, and the wait window when asked.
#include "GainTuning/Gain_Off_UI.h"

#include "app/TMSG_F.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <thread>

namespace gain_off_ui {

namespace {
int runs_in_progress = 0;
} // namespace

bool Busy() { return runs_in_progress > 0; }

void Run(const std::function<void()>& work, const std::string& wait_text)
{
    ++runs_in_progress;
    struct Done {
        ~Done() { --runs_in_progress; }
    } done;
    const bool show_wait = !wait_text.empty() && MSG_F;
    if (show_wait) {
        MSG_F->Set_Function_Caption(wait_text);
        MSG_F->Start(4, false);
    }
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: the loop takes it once it runs, even when the work ended before exec.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (show_wait && MSG_F) MSG_F->Stop();
    if (failure) std::rethrow_exception(failure);
}

} // namespace gain_off_ui
