// The log tool: shows a log file of the program as editable text, saves it back, clears
// the trace section of the current log, opens the log folder in the desktop's file
// manager and switches the frame logging of the selected device's link. One window for
// the program, a child of the main window.
#pragma once
#include <QUrl>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TLog_Tool_F : public QWidget {
    Q_OBJECT
public:
    explicit TLog_Tool_F(QWidget* owner);

    QPushButton* Button1 = nullptr;   // "File"
    QPushButton* Button2 = nullptr;   // "Current Log"
    QPushButton* Button3 = nullptr;   // "Save"
    QPushButton* Button4 = nullptr;   // "Open Containing Folder"
    QPushButton* Button5 = nullptr;   // "Clear Current Log File"
    QCheckBox* CheckBox1 = nullptr;   // "Enable COM log"
    QLineEdit* Edit1 = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    // How a folder is handed to the desktop (QDesktopServices::openUrl; tests record it).
    std::function<bool(const QUrl&)> Open_Url;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void CheckBox1Click();

private:
    // Loads a file into the editor; a failure is shown and leaves the text as it was.
    void Load(const QString& path);
    // The shown file was no valid UTF-8: it is shown and saved byte for byte (Latin-1).
    bool bLatin1 = false;
};
