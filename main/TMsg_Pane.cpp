#include "main/TMsg_Pane.h"

#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/Help_Service.h"
#include "app/IniCfg_Caption.h"
#include "app/Qt_UI_Service.h"
#include "app/TMessage_F.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

TMsg_Header::TMsg_Header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void TMsg_Header::mousePressEvent(QMouseEvent* e)
{
    tracking_ = e->button() == Qt::LeftButton;
    QHeaderView::mousePressEvent(e);
}

void TMsg_Header::mouseReleaseEvent(QMouseEvent* e)
{
    QHeaderView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) tracking_ = false;
}

namespace {

const char* const kSectionText[4] = {"Log", "-", "", ""};

std::string stamp(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return QString::asprintf("[%04d/%d/%d/%02d:%02d:%02d]:", d.year(), d.month(), d.day(), c.hour(), c.minute(),
                             c.second())
        .toStdString();
}

} // namespace

TMsg_Pane::TMsg_Pane(QWidget* parent, std::function<QIcon(int)> image_of) : QWidget(parent)
{
    vcl::tag(this, "TPanel", "paMsg");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    hcMsg = new TMsg_Header(this);
    hcMsg->setObjectName("hcMsg");
    sections_ = new QStandardItemModel(0, 4, hcMsg);
    const int images[4] = {-1, -1, kImageClear, kImageHide};
    for (int i = 0; i < 4; ++i) {
        auto* item = new QStandardItem(QString::fromLatin1(kSectionText[i]));
        item->setData(images[i], Qt::UserRole);
        if (images[i] >= 0 && image_of) item->setIcon(image_of(images[i]));
        sections_->setHorizontalHeaderItem(i, item);
    }
    hcMsg->setModel(sections_);
    hcMsg->setSectionsClickable(true);
    hcMsg->setHighlightSections(false);
    hcMsg->setStretchLastSection(false);
    hcMsg->setMinimumSectionSize(0);
    hcMsg->setSectionResizeMode(secLog, QHeaderView::Interactive);
    hcMsg->setSectionResizeMode(secLogFolder, QHeaderView::Interactive);
    hcMsg->setSectionResizeMode(secClear, QHeaderView::Fixed);
    hcMsg->setSectionResizeMode(secHide, QHeaderView::Fixed);
    hcMsg->resizeSection(secLogFolder, kSectionWidth1);
    hcMsg->resizeSection(secClear, kSectionWidth2);
    hcMsg->resizeSection(secHide, kSectionWidth3);
    hcMsg->installEventFilter(this);

    meErrMsg = new QPlainTextEdit(this);
    meErrMsg->setObjectName("meErrMsg");
    meErrMsg->setReadOnly(true);
    meErrMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meErrMsg->setMinimumHeight(40);
    lay->addWidget(hcMsg);
    lay->addWidget(meErrMsg, 1);
    resize(width(), 60);

    actClearMsg = new QAction("actClearMsg", this);
    vcl::tag(actClearMsg, "TAction", "actClearMsg");
    actClearMsg->setShortcut(QKeySequence(Qt::ALT | Qt::Key_C));
    N19 = new QAction("Show Message", this);
    vcl::tag(N19, "TMenuItem", "N19");

    connect(actClearMsg, &QAction::triggered, this, &TMsg_Pane::actClearMsgExecute);
    connect(N19, &QAction::triggered, this, &TMsg_Pane::N19Click);
    connect(hcMsg, &QHeaderView::sectionClicked, this, &TMsg_Pane::hcMsgSectionClick);
    connect(hcMsg, &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // A drag of a border is a track event; the pane's own width changes are not.
        if (hcMsg->Tracking() && !resizing_) hcMsgSectionTrack(section);
        hcMsgSectionResize(section);
    });
}

TMsg_Pane::~TMsg_Pane()
{
    if (service_) {
        service_->set_pane_sink(nullptr);
        service_->set_add_msg_sink(nullptr);
        service_->set_save_msg_sink(nullptr);
    }
}

void TMsg_Pane::Attach_To(Qt_UI_Service* service)
{
    service_ = service;
    if (!service) return;
    // A worker's line is queued to the UI thread and may arrive after the pane is gone.
    QPointer<TMsg_Pane> self(this);
    service->set_pane_sink([self](const std::string& line) {
        if (self) self->Add_Msg_Time_Line(line);
    });
    service->set_add_msg_sink([self](const std::string& text) {
        if (self) self->Add_Msg(text);
    });
    service->set_save_msg_sink([self] { return self ? self->SaveMsg_Auto() : false; });
}

