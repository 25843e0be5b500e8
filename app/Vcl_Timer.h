// A window timer with the behaviour of the program's form timers: "enabled" and
// "interval" are two independent settings, the interval an unsigned number of
// milliseconds, and a timer with interval 0 never fires (a zero-interval Qt timer would
// fire whenever the event loop is idle). Intervals beyond Qt's range are clamped.
#pragma once
#include <QObject>
#include <QTimer>

#include <cstdint>

class Vcl_Timer : public QObject {
    Q_OBJECT
public:
    explicit Vcl_Timer(QObject* parent = nullptr, uint32_t interval = 1000, bool enabled = true);

    bool Enabled() const { return bEnabled; }
    void Set_Enabled(bool on);
    uint32_t Interval() const { return nInterval; }
    void Set_Interval(uint32_t ms);
    // Whether ticks are being delivered.
    bool Running() const { return timer_.isActive(); }

signals:
    void Timer();

private:
    void apply();

    QTimer timer_;
    uint32_t nInterval;
    bool bEnabled;
};
