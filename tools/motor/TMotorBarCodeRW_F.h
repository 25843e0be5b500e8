// The motor barcode window of one device: reads the barcode of the motor on a drive axis
// and shows it as text, as hexadecimal bytes and as the translated motor model name, and
// writes a new barcode into the motor's encoder, typed as text or byte by byte in the
// second editor ("Method2"). The device's window registry keeps at most one per device
// (kind MotorBarCodeRW, a tool window of the main window's area); closing frees it. Fixed
// English captions. Reads and writes run on the user-interface thread and block the
// window while they talk to the drive; what they decide is barcode_rw (core).
#pragma once
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class DEVICE_APP;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

class TMotorBarCodeRW_F : public QWidget {
    Q_OBJECT
public:
    TMotorBarCodeRW_F(QWidget* owner, DEVICE_APP* device);
    explicit TMotorBarCodeRW_F(QWidget* owner);
    ~TMotorBarCodeRW_F() override;

    // The device's open window (as its registry holds it), or null.
    static TMotorBarCodeRW_F* Of_Device(const DEVICE_APP* device);

    // ---- handlers ----
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate() {}
    void bbReadClick();
    void bbCopyClick();
    void bbWriteClick();
    void tcAxisChange();
    void edBarCodeKeyUp();
    void cbxTimeIntervalClick();
    void CheckBox1Click();
    void bbCopyToM2Click();
    void bbWrite_M2Click();
    void Button1Click();
    void Button2Click() {}

    int32_t Company_Shown() const { return nCompany; }

    // ---- page "Barcode" ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsBarcode = nullptr;
    QWidget* tsAdvanced = nullptr;
    QPushButton* bbRead = nullptr;
    QLabel* stRead = nullptr;
    QLabel* stCells[22] = {};   // stR0..stRF, stR10..stR15
    QLineEdit* edModelName = nullptr;
    QLabel* stMotorType = nullptr;
    QPushButton* bbCopy = nullptr;
    QLineEdit* edBarCode = nullptr;
    QLabel* lbByteSize = nullptr;
    QPushButton* bbWrite = nullptr;
    QCheckBox* cbSCMD = nullptr;
    QCheckBox* cbxTimeInterval = nullptr;
    QLineEdit* edTimeInterval = nullptr;
    QTabBar* tcAxis = nullptr;
    QLabel* stInf = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* palEdit_M2 = nullptr;
    QPushButton* bbCopyToM2 = nullptr;
    QPushButton* bbWrite_M2 = nullptr;
    // The second editor's columns, built at run time: the character, its byte in
    // hexadecimal, the column number.
    std::vector<QLineEdit*> M2_Char;
    std::vector<QLineEdit*> M2_Hex;
    std::vector<QLabel*> M2_Number;

    // ---- page "Advanced" ----
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QWidget* Panel1 = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build();
    void Init_Cells();
    void Clear_Display();
    void Setup_Axis_Tabs();
    int Get_Axis() const;
    void Show_Encoder_Company(int32_t code);
    void Show_Barcode(const uint8_t* buffer, int cells);
    void Update_Byte_Size();
    void Write_BarCode(const std::vector<uint8_t>& bytes);
    void Build_M2_Editor();
    void Fill_M2_Editor(const std::string& text);
    bool Collect_M2_Bytes(std::vector<uint8_t>& bytes);
    void Free_M2_Editor();
    bool Link_Open() const;
    void Set_Status(const QString& text);

    DEVICE_APP* pDevice = nullptr;
    int32_t nCompany = -1;
};
