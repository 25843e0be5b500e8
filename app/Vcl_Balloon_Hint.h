// A balloon hint: a small frameless note in its own tool-tip window that the program
// places next to a control (an out-of-range edit, a locked check box). Unlike a tool tip
// it appears without the mouse, stays where it is put, and hides itself after a while
// when asked to. The owner's windows may show it from any handler of the UI thread.
#pragma once
#include <QLabel>
#include <QTimer>

class Balloon_Hint : public QLabel {
    Q_OBJECT
public:
    explicit Balloon_Hint(QWidget* owner);

    // Shows text with its top-left corner at the global point `at` after `delay_ms`
    // (0: at once), and hides it again `hide_after_ms` after it appeared (0: it stays
    // until Hide). A new show replaces a pending or shown one.
    void Show_At(const QPoint& at, const QString& text, int delay_ms = 0, int hide_after_ms = 0);
    // Below the control's left edge.
    void Show_Below(const QWidget* control, const QString& text, int delay_ms = 0, int hide_after_ms = 0);
    // Over the control's screen rectangle (its top-left corner).
    void Show_Over(const QWidget* control, const QString& text, int delay_ms = 0, int hide_after_ms = 0);
    // Hides it and drops a pending show.
    void Hide();
    // True while a show waits for its delay.
    bool Pending() const { return delay_.isActive(); }

private:
    QTimer delay_, expiry_;
    QPoint at_;
    int hide_after_ms_ = 0;
};
