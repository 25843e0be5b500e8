// The encoder memory tool: reads word pairs of the motor encoder's memory map of the
// device active at each press (axis 0), one given address or the two fixed addresses
// 0xEC8 and 0xEC4, and lists the results in its message area. One for the program, in
// the main window's window area; closing frees it. Fixed captions (not captioned by the
// language files). The reads themselves are Read_Encoder_Map (core).
#pragma once
#include <QWidget>

#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TEncoder_Tool_F : public QWidget {
    Q_OBJECT
public:
    explicit TEncoder_Tool_F(QWidget* owner = nullptr);
    ~TEncoder_Tool_F() override;

    void Button1Click();
    void Button2Click();
    void btCleanMsgClick();
    void Show_Line(const std::string& text);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btCleanMsg = nullptr;
    QCheckBox* cbAutoCleanMsg = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // The active device, or a failure with "It's off-line" when it has no open link.
    class DEVICE_APP* Online_Device();
    bool Read_And_Show(class DEVICE_APP* dev, int32_t address, const std::string& shown);
};

// The one window, while it is open.
extern TEncoder_Tool_F* Encoder_Tool_F;
