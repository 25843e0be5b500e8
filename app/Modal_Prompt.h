// Every modal question the program asks goes through one seam: our own modal windows,
// the standard message boxes and the file dialogs. The program uses the plain Qt
// implementation; a test installs a scripted one, answers the prompts it expects and
// fails on any other, so that windows can be exercised without a user.
#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

// The modal results of the program's windows (the numbers callers compare with).
namespace mr {
constexpr int None = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace mr

class Modal_Prompt {
public:
    virtual ~Modal_Prompt() = default;
    // Shows one of our own windows modally, returning its result (nests: an ended one may show again).
    virtual int exec_dialog(QDialog& dlg) = 0;
    // A standard message box; returns the button pressed (NoButton when it could not
    // be shown).
    virtual QMessageBox::StandardButton message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                    const QString& text, QMessageBox::StandardButtons buttons) = 0;
    // File dialogs: the chosen name, empty when cancelled.
    virtual QString open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter) = 0;
    virtual QString save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter) = 0;
    virtual QString existing_directory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // An open dialog that allows several files: the chosen names in the dialog's order,
    // none when cancelled. Without an override it is the single-file dialog.
    virtual QStringList open_file_names(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter)
    {
        const QString one = open_file_name(parent, caption, dir, filter);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    // A save dialog that does not ask about an existing file itself, for a caller that asks
    // its own question: the chosen name, existing or not. Without an override it is the
    // plain save dialog.
    virtual QString save_file_name_unconfirmed(QWidget* parent, const QString& caption, const QString& dir,
                                               const QString& filter)
    {
        return save_file_name(parent, caption, dir, filter);
    }
    // The printer dialog on a printer the caller has made: true when the user chose to
    // print (the printer then holds the choice: device, copies, file), false when
    // cancelled. print_to_file offers printing into a file, unticked. Without an override
    // nothing is printed.
    virtual bool print_dialog(QWidget* parent, QPrinter& printer, bool print_to_file)
    {
        (void)parent;
        (void)printer;
        (void)print_to_file;
        return false;
    }
};

// The seam in use; without an installed one, the plain Qt implementation.
Modal_Prompt& prompt();
// Installs a seam (the caller keeps ownership); nullptr restores the plain one. Returns
// the one installed before.
Modal_Prompt* set_prompt(Modal_Prompt* p);

// The plain implementation: windows and boxes raised, active, one loop a showing; QFileDialog.
class Qt_Modal_Prompt : public Modal_Prompt {
public:
    int exec_dialog(QDialog& dlg) override;
    QMessageBox::StandardButton message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons) override;
    QString open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) override;
    QString save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) override;
    QString existing_directory(QWidget* parent, const QString& caption, const QString& dir) override;
    QStringList open_file_names(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter) override;
    QString save_file_name_unconfirmed(QWidget* parent, const QString& caption, const QString& dir,
                                       const QString& filter) override;
    bool print_dialog(QWidget* parent, QPrinter& printer, bool print_to_file) override;
};
