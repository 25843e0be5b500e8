#include "tools/engtools/TPara_Tool_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"
#include "tools/engtools/Para_Tool_Texts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The largest blocks the working buffers hold.
constexpr int Max_Block = 256;
constexpr int Max_HWC_Block = 100;

void show_text(const std::string& text)
{
    Show_Msg_Window(text);
}

void log_text(const std::string& text) { Add_Msg_Time(text); }

uint32_t tick_ms()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t to_int(const QString& raw) { return para_tool::To_Int(raw); }

int to_int32(const QLineEdit* e) { return int(to_int(e->text())); }

double to_real(const QString& raw) { return para_tool::To_Real(raw); }

QStringList split_list(const QLineEdit* e) { return para_tool::Split_List(e->text()); }

std::string val_line(int i, long long v) { return "Val[" + std::to_string(i) + "]]=" + std::to_string(v); }

void check_size(int n, int cap)
{
    if (n > cap) throw platform::app_error("Max size : " + std::to_string(cap));
}

QPushButton* button(QWidget* parent, QLayout* lay, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    vcl::tag(b, "TButton", name);
    lay->addWidget(b);
    return b;
}

QLineEdit* field(QWidget* parent, QGridLayout* lay, int row, const char* name, const QString& label,
                 const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    vcl::tag(e, "TEdit", name);
    lay->addWidget(new QLabel(label, parent), row, 0);
    lay->addWidget(e, row, 1);
    return e;
}

QWidget* add_page(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* page = new QWidget;
    vcl::tag(page, "TTabSheet", name);
    tabs->addTab(page, caption);
    return page;
}

QCheckBox* check(QWidget* parent, QLayout* lay, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    vcl::tag(c, "TCheckBox", name);
    lay->addWidget(c);
    return c;
}

} // namespace

struct TPara_Tool_F::Listing {
    const char* first;                  // shown before the unit is looked up (may be null)
    std::vector<const char*> before;    // shown before the walk
    bool (*test)(const CParaM_Item&);
    const char* after_name;
    bool fake_range = false;
    const char* closing = nullptr;
};

