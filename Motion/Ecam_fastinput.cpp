#include "Motion/Ecam_fastinput.h"

#include "Communication/BASE_COMM.h"
#include "Motion/Ecam.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

const char* const SECTION = "ECAM_FastInput_F";

template <class W> W* make(W* w, const char* cls, const char* name)
{
    vcl::tag(w, cls, name);
    return w;
}

bool int_text(const QString& text, int64_t& v)
{
    const std::string t = text.trimmed().toStdString();
    if (t.empty()) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// The page and caption asked for by the next showing.
struct Pending {
    int page = -1;
    QString caption;
} pending;

} // namespace

TECAM_FastInput_F::TECAM_FastInput_F(QWidget* owner, DEVICE_APP* device) : Vcl_Dialog(owner), pDevice(device)
{
    vcl::tag_form(this, "TECAM_FastInput_F", "ECAM_FastInput_F");
    setModal(true);
    resize(420, 330);
    auto* top = new QVBoxLayout(this);
    stMark = make(new QLabel(this), "TStaticText", "stMark");
    top->addWidget(stMark);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    top->addWidget(PageControl1, 1);

    tsFastInput = make(new QWidget, "TTabSheet", "tsFastInput");
    {
        auto* g = new QGridLayout(tsFastInput);
        rgOperate = new Vcl_Radio_Group("rgOperate", "Operate",
                                        {"Increase", "Decrease", "+", "-", "*", "/", "Copy", "Exchange"}, tsFastInput);
        rgOperate->Set_ItemIndex(0);
        rgOperate->OnClick = [this] { rgOperateClick(); };
        g->addWidget(rgOperate, 0, 0, 6, 1);
        g->addWidget(make(new QLabel("From Data No:"), "TLabel", "lbStart"), 0, 1);
        edStart = make(new QLineEdit("0"), "TEdit", "edStart");
        g->addWidget(edStart, 0, 2);
        g->addWidget(make(new QLabel("To Data No:"), "TLabel", "lbEnd"), 1, 1);
        edEnd = make(new QLineEdit("10"), "TEdit", "edEnd");
        g->addWidget(edEnd, 1, 2);
        lbStartVal = make(new QLabel("Start Value:"), "TLabel", "lbStartVal");
        g->addWidget(lbStartVal, 2, 1);
        edStartVal = make(new QLineEdit("5"), "TEdit", "edStartVal");
        g->addWidget(edStartVal, 2, 2);
        edOffsetVal = make(new QLineEdit("1"), "TEdit", "edOffsetVal");
        g->addWidget(edOffsetVal, 3, 2);
        lbInterval = make(new QLabel("Interval Points"), "TLabel", "lbInterval");
        g->addWidget(lbInterval, 4, 1);
        edIntervalPoint = make(new QLineEdit("1"), "TEdit", "edIntervalPoint");
        g->addWidget(edIntervalPoint, 4, 2);
    }
    PageControl1->addWidget(tsFastInput);

    tsPuEdit = make(new QWidget, "TTabSheet", "tsPuEdit");
    {
        auto* g = new QGridLayout(tsPuEdit);
        g->addWidget(make(new QLabel("P1.045="), "TLabel", "lbP145"), 0, 0);
        edP145 = make(new QLineEdit("100000"), "TEdit", "edP145");
        g->addWidget(edP145, 0, 1);
        g->addWidget(make(new QLabel("P1.044="), "TLabel", "lbP144"), 1, 0);
        edP144 = make(new QLineEdit("16777216"), "TEdit", "edP144");
        g->addWidget(edP144, 1, 1);
        lbEncoderResolution = make(new QLabel, "TLabel", "lbEncoderResolution");
        g->addWidget(lbEncoderResolution, 2, 0, 1, 2);
        stPu = make(new QLabel("Pu="), "TStaticText", "stPu");
        g->addWidget(stPu, 3, 0, 1, 2);
        bbWrite = make(new QPushButton("Write to Servo"), "TBitBtn", "bbWrite");
        g->addWidget(bbWrite, 4, 0, 1, 2);
        connect(edP145, &QLineEdit::textChanged, this, [this] { edP145Change(); });
        connect(edP144, &QLineEdit::textChanged, this, [this] { edP145Change(); });
        connect(bbWrite, &QPushButton::clicked, this, [this] { bbWriteClick(); });
    }
    PageControl1->addWidget(tsPuEdit);

    tsInsertPoints = make(new QWidget, "TTabSheet", "tsInsertPoints");
    {
        auto* g = new QGridLayout(tsInsertPoints);
        g->addWidget(make(new QLabel("From"), "TLabel", "lbFromP"), 0, 0);
        edFromP = make(new QLineEdit("1"), "TEdit", "edFromP");
        g->addWidget(edFromP, 0, 1);
        g->addWidget(make(new QLabel("to"), "TLabel", "lbEndP"), 0, 2);
        edEndP = make(new QLineEdit("5"), "TEdit", "edEndP");
        g->addWidget(edEndP, 0, 3);
        cbAllPoints = make(new QCheckBox("All"), "TCheckBox", "cbAllPoints");
        g->addWidget(cbAllPoints, 0, 4);
        edFPath = make(new QLineEdit, "TEdit", "edFPath");
        g->addWidget(edFPath, 1, 0, 1, 4);
        bbOpen = make(new QPushButton("......"), "TBitBtn", "bbOpen");
        g->addWidget(bbOpen, 1, 4);
        g->addWidget(make(new QLabel("Seperate symbole:"), "TLabel", "lbSeperater"), 2, 0, 1, 2);
        cbSeperater = make(new QComboBox, "TComboBox", "cbSeperater");
        cbSeperater->setEditable(true);
        cbSeperater->addItems({"Tab", "New Line", "Space", "|", ","});
        cbSeperater->setCurrentIndex(0);
        g->addWidget(cbSeperater, 2, 2, 1, 3);
        cbSaveOnlyInt = make(new QCheckBox("Save only integer"), "TCheckBox", "cbSaveOnlyInt");
        g->addWidget(cbSaveOnlyInt, 3, 0, 1, 3);
        connect(cbAllPoints, &QCheckBox::toggled, this, [this] { cbAllPointsClick(); });
        connect(bbOpen, &QPushButton::clicked, this, [this] { bbOpenClick(); });
    }
    PageControl1->addWidget(tsInsertPoints);

    cbKeepAct = make(new QCheckBox("Don't close, continue the next operation"), "TCheckBox", "cbKeepAct");
    top->addWidget(cbKeepAct);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = make(new QPushButton("OK"), "TBitBtn", "BitBtn1");
    BitBtn2 = make(new QPushButton("Cancel"), "TBitBtn", "BitBtn2");
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    top->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
}

