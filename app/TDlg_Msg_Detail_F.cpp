#include "app/TDlg_Msg_Detail_F.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <vector>

TDlg_Msg_Detail_F* Dlg_Msg_Detail_F = nullptr;
std::function<std::string()> TDlg_Msg_Detail_F::Active_Device_Text;

namespace {
// Design heights of the three panels.
constexpr int kMainH = 110;
constexpr int kToolH = 40;
constexpr int kDetailH = 160;
constexpr int kWidth = 660;
} // namespace

TDlg_Msg_Detail_F::TDlg_Msg_Detail_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    vcl::tag_form(this, "TDlg_Msg_Detail_F", "Dlg_Msg_Detail_F");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    palMain = new QWidget(this);
    vcl::tag(palMain, "TPanel", "palMain");
    palMain->setFixedHeight(kMainH);
    auto* mainLay = new QVBoxLayout(palMain);
    panWarning = new QWidget(palMain);
    vcl::tag(panWarning, "TPanel", "panWarning");
    auto* warnLay = new QHBoxLayout(panWarning);
    warnLay->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(panWarning);
    icon->setObjectName("imgWarning");
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    auto* warnText = new QLabel("Warning!", panWarning);
    vcl::tag(warnText, "TLabel", "stWarning");
    warnLay->addWidget(icon);
    warnLay->addWidget(warnText, 1);
    stMsgMain = new QLabel(palMain);
    vcl::tag(stMsgMain, "TStaticText", "stMsgMain");
    QFont big = stMsgMain->font();
    big.setPointSize(big.pointSize() + 4);
    stMsgMain->setFont(big);
    stMsgMain->setWordWrap(true);
    stMsgMain->setTextFormat(Qt::PlainText);
    stMsgMain->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mainLay->addWidget(panWarning);
    mainLay->addWidget(stMsgMain, 1);

    palTool = new QWidget(this);
    vcl::tag(palTool, "TPanel", "palTool");
    palTool->setFixedHeight(kToolH);
    auto* toolLay = new QHBoxLayout(palTool);
    toolLay->setContentsMargins(6, 2, 6, 2);
    btnDetail = new QPushButton("Detail", palTool);
    vcl::tag(btnDetail, "TButton", "btnDetail");
    btnNO = new QPushButton("NO", palTool);
    vcl::tag(btnNO, "TButton", "btnNO");
    btnOK = new QPushButton("OK", palTool);
    vcl::tag(btnOK, "TButton", "btnOK");
    btnYES = new QPushButton("YES", palTool);
    vcl::tag(btnYES, "TButton", "btnYES");
    toolLay->addWidget(btnDetail);
    toolLay->addStretch(1);
    toolLay->addWidget(btnNO);
    toolLay->addWidget(btnOK);
    toolLay->addWidget(btnYES);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("Splitter1");
    palDetail = new QWidget(splitter);
    vcl::tag(palDetail, "TPanel", "palDetail");
    auto* detLay = new QVBoxLayout(palDetail);
    stMsgDetail = new QLabel(palDetail);
    vcl::tag(stMsgDetail, "TStaticText", "stMsgDetail");
    stMsgDetail->setWordWrap(true);
    stMsgDetail->setTextFormat(Qt::PlainText);
    stMsgDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stMsgDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detLay->addWidget(stMsgDetail, 1);
    splitter->addWidget(palDetail);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName("StatusPanel0");
    StatusPanel0->setFixedWidth(600);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName("StatusPanel1");
    StatusPanel1->setFixedWidth(50);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1);

    lay->addWidget(palMain);
    lay->addWidget(palTool);
    lay->addWidget(splitter, 1);
    lay->addWidget(StatusBar1);

    connect(btnNO, &QPushButton::clicked, this, [this] { done(mr::No); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mr::Ok); });
    connect(btnYES, &QPushButton::clicked, this, [this] { done(mr::Yes); });
    connect(btnDetail, &QPushButton::clicked, this, [this] { Set_Detail_Shown(!bShowDetail); });
    resize(kWidth, Layout_Height(kMainH, kToolH, kDetailH, true));
}

TDlg_Msg_Detail_F::~TDlg_Msg_Detail_F()
{
    if (Dlg_Msg_Detail_F == this) Dlg_Msg_Detail_F = nullptr;
}

int TDlg_Msg_Detail_F::Layout_Height(int main_h, int tool_h, int detail_h, bool detail_shown)
{
    if (detail_shown) return std::max(main_h + tool_h + detail_h + 50, 360);
    return std::max(main_h + tool_h + 50, 220);
}

QString TDlg_Msg_Detail_F::Status_Text(const std::string& device_text, const QString& time_text, uint32_t tick)
{
    return QString::fromStdString(device_text) + "   @" + time_text + "." + QString::number(tick);
}

Message_Time Message_Time::Now() { return {QDateTime::currentDateTime(), platform::tick_count()}; }

