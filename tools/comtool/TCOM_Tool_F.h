// The communication tool: single Modbus requests sent straight through the link of the
// selected device, single parameters and lists of consecutive parameters read and written
// through the device's command layer, and after each request the last frame sent and
// received as hexadecimal text. One window for the program, a child of the main window.
#pragma once
#include <QWidget>

#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TCOM_Tool_F : public QWidget {
    Q_OBJECT
public:
    explicit TCOM_Tool_F(QWidget* owner);

    // Room of one raw request: the data list goes here and read words arrive here.
    static constexpr int kBufWords = 132;
    // Request kinds of ragModbusCode, in item order.
    enum Request_Kind { Read_N_03 = 0, Read_FE = 1, Read_2B = 2, Write_1_06 = 3, Write_N_10 = 4 };

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLabel* Label13 = nullptr;   // "station": a click refreshes Edit8
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* edAddr = nullptr;
    QLineEdit* edDataNo = nullptr;
    QLineEdit* Edit7 = nullptr;
    QButtonGroup* ragModbusCode = nullptr;
    QPushButton* Button1 = nullptr;   // "Action"
    QLineEdit* Edit2 = nullptr;       // axis
    QLineEdit* Edit3 = nullptr;       // group
    QLineEdit* Edit4 = nullptr;       // index
    QLineEdit* Edit1 = nullptr;       // value of "Write 1"
    QPushButton* Button3 = nullptr;   // "Read 1"
    QPushButton* Button4 = nullptr;   // "Write 1"
    QLineEdit* Edit5 = nullptr;       // value list of "Write_N_Para"
    QLineEdit* Edit6 = nullptr;       // expected size of the list
    QButtonGroup* rgpWriteN_Opt = nullptr;
    QPushButton* Button13 = nullptr;  // "Write_N_Para"
    QLineEdit* edTx = nullptr;
    QLineEdit* edRx = nullptr;
    QPushButton* Button2 = nullptr;   // "clear Memo"
    QTableWidget* strData = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    void Label13Click();
    void ragModbusCodeClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button13Click();
    void Reset_Data_Grid();
    void Add_Memo_Line(const std::string& line);

    // A number as typed: decimal, or hexadecimal after "0x"; blanks around it are ignored.
    // Anything else throws std::invalid_argument with the text.
    static long long Parse_Number(const std::string& text);
    // A list split at commas; blanks around items are dropped and also separate items; a
    // trailing comma adds an empty item.
    static std::vector<std::string> Split_List(const std::string& text);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Show_Frames();
};
