/*
 * Shows a tool-tip style label at a global point, at once or after a delay, and can hide it again
 * by itself. Show_Below and Show_Over convert a control's corner to global coordinates and go
 * through Show_At. Two single-shot timers carry the state: one for the pending show, one for the
 * expiry.
 */
#include "app/Vcl_Balloon_Hint.h"

Balloon_Hint::Balloon_Hint(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::Box);
    setStyleSheet("background: #ffffe1; padding: 4px;");
    hide();
    delay_.setSingleShot(true);
    expiry_.setSingleShot(true);
    connect(&delay_, &QTimer::timeout, this, [this] {
        adjustSize();
        move(at_);
        show();
        raise();
        // The expiry counts from the appearance: a delay of 500 and a hide time of 3000 end the
        // hint about 3500 ms after the call.
        if (hide_after_ms_ > 0) expiry_.start(hide_after_ms_);
    });
    connect(&expiry_, &QTimer::timeout, this, [this] { hide(); });
}

void Balloon_Hint::Show_At(const QPoint& at, const QString& text, int delay_ms, int hide_after_ms)
{
    // An expiry left running from an earlier hint would hide the new one too soon.
    expiry_.stop();
    setText(text);
    at_ = at;
    hide_after_ms_ = hide_after_ms;
    if (delay_ms > 0) {
        delay_.start(delay_ms);
        return;
    }
    // A show still pending from an earlier call would otherwise fire later and restart the expiry.
    delay_.stop();
    adjustSize();
    move(at_);
    show();
    raise();
    if (hide_after_ms_ > 0) expiry_.start(hide_after_ms_);
}

void Balloon_Hint::Show_Below(const QWidget* control, const QString& text, int delay_ms, int hide_after_ms)
{
    Show_At(control->mapToGlobal(QPoint(0, control->height())), text, delay_ms, hide_after_ms);
}

void Balloon_Hint::Show_Over(const QWidget* control, const QString& text, int delay_ms, int hide_after_ms)
{
    Show_At(control->mapToGlobal(QPoint(0, 0)), text, delay_ms, hide_after_ms);
}

void Balloon_Hint::Hide()
{
    delay_.stop();
    expiry_.stop();
    hide();
}
