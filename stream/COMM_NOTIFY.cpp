/*
 * Passes notices on to two message targets. Setting a target switches it on only if both its
 * handle and its message number are nonzero, so Post_Notify and Post_Data drop whatever they are
 * given for a target that is half set.
 */
#include "stream/COMM_NOTIFY.h"

void COMM_NOTIFY::Set_Notify_Window(platform::MsgHandle wnd, uint32_t msg)
{
    hNotifyWnd = wnd;
    nNotifyMsg = msg;
    bNotifyOn = wnd != 0 && msg != 0;
}

void COMM_NOTIFY::Set_Data_Notify_Window(platform::MsgHandle wnd, uint32_t msg)
{
    hDataWnd = wnd;
    nDataMsg = msg;
    bDataOn = wnd != 0 && msg != 0;
}

void COMM_NOTIFY::Notify_All()
{
    if (bNotifyOn) {
        platform::send(hNotifyWnd, nNotifyMsg, 0x884F, 0);
        platform::post(hNotifyWnd, nNotifyMsg, 0x884E, 0);
    }
    if (hDataWnd != 0) platform::post(hDataWnd, nDataMsg, 0x883D, 0);
}

void COMM_NOTIFY::Post_Notify(platform::WPARAM w, platform::LPARAM l)
{
    if (bNotifyOn) platform::post(hNotifyWnd, nNotifyMsg, w, l);
}

void COMM_NOTIFY::Post_Data(platform::WPARAM w, platform::LPARAM l)
{
    if (bDataOn) platform::post(hDataWnd, nDataMsg, w, l);
}
