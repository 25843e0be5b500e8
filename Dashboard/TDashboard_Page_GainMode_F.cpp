// The dashboard's gain-mode page (see the header). The level panel and the command
// response panel carry the gain-tune page's control names and captions; the values come
// straight from the drive.
#include "Dashboard/TDashboard_Page_GainMode_F.h"

#include "Communication/BASE_COMM.h"
#include "Dashboard/Dashboard_Page_Rules.h"
#include "Dashboard/Digits_Only_Filter.h"
#include "Dashboard/GainTune_Rules.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

bool TDashboard_Page_GainMode_F::bInFreqResDec = false;
bool TDashboard_Page_GainMode_F::bInFreqResInc = false;

namespace {

const char* const gm_kCls = "TDashboard_Page_GainMode_F";

void gm_log_400(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
}

// The same for a caller that names the handler itself (a lambda).
void gm_log_400(const std::string& text, const char* method, int line)
{
    ErrMsg::Log_Err(400, text, "", std::string(gm_kCls) + "::" + method, line);
}

template <class W>
W* gm_tag(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

void gm_colour(QLabel* l, const char* c) { l->setStyleSheet(QString("color: ") + c); }

} // namespace

TDashboard_Page_GainMode_F::TDashboard_Page_GainMode_F(QWidget* owner) : QWidget(owner)
{
    vcl::tag_form(this, "TForm", "Dashboard_Page_GainMode_F");
    Build_Form();
}

TDashboard_Page_GainMode_F::~TDashboard_Page_GainMode_F() = default;

void TDashboard_Page_GainMode_F::Build_Form()
{
    auto* top = new QVBoxLayout(this);

    pnlP2_31 = gm_tag(new QWidget(this), "TPanel", "pnlP2_31");
    auto* l = new QGridLayout(pnlP2_31);
    lbLevel = gm_tag(new QLabel("P2-31 Response Level", pnlP2_31), "TLabel", "lbLevel");
    Label3 = gm_tag(new QLabel("Takes effect at once", pnlP2_31), "TLabel", "Label3");
    bbtnFreqResDec = gm_tag(new QPushButton("<", pnlP2_31), "TBitBtn", "bbtnFreqResDec");
    bbtnFreqResInc = gm_tag(new QPushButton(">", pnlP2_31), "TBitBtn", "bbtnFreqResInc");
    // The bar and its marker are placed by the form's arithmetic, not by a layout.
    palBar = new QWidget(pnlP2_31);
    palBar->setObjectName("palBar");
    palBar->setMinimumSize(220, 40);
    ProgressBar_GainFrqRes = new QProgressBar(palBar);
    ProgressBar_GainFrqRes->setObjectName("ProgressBar_GainFrqRes");
    ProgressBar_GainFrqRes->setRange(0, 50);
    ProgressBar_GainFrqRes->setValue(20);
    ProgressBar_GainFrqRes->setTextVisible(false);
    ProgressBar_GainFrqRes->setGeometry(10, 0, 200, 20);
    ProgressBar_GainFrqRes->installEventFilter(this);
    parBar = new QWidget(palBar);
    parBar->setObjectName("parBar");
    parBar->setGeometry(0, 0, 2, 24);
    parBar->setStyleSheet("background: red");
    parBar->hide();
    lbFreqResUpLimit = gm_tag(new QLabel("50", palBar), "TLabel", "lbFreqResUpLimit");
    lbFreqResUpLimit->move(0, 22);
    lbFreqResUpLimit->hide();
    StaticText1 = gm_tag(new QLabel("1", pnlP2_31), "TStaticText", "StaticText1");
    stGainUpLimit = gm_tag(new QLabel("50", pnlP2_31), "TStaticText", "stGainUpLimit");
    stP231_Level_Val = gm_tag(new QLabel("-", pnlP2_31), "TStaticText", "stP231_Level_Val");
    ckbP2125_B3 = gm_tag(new QCheckBox("P2.125.Bit3 Level Upper Limit", pnlP2_31), "TCheckBox", "ckbP2125_B3");
    ckbP2125_B3->hide();
    UpDownLevel = new QSpinBox(pnlP2_31);
    UpDownLevel->setObjectName("UpDownLevel");
    UpDownLevel->hide();
    l->addWidget(lbLevel, 0, 0, 1, 2);
    l->addWidget(Label3, 0, 2, 1, 2);
    l->addWidget(StaticText1, 1, 0);
    l->addWidget(palBar, 1, 1);
    l->addWidget(stGainUpLimit, 1, 2);
    l->addWidget(bbtnFreqResDec, 2, 0);
    l->addWidget(stP231_Level_Val, 2, 1);
    l->addWidget(bbtnFreqResInc, 2, 2);
    l->addWidget(ckbP2125_B3, 3, 0, 1, 3);
    top->addWidget(pnlP2_31);

    pnlP2_89 = gm_tag(new QWidget(this), "TPanel", "pnlP2_89");
    auto* p89 = new QHBoxLayout(pnlP2_89);
    lbCmdResponse = gm_tag(new QLabel("P2-89 Command Response Gain", pnlP2_89), "TLabel", "lbCmdResponse");
    edCmdResponse = gm_tag(new QLineEdit("16", pnlP2_89), "TEdit", "edCmdResponse");
    edCmdResponse->installEventFilter(new dashpage::Digits_Only_Filter(edCmdResponse));
    btnWriteCmdReps = gm_tag(new QPushButton("Write", pnlP2_89), "TButton", "btnWriteCmdReps");
    imgDnCmdRspOK = new QLabel(QString::fromUtf8("\u2714"), pnlP2_89);
    imgDnCmdRspOK->setObjectName("imgDnCmdRspOK");
    imgDnCmdRspOK->setStyleSheet("color: green");
    imgDnCmdRspOK->hide();
    p89->addWidget(lbCmdResponse);
    p89->addWidget(imgDnCmdRspOK);
    p89->addWidget(edCmdResponse);
    p89->addWidget(btnWriteCmdReps);
    top->addWidget(pnlP2_89);

    Panel1 = gm_tag(new QWidget(this), "TPanel", "Panel1");
    auto* p1 = new QHBoxLayout(Panel1);
    btnUpdatePara = gm_tag(new QPushButton("update values", Panel1), "TButton", "btnUpdatePara");
    p1->addWidget(btnUpdatePara);
    p1->addStretch(1);
    top->addWidget(Panel1);
    top->addStretch(1);

    connect(bbtnFreqResDec, &QPushButton::clicked, this, [this] { bbtnFreqResDecClick(); });
    connect(bbtnFreqResInc, &QPushButton::clicked, this, [this] { bbtnFreqResIncClick(); });
    connect(ckbP2125_B3, &QCheckBox::clicked, this, [this] { ckbP2125_B3Click(); });
    connect(btnWriteCmdReps, &QPushButton::clicked, this, [this] { btnWriteCmdRepsClick(); });
    connect(btnUpdatePara, &QPushButton::clicked, this, [this] { btnUpdateParaClick(); });
}

bool TDashboard_Page_GainMode_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == ProgressBar_GainFrqRes) {
        if (e->type() == QEvent::Enter) ProgressBar_GainFrqResMouseEnter();
        if (e->type() == QEvent::Leave) ProgressBar_GainFrqResMouseLeave();
    }
    return QWidget::eventFilter(o, e);
}