TPara_Tool_F::TPara_Tool_F(QWidget* owner) : QWidget(owner, Qt::Window)
{
    vcl::tag_form(this, "TPara_Tool_F", "Para_Tool_F");
    setWindowTitle("Para Tool");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    vcl::tag(PageControl1, "TPageControl", "PageControl1");
    lay->addWidget(PageControl1, 1);

    // "Debug" with its fields and inner pages.
    QWidget* debug = add_page(PageControl1, "TabSheet1", "Debug");
    auto* dl = new QVBoxLayout(debug);
    auto* fields = new QGridLayout;
    dl->addLayout(fields);
    Edit2 = field(debug, fields, 0, "Edit2", "Axis", "0");
    Edit6 = field(debug, fields, 1, "Edit6", "size", "1");
    Edit3 = field(debug, fields, 2, "Edit3", "GID /F/Addr", "1");
    Edit4 = field(debug, fields, 3, "Edit4", "PID /R", "22");
    Edit5 = field(debug, fields, 4, "Edit5", "VAL", "22");
    auto* inner = new QTabWidget(debug);
    vcl::tag(inner, "TPageControl", "PageControl2");
    dl->addWidget(inner, 1);

    QWidget* cmd = add_page(inner, "TabSheet2", "CMD");
    auto* cl = new QVBoxLayout(cmd);
    auto* row1 = new QHBoxLayout, *row2 = new QHBoxLayout, *row3 = new QHBoxLayout;
    cl->addLayout(row1);
    cl->addLayout(row2);
    cl->addLayout(row3);
    connect(button(cmd, row1, "Button3", "Read N"), &QPushButton::clicked, this, &TPara_Tool_F::Button3Click);
    connect(button(cmd, row1, "Button4", "Write 1"), &QPushButton::clicked, this, &TPara_Tool_F::Button4Click);
    connect(button(cmd, row1, "Button17", "Write N"), &QPushButton::clicked, this, &TPara_Tool_F::Button17Click);
    connect(button(cmd, row2, "Button13", "read FileRecord_N"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button13Click);
    connect(button(cmd, row2, "Button14", "read FileRecord 1"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button14Click);
    connect(button(cmd, row2, "Button15", "Read Config"), &QPushButton::clicked, this, &TPara_Tool_F::Button15Click);
    connect(button(cmd, row2, "Button11", "Read Device"), &QPushButton::clicked, this, &TPara_Tool_F::Button11Click);
    connect(button(cmd, row2, "Button10", "Read 2B0E"), &QPushButton::clicked, this, &TPara_Tool_F::Button10Click);
    connect(button(cmd, row3, "Button20", "read by addr"), &QPushButton::clicked, this, &TPara_Tool_F::Button20Click);
    connect(button(cmd, row3, "Button21", "write by addr"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button21Click);
    connect(button(cmd, row3, "Button18", "Button18"), &QPushButton::clicked, this, &TPara_Tool_F::Button18Click);
    auto* raw = new QGroupBox("send raw data", cmd);
    auto* rl = new QHBoxLayout(raw);
    Edit1 = new QLineEdit("01 03 00 02 00 02 65 CB ", raw);
    vcl::tag(Edit1, "TEdit", "Edit1");
    rl->addWidget(Edit1);
    connect(button(raw, rl, "Button31", "Send/Recv Raw Data"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button31Click);
    cl->addWidget(raw);
    cl->addStretch(1);

    QWidget* cfg = add_page(inner, "TabSheet3", "Cfg");
    auto* fl = new QGridLayout(cfg);
    struct B {
        const char* name;
        const char* text;
        void (TPara_Tool_F::*slot)();
    };
    const B cfg_buttons[] = {
        {"Button12", "List FakeRange", &TPara_Tool_F::Button12Click},
        {"Button7", "List HEX paras", &TPara_Tool_F::Button7Click},
        {"Button8", "List UNSIGNED Paras", &TPara_Tool_F::Button8Click},
        {"Button6", "List Read_only Para", &TPara_Tool_F::Button6Click},
        {"Button9", "List Write All", &TPara_Tool_F::Button9Click},
        {"Button5", "List MAP Para", &TPara_Tool_F::Button5Click},
        {"Button24", "List Dynamic Range", &TPara_Tool_F::Button24Click},
        {"Button25", "List VP_PARA_1", &TPara_Tool_F::Button25Click},
        {"Button26", "List VP_PARA_2", &TPara_Tool_F::Button26Click},
        {"Button28", "List Real_Reserved", &TPara_Tool_F::Button28Click},
        {"Button27", "List Fake_Reserved (private)", &TPara_Tool_F::Button27Click},
        {"Button40", "List Is_VPM_Para", &TPara_Tool_F::Button40Click},
        {"Button19", "signed/unsigned/16bit/32bit", &TPara_Tool_F::Button19Click},
        {"Button29", "test cfg change", &TPara_Tool_F::Button29Click},
    };
    int n = 0;
    for (const B& b : cfg_buttons) {
        auto* w = new QPushButton(b.text, cfg);
        vcl::tag(w, "TButton", b.name);
        fl->addWidget(w, n / 3, n % 3);
        connect(w, &QPushButton::clicked, this, b.slot);
        ++n;
    }

    QWidget* info = add_page(inner, "TabSheet5", "info");
    auto* il = new QVBoxLayout(info);
    // These three have no action.
    button(info, il, "Button1", "Show Setup List");
    button(info, il, "Button2", "Show Model Info");
    button(info, il, "Button16", "Show Info");
    il->addStretch(1);

    QWidget* hidden = add_page(inner, "TabSheet4", "TabSheet4");
    auto* hl = new QVBoxLayout(hidden);
    connect(button(hidden, hl, "Button23", "Write Pure Hidden Group"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button23Click);
    button(hidden, hl, "Button22", "Button22");
    hl->addStretch(1);

    QWidget* batch = add_page(inner, "TabSheet8", "TabSheet8");
    auto* bl = new QVBoxLayout(batch);
    auto* flags = new QHBoxLayout;
    bl->addLayout(flags);
    CheckBox1 = check(batch, flags, "CheckBox1", "ACTF_SYNC_DS");
    CheckBox2 = check(batch, flags, "CheckBox2", "ACTF_WITH_DP");
    CheckBox3 = check(batch, flags, "CheckBox3", "ACTF_DIRECT");
    CheckBox4 = check(batch, flags, "CheckBox4", "ACTF_CHECK_RANGE");
    CheckBox5 = check(batch, flags, "CheckBox5", "ACTF_SKIP_READONLY");
    auto* brow = new QHBoxLayout;
    bl->addLayout(brow);
    connect(button(batch, brow, "Button41", "PARA_Set_Values()"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button41Click);
    connect(button(batch, brow, "Button42", "Kvr_Para_DS_Get_ValueList"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button42Click);
    CheckBox6 = check(batch, brow, "CheckBox6", "set values from STRG");
    StringGrid1 = new QTableWidget(1, 2, batch);
    vcl::tag(StringGrid1, "TStringGrid", "StringGrid1");
    bl->addWidget(StringGrid1, 1);

    // "COM".
    QWidget* com = add_page(PageControl1, "TabSheet6", "COM");
    auto* cml = new QVBoxLayout(com);
    auto* g2 = new QGroupBox("GroupBox2", com);
    auto* g2l = new QGridLayout(g2);
    Edit7 = field(g2, g2l, 0, "Edit7", "station", "0");
    Edit9 = field(g2, g2l, 1, "Edit9", "addr", "0x0300");
    Edit8 = field(g2, g2l, 2, "Edit8", "size", "2");
    Edit10 = field(g2, g2l, 3, "Edit10", "VAL", "22");
    cml->addWidget(g2);
    auto* crow = new QHBoxLayout;
    cml->addLayout(crow);
    connect(button(com, crow, "Button34", "03 COM Read_N"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button34Click);
    connect(button(com, crow, "Button36", "06 Write_1"), &QPushButton::clicked, this, &TPara_Tool_F::Button36Click);
    connect(button(com, crow, "Button37", "10 Write_N"), &QPushButton::clicked, this, &TPara_Tool_F::Button37Click);
    cml->addStretch(1);

    // "Settings".
    QWidget* set = add_page(PageControl1, "TabSheet7", "Settings");
    auto* sl = new QVBoxLayout(set);
    auto* retry = new QGroupBox("COMM retry settings", set);
    auto* rtl = new QHBoxLayout(retry);
    Edit11 = new QLineEdit(retry);
    vcl::tag(Edit11, "TEdit", "Edit11");
    rtl->addWidget(Edit11);
    connect(button(retry, rtl, "Button38", "Get retry count"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button38Click);
    connect(button(retry, rtl, "Button39", "Set retry count"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button39Click);
    sl->addWidget(retry);
    sl->addStretch(1);

    // The panel under the pages.
    stDevInf = new QLabel(this);
    vcl::tag(stDevInf, "TStaticText", "stDevInf");
    stDevInf->setAutoFillBackground(true);
    lay->addWidget(stDevInf);
    auto* panel = new QHBoxLayout;
    lay->addLayout(panel);
    auto* b35 = button(this, panel, "Button35", "COM Debug_Print_Msg()");
    connect(b35, &QPushButton::clicked, this, [this] {
        Button33Click();
        if (pDevice && pDevice->Get_Comm()) pDevice->Get_Comm()->Debug_Print_Msg("DDGV");
    });
    ckbAPP_BG_Mon = check(this, panel, "ckbAPP_BG_Mon", "Enable Backgroup Status Monitoring");
    connect(ckbAPP_BG_Mon, &QCheckBox::clicked, this, &TPara_Tool_F::ckbAPP_BG_MonClick);
    auto* b32 = button(this, panel, "Button32", "Debug Print COM");
    connect(b32, &QPushButton::clicked, this, [this] {
        if (pDevice && pDevice->Get_Comm()) pDevice->Get_Comm()->Debug_Print_Msg("COMM info");
    });
    connect(button(this, panel, "Button33", "IsOnline"), &QPushButton::clicked, this, &TPara_Tool_F::Button33Click);
    connect(button(this, panel, "Button30", "SHOW buffer"), &QPushButton::clicked, this,
            &TPara_Tool_F::Button30Click);
    resize(760, 560);
}

TPara_Tool_F::~TPara_Tool_F() = default;

bool TPara_Tool_F::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) FormActivate();
    return QWidget::event(e);
}

void TPara_Tool_F::FormActivate()
{
    pDevice = selectedDevice;
    QPalette pal = stDevInf->palette();
    if (pDevice) {
        stDevInf->setText(QString::fromStdString(pDevice->Get_Dev_Title_Text()));
        pal.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    } else {
        stDevInf->setText(No_Device_Text);
        pal.setColor(QPalette::Window, Qt::red);
        pal.setColor(QPalette::WindowText, Qt::white);
    }
    stDevInf->setPalette(pal);
    const auto& scan = Qt_Form_Registry::Host().status_scan;
    Vcl_Timer* timer = scan ? scan() : nullptr;
    const bool on = timer && timer->Enabled();
    ckbAPP_BG_Mon->setChecked(on);
}

// Runs one action: without a device (or, for link work, without an open link) it refuses
// with a box and sends nothing; an exception of the work never leaves the slot.
template <class F> void TPara_Tool_F::Guarded_Action(const char* handler, bool log_record, F body)
{
    try {
        body();
    } catch (const std::exception& ex) {
        if (log_record) log_text(std::string(ex.what()) + " TPara_Tool_F::" + handler + "()");
        MyShowMessage(ex.what());
    } catch (...) {
        MyShowMessage("Unknow Exception!");
    }
}

namespace {

// The device and its open link, or a refusal.
DEVICE_APP& need_device(DEVICE_APP* d)
{
    if (!d) throw platform::app_error(TPara_Tool_F::No_Device_Text);
    return *d;
}

BASE_COMM& need_link(DEVICE_APP* d)
{
    BASE_COMM* c = need_device(d).Get_Comm();
    if (!c || !c->Is_Open()) throw platform::app_error(TPara_Tool_F::Off_Line_Text);
    return *c;
}

// Up to 256 list entries, or the input limit error.
QStringList value_list(const QLineEdit* e)
{
    QStringList list = split_list(e);
    if (list.size() > Max_Block) throw platform::app_error("Max size of Input: " + std::to_string(Max_Block));
    return list;
}

} // namespace

void TPara_Tool_F::Button3Click()
{
    Guarded_Action("Button3Click", true, [this] {
        const int axis = to_int32(Edit2), g = to_int32(Edit3), p = to_int32(Edit4), n = to_int32(Edit6);
        check_size(n, Max_Block);
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        int32_t buf[Max_Block] = {};
        if (n < 0) throw platform::app_error("Size is <1 !");
        if (!d.CMD_read_para_N(axis, g, p, n, buf)) {
            log_text(d.Get_Last_Error());
            return;
        }
        for (int i = 0; i < n; ++i) log_text(val_line(i, buf[i]));
        log_text("CMD_read_para() OK");
    });
}

void TPara_Tool_F::Button4Click()
{
    Guarded_Action("Button4Click", false, [this] {
        const int axis = to_int32(Edit2), g = to_int32(Edit3), p = to_int32(Edit4);
        const int32_t v = int32_t(to_int(Edit5->text()));
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        if (d.CMD_write_para(axis, g, p, v))
            log_text("CMD_write_para()OK");
        else
            log_text("CMD_write_para() error :" + d.Get_Last_Error());
    });
}

void TPara_Tool_F::Button17Click()
{
    Guarded_Action("Button17Click", false, [this] {
        const int axis = to_int32(Edit2), g = to_int32(Edit3), p = to_int32(Edit4), size = to_int32(Edit6);
        check_size(size, Max_Block);
        const QStringList list = value_list(Edit5);
        int32_t buf[Max_Block] = {};
        for (int i = 0; i < list.size(); ++i) buf[i] = int32_t(to_int(list[i]));
        const int n = std::max(0, std::min<int>(size, int(list.size())));
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        show_text("  final size to write =" + std::to_string(n));
        show_text(d.CMD_write_para_N(axis, g, p, n, buf) ? "CMD_write_para_N() OK" : d.Get_Last_Error());
    });
}

void TPara_Tool_F::Button13Click()
{
    Guarded_Action("Button13Click", false, [this] {
        const int axis = to_int32(Edit2);
        const uint16_t file = uint16_t(to_int32(Edit3)), rec = uint16_t(to_int32(Edit4));
        const uint16_t n = uint16_t(to_int32(Edit6));
        // The block holds 100 words: a larger count is refused before any request.
        check_size(n, Max_HWC_Block);
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        uint16_t buf[Max_HWC_Block] = {};
        if (!d.CMD_read_HWC_N(uint8_t(axis), file, rec, n, buf)) {
            log_text("CMD_read_HWC_N() Failed! :" + d.Get_Last_Error());
            return;
        }
        log_text("CMD_read_HWC_N() ok!");
        for (int i = 0; i < n; ++i) log_text("Val[" + std::to_string(i) + "]=" + std::to_string(int16_t(buf[i])));
    });
}

void TPara_Tool_F::Button14Click()
{
    Guarded_Action("Button14Click", false, [this] {
        const int axis = to_int32(Edit2);
        const uint16_t file = uint16_t(to_int32(Edit3)), rec = uint16_t(to_int32(Edit4));
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        uint16_t w = 0;
        if (!d.CMD_read_HWC(uint8_t(axis), file, rec, w)) {
            log_text("CMD_read_HWC_N() Failed!");
            return;
        }
        log_text("CMD_read_HWC_N() ok!");
        log_text("Val[0]=" + std::to_string(int16_t(w)));
    });
}

void TPara_Tool_F::Button15Click()
{
    Guarded_Action("Button15Click", true, [this] {
        const int axis = to_int32(Edit2), g = to_int32(Edit3), p = to_int32(Edit4);
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        uint16_t cfg[16] = {};
        if (!d.CMD_read_para_config(axis, g, p, 16, cfg)) {
            show_text(d.Get_Last_Error());
            return;
        }
        show_text("CMD_read_para_config() OK");
        for (int i = 0; i < 16; ++i) show_text("Cfg[" + std::to_string(i) + "]]=" + std::to_string(int16_t(cfg[i])));
    });
}

namespace {

// The link's last failure: what happened in words, its error number after them and the
// text it left (several of the link's failures leave no text of their own).
std::string link_error(BASE_COMM& link) { return link.Get_Err_Words(); }

} // namespace

void TPara_Tool_F::Button11Click()
{
    Guarded_Action("Button11Click", false, [this] {
        DEVICE_APP& d = need_device(pDevice);
        BASE_COMM& link = need_link(pDevice);
        uint16_t w0 = 0, w1 = 0, w2 = 0;
        if (!link.Read_DeviceID(uint8_t(d.Get_Station_No()), w0, w1, w2)) {
            show_text("CMD_Read_DEV_INF failed!:" + link_error(link));
            return;
        }
        char line[64];
        std::snprintf(line, sizeof line, "%d, %d, %d", int(w0), int(w1), int(w2));
        show_text(std::string("CMD_Read_DEV_INF OK!:") + line);
    });
}

void TPara_Tool_F::Button10Click()
{
    Guarded_Action("Button10Click", false, [this] {
        const int axis = to_int32(Edit2), code = to_int32(Edit3), obj = to_int32(Edit4);
        DEVICE_APP& d = need_device(pDevice);
        BASE_COMM& link = need_link(pDevice);
        std::string text;
        if (d.CMD_Read_2B0E(uint8_t(axis), uint8_t(code), uint8_t(obj), text))
            show_text("Read_2B0E() =" + text);
        else
            show_text("Read_2B0E failed!:" + link_error(link));
    });
}

void TPara_Tool_F::Button31Click()
{
    Guarded_Action("Button31Click", false, [this] {
        // Each token is a hexadecimal byte; only its low 8 bits are sent.
        std::vector<uint8_t> bytes;
        for (const QString& tok : split_list(Edit1)) bytes.push_back(uint8_t(to_int("0x" + tok.trimmed())));
        BASE_COMM& link = need_link(pDevice);
        if (!link.Send_Raw_Data(int(bytes.size()), bytes.data())) {
            show_text("Send_Raw_Data failed!:" + link_error(link));
            return;
        }
        show_text("Send_Raw_Data OK!:");
        constexpr int Raw_Capacity = 3056;
        std::vector<uint8_t> buf(Raw_Capacity);
        int count = 0;
        if (link.Recv_Raw_Data(Raw_Capacity, buf.data(), count))
            show_text("Recv_Raw_Data OK!: recv=" + std::to_string(count));
        else
            show_text("Recv_Raw_Data failed!:" + link_error(link));
    });
}

void TPara_Tool_F::Button20Click()
{
    Guarded_Action("Button20Click", true, [this] {
        const int axis = to_int32(Edit2), n = to_int32(Edit6);
        const uint16_t addr = uint16_t(to_int32(Edit3));
        check_size(n, Max_Block);
        if (n < 0) throw platform::app_error("Size is <1 !");
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        uint16_t buf[Max_Block] = {};
        if (!d.CMD_Read_By_Addr(axis, addr, uint16_t(n), buf)) {
            log_text(d.Get_Last_Error());
            return;
        }
        for (int i = 0; i < n; ++i) log_text(val_line(i, int16_t(buf[i])));
        log_text("CMD_read_para() OK");
    });
}

void TPara_Tool_F::Button21Click()
{
    Guarded_Action("Button21Click", false, [this] {
        const int axis = to_int32(Edit2), size = to_int32(Edit6);
        const uint16_t addr = uint16_t(to_int32(Edit3));
        check_size(size, Max_Block);
        const QStringList list = value_list(Edit5);
        uint16_t buf[Max_Block] = {};
        for (int i = 0; i < list.size(); ++i) buf[i] = uint16_t(to_int(list[i]));
        const int n = std::max(0, std::min<int>(size, int(list.size())));
        DEVICE_APP& d = need_device(pDevice);
        need_link(pDevice);
        show_text("  final size to write =" + std::to_string(n));
        show_text(d.CMD_Write_By_Addr(axis, addr, uint16_t(n), buf) ? "CMD_write_para_N() OK" : d.Get_Last_Error());
    });
}

void TPara_Tool_F::Button18Click()
{
    Guarded_Action("Button18Click", true, [this] {
        const double in = MyStrToFloat(Edit3->text().toStdString()) * 1000;
        const double out = MyStrToFloat(Edit4->text().toStdString()) * 1000;
        const double a = in * 0.0015, b = out * 0.0015, c = out * 0.003, s = a + b + c, r = out - in - s;
        char buf[256];
        std::snprintf(buf, sizeof buf, "IN: [%f] + OUT[%f, %f]=%f  ==>Bef=%f", a, b, c, s, r);
        log_text(buf);
    });
}

namespace {

void result_line(bool ok, uint32_t t0)
{
    log_text(std::string("Read_N() rlt=") + (ok ? "1" : "0") + ", cost=" + std::to_string(tick_ms() - t0));
}

} // namespace

void TPara_Tool_F::Button34Click()
{
    Guarded_Action("Button34Click", true, [this] {
        const int st = to_int32(Edit7), size = to_int32(Edit8);
        const uint16_t addr = uint16_t(to_int32(Edit9));
        // The block holds 256 words: a larger count is refused before any request.
        check_size(size, Max_Block);
        if (size < 0) throw platform::app_error("Size is <1 !");
        BASE_COMM& link = need_link(pDevice);
        uint16_t buf[Max_Block] = {};
        const uint32_t t0 = tick_ms();
        const bool ok = link.Read_N(uint8_t(st), addr, uint16_t(size), buf);
        result_line(ok, t0);
        if (!ok) return;
        for (int i = 0; i + 2 <= size; i += 2) {
            const int w0 = int16_t(buf[i]), w1 = int16_t(buf[i + 1]);
            const uint32_t both = uint32_t(buf[i + 1]) * 65536u + buf[i];
            char line[200];
            std::snprintf(line, sizeof line, "  [%d]=%d(0x%02X), [%d]=%d(0x%02X), ==> %d(0x%04X)", i, w0, unsigned(w0),
                          i + 1, w1, unsigned(w1), int32_t(both), both);
            log_text(line);
        }
    });
}

void TPara_Tool_F::Button36Click()
{
    Guarded_Action("Button36Click", true, [this] {
        const int st = to_int32(Edit7);
        const uint16_t addr = uint16_t(to_int32(Edit9));
        const QStringList list = value_list(Edit10);
        if (list.isEmpty()) throw platform::app_error("Size is <1 !");
        const uint16_t v = uint16_t(to_int(list[0]));
        BASE_COMM& link = need_link(pDevice);
        show_text("  final size to write =1");
        const uint32_t t0 = tick_ms();
        result_line(link.Write_1(uint8_t(st), addr, v), t0);
    });
}

void TPara_Tool_F::Button37Click()
{
    Guarded_Action("Button37Click", true, [this] {
        const int st = to_int32(Edit7), size = to_int32(Edit8);
        const uint16_t addr = uint16_t(to_int32(Edit9));
        const QStringList list = value_list(Edit10);
        uint16_t buf[Max_Block] = {};
        for (int i = 0; i < list.size(); ++i) buf[i] = uint16_t(to_int(list[i]));
        const int n = std::max(0, std::min<int>(size, int(list.size())));
        BASE_COMM& link = need_link(pDevice);
        show_text("  final size to write =" + std::to_string(n));
        const uint32_t t0 = tick_ms();
        result_line(link.Write_N(uint8_t(st), addr, uint16_t(n), buf), t0);
    });
}

void TPara_Tool_F::Button38Click()
{
    Guarded_Action("Button38Click", false, [this] {
        BASE_COMM* c = need_device(pDevice).Get_Comm();
        if (!c) throw platform::app_error(Off_Line_Text);
        Edit11->setText(QString::number(c->Get_Max_Retry()));
    });
}

void TPara_Tool_F::Button39Click()
{
    Guarded_Action("Button39Click", false, [this] {
        const int n = to_int32(Edit11);
        BASE_COMM* c = need_device(pDevice).Get_Comm();
        if (!c) throw platform::app_error(Off_Line_Text);
        c->Set_Max_Retry(n);
    });
}

void TPara_Tool_F::Button33Click()
{
    BASE_COMM* c = pDevice ? pDevice->Get_Comm() : nullptr;
    show_text(std::string("IsOnline=") + (c && c->Is_Open() ? "1" : "0"));
}

void TPara_Tool_F::Button30Click()
{
    Guarded_Action("Button30Click", false, [this] {
        BASE_COMM* c = need_device(pDevice).Get_Comm();
        if (!c) throw platform::app_error(Off_Line_Text);
        log_text("");
        log_text(c->Get_TX_OG_Text());
        log_text(c->Get_RX_OG_Text());
        log_text(c->Get_TX_MB_Text());
        log_text(c->Get_RX_MB_Text());
    });
}

void TPara_Tool_F::ckbAPP_BG_MonClick()
{
    const Form_Host& host = Qt_Form_Registry::Host();
    Vcl_Timer* timer = host.status_scan ? host.status_scan() : nullptr;
    if (!timer) return;
    const bool on = ckbAPP_BG_Mon->isChecked();
    timer->Set_Enabled(on);
    if (!on && host.refresh_device_status) host.refresh_device_status(selectedDevice, false);
}

uint8_t TPara_Tool_F::Flag_Word() const
{
    uint8_t f = 0;
    if (CheckBox1->isChecked()) f |= 0x01;
    if (CheckBox2->isChecked()) f |= 0x02;
    if (CheckBox3->isChecked()) f |= 0x04;
    if (CheckBox4->isChecked()) f |= 0x08;
    if (CheckBox5->isChecked()) f |= 0x10;
    return f;
}

void TPara_Tool_F::Fill_Grid(int group, int index, int n, const double* values)
{
    StringGrid1->setRowCount(n + 1);
    for (int r = 1; r <= n; ++r) {
        const QString name = QString("Para(%1, %2)").arg(group).arg(index + r - 1);
        StringGrid1->setItem(r, 0, new QTableWidgetItem(name));
        StringGrid1->setItem(r, 1, new QTableWidgetItem(values ? QString::number(values[r - 1], 'g', 15) : QString()));
    }
}

void TPara_Tool_F::Button41Click()
{
    try {
        const int axis = to_int32(Edit2), g = to_int32(Edit3), p = to_int32(Edit4), n = to_int32(Edit6);
        if (n < 1) throw platform::app_error("Size is <1 !");
        const uint8_t flags = Flag_Word();
        std::vector<double> values;
        if (CheckBox6->isChecked()) {
            if (StringGrid1->rowCount() - 1 != n) throw platform::app_error("Size are not equal!!");
            for (int r = 1; r <= n; ++r) {
                QTableWidgetItem* it = StringGrid1->item(r, 1);
                values.push_back(to_real(it ? it->text() : QString()));
            }
        } else {
            const QStringList list = split_list(Edit5);
            if (list.size() != n) throw platform::app_error("Size are not equal!!");
            for (const QString& s : list) values.push_back(to_real(s));
        }
        DEVICE_APP& d = need_device(pDevice);
        log_text("");
        const uint32_t t0 = tick_ms();
        const bool ok = d.PARA_Set_Values(axis, g, p, n, values.data(), flags);
        const std::string cost = "  cost time (ms)= " + std::to_string(tick_ms() - t0);
        if (!ok) {
            log_text("PARA_Set_Values() failed! : <br> " + d.Get_Last_Error());
            log_text(cost);
            return;
        }
        log_text("PARA_Set_Values() OK!");
        log_text(cost);
        Fill_Grid(g, p, n, nullptr);
    } catch (const std::exception& ex) {
        log_text(ex.what());
    }
}

void TPara_Tool_F::Button42Click()
{
    try {
        const int axis = to_int32(Edit2), g = to_int32(Edit3), p = to_int32(Edit4), n = to_int32(Edit6);
        if (n < 1) throw platform::app_error("Size is <1 !");
        const uint8_t flags = Flag_Word();
        DEVICE_APP& d = need_device(pDevice);
        log_text("");
        std::vector<double> values(size_t(n), 0.0);
        std::unique_ptr<bool[]> modified(new bool[size_t(n)]());
        const uint32_t t0 = tick_ms();
        const bool ok = d.PARA_Get_Values(axis, g, p, n, values.data(), modified.get(), flags);
        const std::string cost = "  cost time (ms)= " + std::to_string(tick_ms() - t0);
        if (!ok) {
            log_text("PARA_Get_Values() failed! : <br> " + d.Get_Last_Error());
            log_text(cost);
            return;
        }
        log_text("PARA_Get_Values() OK!");
        log_text(cost);
        Fill_Grid(g, p, n, values.data());
    } catch (const std::exception& ex) {
        log_text(ex.what());
    }
}

// ---- the parameter set's listings ---------------------------------------------------------

CParaM_MUnit* TPara_Tool_F::Get_Selected_MUnit() const
{
    const int station = int(to_int(Edit2->text()));
    CParaM_Worker* w = pDevice ? pDevice->Get_ParaM_Worker() : nullptr;
    return w ? w->Get_MUnit_By_StationID(station) : nullptr;
}

namespace {

constexpr const char* Heading_A = "List All Reserverd Para : ";

std::string item_name(const CParaM_Item& it, const CParaM_MUnit& u) { return it.Get_Name_Text(true, u.nModuleID); }

template <class F> void walk(CParaM_MUnit& u, F visit)
{
    for (int g = 0; g < u.Get_Total_Group_Num(); ++g) {
        const int cap = u.Get_Group_Capacity_by_Index(g);
        for (int j = 0; j < cap; ++j)
            if (CParaM_Item* it = u.Get_Para_By_Index(g, j)) visit(g, *it);
    }
}

} // namespace

// Each listing reads the set under its guard, shows its lines and lets the set go; it
// sends nothing and changes nothing.
void TPara_Tool_F::Run_Listing(const Listing& row)
{
    Guarded_Action("Run_Listing", false, [&] {
        if (row.first) show_text(row.first);
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        CParaM_MUnit* u = Get_Selected_MUnit();
        if (!u) {
            show_text(No_Unit_Text);
            return;
        }
        for (const char* line : row.before) show_text(line);
        walk(*u, [&](int, const CParaM_Item& it) {
            if (!row.test(it)) return;
            show_text(item_name(it, *u) + row.after_name);
            if (row.fake_range)
                show_text("Original Def=" + std::to_string(it.Get_Default()) + ", Min=" + std::to_string(it.Get_Min()) +
                          ", Max=" + std::to_string(it.Get_Max()));
        });
        if (row.closing) show_text(row.closing);
    });
}

void TPara_Tool_F::Button12Click()
{
    Run_Listing({Heading_A, {""}, [](const CParaM_Item& i) { return i.Is_Default_By_Device(); }, " is FakeRange! ", true});
}
void TPara_Tool_F::Button7Click()
{
    Run_Listing({nullptr, {"", "List All HEX Para : "}, [](const CParaM_Item& i) { return i.Is_Hex_Display(); },
                 " is HEX! "});
}
void TPara_Tool_F::Button8Click()
{
    Run_Listing({Heading_A, {"", "List All UNSIGNED Para : "}, [](const CParaM_Item& i) { return i.Is_Unsigned(); },
                 " is UNSIGNED! "});
}
void TPara_Tool_F::Button6Click()
{
    Run_Listing({Heading_A, {"", "List All Read-only Para : "}, [](const CParaM_Item& i) { return i.Is_Read_Only(); },
                 " is Read Only! "});
}
void TPara_Tool_F::Button9Click()
{
    Run_Listing({Heading_A, {"", "List All Is_WRITE_ALL_ENABLE Para : "},
                 [](const CParaM_Item& i) { return !i.Is_WRITE_ALL_ENABLE(); }, "not Is_WRITE_ALL_ENABLE! "});
}
void TPara_Tool_F::Button5Click()
{
    Run_Listing({Heading_A, {"", "List All Mapping Para : "}, [](const CParaM_Item& i) { return i.Is_Mapping_Para(); },
                 " is MAPPING! ", false, "Check range done! "});
}
void TPara_Tool_F::Button24Click()
{
    Run_Listing({Heading_A, {"", "List All Get_Dynamic_Range_Type Para : "},
                 [](const CParaM_Item& i) { return i.Get_Dynamic_Range_Type() > 0; }, "Get_Dynamic_Range_Type()! "});
}
void TPara_Tool_F::Button25Click()
{
    Run_Listing({Heading_A, {"", "List All Get_VPM1_Para_Type Para : "},
                 [](const CParaM_Item& i) { return i.Get_VPM1_Para_Type() > 0; }, "Get_VPM1_Para_Type()! "});
}
void TPara_Tool_F::Button26Click()
{
    Run_Listing({Heading_A, {"", "List All Get_VPM2_Para_Type Para : "},
                 [](const CParaM_Item& i) { return i.Get_VPM2_Para_Type() > 0; }, "Get_VPM2_Para_Type()! "});
}
void TPara_Tool_F::Button28Click()
{
    Run_Listing({Heading_A, {"List All Get_Real_Reserved_Type Para : "},
                 [](const CParaM_Item& i) { return i.Get_Real_Reserved_Type() > 0; }, "Get_Real_Reserved_Type()! "});
}
void TPara_Tool_F::Button27Click()
{
    Run_Listing({Heading_A, {"List All Get_RD_Reserved_Type Para : "},
                 [](const CParaM_Item& i) { return i.Get_RD_Reserved_Type() > 0; }, "Get_RD_Reserved_Type()! "});
}
void TPara_Tool_F::Button40Click()
{
    Run_Listing({"List All List Is_VPM_Para Para : ", {"", "List All List Is_VPM_Para Para : "},
                 [](const CParaM_Item& i) { return i.Is_VPM_Para(); }, "List Is_VPM_Para()! "});
}

void TPara_Tool_F::Button19Click()
{
    Guarded_Action("Button19Click", false, [this] {
        show_text(Heading_A);
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        CParaM_MUnit* u = Get_Selected_MUnit();
        if (!u) {
            show_text(No_Unit_Text);
            return;
        }
        show_text("List signed/unsigned/16bit/32bit : ");
        std::vector<std::string> result;
        struct Class {
            const char* heading;
            bool is_unsigned, is_32;
            const char* mark;
            const char* total;
        };
        const Class classes[] = {
            {"[1. List unsigned-16bit : ]", true, false, " is Unsigned-16bit! ", "  1. List unsigned-16bit :total num="},
            {"[2. List unsigned-32bit : ]", true, true, " is Unsigned-32bit! ", "  2. List unsigned-32bit : total num="},
            {"[3. List signed-16bit : ]", false, false, " is Signed-16bit! ", "  3. List signed-16bit : total num="},
            {"[4. List signed-32 bit : ]", false, true, " is Signed-32bit! ", "  4. List signed-32 bit : total num="},
        };
        int sum = 0;
        for (size_t k = 0; k < 4; ++k) {
            const Class& c = classes[k];
            show_text(c.heading);
            int count = 0, total = 0;
            walk(*u, [&](int, const CParaM_Item& it) {
                if (it.Is_Unsigned() == c.is_unsigned && it.Is_32Bit() == c.is_32) {
                    show_text("    " + item_name(it, *u) + c.mark);
                    ++count;
                }
            });
            if (k == 0) {
                // The group sizes come from the capacities, empty places included.
                for (int g = 0; g < u->Get_Total_Group_Num(); ++g) {
                    const int cap = u->Get_Group_Capacity_by_Index(g);
                    result.insert(result.begin() + g, "G[" + std::to_string(g) + "] size=" + std::to_string(cap));
                    total += cap;
                }
            }
            const std::string line = c.total + std::to_string(count);
            show_text(line);
            if (k == 0) {
                result.push_back("  all para num=" + std::to_string(total));
                result.push_back(" ");
            }
            result.push_back(line);
            sum += count;
        }
        result.push_back("  Sum of cnt total num=" + std::to_string(sum));
        show_text("===> result==>");
        for (const std::string& s : result) show_text(s);
    });
}

void TPara_Tool_F::Button29Click()
{
    Guarded_Action("Button29Click", false, [this] {
        const int g = to_int32(Edit3), p = to_int32(Edit4);
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        CParaM_MUnit* u = Get_Selected_MUnit();
        if (!u) {
            show_text(No_Unit_Text);
            return;
        }
        const CParaM_Item* found = u->Get_Para_By_GPID(g, p);
        if (!found) throw platform::app_error("No such parameter in the selected axis!");
        CParaM_Item scratch;
        scratch.CopyFrom(*found);
        guard.Release();
        show_text(IniCfg::Get_Msg("Para_Tool_F", 1, "修改CFG前:") + scratch.Get_Value_Text());
        uint16_t words[16];
        std::copy(scratch.Get_sConfig(), scratch.Get_sConfig() + 16, words);
        words[6] = uint16_t((words[6] & 0x1F7F) | 0x2080);
        scratch.Set_Config(g, p, 2, words);
        show_text(IniCfg::Get_Msg("Para_Tool_F", 2, "修改CFG後:") + scratch.Get_Value_Text());
        scratch.Set_Value(int32_t(0x90000000u));
        show_text(IniCfg::Get_Msg("Para_Tool_F", 3, "修改 0x90000000 後:") + scratch.Get_Value_Text());
    });
}

void TPara_Tool_F::Button23Click()
{
    Guarded_Action("Button23Click", false, [this] {
        show_text(Heading_A);
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        CParaM_MUnit* u = Get_Selected_MUnit();
        if (!u) {
            show_text(No_Unit_Text);
            return;
        }
        need_link(pDevice);
        CParaM_Function fn;
        if (!pDevice->CMD_enable_hidden_par(0)) {
            log_text("Enable Hidden failed!");
            return;
        }
        if (fn.Write_Para_To_Drive_For_Hidden_Groups(pDevice, u, false))
            log_text("Write Hidden OK!");
        else
            log_text("Write Hidden error!" + fn.Get_Last_Error());
        guard.Release();
        for (const std::string& s : fn.FailedList) show_text(s);
    });
}
