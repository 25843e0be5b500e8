#include "app/Modal_Prompt.h"

#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
Qt_Modal_Prompt g_plain;
Modal_Prompt* g_current = nullptr;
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
    return dlg.exec();
}

QMessageBox::StandardButton Qt_Modal_Prompt::message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                         const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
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
