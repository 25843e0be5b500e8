#include "tools/motor/TEncoder_Tool_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Selected_Device.h"
#include "tools/motor/Encoder_Map_Read.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

TEncoder_Tool_F* Encoder_Tool_F = nullptr;

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

struct Tool_Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* const kFailed = "Reading Encoder Map Addrress failed!";

} // namespace

TEncoder_Tool_F::TEncoder_Tool_F(QWidget* owner) : QWidget(owner)
{
    vcl::tag_form(this, "TEncoder_Tool_F", "Encoder_Tool_F");
    setWindowTitle("Encoder Tool");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);

    GroupBox1 = make(new QGroupBox(QString::fromUtf8("指定記憶體位址"), this), "TGroupBox", "GroupBox1");
    auto* g1 = new QHBoxLayout(GroupBox1);
    Label1 = make(new QLabel("H2-019 address", GroupBox1), "TLabel", "Label1");
    Edit1 = make(new QLineEdit("0xEC8", GroupBox1), "TEdit", "Edit1");
    Button1 = make(new QPushButton(QString::fromUtf8("讀取"), GroupBox1), "TButton", "Button1");
    g1->addWidget(Label1);
    g1->addWidget(Edit1);
    g1->addWidget(Button1);
    lay->addWidget(GroupBox1);

    GroupBox2 = make(new QGroupBox(QString::fromUtf8("自動讀取"), this), "TGroupBox", "GroupBox2");
    auto* g2 = new QHBoxLayout(GroupBox2);
    Label3 = make(new QLabel(QString::fromUtf8("會自動設定H2-019=0xEC8、0xEC4"), GroupBox2), "TLabel", "Label3");
    Button2 = make(new QPushButton(QString::fromUtf8("讀取"), GroupBox2), "TButton", "Button2");
    g2->addWidget(Label3);
    g2->addWidget(Button2);
    lay->addWidget(GroupBox2);

    auto* row = new QHBoxLayout;
    btCleanMsg = make(new QPushButton(QString::fromUtf8("清除"), this), "TButton", "btCleanMsg");
    cbAutoCleanMsg = make(new QCheckBox(QString::fromUtf8("每次讀取前自動清除訊息區"), this), "TCheckBox", "cbAutoCleanMsg");
    row->addWidget(btCleanMsg);
    row->addWidget(cbAutoCleanMsg);
    row->addStretch();
    lay->addLayout(row);

    Memo1 = make(new QPlainTextEdit(this), "TMemo", "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);   // both scroll bars when needed
    lay->addWidget(Memo1, 1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(btCleanMsg, &QPushButton::clicked, this, [this] { btCleanMsgClick(); });
    Encoder_Tool_F = this;
    IniCfg_Caption::LoadCaption(this, "Encoder_Tool_F");
}

TEncoder_Tool_F::~TEncoder_Tool_F()
{
    if (Encoder_Tool_F == this) Encoder_Tool_F = nullptr;
}

void TEncoder_Tool_F::closeEvent(QCloseEvent* e)
{
    if (Encoder_Tool_F == this) Encoder_Tool_F = nullptr;
    e->accept();
    // The frame of the window area goes with the window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->deleteLater();
}

void TEncoder_Tool_F::Show_Line(const std::string& text) { Memo1->appendPlainText(QString::fromStdString(text)); }

void TEncoder_Tool_F::btCleanMsgClick() { Memo1->clear(); }

DEVICE_APP* TEncoder_Tool_F::Online_Device()
{
    DEVICE_APP* dev = selectedDevice;
    if (!dev || !dev->Get_Comm() || !dev->Get_Comm()->Is_Open()) throw Tool_Failure("It's off-line");
    return dev;
}

bool TEncoder_Tool_F::Read_And_Show(DEVICE_APP* dev, int32_t address, const std::string& shown)
{
    int32_t first = 0, second = 0;
    if (!Read_Encoder_Map(dev, address, first, second, [this](const std::string& l) { Show_Line(l); }))
        throw Tool_Failure(kFailed);
    Show_Line("H2.019=" + shown + " Result:");
    Show_Line("H2.022=" + std::to_string(first));
    Show_Line("H2.023=" + std::to_string(second));
    return true;
}

void TEncoder_Tool_F::Button1Click()
{
    try {
        if (cbAutoCleanMsg->isChecked()) btCleanMsgClick();
        DEVICE_APP* dev = Online_Device();
        const std::string text = Edit1->text().trimmed().toStdString();
        int32_t address = 0;
        std::string error;
        if (!Parse_Encoder_Map_Address(text, address, error)) throw Tool_Failure(error);
        Read_And_Show(dev, address, Edit1->text().toStdString());
    } catch (const std::exception& e) {
        MyShowMessage(std::string(kFailed) + " : \n" + e.what());
    }
}

void TEncoder_Tool_F::Button2Click()
{
    try {
        if (cbAutoCleanMsg->isChecked()) btCleanMsgClick();
        DEVICE_APP* dev = Online_Device();
        Read_And_Show(dev, 0xEC8, "0xEC8");
        Show_Line("=================");
        Read_And_Show(dev, 0xEC4, "0xEC4");
    } catch (const std::exception& e) {
        MyShowMessage(std::string(kFailed) + " : \n" + e.what());
    }
}
