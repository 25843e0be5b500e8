/*
 * Runs a Qt timer from two stored settings; both setters go through apply(), which stops the timer
 * first, so setting even an unchanged value restarts the current interval from zero.
 */
#include "app/Vcl_Timer.h"

#include <climits>

Vcl_Timer::Vcl_Timer(QObject* parent, uint32_t interval, bool enabled)
    : QObject(parent), nInterval(interval), bEnabled(enabled)
{
    connect(&timer_, &QTimer::timeout, this, &Vcl_Timer::Timer);
    apply();
}

void Vcl_Timer::Set_Enabled(bool on)
{
    bEnabled = on;
    apply();
}

void Vcl_Timer::Set_Interval(uint32_t ms)
{
    nInterval = ms;
    apply();
}

void Vcl_Timer::apply()
{
    timer_.stop();
    if (!bEnabled || nInterval == 0) return;
    timer_.start(static_cast<int>(nInterval > static_cast<uint32_t>(INT_MAX) ? INT_MAX : nInterval));
}
