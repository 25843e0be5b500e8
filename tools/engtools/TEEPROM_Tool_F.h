// The EEPROM tool: reads the EEPROM block of a project device that its model names
// (the start address and size its device record gives) through the drive's data window, one
// address at a time, and shows the values read ("Original Values") and the image they
// hold ("Formated Values"); both views can be saved as one CSV file. One window for the
// program, a child of the main window, freed when closed.
#pragma once
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Qt_App_Form_Registry;
class Vcl_String_Grid;
class Device;

class TEEPROM_Tool_F : public QWidget {
    Q_OBJECT
public:
    explicit TEEPROM_Tool_F(QWidget* owner);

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

protected:
    bool event(QEvent* e) override;

private:
    // The read itself; throws with the text to show.
    void Read_Image(Device& dev);
    std::string Device_Title() const;

    uint64_t nDevice_Serial = 0;   // the chosen device, found again by serial
    int32_t nStartAddr = 0;
    int32_t nEntries = 0;
    std::vector<int32_t> vImage;
};

void Register_EEPROM_Tool_Form(Qt_App_Form_Registry& registry);
