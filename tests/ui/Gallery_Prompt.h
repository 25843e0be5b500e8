// The modal seam of the window gallery (tests/ui/gallery_windows.cpp).
#pragma once
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "support/As_User.h"
#include "tests/support/Held_Dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace gallery {

// The modal seam of the gallery: every dialog is shown, pictured and cancelled; every
// message box is shown, pictured and answered with its most careful button. A box that
// tells rather than asks (the program's message window, a message box without Yes and No)
// is kept for the verdict of its picture. The program's wait window is waited out: the
// action behind it ends it.
class Gallery_Prompt : public Modal_Prompt {
public:
    std::function<void(QDialog&)> on_dialog;
    std::vector<std::string> boxes;
    int dialogs_shown = 0;

    Gallery_Prompt() { prev_ = set_prompt(this); }
    ~Gallery_Prompt() override { set_prompt(prev_); }

    int exec_dialog(QDialog& dlg) override
    {
        const testsupport::Held_Dialog held(dlg);   // the act's Exit may close a window that frees itself
        dlg.setResult(mr::None);
        // Shown as the program's own seam shows it: modal, raised and active.
        struct Modality_Back {
            QPointer<QDialog> dlg;
            Qt::WindowModality was;
            ~Modality_Back()
            {
                if (dlg && !dlg->isVisible()) dlg->setWindowModality(was);
            }
        } modality_back{&dlg, dlg.windowModality()};
        if (modality_back.was == Qt::NonModal) dlg.setWindowModality(Qt::ApplicationModal);
        dlg.show();
        dlg.raise();
        dlg.activateWindow();
        if (auto* wait = qobject_cast<TMSG_F*>(&dlg); wait && wait->PageControl1->currentWidget() != wait->tabMsg) {
            as_user::wait_until([&] { return !held.alive() || !dlg.isVisible(); }, 120000);
            return held.alive() ? dlg.result() : mr::Cancel;
        }
        as_user::wait_until([&] { return dlg.isVisible(); }, 2000);
        as_user::detail::lay_out();
        ++dialogs_shown;
        if (auto* m = qobject_cast<TDlg_Msg_Detail_F*>(&dlg); m && m->btnYES->isHidden())
            boxes.push_back(m->stMsgMain->text().toStdString());
        if (auto* m = qobject_cast<TMSG_F*>(&dlg); m && m->btnNo->isHidden())
            boxes.push_back(m->stMsg->text().toStdString());
        if (on_dialog) on_dialog(dlg);
        if (!held.alive()) return mr::Cancel;
        if (dlg.isVisible()) dlg.done(mr::Cancel);
        return dlg.result();
    }
    // The box as the program's seam makes it, shown and pictured as the program's own boxes
    // are, then answered.
    QMessageBox::StandardButton message_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons) override
    {
        if (icon != QMessageBox::Question && !buttons.testFlag(QMessageBox::Yes) && !buttons.testFlag(QMessageBox::No))
            boxes.push_back(text.toStdString());
        QMessageBox box(icon, title, text, buttons, parent);
        box.setTextFormat(Qt::PlainText);
        box.setObjectName("MessageBox");
        exec_dialog(box);
        for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
            if (buttons.testFlag(b)) return b;
        return QMessageBox::NoButton;
    }
    QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existing_directory(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList open_file_names(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString save_file_name_unconfirmed(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool print_dialog(QWidget*, QPrinter&, bool) override { return false; }

private:
    Modal_Prompt* prev_ = nullptr;
};

} // namespace gallery
