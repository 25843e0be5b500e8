// The base of a device's tool window: it knows its device, and activating it makes that
// device the main window's selected one, so the main tool bar follows the window the user
// works in.
#pragma once
#include <QWidget>

class DEVICE_APP;

class TForm_KVR : public QWidget {
public:
    TForm_KVR(QWidget* owner, DEVICE_APP* device);
    ~TForm_KVR() override;

    // Unless the program is closing: the device becomes the selected device and the main
    // tool bar is refreshed.
    void Activate_Device();

    DEVICE_APP* pDevice = nullptr;   // not owned
};
