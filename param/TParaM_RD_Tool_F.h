// The in-house maintenance window for development staff ("RD Parameter Tool"): clears all
// PR paths or the PR statements of a device of the project, compares the configuration
// tables of two parameter files into an INI report, and turns a motor barcode into the
// motor's model name. Opened from the developer options window, once per program, as a
// child of the main window's window area; closing it only minimises it.
//
// The window keeps the chosen device by its never-reused serial number and looks it up in
// the project at each click: a device deleted meanwhile, or a list entry whose device has
// gone, is no device, and nothing is sent.
#pragma once
#include <QWidget>

#include <cstdint>

class Device;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TParaM_RD_Tool_F : public QWidget {
    Q_OBJECT
public:
    explicit TParaM_RD_Tool_F(QWidget* owner = nullptr);
    ~TParaM_RD_Tool_F() override;

    // The chosen device, looked up by its serial number; null when none was chosen or it
    // has left the project.
    Device* Chosen_Device() const;
    uint64_t Chosen_Serial() const { return nChosenSerial; }

    // The window's caption, then the device list rebuilt.
    Q_INVOKABLE void FormActivate();
    void Button6Click();               // "Refresh Devices"
    void cbxDevListChange(int index);  // an entry picked
    void Button1Click();               // clear all PR paths
    void Button2Click();               // clear the PR statements
    void Button3Click();               // "File A..."
    void Button4Click();               // "File B..."
    void Button7Click();               // "Output file"
    void Button5Click();               // "GO"
    void Button8Click();               // barcode to model name

    QLabel* stAX_Info = nullptr;
    QComboBox* cbxDevList = nullptr;
    QPushButton* Button6 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button8 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;

    static constexpr const char* No_Device_Text = "please select one device!";

protected:
    void showEvent(QShowEvent* e) override;
    // Closing minimises: the same window comes back at the next opening.
    void closeEvent(QCloseEvent* e) override;

private:
    // Runs a PR operation on the chosen device and reports it in a box.
    void Run_PR_Operation(bool (*operation)(Device&));
    void Show_Heading();

    uint64_t nChosenSerial = 0;   // 0: none chosen
};
