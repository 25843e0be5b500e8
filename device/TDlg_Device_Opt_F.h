// The axis picker: asks which axis of a multi-axis device to work on. One picker is
// created on first use with the main window as owner and kept until the main window
// goes; between uses it keeps its list.
#pragma once
#include "app/Vcl_Dialog.h"

#include <string>

class DEVICE_MODULE;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

class TDlg_Device_Opt_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TDlg_Device_Opt_F(QWidget* owner);
    ~TDlg_Device_Opt_F() override;

    // The chosen entry's axis number (written between "[" and "]"); false with the
    // reason in the shared last-error text.
    bool Get_Selected_Axis(int& axis);
    // A copy of the shared last-error text.
    std::string Get_Last_Error() const;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* stTitle = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbxAxUnit = nullptr;
    QWidget* palBottom = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOK = nullptr;
};

// The shared picker, created on first use (null before).
extern TDlg_Device_Opt_F* Dlg_Device_Opt_F;

// Shows the picker. Kind 1 lists the axes of the device's drive modules with their alarm
// state. When the list cannot be made, the reason is shown and the result is 2 (Cancel)
// without showing the picker; otherwise the picker's modal result (1 OK, 2 Cancel).
int Dlg_Select_Axis(DEVICE_MODULE* device, int kind);
