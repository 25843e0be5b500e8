// A modal-prompt seam for window tests: the test lists the prompts it expects, in order,
// and how the user answers each; any other prompt fails the test and is answered with
// Cancel, so a test never hangs on a window nobody closes. Installing one replaces the
// seam until it is destroyed; a prompt left unanswered at that point fails the test too.
#pragma once
#include "app/Modal_Prompt.h"
#include "tests/support/Held_Dialog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QPrinter;

namespace testsupport {

class Scripted_Prompt : public Modal_Prompt {
public:
    // Plays the user on a shown window; it must end the window (a button, done()).
    using Dialog_Act = std::function<void(QDialog&)>;
    // Plays the user on the printer dialog: sets what the user chooses on the printer
    // (format, file name) and returns true for Print, false for Cancel.
    using Print_Act = std::function<bool(QPrinter&)>;

    Scripted_Prompt() { prev_ = set_prompt(this); }
    ~Scripted_Prompt() override
    {
        set_prompt(prev_);
        for (const Step& s : steps_) ADD_FAILURE() << "expected prompt never came: " << s.kind << " " << s.name;
    }
    Scripted_Prompt(const Scripted_Prompt&) = delete;
    Scripted_Prompt& operator=(const Scripted_Prompt&) = delete;

    // One of our own modal windows, by its Name (objectName).
    void expect_dialog(const QString& name, Dialog_Act act)
    {
        Step s;
        s.kind = "dialog";
        s.name = name.toStdString();
        s.act = std::move(act);
        steps_.push_back(s);
    }
    // A standard message box, answered with the given button.
    void expect_message(QMessageBox::StandardButton answer)
    {
        Step s;
        s.kind = "message";
        s.button = answer;
        steps_.push_back(s);
    }
    // File dialogs, answered with a name (empty: cancelled).
    void expect_open_file(const QString& answer) { steps_.push_back(file_step("open_file", answer)); }
    // A multi-file open dialog answered with these names (none: cancelled).
    void expect_open_files(const QStringList& answer) { steps_.push_back(file_step("open_files", answer.join('\n'))); }
    void expect_save_file(const QString& answer) { steps_.push_back(file_step("save_file", answer)); }
    void expect_directory(const QString& answer) { steps_.push_back(file_step("directory", answer)); }
    // The printer dialog; seen with the name "to_file" when it offered printing into a file.
    void expect_print(Print_Act act)
    {
        Step s;
        s.kind = "print";
        s.print = std::move(act);
        steps_.push_back(s);
    }

    bool all_answered() const { return steps_.empty(); }

    // What was shown, in order.
    struct Seen {
        std::string kind, name;
        QString title, text;
        int result = 0;
        // A message box's parent, and whether it was shown when the box came.
        QPointer<QWidget> parent;
        bool parent_shown = false;
        // A file dialog's starting folder or offered name, as the caller gave it.
        QString dir;
    };
    std::vector<Seen> seen;

    int exec_dialog(QDialog& dlg) override
    {
        const std::string name = dlg.objectName().toStdString();
        Step s;
        if (!take("dialog", name, s)) return mr::Cancel;
        dlg.setResult(mr::None);
        // Shown as exec shows it: modal, in front and active, so that the script plays the
        // user on the window a person would see on top.
        if (dlg.windowModality() == Qt::NonModal) dlg.setWindowModality(Qt::ApplicationModal);
        dlg.show();
        dlg.raise();
        dlg.activateWindow();
        // Held as the program's seam holds it; its owner may still free it meanwhile.
        Held_Dialog alive(dlg);
        QString title = dlg.windowTitle();
        int result = mr::None;
        const QMetaObject::Connection seen_end =
            QObject::connect(&dlg, &QDialog::finished, &dlg, [&result](int r) { result = r; });
        if (s.act) s.act(dlg);
        if (alive.alive()) {
            QObject::disconnect(seen_end);
            if (dlg.isVisible()) {
                ADD_FAILURE() << "the script left " << name << " open";
                dlg.done(mr::Cancel);
            }
            title = dlg.windowTitle();
            result = dlg.result();
        }
        seen.push_back({"dialog", name, title, {}, result, {}, false, {}});
        return result;
    }

    QMessageBox::StandardButton message_box(QWidget* parent, QMessageBox::Icon, const QString& title,
                                            const QString& text, QMessageBox::StandardButtons buttons) override
    {
        Step s;
        if (!take("message", text.toStdString(), s)) return QMessageBox::NoButton;
        if (!buttons.testFlag(s.button))
            ADD_FAILURE() << "the message box \"" << text.toStdString() << "\" has no button " << s.button;
        seen.push_back({"message", "", title, text, s.button, parent, parent && parent->isVisible(), {}});
        return s.button;
    }

    QString open_file_name(QWidget*, const QString& caption, const QString& dir, const QString&) override
    {
        return file("open_file", caption, dir);
    }
    QString save_file_name(QWidget*, const QString& caption, const QString& dir, const QString&) override
    {
        return file("save_file", caption, dir);
    }
    QString existing_directory(QWidget*, const QString& caption, const QString& dir) override
    {
        return file("directory", caption, dir);
    }
    QStringList open_file_names(QWidget*, const QString& caption, const QString& dir, const QString&) override
    {
        const QString answer = file("open_files", caption, dir);
        return answer.isEmpty() ? QStringList() : answer.split('\n');
    }
    // Answered as a save dialog (expect_save_file); seen with the name "unconfirmed".
    QString save_file_name_unconfirmed(QWidget*, const QString& caption, const QString& dir, const QString&) override
    {
        const size_t before = seen.size();
        const QString answer = file("save_file", caption, dir);
        if (seen.size() > before) seen.back().name = "unconfirmed";
        return answer;
    }

    bool print_dialog(QWidget*, QPrinter& printer, bool print_to_file) override
    {
        Step s;
        if (!take("print", "", s)) return false;
        const bool ok = s.print ? s.print(printer) : false;
        seen.push_back({"print", print_to_file ? "to_file" : "", {}, {}, ok ? 1 : 0, {}, false, {}});
        return ok;
    }

private:
    struct Step {
        std::string kind, name;
        Dialog_Act act;
        Print_Act print;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString answer;
    };

    static Step file_step(const char* kind, const QString& answer)
    {
        Step s;
        s.kind = kind;
        s.answer = answer;
        return s;
    }

    // The next step, which must be of this kind (and, for a window, of this name).
    bool take(const char* kind, const std::string& what, Step& out)
    {
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected modal " << kind << ": " << what;
            return false;
        }
        Step s = steps_.front();
        if (s.kind != kind || (s.kind == "dialog" && s.name != what)) {
            ADD_FAILURE() << "unexpected modal " << kind << ": " << what << " (expected " << s.kind << " " << s.name
                          << ")";
            return false;
        }
        steps_.pop_front();
        out = s;
        return true;
    }

    QString file(const char* kind, const QString& caption, const QString& dir)
    {
        Step s;
        if (!take(kind, caption.toStdString(), s)) return {};
        seen.push_back({kind, "", caption, {}, 0, {}, false, dir});
        return s.answer;
    }

    std::deque<Step> steps_;
    Modal_Prompt* prev_ = nullptr;
};

// Clicks a button as the user would.
inline void click(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString() << " is not visible";
    ASSERT_TRUE(b->isEnabled());
    b->click();
}

} // namespace testsupport
