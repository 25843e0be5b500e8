// The program's one "please wait" window: a large label, an elapsed-time counter, a
// progress bar and a percentage while a long operation runs, and also a simple message
// and question box. Created once at start-up, hidden until a caller starts it.
// User-interface thread only: workers report through their own window's messages.
#pragma once
#include "app/Vcl_Dialog.h"

#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QWidget;

class TMSG_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TMSG_F(QWidget* owner = nullptr);
    ~TMSG_F() override;

    void FormActivate() override;

    void Set_Function_Caption(const std::string& text);
    // Sizes the window and selects its page and label by message type: 0 first-time
    // execution, 1 loading parameters, 2 writing parameters, 3 calculating,
    // 4 processing; any other type only resizes it.
    void Set_Msg_Type(int type);
    // Starts the timed showing, modal (returns when the window is closed) or not.
    void Start(int type, bool modal);
    void Stop();
    void Show_Msg(const std::string& text);
    // 1 OK, 7 NO, 2 closed with the close box; 7 when the question cannot be asked.
    int Ask_Msg(const std::string& text);
    bool Add_Memo_Line(const std::string& text);
    void Set_Progress(int percent);

    // One tick of Timer1: the elapsed time since the start tick.
    void Timer1Timer();
    // The elapsed-time text for a start tick and the present tick (wrap-safe).
    static QString Elapsed_Text(uint32_t start_tick, uint32_t now_tick);

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tabFirstTimeExec = nullptr;
    QWidget* tabLoadPara = nullptr;
    QWidget* tabComputing = nullptr;
    QWidget* tabMsg = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lbLoadPara = nullptr;
    QLabel* lbWritePara = nullptr;
    QLabel* lbComputing = nullptr;
    QLabel* lbProcessing = nullptr;
    QLabel* stFunctionCap = nullptr;
    QPushButton* btnClose = nullptr;
    QLabel* stPercent = nullptr;
    QLabel* stTime = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* stMsg = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnNo = nullptr;
    QPushButton* btnOK = nullptr;
    QWidget* palMsg = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void Set_System_Menu(bool on);
    void Show_Page(QWidget* page);

    uint32_t nStartTick = 0;
};

extern TMSG_F* MSG_F;
