#include "Dashboard/TScope_Page_Motion_PR_F.h"

#include "Communication/BASE_COMM.h"
#include "Dashboard/GainTune_Rules.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <cstdio>

bool TScope_Page_Motion_PR_F::bInPrMonClick = false;

namespace {

const char* const pr_kSec = "PrMode_F";
constexpr int32_t pr_kStopCmd = 1000;

std::string pr_msg(int id, const std::string& def) { return IniCfg::Get_Msg(pr_kSec, id, def); }

template <class W>
W* pr_named(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

} // namespace

TScope_Page_Motion_PR_F::TScope_Page_Motion_PR_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner), pDevice(device)
{
    vcl::tag_form(this, "TScope_Page_Motion_PR_F", "Scope_Page_Motion_PR_F");
    setProperty("captionSection", pr_kSec);
    auto* g = new QGridLayout(this);
    HeaderControl1 = pr_named(new QHeaderView(Qt::Horizontal, this), "THeaderControl", "HeaderControl1");
    HeaderControl1->setModel(new QStandardItemModel(0, 2, HeaderControl1));
    HeaderControl1->setSectionResizeMode(QHeaderView::Fixed);
    HeaderControl1->resizeSection(0, 50);
    HeaderControl1->resizeSection(1, 50);
    HeaderControl1->model()->setHeaderData(0, Qt::Horizontal, "");
    HeaderControl1->model()->setHeaderData(1, Qt::Horizontal, "");
    bbP507Start = pr_named(new QPushButton("Run Pr. Path", this), "TBitBtn", "bbP507Start");
    edP507 = pr_named(new QLineEdit("0", this), "TEdit", "edP507");
    edP507->setStyleSheet("background-color: #fffbf0");
    bbP507Stop = pr_named(new QPushButton("Stop", this), "TBitBtn", "bbP507Stop");
    cbEnablePrMon = pr_named(new QCheckBox("Show current path", this), "TCheckBox", "cbEnablePrMon");
    stNowPrId = pr_named(new QLabel("0", this), "TStaticText", "stNowPrId");
    stNowPrId->setAlignment(Qt::AlignCenter);
    stNowPrId->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stNowPrId->setAutoFillBackground(true);
    {
        QPalette p = stNowPrId->palette();
        p.setColor(QPalette::Window, Qt::gray);
        stNowPrId->setPalette(p);
    }
    g->addWidget(HeaderControl1, 0, 0, 1, 2);
    g->addWidget(bbP507Start, 1, 0);
    g->addWidget(edP507, 1, 1);
    g->addWidget(bbP507Stop, 2, 0);
    g->addWidget(cbEnablePrMon, 3, 0);
    g->addWidget(stNowPrId, 3, 1);
    g->setRowStretch(4, 1);
    TimerMonPr = new Vcl_Timer(this, 300, false);
    TimerMonPr->setObjectName("TimerMonPr");
    connect(TimerMonPr, &Vcl_Timer::Timer, this, [this] { TimerMonPrTimer(); });
    connect(bbP507Start, &QPushButton::clicked, this, [this] { bbP507StartClick(); });
    connect(bbP507Stop, &QPushButton::clicked, this, [this] { bbP507StopClick(); });
    // A tick state set from code runs the handler too, as the form's check box does.
    connect(cbEnablePrMon, &QCheckBox::toggled, this, [this] { cbEnablePrMonClick(); });
    Lang_Update();
}

void TScope_Page_Motion_PR_F::Lang_Update() { IniCfg_Caption::LoadCaption(this, pr_kSec); }

void TScope_Page_Motion_PR_F::Set_Acive_AXID(int axis) { nAxis = axis; }

void TScope_Page_Motion_PR_F::FormActivate()
{
    HeaderControl1->model()->setHeaderData(0, Qt::Horizontal, QString("AxisSta=%1").arg(nAxis));
}

