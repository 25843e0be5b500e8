// A test's modal seam holds the dialog it shows as the program's own seam does: a dialog
// that frees itself on close is freed only when the seam lets it go, never while the act
// that plays the user on it still runs (and lets events, deferred deletes among them, run).
// The code that showed the dialog and the dialog's own handlers may use it until then, as
// they may in the program; a seam that let it be freed earlier would read a freed window.
#pragma once

#include <QDialog>
#include <QPointer>

namespace testsupport {

class Held_Dialog {
public:
    explicit Held_Dialog(QDialog& dlg) : dlg_(&dlg), frees_itself_(dlg.testAttribute(Qt::WA_DeleteOnClose))
    {
        dlg.setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Freed now when it would have freed itself; one its owner freed meanwhile is left.
    ~Held_Dialog()
    {
        if (!dlg_) return;
        if (frees_itself_) delete dlg_.data();
    }
    Held_Dialog(const Held_Dialog&) = delete;
    Held_Dialog& operator=(const Held_Dialog&) = delete;

    // False once something else (its owner) has freed it.
    bool alive() const { return !dlg_.isNull(); }

private:
    QPointer<QDialog> dlg_;
    bool frees_itself_;
};

} // namespace testsupport