void TDashboard_Page_GainMode_F::ProgressBar_GainFrqResMouseLeave()
{
    ProgressBar_GainFrqRes->setProperty("ShowHint", false);
    ProgressBar_GainFrqRes->setToolTip(QString());
}

bool TDashboard_Page_GainMode_F::On_Line() const
{
    BASE_COMM* link = device ? device->Get_Comm() : nullptr;
    return link && link->Is_Open();
}

// ---------------- what the motion page calls ----------------
bool TDashboard_Page_GainMode_F::Set_Device(DEVICE_APP* dev)
{
    device = dev;
    return true;
}

bool TDashboard_Page_GainMode_F::Set_Acive_AXID(int axis)
{
    try {
        Lang_Update();
        nAxis = axis;
        Read_Para_Storage();
        return true;
    } catch (const std::exception& e) {
        gm_log_400(e.what());
        Add_Msg_Time(e.what());
    }
    return false;
}

void TDashboard_Page_GainMode_F::Lang_Update()
{
    try {
        IniCfg_Caption::LoadCaption(this, "Gain_Jog_Vel_F");
        IniCfg_Caption::LoadCaption(this, "Dashboard_Page_GainMode_F");
    } catch (const std::exception& e) {
        gm_log_400(e.what());
        Add_Msg_Time(e.what());
    }
}

