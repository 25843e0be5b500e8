/*
 * Sends web addresses and files other than HTML to Desktop_Open, and shows HTML pages and notices
 * in a text browser. Open sorts the target, gets the shared window from window_browser, fills it
 * and then calls show_window; Show_In does the file part for a browser the caller brings. Both
 * turn the target into a path with Help_Address_To_File and let kind_of choose the branch.
 */
#include "app/Help_Service.h"

#include "app/App_Dialogs.h"
#include "app/Help_Address.h"
#include "platform/AppPaths.h"

#include <QDesktopServices>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace Help_Service {

std::function<bool(const QUrl&)> Desktop_Open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

namespace {

// A QPointer turns null when its widget is deleted, as when the owner takes the window with it;
// the next window_browser() then builds a new window instead of using a dead pointer.
QPointer<QWidget> g_window;
QPointer<QTextBrowser> g_browser;

enum class Kind { Missing, Html, Other };

Kind kind_of(const QString& file)
{
    // A folder or an empty path is no file and so counts as missing. The suffix is compared in
    // lower case: "Guide.HTM" is Html, "Guide.pdf" is Other.
    if (!QFileInfo(file).isFile()) return Kind::Missing;
    const QString ext = QFileInfo(file).suffix().toLower();
    return ext == "html" || ext == "htm" ? Kind::Html : Kind::Other;
}

void say(QTextBrowser* b, const QString& what, const QString& file)
{
    // Both texts are escaped, since a path holding '&' or '<' would otherwise be read as markup.
    b->setHtml("<p>" + what.toHtmlEscaped() + "</p><p><tt>" + file.toHtmlEscaped() + "</tt></p>");
}

// A missing document is named by its file as the program folder holds it (the folder's own
// place says nothing to the person), with the reason it is missing.
void say_missing(QTextBrowser* b, const QString& file)
{
    const QString folder = QString::fromStdString(platform::AppPaths::program_dir().string());
    QString name = QDir(folder).relativeFilePath(file);
    // A path that climbs out with "..", or that stays absolute (another drive on Windows), lies
    // outside the program folder; then the bare file name is shown.
    if (name.startsWith("..") || QDir::isAbsolutePath(name)) name = QFileInfo(file).fileName();
    b->setHtml("<p>" + QString("The document is not installed:").toHtmlEscaped() + "</p><p><tt>" +
               name.toHtmlEscaped() + "</tt></p><p>" +
               QString("The user documentation is not shipped with this program.").toHtmlEscaped() + "</p>");
}

QTextBrowser* window_browser()
{
    if (!g_window) {
        auto* w = new QWidget(App_Owner(), Qt::Window);
        w->setObjectName("Help_Window");
        w->setWindowTitle("Help");
        auto* lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* b = new QTextBrowser(w);
        b->setObjectName("wbHelp");
        b->setOpenExternalLinks(true);
        lay->addWidget(b);
        w->resize(900, 650);
        g_window = w;
        g_browser = b;
    }
    return g_browser;
}

// Shows the window in front, whole on the screen of the program's window: the first time
// centred over that window, later where the user left it, pulled back when off the screen.
void show_window()
{
    // Needs a live g_window, so window_browser() has to run first.
    QWidget* w = g_window;
    QWidget* owner = w->parentWidget();
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        if (!w->property("placed").toBool()) {
            // Caps the size at nine tenths of the screen: with 1000 x 600 available, 900 x 650
            // becomes 900 x 540.
            w->resize(w->size().boundedTo(avail.size() * 9 / 10));
            const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : avail;
            QRect r(QPoint(0, 0), w->size());
            r.moveCenter(around.center());
            w->move(r.topLeft());
            w->setProperty("placed", true);
        }
        QRect r = w->frameGeometry();
        if (!avail.contains(r)) {
            // QRect::right() is left + width - 1, hence the + 1: on a screen from 0 to 1919 a
            // window 900 wide may start at 1020 at most. For a window wider than the screen, the
            // inner std::max keeps the upper bound from falling below the lower one, which
            // std::clamp requires, and the left edge wins.
            r.moveLeft(std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width() + 1)));
            r.moveTop(std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() - r.height() + 1)));
            w->move(r.topLeft());
        }
    }
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

void Open(const std::string& target)
{
    // A web page (the maker's support page) is the desktop browser's.
    const QUrl web(QString::fromStdString(target));
    if (web.scheme() == "http" || web.scheme() == "https") {
        if (Desktop_Open(web)) return;
        QTextBrowser* b = window_browser();
        say(b, "No program could open the document:", web.toString());
        show_window();
        return;
    }
    const QString file = QString::fromStdString(Help_Address_To_File(target));
    const Kind k = kind_of(file);
    // A document for the desktop's viewer needs no window of ours, unless it fails.
    if (k == Kind::Other && Desktop_Open(QUrl::fromLocalFile(file))) return;
    QTextBrowser* b = window_browser();
    if (k == Kind::Missing) say_missing(b, file);
    else if (k == Kind::Html) b->setSource(QUrl::fromLocalFile(file));
    else say(b, "No program could open the document:", file);
    show_window();
}

void Show_In(QTextBrowser* browser, const std::string& target)
{
    if (!browser) return;
    const QString file = QString::fromStdString(Help_Address_To_File(target));
    switch (kind_of(file)) {
    case Kind::Missing: say_missing(browser, file); break;
    case Kind::Html: browser->setSource(QUrl::fromLocalFile(file)); break;
    case Kind::Other:
        // The embedded browser stays in view either way, so it reports success as well as failure.
        if (Desktop_Open(QUrl::fromLocalFile(file))) say(browser, "The document opened in its own viewer:", file);
        else say(browser, "No program could open the document:", file);
        break;
    }
}

QWidget* Window() { return g_window; }
QTextBrowser* Window_Browser() { return g_browser; }

} // namespace Help_Service
