// The debug message window: a dockable window with a read-only list of text lines in
// which the main window collects developer and diagnostic messages. Closing it only
// hides it; its lines live in memory only.
#pragma once
#include <QDockWidget>

#include <string>

class QPlainTextEdit;
class QPushButton;
class QWidget;

class TMessage_F : public QDockWidget {
    Q_OBJECT
public:
    explicit TMessage_F(QWidget* owner);
    ~TMessage_F() override;

    // The activation handler: re-captions the window.
    void FormActivate();
    void Add_Msg(const std::string& text);
    void btnClearClick();

    QWidget* Panel1 = nullptr;
    QPushButton* btnClear = nullptr;
    QPlainTextEdit* MemoMSG = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TMessage_F* Message_F;

// Opens the docked message window (the main window's Window -> Message Window) and appends
// the text to it; errors are swallowed.
void Show_Msg_Window(const std::string& text);