// ---------------- drive values ----------------
bool TDashboard_Page_GainMode_F::Read_Para_Storage()
{
    try {
        if (!device) throw platform::app_error("Device is null");
        if (!On_Line()) throw platform::app_error(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"));
        std::string err;
        int32_t v = 0;
        if (device->CMD_read_para(nAxis, 2, 31, v))
            nP2_031 = v;
        else
            err += "Read P2.031 Error! : \n";
        if (device->CMD_read_para(nAxis, 2, 89, v))
            nP2_089 = v;
        else
            err += "Read P2.089 Error! : \n";
        Mon_127_Frequency_Up_Limit = 50;
        if (device->CMD_read_monitor_data(nAxis, -127, v)) {
            Mon_127_Frequency_Up_Limit = v;
        } else {
            Mon_127_Frequency_Up_Limit = 0;
            Add_Msg_Time("Read Gain Up Limit failed! defaul value=" + std::to_string(Mon_127_Frequency_Up_Limit));
        }
        UI_Update();
        if (!err.empty()) throw platform::app_error(err);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = e.what();
        gm_log_400(e.what());
        Add_Msg_Time(e.what());
    }
    return false;
}

void TDashboard_Page_GainMode_F::UI_Update()
{
    const int limit = Mon_127_Frequency_Up_Limit;
    if (Has_Gain_Up_Limit()) {
        const QRect bar = ProgressBar_GainFrqRes->geometry();
        const int left = gaintune::Level_Marker_Left(bar.width(), limit, bar.left());
        parBar->move(left, parBar->y());
        lbFreqResUpLimit->move(left + parBar->width() + 3, lbFreqResUpLimit->y());
        lbFreqResUpLimit->setText(QString::number(limit));
        parBar->show();
        lbFreqResUpLimit->show();
        ckbP2125_B3->show();
    } else {
        parBar->hide();
        lbFreqResUpLimit->hide();
        ckbP2125_B3->hide();
    }
    stP231_Level_Val->setText(QString::number(nP2_031));
    ProgressBar_GainFrqRes->setValue(nP2_031);
    ProgressBar_GainFrqRes->repaint();
    int32_t v = 0;
    if (device && device->CMD_read_para(nAxis, 2, 89, v)) {
        nP2_089 = v;
        edCmdResponse->setText(QString::number(v));
    }
}

// ---------------- the response level ----------------
void TDashboard_Page_GainMode_F::Level_Failure(const std::string& text, const std::source_location& where)
{
    ErrMsg::Last_Err_Text = text;
    gm_log_400(text, where);
    Add_Msg_Time(text);
}

void TDashboard_Page_GainMode_F::bbtnFreqResDecClick()
{
    if (bInFreqResDec) return;
    bInFreqResDec = true;
    try {
        if (On_Line()) {
            const int p = ProgressBar_GainFrqRes->value();
            const int min = ProgressBar_GainFrqRes->minimum();
            if (p > min) {
                const int old = nP2_031;
                nP2_031 = p - 1;
                gm_colour(stP231_Level_Val, "green");
                if (!device->CMD_write_para(nAxis, 2, 31, p - 1)) {
                    // The drive keeps its level: so does the page.
                    const std::string why = device->Get_Last_Error();
                    nP2_031 = old;
                    UI_Update();
                    throw platform::app_error("Writting P2.031 Error! :" + why);
                }
            } else {
                ProgressBar_GainFrqRes->setValue(min);
                nP2_031 = min;
                stP231_Level_Val->setText(QString::number(min));
                gm_colour(stP231_Level_Val, "red");
            }
        }
        UI_Update();
        bInFreqResDec = false;
    } catch (const std::exception& e) {
        bInFreqResDec = false;
        Level_Failure(e.what());
    }
}

void TDashboard_Page_GainMode_F::bbtnFreqResIncClick()
{
    if (bInFreqResInc) return;
    bInFreqResInc = true;
    try {
        if (On_Line()) {
            const int level = nP2_031;
            const int limit = dashpage::Level_Step_Limit(Mon_127_Frequency_Up_Limit);
            if (level < limit) {
                ProgressBar_GainFrqRes->setValue(level + 1);
                ProgressBar_GainFrqRes->repaint();
                nP2_031 = level + 1;
                if (!device->CMD_write_para(nAxis, 2, 31, level + 1)) {
                    const std::string why = device->Get_Last_Error();
                    nP2_031 = level;
                    UI_Update();
                    throw platform::app_error("Writting P2.031 Error! :" + why);
                }
                gm_colour(stP231_Level_Val, "green");
            } else {
                ProgressBar_GainFrqRes->setValue(limit);
                nP2_031 = limit;
                stP231_Level_Val->setText(QString::number(limit));
                gm_colour(stP231_Level_Val, "red");
            }
        }
        UI_Update();
        bInFreqResInc = false;
    } catch (const std::exception& e) {
        bInFreqResInc = false;
        Level_Failure(e.what());
    }
}

// ---------------- level-limit bit, command response, update ----------------
void TDashboard_Page_GainMode_F::ckbP2125_B3Click()
{
    const bool checked = ckbP2125_B3->isChecked();
    // A refused change leaves the box as it was before the click.
    auto refuse = [&](const std::string& text) {
        {
            const QSignalBlocker block(ckbP2125_B3);
            ckbP2125_B3->setChecked(!checked);
        }
        gm_log_400(text, "ckbP2125_B3Click", __LINE__);
        MyShowMessage(text, "");
    };
    if (!device) return refuse("Device is null");
    int32_t v = 0;
    if (!device->CMD_read_para(nAxis, 2, 125, v)) return refuse("Read P2.125 failed! :" + device->Get_Last_Error());
    if (!device->CMD_write_para(nAxis, 2, 125, dashpage::With_Level_Limit_Bit(v, checked)))
        refuse("Write P2.125 failed! :" + device->Get_Last_Error());
}

void TDashboard_Page_GainMode_F::btnWriteCmdRepsClick()
{
    const QString text = edCmdResponse->text().trimmed();
    const auto v = gaintune::Parse_Int32(text.toStdString());
    if (!v) {
        MyShowMessage("'" + text.toStdString() + "' is not a valid integer value", "");
        edCmdResponse->setFocus();
        return;
    }
    if (device && device->CMD_write_para(nAxis, 2, 89, *v))
        imgDnCmdRspOK->show();
    else
        MyShowMessage("Write P2-89 Error! :" + (device ? device->Get_Last_Error() : std::string()), "");
}

void TDashboard_Page_GainMode_F::btnUpdateParaClick()
{
    if (!Read_Para_Storage()) MyShowMessage(ErrMsg::Last_Err_Text.get_own(), "");
    char buf[160];
    std::snprintf(buf, sizeof buf, "nAxis=%d, nP2_031=%d, nP2_089=%d, Mon_127_Frequency_Up_Limit=%d", nAxis, nP2_031,
                  nP2_089, Mon_127_Frequency_Up_Limit);
    Add_Msg_Time(buf);
}
