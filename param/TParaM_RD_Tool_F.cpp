#include "param/TParaM_RD_Tool_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Project.h"
#include "param/CParaM_Function.h"
#include "device/CMotorBarcodeTranslator_V45.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    return make(new QPushButton(text, parent), "TButton", name);
}

QLineEdit* edit(QWidget* parent, const char* name) { return make(new QLineEdit(parent), "TEdit", name); }

QWidget* add_page(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* page = new QWidget;
    vcl::tag(page, "TTabSheet", name);
    tabs->addTab(page, caption);
    return page;
}

} // namespace

TParaM_RD_Tool_F::TParaM_RD_Tool_F(QWidget* owner) : QWidget(owner)
{
    vcl::tag_form(this, "TParaM_RD_Tool_F", "ParaM_RD_Tool_F");
    setWindowTitle("RD Parameter Tool");
    auto* lay = new QVBoxLayout(this);

    stAX_Info = make(new QLabel(this), "TStaticText", "stAX_Info");
    stAX_Info->setAutoFillBackground(true);
    stAX_Info->setStyleSheet("background-color: teal; color: white;");
    lay->addWidget(stAX_Info);
    auto* devices = new QHBoxLayout;
    cbxDevList = make(new QComboBox(this), "TComboBox", "cbxDevList");
    Button6 = button(this, "Button6", "Refresh Devices");
    devices->addWidget(cbxDevList, 1);
    devices->addWidget(Button6);
    lay->addLayout(devices);

    PageControl1 = make(new QTabWidget(this), "TPageControl", "PageControl1");
    lay->addWidget(PageControl1, 1);
    QWidget* sp = add_page(PageControl1, "TabSheet1", "SP Functions");
    auto* spl = new QVBoxLayout(sp);
    Button1 = button(sp, "Button1",
                     QString::fromUtf8("將所PR PATH路徑清為0。       clear all PR PATH as 0. (P6.002~P6.099，P7 Group)"));
    Button2 = button(sp, "Button2", QString::fromUtf8("將PR四則運算清除。               clear PR Statements"));
    spl->addWidget(Button1);
    spl->addWidget(Button2);
    spl->addStretch(1);

    QWidget* cmp = add_page(PageControl1, "TabSheet2", "Config Compare");
    auto* cl = new QGridLayout(cmp);
    Button3 = button(cmp, "Button3", "File A...");
    Button4 = button(cmp, "Button4", "File B...");
    Button7 = button(cmp, "Button7", "Output file");
    Button5 = button(cmp, "Button5", "GO");
    Edit1 = edit(cmp, "Edit1");
    Edit2 = edit(cmp, "Edit2");
    Edit3 = edit(cmp, "Edit3");
    cl->addWidget(Button3, 0, 0);
    cl->addWidget(Edit1, 0, 1);
    cl->addWidget(Button4, 1, 0);
    cl->addWidget(Edit2, 1, 1);
    cl->addWidget(Button7, 2, 0);
    cl->addWidget(Edit3, 2, 1);
    cl->addWidget(Button5, 3, 1, Qt::AlignRight);
    cl->setRowStretch(4, 1);

    QWidget* bar = add_page(PageControl1, "TabSheet3", "TabSheet3");
    auto* bl = new QHBoxLayout(bar);
    Edit4 = edit(bar, "Edit4");
    Button8 = button(bar, "Button8", "Motor Barcode to Model Name ==>");
    Edit5 = edit(bar, "Edit5");
    bl->addWidget(Edit4, 1);
    bl->addWidget(Button8);
    bl->addWidget(Edit5, 1);

    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    // Activated, not index changes: an entry chosen from code (the refresh) picks nothing.
    connect(cbxDevList, &QComboBox::activated, this, [this](int i) { cbxDevListChange(i); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    resize(640, 360);
    IniCfg_Caption::LoadCaption(this, "ParaM_RD_Tool_F");
}

TParaM_RD_Tool_F::~TParaM_RD_Tool_F() = default;

void TParaM_RD_Tool_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormActivate();
}

void TParaM_RD_Tool_F::closeEvent(QCloseEvent* e)
{
    e->ignore();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->showMinimized();
    else showMinimized();
}

void TParaM_RD_Tool_F::FormActivate()
{
    setWindowTitle("RD Parameter Tool");
    Button6Click();
}

Device* TParaM_RD_Tool_F::Chosen_Device() const
{
    if (nChosenSerial == 0 || !currentProject) return nullptr;
    return currentProject->Get_Device_By_Serial_No(nChosenSerial);
}

void TParaM_RD_Tool_F::Button6Click()
{
    cbxDevList->clear();
    if (currentProject)
        for (Device* d : currentProject->DevVector)
            if (d) cbxDevList->addItem(QString::fromStdString(d->Get_Dev_Title_Text()), QVariant::fromValue<qulonglong>(d->Get_Serial_No()));
    cbxDevList->setCurrentIndex(cbxDevList->count() > 0 ? 0 : -1);
}

void TParaM_RD_Tool_F::cbxDevListChange(int index)
{
    // An entry keeps its device's serial number: an entry whose device has gone since the
    // last refresh names no device, and a device that took over its list number is not it.
    nChosenSerial = index >= 0 && index < cbxDevList->count() ? cbxDevList->itemData(index).toULongLong() : 0;
    Show_Heading();
}

void TParaM_RD_Tool_F::Show_Heading()
{
    Device* d = Chosen_Device();
    stAX_Info->setText(d ? QString::fromStdString(d->Get_Dev_Title_Text()) : QString(No_Device_Text));
}

void TParaM_RD_Tool_F::Run_PR_Operation(bool (*operation)(Device&))
{
    Device* d = Chosen_Device();
    if (!d) {
        Show_Heading();
        MyShowMessage(No_Device_Text);
        return;
    }
    if (operation(*d)) MyShowMessage("OK!");
    else MyShowMessage("Error! \n\n" + d->Get_Last_Error());
}

void TParaM_RD_Tool_F::Button1Click()
{
    Run_PR_Operation([](Device& d) { return d.PR_Clear_PR_Path(0); });
}

void TParaM_RD_Tool_F::Button2Click()
{
    Run_PR_Operation([](Device& d) { return d.PR_Clear_PR_Statements(0); });
}

void TParaM_RD_Tool_F::Button3Click()
{
    const QString name = prompt().open_file_name(this, QString(), QString(), QString());
    if (!name.isEmpty()) Edit1->setText(name);
}

void TParaM_RD_Tool_F::Button4Click()
{
    const QString name = prompt().open_file_name(this, QString(), QString(), QString());
    if (!name.isEmpty()) Edit2->setText(name);
}

void TParaM_RD_Tool_F::Button7Click()
{
    QString name = prompt().save_file_name(this, QString(), QString(), "*.ini");
    if (name.isEmpty()) return;
    if (!name.contains('.')) name += ".ini";
    Edit3->setText(name);
}

void TParaM_RD_Tool_F::Button5Click()
{
    CParaM_Function function;
    const bool ok = function.Compare_Config_Files(Edit1->text().toStdString(), Edit2->text().toStdString(),
                                                  Edit3->text().toStdString());
    Add_Msg_Time(ok ? "Comparing OK!" : "Comparing failed!");
}

void TParaM_RD_Tool_F::Button8Click()
{
    const std::string barcode = Edit4->text().trimmed().toStdString();
    CMotorBarcodeTranslator_V45 translator;
    std::string model;
    translator.Translate(barcode.c_str(), int(barcode.size()), model);
    Edit5->setText(QString::fromStdString(model));
}
