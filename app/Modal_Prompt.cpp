#include "app/Modal_Prompt.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace {
Qt_Modal_Prompt g_plain;
Modal_Prompt* g_current = nullptr;

// Ends one showing's event loop when its window is hidden (a result, the close box, Esc,
// or the window freed).
class Showing_End : public QObject {
public:
    Showing_End(QDialog& dlg, QEventLoop& loop) : dlg_(dlg), loop_(loop) { dlg_.installEventFilter(this); }
    ~Showing_End() override
    {
        if (alive_) dlg_.removeEventFilter(this);
    }
    // The window's result; once the window has been shown again (from an event of this
    // showing's loop, before the loop returned), the one it had when this showing ended.
    int result() const { return shown_again_ ? result_at_end_ : dlg_.result(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != &dlg_) return false;
        if (e->type() == QEvent::Hide && !ended_ && !dlg_.isVisible()) {
            ended_ = true;
            result_at_end_ = dlg_.result();
            loop_.quit();
        } else if (e->type() == QEvent::Show && ended_) {
            shown_again_ = true;
        }
        return false;
    }

private:
    QDialog& dlg_;
    QPointer<QDialog> alive_{&dlg_};
    QEventLoop& loop_;
    bool ended_ = false;
    bool shown_again_ = false;
    int result_at_end_ = QDialog::Rejected;
};

// Shows a window modally as QDialog::exec does, but with an event loop of its own for each
// showing, so that a window which has ended can be shown again before the loop of its
// earlier showing has returned (QDialog::exec refuses that as a recursive call). The
// window comes up raised and active, in front of the window it belongs to: a window
// system may otherwise leave a window that opens without a click of the person (a timer,
// a link's notice) behind the window in use, where nobody sees why the program no longer
// answers.
int show_modal(QDialog& dlg)
{
    QPointer<QDialog> alive(&dlg);
    const bool delete_on_close = dlg.testAttribute(Qt::WA_DeleteOnClose);
    dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    const Qt::WindowModality modality = dlg.windowModality();
    if (modality == Qt::NonModal) dlg.setWindowModality(Qt::ApplicationModal);
    dlg.setResult(0);
    QEventLoop loop;
    QObject::connect(&dlg, &QObject::destroyed, &loop, &QEventLoop::quit);
    Showing_End end(dlg, loop);
    dlg.show();
    dlg.raise();
    dlg.activateWindow();
    if (alive && dlg.isVisible()) loop.exec(QEventLoop::DialogExec);
    if (!alive) return QDialog::Rejected;
    const int result = end.result();
    if (modality == Qt::NonModal && !dlg.isVisible()) dlg.setWindowModality(Qt::NonModal);
    if (delete_on_close) delete &dlg;
    return result;
}
} // namespace

Modal_Prompt& prompt()
{
    return g_current ? *g_current : g_plain;
}

Modal_Prompt* set_prompt(Modal_Prompt* p)
{
    Modal_Prompt* old = g_current;
    g_current = p;
    return old;
}

int Qt_Modal_Prompt::exec_dialog(QDialog& dlg)
{
    return show_modal(dlg);
}

QMessageBox::StandardButton Qt_Modal_Prompt::message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                         const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(show_modal(box));
}

QString Qt_Modal_Prompt::open_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList Qt_Modal_Prompt::open_file_names(QWidget* parent, const QString& caption, const QString& dir,
                                             const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString Qt_Modal_Prompt::save_file_name(QWidget* parent, const QString& caption, const QString& dir,
                                        const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString Qt_Modal_Prompt::existing_directory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString Qt_Modal_Prompt::save_file_name_unconfirmed(QWidget* parent, const QString& caption, const QString& dir,
                                                    const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

bool Qt_Modal_Prompt::print_dialog(QWidget* parent, QPrinter& printer, bool print_to_file)
{
    QPrintDialog dlg(&printer, parent);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, print_to_file);
    return dlg.exec() == QDialog::Accepted;
}