bool TMsg_Pane::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == hcMsg && e->type() == QEvent::Resize) hcMsgResize();
    return QWidget::eventFilter(watched, e);
}

void TMsg_Pane::N19Click()
{
    // In the main window's splitter the handle follows the pane.
    show();
}

void TMsg_Pane::actClearMsgExecute()
{
    meErrMsg->clear();
}

void TMsg_Pane::hcMsgResize()
{
    if (resizing_) return;
    resizing_ = true;
    const int rest = hcMsg->sectionSize(secLogFolder) + hcMsg->sectionSize(secClear) + hcMsg->sectionSize(secHide);
    hcMsg->resizeSection(secLog, std::max(0, window()->width() - 30 - rest));
    resizing_ = false;
}

void TMsg_Pane::hcMsgSectionResize(int section)
{
    (void)section;
    hcMsgResize();
}

void TMsg_Pane::hcMsgSectionTrack(int section)
{
    Add_Msg_Time(Section_Text(section).toStdString());
}

void TMsg_Pane::hcMsgSectionClick(int section)
{
    switch (section) {
    case secLogFolder:
        if (bDetailDebug) {
            std::filesystem::path log = ErrMsg::Log_File_Path();
            const QString folder = log.empty() ? Msg_Save_Dir() : QString::fromStdString(log.parent_path().string());
            Help_Service::Desktop_Open(QUrl::fromLocalFile(folder));
        }
        break;
    case secClear: meErrMsg->clear(); break;
    case secHide: hide(); break;
    default: break;
    }
}

QString TMsg_Pane::Section_Text(int section) const
{
    auto* item = sections_->horizontalHeaderItem(section);
    return item ? item->text() : QString();
}

int TMsg_Pane::Section_Image(int section) const
{
    auto* item = sections_->horizontalHeaderItem(section);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TMsg_Pane::Add_Msg_Time_Line(const std::string& line)
{
    try {
        if (isHidden()) N19Click();
        meErrMsg->appendPlainText(QString::fromStdString(line));
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    } catch (...) {
        ErrMsg::Last_Msg_Text = "UNKE";
    }
}

void TMsg_Pane::Add_Msg_Time(const std::string& text)
{
    Add_Msg_Time_Line(stamp(Now()) + text);
}

void TMsg_Pane::Add_Msg(const std::string& text)
{
    if (isHidden()) N19Click();
    meErrMsg->appendPlainText(QString::fromStdString(text));
}

void TMsg_Pane::Show_Msg_Window(const std::string& text)
{
    try {
        if (Msg_Window_Click) Msg_Window_Click();
        if (Message_F) Message_F->Add_Msg(text);
    } catch (...) {
    }
}

QString TMsg_Pane::Msg_Save_Dir()
{
    std::filesystem::path dir = ErrMsg::Get_Log_Dir();
    // An empty (or one-letter) log folder stands for the default one.
    if (dir.string().size() < 2) dir = platform::AppPaths::user_dir() / "Log";
    return QString::fromStdString(dir.string());
}

QString TMsg_Pane::Msg_Save_File(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return QDir(Msg_Save_Dir())
        .filePath(QString::asprintf("Msg_%04d%02d%02d-%02d-%02d-%02d.txt", d.year(), d.month(), d.day(), c.hour(),
                                    c.minute(), c.second()));
}

bool TMsg_Pane::SaveMsg_Auto()
{
    try {
        const QDateTime t = Now();
        const QString file = Msg_Save_File(t);
        // The saved file ends with the line that names it.
        Add_Msg_Time_Line(stamp(t) + file.toStdString());
        QByteArray bytes;
        const QStringList lines = meErrMsg->toPlainText().split(QChar('\n'));
        for (const QString& l : lines) bytes.append(l.toUtf8()).append('\n');
        // A temporary file beside the target replaces it only once it is complete; a
        // missing folder or a target that may not be written fails before anything changes.
        std::string why;
        if (!platform::write_whole_file(file.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())),
                                        &why))
            throw platform::app_error(why);
        return true;
    } catch (...) {
        Show_Msg_Window("SaveMsg_Auto() exception!");
        return false;
    }
}
