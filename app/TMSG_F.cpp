#include "app/TMSG_F.h"

#include "app/App_Dialogs.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "platform/Clock.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TMSG_F* MSG_F = nullptr;

namespace {

const Qt::WindowFlags kBaseFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;
const Qt::WindowFlags kMenuFlags = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QLabel* big_label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(20);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QWidget* lime_panel(QWidget* parent)
{
    auto* p = new QWidget(parent);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    p->setPalette(pal);
    return p;
}

} // namespace

TMSG_F::TMSG_F(QWidget* owner) : Vcl_Dialog(owner, kBaseFlags | kMenuFlags)
{
    MSG_F = this;
    vcl::tag_form(this, "TMSG_F", "MSG_F");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* lay = new QVBoxLayout(this);
    lay->setSizeConstraint(QLayout::SetNoConstraint);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // The pages; their headers are never shown.
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setMinimumSize(0, 0);

    tabFirstTimeExec = new QWidget(PageControl1);
    vcl::tag(tabFirstTimeExec, "TTabSheet", "tabFirstTimeExec");
    auto* l0 = new QVBoxLayout(tabFirstTimeExec);
    Image1 = new QLabel(tabFirstTimeExec);
    Image1->setObjectName("Image1");
    Image1->setAlignment(Qt::AlignCenter);
    l0->addWidget(Image1);

    tabLoadPara = new QWidget(PageControl1);
    vcl::tag(tabLoadPara, "TTabSheet", "tabLoadPara");
    auto* l1 = new QVBoxLayout(tabLoadPara);
    l1->setContentsMargins(0, 0, 0, 0);
    auto* limeLoad = lime_panel(tabLoadPara);
    limeLoad->setObjectName("palLoadPara");
    auto* gl1 = new QGridLayout(limeLoad);
    lbLoadPara = big_label("Loading Parameter", limeLoad);
    vcl::tag(lbLoadPara, "TLabel", "lbLoadPara");
    lbWritePara = big_label("Writing Parameter", limeLoad);
    vcl::tag(lbWritePara, "TLabel", "lbWritePara");
    gl1->addWidget(lbLoadPara, 0, 0);
    gl1->addWidget(lbWritePara, 0, 0);   // the same place: one of the two is shown
    l1->addWidget(limeLoad);

    tabComputing = new QWidget(PageControl1);
    vcl::tag(tabComputing, "TTabSheet", "tabComputing");
    auto* l2 = new QVBoxLayout(tabComputing);
    l2->setContentsMargins(0, 0, 0, 0);
    auto* limeComp = lime_panel(tabComputing);
    limeComp->setObjectName("palComputing");
    auto* gl2 = new QGridLayout(limeComp);
    btnClose = new QPushButton("X", limeComp);
    vcl::tag(btnClose, "TButton", "btnClose");
    btnClose->setFixedWidth(28);
    // The running function's name, set by the caller before each start: left out of the
    // captioning, which would put the design text back on every activation.
    stFunctionCap = new QLabel("Function", limeComp);
    stFunctionCap->setObjectName("stFunctionCap");
    QFont bold = stFunctionCap->font();
    bold.setBold(true);
    stFunctionCap->setFont(bold);
    lbComputing = big_label("Calculating", limeComp);
    vcl::tag(lbComputing, "TLabel", "lbComputing");
    lbProcessing = big_label("Processing...", limeComp);
    vcl::tag(lbProcessing, "TLabel", "lbProcessing");
    stPercent = new QLabel("0%", limeComp);
    vcl::tag(stPercent, "TStaticText", "stPercent");
    stPercent->setFont(bold);
    stTime = new QLabel("0ms", limeComp);
    vcl::tag(stTime, "TStaticText", "stTime");
    ProgressBar1 = new QProgressBar(limeComp);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    gl2->addWidget(btnClose, 0, 0);
    gl2->addWidget(stFunctionCap, 0, 1, 1, 2);
    gl2->addWidget(lbComputing, 1, 0, 1, 3);
    gl2->addWidget(lbProcessing, 1, 0, 1, 3);
    gl2->addWidget(stPercent, 2, 1);
    gl2->addWidget(stTime, 2, 2, Qt::AlignRight);
    gl2->addWidget(ProgressBar1, 3, 0, 1, 3);
    l2->addWidget(limeComp);

    tabMsg = new QWidget(PageControl1);
    vcl::tag(tabMsg, "TTabSheet", "tabMsg");
    auto* l3 = new QVBoxLayout(tabMsg);
    stMsg = new QLabel(tabMsg);
    vcl::tag(stMsg, "TStaticText", "stMsg");
    stMsg->setWordWrap(true);
    stMsg->setTextFormat(Qt::PlainText);
    stMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l3->addWidget(stMsg, 1);

    for (QWidget* p : {tabFirstTimeExec, tabLoadPara, tabComputing, tabMsg}) PageControl1->addWidget(p);

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", "Panel1");
    auto* bar = new QHBoxLayout(Panel1);
    btnNo = new QPushButton("NO", Panel1);
    vcl::tag(btnNo, "TButton", "btnNo");
    btnOK = new QPushButton("OK", Panel1);
    vcl::tag(btnOK, "TButton", "btnOK");
    bar->addStretch(1);
    bar->addWidget(btnNo);
    bar->addWidget(btnOK);

    palMsg = new QWidget(this);
    vcl::tag(palMsg, "TPanel", "palMsg");
    auto* ml = new QVBoxLayout(palMsg);
    ml->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(palMsg);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    ml->addWidget(Memo1);
    Memo1->hide();

    lay->addWidget(PageControl1, 1);
    lay->addWidget(Panel1);
    lay->addWidget(palMsg);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMSG_F::Timer1Timer);
    connect(btnClose, &QPushButton::clicked, this, &TMSG_F::Stop);
    connect(btnNo, &QPushButton::clicked, this, [this] { done(mr::No); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mr::Ok); });

    setWindowTitle(App_Title());
    PageControl1->setCurrentWidget(tabFirstTimeExec);
    stTime->clear();
    resize(420, 420);
}

