#include "tools/motor/TMotorBarCodeRW_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"
#include "device/CMotorBarcodeTranslator_V45.h"
#include "device/Encoder_Barcode_Access.h"
#include "tools/motor/Motor_Barcode_RW_Rules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// The names of the 22 cells: stR0..stRF, then stR10..stR15.
QString cell_name(int k) { return QString("stR%1").arg(k, 0, 16).toUpper().replace("STR", "stR"); }

const QColor kCellBack(216, 216, 235);
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kGrey(128, 128, 128);

QString qs(const std::string& s) { return QString::fromStdString(s); }
// Bytes of the system's 8-bit code page as text, and back.
QString from_bytes(const std::string& bytes) { return qs(StdStr_To_UStr(bytes)); }
std::string to_bytes(const QString& text) { return UStr_To_StdStr(text.toStdString()); }

void set_back(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
    l->setAutoFillBackground(true);
}

} // namespace

TMotorBarCodeRW_F::TMotorBarCodeRW_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner), pDevice(device)
{
    Build();
    Init_Cells();
    Show_Encoder_Company(enc_company::None);
}

TMotorBarCodeRW_F::TMotorBarCodeRW_F(QWidget* owner) : TMotorBarCodeRW_F(owner, nullptr) {}

TMotorBarCodeRW_F::~TMotorBarCodeRW_F() = default;

TMotorBarCodeRW_F* TMotorBarCodeRW_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TMotorBarCodeRW_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::MotorBarCodeRW));
}

