// The program's main window. Its construction opens the log, the settings and the
// language files and starts the background thread; its destruction closes them again.
#pragma once
#include <QMainWindow>
#include <QStringList>

#include <memory>

class CAPP_BG_Thread;
class QPlainTextEdit;
class QStatusBar;
class QWidget;
class QLabel;

class TMain_F : public QMainWindow {
    Q_OBJECT
public:
    // args: the program's command-line arguments (without the program name); any
    // argument starts the embedded mode used by the companion program.
    explicit TMain_F(const QStringList& args, QWidget* parent = nullptr);
    ~TMain_F() override;

    // The message pane.
    QPlainTextEdit* meErrMsg = nullptr;
    QWidget* paMsg = nullptr;
    QLabel* hcMsg = nullptr;
    QStatusBar* StatusBarApp = nullptr;

    bool Embedded() const { return bEmbedded; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void FormClose();
    void FormDestroy();
    void Append_Msg_Line(const std::string& line);

    bool bEmbedded = false;
    bool bDestroyed = false;
};

// The one main window (null before it is created and after it is destroyed).
extern TMain_F* Main_F;
extern CAPP_BG_Thread* MainApp_BG_Thrd;
extern QString AppTitle;
extern bool bAppClosing;
extern bool bShowDegErr;
