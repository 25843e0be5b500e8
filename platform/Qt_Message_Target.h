// The Qt side of posted messages: each message posted to this target's handle arrives as
// a Qt event on the thread of the QObject it belongs to (the UI thread for a window) and
// is passed to the handler there.
#pragma once
#include "platform/MessageTarget.h"

#include <QEvent>
#include <QObject>
#include <functional>

namespace platform {

class Qt_Message_Target : public QObject, public MessageTarget {
    Q_OBJECT
public:
    using Handler = std::function<intptr_t(const Message&)>;
    explicit Qt_Message_Target(Handler handler, QObject* parent = nullptr);
    ~Qt_Message_Target() override;

    void enqueue(const Message& m) override;
    intptr_t dispatch(const Message& m) override;

    static QEvent::Type event_type();

protected:
    void customEvent(QEvent* e) override;

private:
    Handler handler_;
};

} // namespace platform
