// The EEPROM tool: reads the EEPROM block of a project device that its model names
// (the start address and size its device record gives) through the drive's data window, one
// address at a time, and shows the values read ("Original Values") and the image they
// hold ("Formated Values"); both views can be saved as one CSV file. One window for the
// program, a child of the main window, freed when closed.
//
// The read runs on a thread of its own (eeprom::EEPROM_Read_Thread) behind the wait window,
// which only the read's end closes; closing the tool during a read stops the thread before
// its next address and waits for it, so nothing is left reading for a window that is gone.
#pragma once
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Vcl_String_Grid;
class Device;
class QCloseEvent;
namespace eeprom {
class EEPROM_Read_Thread;
}
namespace platform {
class Qt_Message_Target;
struct Message;
}

class TEEPROM_Tool_F : public QWidget {
    Q_OBJECT
public:
    explicit TEEPROM_Tool_F(QWidget* owner);
    ~TEEPROM_Tool_F() override;

    QComboBox* ComboBox1 = nullptr;
    QLabel* stDeviceName = nullptr;
    QPushButton* Button1 = nullptr;   // "Read"
    QPushButton* Button2 = nullptr;   // "Save as csv"
    QLabel* lbReaing = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    Vcl_String_Grid* StringGrid1 = nullptr;
    Vcl_String_Grid* StringGrid2 = nullptr;

    void FormActivate();
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Init_Grids();
    bool Show_Original_Values();
    bool Show_Formated_Values();
    bool Save_Values_To_File(const std::string& path);

    // The device the last Read or choice named (null: none, or it left the project).
    Device* Chosen_Device() const;
    const std::vector<int32_t>& Image() const { return vImage; }
    int32_t Start_Address() const { return nStartAddr; }
    // Whether a read is under way on its thread.
    bool Is_Reading() const { return pReadThread != nullptr; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::string Device_Title() const;
    intptr_t On_Message(const platform::Message& m);
    // The read's end, posted by its thread: the wait window closed, the views shown.
    void Read_Done();
    // Ends a read under way (the window is going): the thread stopped and joined.
    void Stop_Read();
    void Show_Wait(bool on);
    // A read that never reached its thread, or whose thread failed: the views emptied.
    void Show_Read_Failure(const std::string& why);

    uint64_t nDevice_Serial = 0;   // the chosen device, found again by serial
    int32_t nStartAddr = 0;
    int32_t nEntries = 0;
    std::vector<int32_t> vImage;
    std::unique_ptr<platform::Qt_Message_Target> pMsgTarget;
    std::unique_ptr<eeprom::EEPROM_Read_Thread> pReadThread;
    bool bWaitShown = false;   // the wait window is this tool's
    bool bClosed = false;
};
