/*
 * Routes Esc and the close box through reject(), which a non-closable form ignores, and runs
 * FormActivate after each show that the window system did not cause itself.
 */
#include "app/Vcl_Dialog.h"

#include "app/Modal_Prompt.h"

#include <QCloseEvent>
#include <QShowEvent>

Vcl_Dialog::Vcl_Dialog(QWidget* parent, Qt::WindowFlags f) : QDialog(parent, f) {}

void Vcl_Dialog::reject()
{
    if (bClosable) done(mr::Cancel);
}

void Vcl_Dialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void Vcl_Dialog::closeEvent(QCloseEvent* e)
{
    if (!bClosable) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);   // runs reject(), which ends with Cancel
}