TECAM_FastInput_F* TECAM_FastInput_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TECAM_FastInput_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::ECAM_FastInput));
}

TECAM_FastInput_F* TECAM_FastInput_F::Show_Page(DEVICE_APP* device, Page page, const QString& caption)
{
    Qt_Form_Registry* forms = Qt_Form_Registry::Of(device);
    if (!forms) return nullptr;
    pending.page = page;
    pending.caption = caption;
    const bool shown = forms->Open(Device_Form_Kind::ECAM_FastInput);
    pending.page = -1;
    return shown ? Of_Device(device) : nullptr;
}

void TECAM_FastInput_F::FormActivate()
{
    if (pending.page >= 0) {
        PageControl1->setCurrentIndex(pending.page);
        setWindowTitle(pending.caption);
        pending.page = -1;
    }
    IniCfg_Caption::LoadCaption(this, SECTION);
    stMark->setFixedWidth(PageControl1->width());
    if (PageControl1->currentWidget() == tsPuEdit && pDevice) {
        // The gear as the drive has it; a failed read keeps the texts without a word.
        int32_t gear[2] = {0, 0};
        if (pDevice->CMD_read_para_N(0, 1, 44, 2, gear)) {
            edP144->setText(QString::number(gear[0]));
            edP145->setText(QString::number(gear[1]));
        }
        lbEncoderResolution->setText(QString::number(pDevice->FW_POS_RESOLUTION));
        edP145Change();
    }
    rgOperateClick();
}