void TScope_Page_Motion_PR_F::showEvent(QShowEvent* e)
{
    FormActivate();
    QWidget::showEvent(e);
}

bool TScope_Page_Motion_PR_F::Is_On_Line() const
{
    return pDevice && pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open();
}

void TScope_Page_Motion_PR_F::Log_Line(const std::string& text, const std::source_location& where)
{
    const std::string name(ErrMsg::Function_Name(where.function_name()));
    char buf[768];
    std::snprintf(buf, sizeof buf, "LogErr: %s in [%s]::%s #Line%d", text.c_str(), "Dashboard/Scope_Page_Motion_PR",
                  name.c_str(), static_cast<int>(where.line()));
    ErrMsg::Log_Trace(buf);
    Add_Msg_Time(buf);
}

void TScope_Page_Motion_PR_F::Set_Id_Colour(bool monitoring)
{
    QPalette p = stNowPrId->palette();
    p.setColor(QPalette::Window, monitoring ? QColor(0, 255, 0) : QColor(0, 128, 128));
    stNowPrId->setPalette(p);
}

void TScope_Page_Motion_PR_F::bbP507StartClick()
{
    if (!pDevice) return;
    try {
        bool on = false;
        if (!pDevice->CMD_Is_ServoON(nAxis, on)) throw platform::app_error(pDevice->Get_Last_Error());
        if (!on) {
            MyShowMessage(pr_msg(31, "To trigger Position Command, you have set Servo on firstly!"), "");
            return;
        }
        const QString text = edP507->text().trimmed();
        // Any 32-bit number goes to the drive as typed: the drive judges the path number.
        const auto v = gaintune::Parse_Int32(text.toStdString());
        if (!v) throw platform::app_error("'" + text.toStdString() + "' is not a valid integer value");
        if (!pDevice->CMD_write_para(nAxis, 5, 7, *v)) throw platform::app_error(pDevice->Get_Last_Error());
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        Log_Line(e.what());
        MyShowMessage(pr_msg(28, "Trigger Position Command  Failed!") + " :\n" + ErrMsg::Last_Msg_Text.get_own(), "");
        ErrMsg::Last_Msg_Text = std::string();
    }
}

void TScope_Page_Motion_PR_F::bbP507StopClick()
{
    if (!pDevice) return;
    try {
        if (!pDevice->CMD_write_para(nAxis, 5, 7, pr_kStopCmd)) throw platform::app_error(pDevice->Get_Last_Error());
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        Log_Line(e.what());
        MyShowMessage(pr_msg(27, "Stop command failed!") + " :\n" + ErrMsg::Last_Msg_Text.get_own(), "");
        ErrMsg::Last_Msg_Text = std::string();
    }
}

void TScope_Page_Motion_PR_F::cbEnablePrMonClick()
{
    if (bInPrMonClick) return;
    bInPrMonClick = true;
    try {
        if (cbEnablePrMon->isChecked() && !Is_On_Line()) cbEnablePrMon->setChecked(false);
        const bool on = cbEnablePrMon->isChecked();
        // Unticking always ends the monitor, on-line or not.
        TimerMonPr->Set_Enabled(on);
        if (on) bMonFailShown = false;
        Set_Id_Colour(on);
    } catch (const std::exception& e) {
        Log_Line(e.what());
        MyShowMessage(e.what(), "");
    }
    bInPrMonClick = false;
}

void TScope_Page_Motion_PR_F::TimerMonPrTimer()
{
    if (!pDevice) return;
    int32_t v = 0;
    if (pDevice->CMD_read_para_N(nAxis, 5, 7, 1, &v)) {
        bMonFailShown = false;
        stNowPrId->setText(QString::number(v));
        return;
    }
    // A lost link fails every tick: it is told once, and again only after a good read.
    if (bMonFailShown) return;
    bMonFailShown = true;
    Log_Line(pDevice->Get_Last_Error());
}
