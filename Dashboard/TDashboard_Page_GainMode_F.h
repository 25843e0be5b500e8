// The dashboard's gain-mode page: the response level, its limit bit and the command
// response gain of one axis. Placeholder with the calls the motion page makes.
#pragma once
#include <QWidget>

class DEVICE_APP;

class TDashboard_Page_GainMode_F : public QWidget {
public:
    explicit TDashboard_Page_GainMode_F(QWidget* owner);
    bool Set_Device(DEVICE_APP* device);
    bool Set_Acive_AXID(int axis);
    void Lang_Update();
};
