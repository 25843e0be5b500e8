// The companion link on the UI thread (see Tolvo_Link.h).
#include "main/Tolvo_Link.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

Tolvo_Link::Tolvo_Link(tolvo::Companion_Settings settings, QObject* parent, tolvo::Log_Fn log)
    : QObject(parent), endpoint_(std::move(settings), std::move(log))
{
    endpoint_.Client_Opened = [this](int fd) { watch(fd); };
    endpoint_.Client_Closed = [this](int fd) { unwatch(fd); };
}

Tolvo_Link::~Tolvo_Link()
{
    // The notifiers go before the endpoint closes their descriptors.
    endpoint_.Client_Opened = nullptr;
    endpoint_.Client_Closed = nullptr;
    for (auto& [fd, n] : notifiers_) delete n;
    notifiers_.clear();
    delete listener_;
}

bool Tolvo_Link::Listen()
{
    if (!endpoint_.Listen()) return false;
    if (!listener_) {
        listener_ = new QSocketNotifier(endpoint_.Listener_Fd(), QSocketNotifier::Read, this);
        connect(listener_, &QSocketNotifier::activated, this, [this] { endpoint_.Accept_Pending(); });
    }
    return true;
}

void Tolvo_Link::Set_Handler(tolvo::Tolvo_Endpoint::Command_Handler handler)
{
    endpoint_.Set_Handler(std::move(handler));
}

tolvo::Tolvo_Endpoint::Notify_Result Tolvo_Link::Notify_Tolvo()
{
    return endpoint_.Notify(tolvo::Go_Offline, 0);
}

void Tolvo_Link::watch(int fd)
{
    auto* n = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    notifiers_[fd] = n;
    connect(n, &QSocketNotifier::activated, this, [this, fd] {
        // Off while its frames are handled: a handler that runs a modal loop must not be
        // woken again and again by the same readable descriptor.
        auto it = notifiers_.find(fd);
        if (it == notifiers_.end()) return;
        QPointer<QSocketNotifier> self = it->second;
        self->setEnabled(false);
        endpoint_.Read_Client(fd);
        if (self && notifiers_.count(fd) && notifiers_[fd] == self) self->setEnabled(true);
    });
}

void Tolvo_Link::unwatch(int fd)
{
    auto it = notifiers_.find(fd);
    if (it == notifiers_.end()) return;
    // Disabled now, before the descriptor closes (its number may be reused at once);
    // freed later, since this may run inside its own signal.
    it->second->setEnabled(false);
    it->second->deleteLater();
    notifiers_.erase(it);
}

tolvo::Tolvo_Endpoint::Command_Handler Tolvo_Window_Commands(QWidget* window, std::function<void()> go_offline)
{
    QPointer<QWidget> w = window;
    return [w, go_offline = std::move(go_offline)](uint32_t wparam) {
        switch (wparam) {
        case tolvo::Go_Offline:
            if (go_offline) go_offline();
            break;
        case tolvo::Bring_To_Front:
            if (w) {
                w->raise();
                w->activateWindow();
            }
            break;
        case tolvo::Close_Program:
            if (w) QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
            break;
        case tolvo::Show_Program:
            if (w) w->show();
            break;
        default:
            break;
        }
    };
}
