#include "app/Qt_UI_Service.h"

#include "app/App_Dialogs.h"
#include "app/Help_Service.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Input_form.h"
#include "app/TDlg_Msg_Detail_F.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

bool on_ui_thread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

template <class F> void on_ui(F f)
{
    if (on_ui_thread()) f();
    else if (QCoreApplication::instance()) QMetaObject::invokeMethod(QCoreApplication::instance(), f, Qt::QueuedConnection);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

Qt_UI_Service::Qt_UI_Service() = default;
Qt_UI_Service::~Qt_UI_Service() = default;

void Qt_UI_Service::show_message(const std::string& text, const std::string& detail)
{
    // Every message of the program shows in the shared message window, with the time it
    // was given here (a message from another thread shows when this thread comes to it).
    on_ui([text, detail, when = Message_Time::Now()] { Dlg_Msg_Detail_Info(text, detail, when); });
}

namespace {
void error_box(const QString& text)
{
    prompt().message_box(QApplication::activeWindow(), QMessageBox::Critical, App_Title(), text, QMessageBox::Ok);
}
} // namespace

int Qt_UI_Service::show_error_box(const std::string& text)
{
    if (!on_ui_thread()) {
        // The worker cannot wait for the user; its callers ignore the result.
        on_ui([t = qs(text)] { error_box(t); });
        return mr::Ok;
    }
    error_box(qs(text));
    return mr::Ok;
}

void Qt_UI_Service::add_msg_line(const std::string& raw)
{
    // A text's "<br>" is a line break in the pane as in the boxes.
    const std::string text = Replace_Br(qs(raw)).toStdString();
    std::function<void(const std::string&)> pane;
    {
        std::lock_guard lk(m_);
        pane = pane_;
    }
    if (!pane) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    on_ui([pane, text] { pane(text); });
}

namespace {
void notice_box(const QString& text)
{
    prompt().message_box(App_Owner(), QMessageBox::Information, App_Title(), text, QMessageBox::Ok);
}
} // namespace

void Qt_UI_Service::show_notice(const std::string& text)
{
    // A notice is a modal box above the main window. One given before that window shows
    // (during its construction) waits for it: shown at once, it would open under the
    // window, or under the start's first dialog, and never be seen.
    on_ui([held = held_, t = qs(text)] {
        QWidget* owner = App_Owner();
        if (!owner || !owner->isVisible()) {
            std::lock_guard lk(held->m);
            held->texts.push_back(t);
            return;
        }
        notice_box(t);
    });
}

void Qt_UI_Service::show_held_notices()
{
    std::vector<QString> now;
    {
        std::lock_guard lk(held_->m);
        now.swap(held_->texts);
    }
    for (const QString& t : now) notice_box(t);
}

double Qt_UI_Service::dpi_scale()
{
    // Qt already scales by the screen's device pixel ratio and reports the logical DPI
    // that remains after it; only that remainder is ours to apply, which is 1.0 wherever
    // Qt 6 scales the whole factor.
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return 1.0;
    double rest = s->logicalDotsPerInch() / 96.0;
    return rest > 0.99 && rest < 1.01 ? 1.0 : rest;
}

void Qt_UI_Service::open_help(const std::string& target)
{
    on_ui([target] { Help_Service::Open(target); });
}

void Qt_UI_Service::add_msg(const std::string& raw)
{
    const std::string text = Replace_Br(qs(raw)).toStdString();
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lk(m_);
        sink = add_msg_;
    }
    if (!sink) {
        add_msg_line(text);
        return;
    }
    on_ui([sink, text] { sink(text); });
}

void Qt_UI_Service::show_msg_window()
{
    std::function<void()> sink;
    {
        std::lock_guard lk(m_);
        sink = msg_window_;
    }
    if (sink) on_ui([sink] { sink(); });
}

void Qt_UI_Service::set_msg_window_sink(std::function<void()> sink)
{
    std::lock_guard lk(m_);
    msg_window_ = std::move(sink);
}

bool Qt_UI_Service::save_msg_auto()
{
    std::function<bool()> sink;
    {
        std::lock_guard lk(m_);
        sink = save_msg_;
    }
    if (!sink) return false;
    if (on_ui_thread()) return sink();
    on_ui([sink] { sink(); });
    return true;
}

void Qt_UI_Service::set_add_msg_sink(std::function<void(const std::string&)> sink)
{
    std::lock_guard lk(m_);
    add_msg_ = std::move(sink);
}

void Qt_UI_Service::set_save_msg_sink(std::function<bool()> sink)
{
    std::lock_guard lk(m_);
    save_msg_ = std::move(sink);
}

int Qt_UI_Service::input_text(const std::string& prompt_text, const std::string& initial, bool secret,
                              std::string& result)
{
    result.clear();
    // A question needs the user: from another thread there is no one to wait for.
    if (!on_ui_thread()) return mr::Cancel;
    TDlg_Input_form dlg(App_Owner());
    dlg.lbTitle->setText(qs(prompt_text));
    dlg.edInput->setText(qs(initial));
    if (secret) dlg.edInput->setEchoMode(QLineEdit::Password);
    const int r = prompt().exec_dialog(dlg);
    if (r == mr::Ok) result = dlg.edInput->text().toStdString();
    return r;
}

void Qt_UI_Service::set_pane_sink(std::function<void(const std::string&)> sink)
{
    std::lock_guard lk(m_);
    pane_ = std::move(sink);
}
