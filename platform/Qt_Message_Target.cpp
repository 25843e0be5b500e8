/*
 * Carries messages from any thread to a handler through Qt's event queue: enqueue() wraps a copy
 * in an event, and customEvent() unwraps it and calls dispatch().
 */
#include "platform/Qt_Message_Target.h"

#include <QCoreApplication>

namespace platform {
namespace {

class PostedMessageEvent : public QEvent {
public:
    explicit PostedMessageEvent(const Message& m) : QEvent(Qt_Message_Target::event_type()), msg(m) {}
    Message msg;
};

} // namespace

QEvent::Type Qt_Message_Target::event_type()
{
    // Registered once, on first use, so all targets share one type number.
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

Qt_Message_Target::Qt_Message_Target(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler))
{
}

Qt_Message_Target::~Qt_Message_Target()
{
    // Unregistering comes first; a message posted after the removal would stay queued.
    unregister();
    QCoreApplication::removePostedEvents(this, event_type());
}

void Qt_Message_Target::enqueue(const Message& m)
{
    // Thread-safe, never blocks, FIFO per receiver.
    QCoreApplication::postEvent(this, new PostedMessageEvent(m));
}

// A direct call runs the handler on the caller's thread.
intptr_t Qt_Message_Target::dispatch(const Message& m) { return handler_ ? handler_(m) : 0; }

void Qt_Message_Target::customEvent(QEvent* e)
{
    if (e->type() == event_type()) dispatch(static_cast<PostedMessageEvent*>(e)->msg);
}

} // namespace platform