int TECAM_FastInput_F::Operation() const { return rgOperate->ItemIndex(); }

void TECAM_FastInput_F::rgOperateClick()
{
    const int op = Operation();
    const bool value = op == ecam_edit::Increase || op == ecam_edit::Decrease;
    edStartVal->setVisible(value);
    lbStartVal->setVisible(value);
    if (op == ecam_edit::Copy || op == ecam_edit::Exchange) {
        edOffsetVal->setVisible(false);
        lbInterval->setText(QString::fromStdString(IniCfg::Get_Caption(SECTION, "stDetS", "The Start Point of Destination")));
    } else {
        lbInterval->setText(QString::fromStdString(IniCfg::Get_Caption(SECTION, "lbInterval", "Offset points")));
        edOffsetVal->setVisible(true);
    }
}

void TECAM_FastInput_F::BitBtn1Click()
{
    if (PageControl1->currentWidget() != tsFastInput) return done(mr::Ok);
    ecam_edit::Fast_Input in;
    in.op = Operation();
    int64_t interval = 0, start = 0, end = 0;
    std::string err;
    if (!int_text(edIntervalPoint->text(), interval)) interval = in.op >= ecam_edit::Copy ? 0 : -1;
    if (!int_text(edStart->text(), start)) start = -1;
    if (!int_text(edEnd->text(), end)) end = -1;
    in.interval = int(std::clamp<int64_t>(interval, -1, 1 << 20));
    in.start = int(std::clamp<int64_t>(start, -1, 800));
    in.end = int(std::clamp<int64_t>(end, -1, 800));
    if (!ecam_edit::Check_Fast_Input(in, err)) return MyShowMessage(err, "");
    done(mr::Ok);
}

void TECAM_FastInput_F::edP145Change()
{
    int64_t p144 = 0, p145 = 0;
    if (!int_text(edP144->text(), p144) || !int_text(edP145->text(), p145) || p144 <= 0) {
        stPu->setText("Error!");
        return;
    }
    const double res = pDevice ? pDevice->FW_POS_RESOLUTION : 0;
    stPu->setText(QString::fromStdString(ecam_edit::Display_Text(res * double(p145) / double(p144))));
}

void TECAM_FastInput_F::bbWriteClick()
{
    if (!pDevice || !pDevice->Get_Comm() || !pDevice->Get_Comm()->Is_Open()) return MyShowMessage("It's offline!", "");
    int64_t p144 = 0, p145 = 0;
    const bool ok144 = int_text(edP144->text(), p144) && p144 > 0 && p144 <= INT32_MAX;
    const bool ok145 = int_text(edP145->text(), p145) && p145 > 0 && p145 <= INT32_MAX;
    if (!ok144 || !ok145) {
        // Nothing reaches the drive: a gear of 0 or less would stop the axis's scaling.
        return MyShowMessage(std::string("Wrtie P1-44, P1-45 failed! \n") + (ok144 ? "P1-45" : "P1-44") +
                                 " must be a whole number above 0!",
                             "");
    }
    const int32_t gear[2] = {int32_t(p144), int32_t(p145)};
    for (int i = 0; i < 2; ++i)
        if (!pDevice->PARA_Check_Value_In_Range_Sync_DS(0, 1, 44 + i, gear[i]))
            return MyShowMessage(std::string("Wrtie P1-44, P1-45 failed! \n") + (i ? "P1-45" : "P1-44") +
                                     " is out of the parameter's range!",
                                 "");
    if (!pDevice->CMD_write_para_N(0, 1, 44, 2, gear))
        return MyShowMessage("Wrtie P1-44, P1-45 failed! \n" + pDevice->Get_Last_Error(), "");
}

void TECAM_FastInput_F::bbOpenClick()
{
    const QString name = prompt().open_file_name(this, QString(), QString(), TECAM_F::kOpenDialog2_Filter);
    if (!name.isEmpty()) edFPath->setText(name);
}

void TECAM_FastInput_F::cbAllPointsClick()
{
    edFromP->setEnabled(!cbAllPoints->isChecked());
    edEndP->setEnabled(!cbAllPoints->isChecked());
}
