// The EtherNet/IP EDS generator of a device: sixteen PLC input items (T->O) and sixteen
// PLC output items (O->T), each a row (`TEDS_Item_FramF`) that carries a drive parameter,
// a monitor item or nothing. "Generate EDS file" writes the data sheet through the
// generator library beside the program, loaded for each generation; "Save" and "Open"
// keep the item codes as an ".edc" project. The rows share the program-wide item store.
#pragma once
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class DEVICE_APP;
class DEVICE_MODULE;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class TEDS_Item_FramF : public QWidget {
    Q_OBJECT
public:
    explicit TEDS_Item_FramF(QWidget* owner);

    QWidget* Panel1 = nullptr;
    QLabel* lbName = nullptr;
    QComboBox* cbxType = nullptr;
    QWidget* palPara = nullptr;
    QComboBox* cbxG_IDX = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbxP_IDX = nullptr;
    QLabel* lbDescription = nullptr;
    QComboBox* cbxMonItem = nullptr;

    DEVICE_MODULE* Device_Obj = nullptr;
    std::string Error_Text;

    void Set_Item_Name(const std::string& name);
    bool Setup(DEVICE_MODULE* device);
    bool Get_Item(uint16_t& code, std::string& text);
    bool Load_Item(uint16_t code);

    void cbxTypeChange();
    void cbxG_IDXChange();
    void cbxP_IDXChange();
    int Get_Group_Index();
    int Get_Para_Index();
    int Get_Mon_Code();
    // The row as wide as its controls need, at least as designed (802).
    void Fit_Width();
    static constexpr int kDesigned_Width = 802;

private:
    std::string name_prefix() const;
};

class TEDS_F : public QWidget {
    Q_OBJECT
public:
    TEDS_F(QWidget* owner, DEVICE_APP* device);
    static TEDS_F* Of_Device(const DEVICE_APP* device);

    QPushButton* bbtSave = nullptr;
    QPushButton* bbtOpen = nullptr;
    QPushButton* bbtCreateEDS = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QScrollArea* ScrollBox2 = nullptr;
    QLabel* Label1 = nullptr;

    DEVICE_APP* pDevice = nullptr;
    std::array<TEDS_Item_FramF*, 16> In_Frames{}, Out_Frames{};

    bool Init_DS();
    bool Free_DS();
    void FormClose();
    bool Get_User_Inputs();
    void Show_Values();
    bool Generate_EDS();
    bool Save_Project();
    bool Open_Project();
    void BitBtn2Click();
    // The generator library beside the program.
    static std::string Library_Path();

protected:
    void closeEvent(class QCloseEvent* e) override;

private:
    bool bClosed = false;
};