TMSG_F::~TMSG_F()
{
    if (MSG_F == this) MSG_F = nullptr;
}

void TMSG_F::FormActivate()
{
    IniCfg_Caption::LoadCaption(this, "MSG_F");
}

QString TMSG_F::Elapsed_Text(uint32_t start_tick, uint32_t now_tick)
{
    return QString::number(static_cast<uint32_t>(now_tick - start_tick)) + "ms";
}

void TMSG_F::Timer1Timer()
{
    stTime->setText(Elapsed_Text(nStartTick, platform::tick_count()));
}

void TMSG_F::Set_Function_Caption(const std::string& text)
{
    stFunctionCap->setText(QString::fromStdString(text));
}

void TMSG_F::Set_System_Menu(bool on)
{
    Set_Closable(on);
    Qt::WindowFlags want = kBaseFlags | (on ? kMenuFlags : Qt::WindowFlags());
    if (windowFlags() == want) return;
    const bool shown = isVisible();
    setWindowFlags(want);   // hides the window
    if (shown) show();
}

void TMSG_F::Show_Page(QWidget* page)
{
    PageControl1->setCurrentWidget(page);
}

void TMSG_F::Set_Msg_Type(int type)
{
    try {
        btnNo->hide();
        switch (type) {
        case 0:
            resize(420, 420);
            Show_Page(tabFirstTimeExec);
            Panel1->show();
            Set_System_Menu(true);
            break;
        case 1:
        case 2:
            resize(420, 150);
            Show_Page(tabLoadPara);
            lbLoadPara->setVisible(type == 1);
            lbWritePara->setVisible(type == 2);
            Panel1->hide();
            Set_System_Menu(false);
            break;
        case 3:
        case 4:
            resize(450, 150);
            Show_Page(tabComputing);
            lbComputing->setVisible(type == 3);
            lbProcessing->setVisible(type == 4);
            Panel1->hide();
            Set_System_Menu(false);
            break;
        default:
            resize(320, 420);
            break;
        }
    } catch (...) {
        // The window stays as it was.
    }
}

void TMSG_F::Start(int type, bool modal)
{
    nStartTick = platform::tick_count();
    Timer1->start();
    Set_Msg_Type(type);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    if (modal) {
        prompt().exec_dialog(*this);
    } else {
        show();
        repaint();
    }
}

void TMSG_F::Stop()
{
    Timer1->stop();
    done(mr::Cancel);
}

void TMSG_F::Show_Msg(const std::string& text)
{
    try {
        nStartTick = platform::tick_count();
        Timer1->start();
        resize(420, 260);
        btnNo->hide();
        Show_Page(tabMsg);
        Panel1->show();
        stMsg->setText(QString::fromStdString(text));
        prompt().exec_dialog(*this);
    } catch (...) {
    }
}

int TMSG_F::Ask_Msg(const std::string& text)
{
    try {
        resize(420, 260);
        btnNo->show();
        Show_Page(tabMsg);
        Panel1->show();
        stMsg->setText(QString::fromStdString(text));
        return prompt().exec_dialog(*this);
    } catch (...) {
        return mr::No;
    }
}

bool TMSG_F::Add_Memo_Line(const std::string& text)
{
    Memo1->show();
    Memo1->appendPlainText(QString::fromStdString(text));
    return true;
}

void TMSG_F::Set_Progress(int percent)
{
    stPercent->setText(QString::number(percent) + "%");
    ProgressBar1->setValue(std::clamp(percent, ProgressBar1->minimum(), ProgressBar1->maximum()));
}
