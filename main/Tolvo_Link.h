// The companion program's link in the running program: the socket ends of Tolvo_Endpoint
// watched by socket notifiers on the UI thread, so the companion's commands arrive through
// the event loop like any window message. `Notify_Tolvo` does not run the event loop while
// it waits for the companion (see Tolvo_Endpoint.h): only frames on the program's own
// server are handled meanwhile.
//
// Plain AF_UNIX sockets rather than QLocalSocket/QLocalServer: the wait must watch the
// companion's answer and the program's own server at once without running the event loop,
// which one poll() over the descriptors does and Qt's blocking waits (one socket each)
// cannot; and the socket file is bound user-only from the start.
#pragma once
#include "main/Tolvo_Endpoint.h"

#include <QObject>

#include <functional>
#include <map>

class QSocketNotifier;
class QWidget;

class Tolvo_Link : public QObject {
public:
    explicit Tolvo_Link(tolvo::Companion_Settings settings, QObject* parent = nullptr, tolvo::Log_Fn log = {});
    ~Tolvo_Link() override;

    // Starts the program's own server (false, logged: the program goes on without).
    bool Listen();
    void Set_Handler(tolvo::Tolvo_Endpoint::Command_Handler handler);
    // Tells the companion that a drive is about to go on line; returns once it has
    // acknowledged, at once when there is no companion, after the limit when it hangs.
    tolvo::Tolvo_Endpoint::Notify_Result Notify_Tolvo();

    tolvo::Tolvo_Endpoint& Endpoint() { return endpoint_; }

private:
    void watch(int fd);
    void unwatch(int fd);

    tolvo::Tolvo_Endpoint endpoint_;
    QSocketNotifier* listener_ = nullptr;
    std::map<int, QSocketNotifier*> notifiers_;
};

// The main window's commands from the companion: 0 runs go_offline (the caller checks for
// a selected device with an open link), 2 brings window to the front, 3 closes it through
// the event loop (as a posted close), 7 shows it.
tolvo::Tolvo_Endpoint::Command_Handler Tolvo_Window_Commands(QWidget* window, std::function<void()> go_offline);