// ---------------- construction ----------------
void TMotorBarCodeRW_F::Build()
{
    vcl::tag_form(this, "TMotorBarCodeRW_F", "MotorBarCodeRW_F");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Motor BarCode Read/Write");
    auto* root = new QVBoxLayout(this);

    PageControl1 = make(new QTabWidget(this), "TPageControl", "PageControl1");
    root->addWidget(PageControl1, 1);

    // ---- page "Barcode" ----
    tsBarcode = make(new QWidget, "TTabSheet", "tsBarcode");
    PageControl1->addTab(tsBarcode, "Barcode");
    auto* page = new QVBoxLayout(tsBarcode);

    tcAxis = make(new QTabBar(tsBarcode), "TTabControl", "tcAxis");
    for (const char* t : {"      [X]      ", "      [Y]      ", "      [Z]      "}) tcAxis->addTab(t);
    tcAxis->setCurrentIndex(0);
    tcAxis->setVisible(false);
    page->addWidget(tcAxis);

    auto* readRow = new QHBoxLayout;
    bbRead = make(new QPushButton("Read", tsBarcode), "TBitBtn", "bbRead");
    stRead = make(new QLabel("Press 'Read'", tsBarcode), "TStaticText", "stRead");
    stRead->setTextFormat(Qt::PlainText);
    readRow->addWidget(bbRead);
    readRow->addWidget(stRead, 1);
    page->addLayout(readRow);

    auto* hex = new QGridLayout;
    const char* rows[] = {"HEX : 0 ~ 7", "HEX : 8 ~ F", "HEX : 10 ~ 14"};
    for (int r = 0; r < 3; ++r) hex->addWidget(new QLabel(rows[r], tsBarcode), r, 0);
    for (int k = 0; k < barcode_rw::Cell_Count; ++k) {
        auto* c = make(new QLabel("--", tsBarcode), "TStaticText", cell_name(k).toLatin1().constData());
        c->setAlignment(Qt::AlignCenter);
        c->setMinimumWidth(24);
        hex->addWidget(c, k / 8, 1 + k % 8);
        stCells[k] = c;
    }
    page->addLayout(hex);

    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(new QLabel("Model Name", tsBarcode));
    edModelName = make(new QLineEdit(tsBarcode), "TEdit", "edModelName");
    edModelName->setReadOnly(true);
    modelRow->addWidget(edModelName, 1);
    stMotorType = make(new QLabel("----Color", tsBarcode), "TStaticText", "stMotorType");
    modelRow->addWidget(stMotorType);
    page->addLayout(modelRow);

    auto* writeRow = new QHBoxLayout;
    bbCopy = make(new QPushButton("V V V", tsBarcode), "TBitBtn", "bbCopy");
    edBarCode = make(new QLineEdit(tsBarcode), "TEdit", "edBarCode");
    edBarCode->setMaxLength(barcode_rw::Edit_Max_Chars);
    edBarCode->setToolTip("New BarCode");
    edBarCode->installEventFilter(this);
    lbByteSize = make(new QLabel("-/-", tsBarcode), "TLabel", "lbByteSize");
    bbWrite = make(new QPushButton("Write", tsBarcode), "TBitBtn", "bbWrite");
    writeRow->addWidget(bbCopy);
    writeRow->addWidget(edBarCode, 1);
    writeRow->addWidget(lbByteSize);
    writeRow->addWidget(bbWrite);
    page->addLayout(writeRow);

    auto* optRow = new QHBoxLayout;
    cbSCMD = make(new QCheckBox("Set S_CMD   ", tsBarcode), "TCheckBox", "cbSCMD");
    cbxTimeInterval = make(new QCheckBox("write interval time(ms)", tsBarcode), "TCheckBox", "cbxTimeInterval");
    edTimeInterval = make(new QLineEdit("50", tsBarcode), "TEdit", "edTimeInterval");
    edTimeInterval->setEnabled(false);
    CheckBox1 = make(new QCheckBox("Method2", tsBarcode), "TCheckBox", "CheckBox1");
    optRow->addWidget(cbSCMD);
    optRow->addWidget(cbxTimeInterval);
    optRow->addWidget(edTimeInterval);
    optRow->addWidget(CheckBox1);
    optRow->addStretch();
    page->addLayout(optRow);

    palEdit_M2 = make(new QWidget(tsBarcode), "TPanel", "palEdit_M2");
    palEdit_M2->setMinimumSize(22 * 18 + 4, 82);
    palEdit_M2->setVisible(false);
    bbCopyToM2 = make(new QPushButton("V V V", palEdit_M2), "TBitBtn", "bbCopyToM2");
    bbCopyToM2->setGeometry(0, 0, 60, 16);
    bbWrite_M2 = make(new QPushButton("Write", palEdit_M2), "TBitBtn", "bbWrite_M2");
    bbWrite_M2->setGeometry(64, 0, 60, 16);
    page->addWidget(palEdit_M2);
    page->addStretch();

    // ---- page "Advanced" ----
    tsAdvanced = make(new QWidget, "TTabSheet", "tsAdvanced");
    PageControl1->addTab(tsAdvanced, "Advanced");
    auto* adv = new QVBoxLayout(tsAdvanced);
    auto* cvt = new QHBoxLayout;
    Edit2 = make(new QLineEdit("Edit2", tsAdvanced), "TEdit", "Edit2");
    Button1 = make(new QPushButton("CVT barcode", tsAdvanced), "TButton", "Button1");
    cvt->addWidget(Edit2, 1);
    cvt->addWidget(Button1);
    adv->addLayout(cvt);
    Button2 = make(new QPushButton("Button2", tsAdvanced), "TButton", "Button2");
    Button2->setVisible(false);
    adv->addWidget(Button2);
    Panel1 = make(new QGroupBox(tsAdvanced), "TPanel", "Panel1");
    auto* radios = new QVBoxLayout(Panel1);
    RadioGroup1 = new QButtonGroup(Panel1);
    RadioGroup1->setObjectName("RadioGroup1");
    auto* r0 = new QRadioButton("BarCode (16)", Panel1);
    auto* r1 = new QRadioButton("New BarCode (17)", Panel1);
    RadioGroup1->addButton(r0, 0);
    RadioGroup1->addButton(r1, 1);
    r0->setChecked(true);
    radios->addWidget(r0);
    radios->addWidget(r1);
    adv->addWidget(Panel1);
    adv->addStretch();

    stInf = make(new QLabel("--", this), "TStaticText", "stInf");
    stInf->setTextFormat(Qt::PlainText);
    root->addWidget(stInf);

    connect(bbRead, &QPushButton::clicked, this, [this] { bbReadClick(); });
    connect(bbCopy, &QPushButton::clicked, this, [this] { bbCopyClick(); });
    connect(bbWrite, &QPushButton::clicked, this, [this] { bbWriteClick(); });
    connect(tcAxis, &QTabBar::currentChanged, this, [this](int) { tcAxisChange(); });
    connect(cbxTimeInterval, &QCheckBox::clicked, this, [this] { cbxTimeIntervalClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(bbCopyToM2, &QPushButton::clicked, this, [this] { bbCopyToM2Click(); });
    connect(bbWrite_M2, &QPushButton::clicked, this, [this] { bbWrite_M2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TMotorBarCodeRW_F::Init_Cells()
{
    for (QLabel* c : stCells) c->setText("--");
}

bool TMotorBarCodeRW_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == edBarCode && e->type() == QEvent::KeyRelease) edBarCodeKeyUp();
    return QWidget::eventFilter(o, e);
}

void TMotorBarCodeRW_F::closeEvent(QCloseEvent* e)
{
    if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::MotorBarCodeRW);
    Free_M2_Editor();
    QWidget::closeEvent(e);
}

// ---------------- small steps ----------------
bool TMotorBarCodeRW_F::Link_Open() const { return pDevice && pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open(); }

void TMotorBarCodeRW_F::Set_Status(const QString& text) { stInf->setText(text); }

int TMotorBarCodeRW_F::Get_Axis() const { return tcAxis->isVisibleTo(this) ? tcAxis->currentIndex() : 0; }

void TMotorBarCodeRW_F::Setup_Axis_Tabs()
{
    const bool three = pDevice && barcode_rw::Shows_Axis_Tabs(pDevice->DevInf.Get_Dev01_Code());
    if (!three) {
        const QSignalBlocker quiet(tcAxis);
        tcAxis->setCurrentIndex(0);
    }
    tcAxis->setVisible(three);
}

void TMotorBarCodeRW_F::Show_Encoder_Company(int32_t code)
{
    nCompany = code;
    cbSCMD->setVisible(code != enc_company::Nikon);
    const int shown = barcode_rw::Next_Company_Shown();
    QPalette p = stMotorType->palette();
    p.setColor(QPalette::WindowText, shown % 2 ? kNavy : kGreen);
    stMotorType->setPalette(p);
    std::string text;
    if (pDevice) text = pDevice->Get_Encoder_Company_Text(code);
    else Get_Encoder_Company_Name(code, text);
    stMotorType->setText(qs(text));
}

void TMotorBarCodeRW_F::Show_Barcode(const uint8_t* buffer, int cells)
{
    Init_Cells();
    for (int k = 0; k < cells && k < barcode_rw::Cell_Count; ++k) {
        stCells[k]->setText(qs(barcode_rw::Cell_Text(buffer[k])));
        set_back(stCells[k], kCellBack);
    }
    Add_Msg_Time(barcode_rw::Pane_Line(buffer, cells));
    stRead->setText(from_bytes(barcode_rw::Barcode_Text(buffer, barcode_rw::Read_Buffer_Size)));
    CMotorBarcodeTranslator_V45 t;
    std::string out;
    const std::string text = barcode_rw::Barcode_Text(buffer, barcode_rw::Read_Buffer_Size);
    t.Translate(text.c_str(), int(text.size()), out);
    edModelName->setText(from_bytes(out));
}

void TMotorBarCodeRW_F::Update_Byte_Size()
{
    lbByteSize->setText(qs(barcode_rw::Byte_Size_Text(int(edBarCode->text().size()), nCompany)));
}

void TMotorBarCodeRW_F::Clear_Display()
{
    stRead->clear();
    Init_Cells();
    edBarCode->clear();
}

// ---------------- handlers ----------------
void TMotorBarCodeRW_F::FormActivate()
{
    try {
        if (pDevice) selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        Setup_Axis_Tabs();
        if (Link_Open()) {
            int32_t code = enc_company::None;
            if (!pDevice->Read_Encoder_Brand(Get_Axis(), code)) {
                MyShowMessage("Reading encoder brand failed!");
                code = enc_company::None;
            }
            Show_Encoder_Company(code);
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TMotorBarCodeRW_F::bbReadClick()
{
    try {
        Set_Status("Read BarCode..... Waiting........");
        if (!pDevice) throw platform::app_error("Read Encoder brand failed!");
        int32_t code = enc_company::None;
        if (!pDevice->Read_Encoder_Brand(Get_Axis(), code)) throw platform::app_error("Read Encoder brand failed!");
        Show_Encoder_Company(code);
        std::array<char, barcode_rw::Read_Buffer_Size> buffer{};
        if (!pDevice->Read_Motor_Barcode_In_Char(Get_Axis(), int(buffer.size()), buffer.data()))
            throw platform::app_error("Read Motor Barcode failed!");
        Show_Barcode(reinterpret_cast<const uint8_t*>(buffer.data()), barcode_rw::Cell_Count);
        Update_Byte_Size();
        Set_Status("Read BarCode OK!");
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Read Err : ") + e.what());
        stRead->setText("- - -");
        Set_Status(QString("Read BarCode failed! \n") + e.what());
    }
}

void TMotorBarCodeRW_F::bbCopyClick()
{
    edBarCode->setText(stRead->text().trimmed());
    Update_Byte_Size();
    bbCopyToM2Click();
}

void TMotorBarCodeRW_F::edBarCodeKeyUp() { Update_Byte_Size(); }

void TMotorBarCodeRW_F::bbWriteClick()
{
    const std::string bytes = to_bytes(edBarCode->text());
    Write_BarCode(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void TMotorBarCodeRW_F::Write_BarCode(const std::vector<uint8_t>& bytes)
{
    try {
        Set_Status("Write BarCode..... Waiting........");
        int interval = 1;
        std::string error;
        if (!barcode_rw::Write_Interval(cbxTimeInterval->isChecked(), edTimeInterval->text().toStdString(), interval,
                                        error))
            throw platform::app_error(error);
        if (!cbxTimeInterval->isChecked()) edTimeInterval->setText("1");
        if (!pDevice) throw platform::app_error("It's off-line");
        int32_t company = enc_company::None;
        if (!Read_Encoder_Company(pDevice, Get_Axis(), company)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        Show_Encoder_Company(company);
        if (!barcode_rw::Write_Barcode_For_Company(pDevice, Get_Axis(), company, bytes, interval, cbSCMD->isChecked()))
            throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        Set_Status(qs(barcode_rw::Write_Ok_Text(pDevice->FW_MOTOR_BARCODE_RULE_TYPE)));
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Write Err : ") + e.what());
        stRead->setText("- - -");
        Set_Status(QString("Write BarCode failed! \n") + e.what());
    }
}

void TMotorBarCodeRW_F::tcAxisChange() { Clear_Display(); }

void TMotorBarCodeRW_F::cbxTimeIntervalClick() { edTimeInterval->setEnabled(cbxTimeInterval->isChecked()); }

void TMotorBarCodeRW_F::CheckBox1Click() { palEdit_M2->setVisible(CheckBox1->isChecked()); }

void TMotorBarCodeRW_F::Button1Click()
{
    std::string bytes = to_bytes(Edit2->text());
    if (bytes.size() > 24) bytes.resize(24);
    const std::string text = barcode_rw::Barcode_Text(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    CMotorBarcodeTranslator_V45 t;
    std::string out;
    t.Translate(text.c_str(), int(text.size()), out);
    edModelName->setText(from_bytes(out));
}

// ---------------- the second editor ----------------
void TMotorBarCodeRW_F::Free_M2_Editor()
{
    for (auto* w : M2_Char) delete w;
    for (auto* w : M2_Hex) delete w;
    for (auto* w : M2_Number) delete w;
    M2_Char.clear();
    M2_Hex.clear();
    M2_Number.clear();
}

void TMotorBarCodeRW_F::Build_M2_Editor()
{
    Free_M2_Editor();
    for (int i = 0; i < barcode_rw::Edit_Max_Chars; ++i) {
        auto* ch = new QLineEdit(palEdit_M2);
        ch->setReadOnly(true);
        QPalette p = ch->palette();
        p.setColor(QPalette::Base, kGrey);
        ch->setPalette(p);
        ch->setGeometry(i * 18, 17, 18, 20);
        auto* hx = new QLineEdit(palEdit_M2);
        QFont f = hx->font();
        f.setPointSize(8);
        hx->setFont(f);
        hx->setGeometry(i * 18, 39, 18, 20);
        auto* num = new QLabel(QString::number(i + 1), palEdit_M2);
        num->setGeometry(i * 18 + 2, 59, 18, 20);
        for (QWidget* w : {static_cast<QWidget*>(ch), static_cast<QWidget*>(hx), static_cast<QWidget*>(num)}) w->show();
        M2_Char.push_back(ch);
        M2_Hex.push_back(hx);
        M2_Number.push_back(num);
    }
}

void TMotorBarCodeRW_F::Fill_M2_Editor(const std::string& bytes)
{
    const size_t n = std::min<size_t>(bytes.size(), M2_Hex.size());
    for (size_t i = 0; i < M2_Hex.size(); ++i) {
        if (i < n) {
            const uint8_t b = uint8_t(bytes[i]);
            M2_Char[i]->setText(from_bytes(std::string(1, char(b))));
            M2_Hex[i]->setText(qs(barcode_rw::M2_Hex_Text(b)));
        } else {
            M2_Char[i]->clear();
            M2_Hex[i]->clear();
        }
    }
}

void TMotorBarCodeRW_F::bbCopyToM2Click()
{
    const std::string bytes = to_bytes(edBarCode->text().trimmed());
    Build_M2_Editor();
    Fill_M2_Editor(bytes);
}

bool TMotorBarCodeRW_F::Collect_M2_Bytes(std::vector<uint8_t>& bytes)
{
    std::vector<std::string> cells;
    for (QLineEdit* e : M2_Hex) cells.push_back(e->text().toStdString());
    std::string error;
    if (!barcode_rw::Collect_M2_Bytes(cells, bytes, error)) {
        MyShowMessage(error);
        return false;
    }
    return true;
}

void TMotorBarCodeRW_F::bbWrite_M2Click()
{
    std::vector<uint8_t> bytes;
    if (!Collect_M2_Bytes(bytes)) return;
    Add_Msg_Time(StdStr_To_UStr(barcode_rw::M2_Pane_Line(bytes)));
    Write_BarCode(bytes);
}