void TDlg_Msg_Detail_F::FormActivate()
{
    std::string dev = Active_Device_Text ? Active_Device_Text() : std::string();
    const Message_Time when = shown_time_.at.isValid() ? shown_time_ : Message_Time::Now();
    StatusPanel0->setText(Status_Text(dev, when.at.toString("yyyyMMdd.hhmmss.zzz"), when.tick));
    IniCfg_Caption::LoadCaption(this, "Dlg_Msg_Detail_F");
    setWindowTitle(App_Title());
    Set_Detail_Shown(true);
}

void TDlg_Msg_Detail_F::Set_Detail_Shown(bool on)
{
    bShowDetail = on;
    Do_Layout();
}

void TDlg_Msg_Detail_F::Do_Layout()
{
    stMsgDetail->setVisible(bShowDetail);
    resize(width(), Layout_Height(kMainH, kToolH, kDetailH, bShowDetail));
}

namespace {

enum class Flavour { Info, YesNo, Warning };

// One call's message, from the call until its window has ended.
struct Detail_Message {
    Flavour flavour;
    std::string main_text, detail;
    Message_Time when;
    int result = mr::None;
    bool answered = false;
};

// A message that comes while the shared window shows another (an event of that window's
// loop: a link's notice, a failed step of the operation the first one reports) must not
// take over the open window: the person has not read the first one yet. It waits here and
// is shown once the window before it has ended, oldest first.
std::deque<Detail_Message*> g_waiting;
// The message on the screen, until its window ends (not until its showing returns, which
// waits for every showing started from within it).
Detail_Message* g_shown = nullptr;
// The loops the waiting calls sleep in, woken whenever the window ends.
std::vector<QEventLoop*> g_sleeping;

void set_msg_flavour(TDlg_Msg_Detail_F& w, Flavour f)
{
    switch (f) {
    case Flavour::Info:
        w.btnOK->show();
        w.btnYES->hide();
        w.btnNO->hide();
        w.panWarning->hide();
        break;
    case Flavour::YesNo:
        w.btnOK->hide();
        w.btnYES->show();
        w.btnNO->show();
        w.panWarning->hide();
        break;
    case Flavour::Warning:
        // The warning keeps only OK, whatever the previous use left.
        w.btnOK->show();
        w.btnYES->hide();
        w.btnNO->hide();
        w.panWarning->show();
        break;
    }
}

void answer_detail_message(Detail_Message& m, int result)
{
    if (m.answered) return;
    m.result = result;
    m.answered = true;
    if (g_shown == &m) g_shown = nullptr;
    for (QEventLoop* l : g_sleeping) l->quit();
}

// Shows the oldest waiting message, whichever call it came from: the calls wait nested in
// one another's loops, and only the innermost can run, so it shows the others' in turn.
void show_oldest_waiting()
{
    Detail_Message& m = *g_waiting.front();
    g_waiting.pop_front();
    g_shown = &m;
    if (!Dlg_Msg_Detail_F) {
        if (m.flavour != Flavour::YesNo) ErrMsg::Log_Trace("new TDlg_Msg_Detail_F");
        Dlg_Msg_Detail_F = new TDlg_Msg_Detail_F(App_Owner());
    }
    TDlg_Msg_Detail_F& w = *Dlg_Msg_Detail_F;
    set_msg_flavour(w, m.flavour);
    w.Set_Message_Time(m.when);
    w.stMsgMain->setText(Replace_Br(QString::fromStdString(m.main_text)));
    w.stMsgDetail->setText(Replace_Br(QString::fromStdString(m.detail)));
    // The answer is the window's end, which lets the next message show while this
    // showing's own loop still waits for the showings started inside it to return.
    const QMetaObject::Connection ended = QObject::connect(
        &w, &QDialog::finished, &w, [&m](int r) { answer_detail_message(m, r); }, Qt::SingleShotConnection);
    const int result = prompt().exec_dialog(w);
    QObject::disconnect(ended);
    answer_detail_message(m, result);   // a seam that never showed it
}

int show_shared(Flavour f, const std::string& main_text, const std::string& detail, const Message_Time& when)
{
    Detail_Message me{f, main_text, detail, when};
    g_waiting.push_back(&me);
    while (!me.answered) {
        if (!g_shown) {
            show_oldest_waiting();
            continue;
        }
        QEventLoop sleep;
        g_sleeping.push_back(&sleep);
        sleep.exec();
        g_sleeping.erase(std::find(g_sleeping.begin(), g_sleeping.end(), &sleep));
    }
    return me.result;
}

} // namespace

int Dlg_Msg_Detail_Info(const std::string& main_text, const std::string& detail, const Message_Time& when)
{
    show_shared(Flavour::Info, main_text, detail, when);
    return mr::Ok;
}

int Dlg_Msg_Detail_YesNo(const std::string& main_text, const std::string& detail, const Message_Time& when)
{
    return show_shared(Flavour::YesNo, main_text, detail, when);
}

void Dlg_Msg_Detail_Warning(const std::string& main_text, const std::string& detail, const Message_Time& when)
{
    show_shared(Flavour::Warning, main_text, detail, when);
}
