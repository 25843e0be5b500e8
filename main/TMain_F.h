// The program's main window. Its construction opens the log, the settings and the
// language files and starts the background thread; its destruction closes them again.
#pragma once
#include "app/God_Switches.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class CAPP_BG_Thread;
class QAction;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QToolButton;
class QWidget;
class QLabel;
class Vcl_Timer;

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

    // The menus and items the developer options and settings windows act on.
    QMenu* muSetting = nullptr;
    QAction* APPSettings1 = nullptr;
    QMenu* muVUZerod = nullptr;
    QAction* muCoggingTable = nullptr;
    QAction* EncoderTool1 = nullptr;
    QAction* COMMTool1 = nullptr;
    QAction* LogTool1 = nullptr;
    QMenu* muBurn = nullptr;
    QAction* muEncoderUpdateTool = nullptr;
    QMenu* muHelp = nullptr;
    QAction* HelpAbout1 = nullptr;
    QAction* actGod = nullptr;
    QAction* actGod2 = nullptr;

    // The background status scan's timer (1000 ms, enabled at creation) and the status
    // button whose image index shows the scan's progress.
    Vcl_Timer* Timer_Status_Scan = nullptr;
    QToolButton* btnStatusBar = nullptr;
    void Set_Status_Image(int index);
    int Status_Image() const;

    bool Embedded() const { return bEmbedded; }

    // Reloads the language files for the present index, stores it and re-captions the
    // main window and every showing form.
    void Language_Change();
    // Runs the activation handler of the active forms and of the docked forms, so that
    // they re-caption themselves.
    void Activate_MDI_Children();
    void Show_Setting_Menu();

    void HelpAbout1Execute();
    void APPSettings1Click();
    void actGodExecute();

    // Whether the developer options may open: there is a selected device whose
    // specification permits it. The device layer installs it; until then never.
    static std::function<bool()> God_Permitted;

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
