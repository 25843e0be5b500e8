// The two windows the scope packet decoder informs (a notice target and a data target),
// each with its own message number; notices travel in WParam and LParam.
#pragma once
#include "platform/MessageTarget.h"

#include <cstdint>

class COMM_NOTIFY {
public:
    platform::MsgHandle hNotifyWnd = 0, hDataWnd = 0;
    uint32_t nNotifyMsg = 0, nDataMsg = 0;
    bool bDataOn = false, bNotifyOn = false;

    virtual ~COMM_NOTIFY() = default;
    virtual void Set_Notify_Window(platform::MsgHandle wnd, uint32_t msg);
    virtual void Set_Data_Notify_Window(platform::MsgHandle wnd, uint32_t msg);
    // Sends 0x884F and posts 0x884E to the notice target when it is on; posts 0x883D to
    // the data target whenever its window is set.
    virtual void Notify_All();
    virtual void Post_Notify(platform::WPARAM w, platform::LPARAM l);
    virtual void Post_Data(platform::WPARAM w, platform::LPARAM l);
    virtual void Post_Data_883A() { Post_Data(0x883A, 0); }
    virtual void Post_Data_883E(platform::LPARAM l) { Post_Data(0x883E, l); }
    virtual void Post_Data_18(platform::LPARAM l) { Post_Data(18, l); }
    virtual void Post_Data_883B() { Post_Data(0x883B, 0); }
    virtual void Post_Data_Any(platform::WPARAM w, platform::LPARAM l) { Post_Data(w, l); }
    virtual void Set_Data_On(bool on) { bDataOn = on; }
};
