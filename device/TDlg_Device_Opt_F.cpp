#include "device/TDlg_Device_Opt_F.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

TDlg_Device_Opt_F* Dlg_Device_Opt_F = nullptr;

TDlg_Device_Opt_F::TDlg_Device_Opt_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    vcl::tag_form(this, "TDlg_Device_Opt_F", "Dlg_Device_Opt_F");
    setWindowTitle("VADOZ_SOFT");
    auto* lay = new QVBoxLayout(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    vcl::tag(TabSheet1, "TTabSheet", "TabSheet1");
    TabSheet2 = new QWidget;
    vcl::tag(TabSheet2, "TTabSheet", "TabSheet2");
    PageControl1->addTab(TabSheet1, "TabSheet1");
    PageControl1->addTab(TabSheet2, "TabSheet2");
    // The pages are switched by the code that shows the picker, never by the user.
    PageControl1->tabBar()->hide();

    auto* page1 = new QVBoxLayout(TabSheet1);
    Label1 = new QLabel(QString::fromUtf8("   請選操作軸"), TabSheet1);
    vcl::tag(Label1, "TLabel", "Label1");
    cmbxAxUnit = new QComboBox(TabSheet1);
    vcl::tag(cmbxAxUnit, "TComboBox", "cmbxAxUnit");
    cmbxAxUnit->setEditable(false);
    page1->addWidget(Label1);
    page1->addWidget(cmbxAxUnit);
    page1->addStretch(1);

    palBottom = new QWidget(this);
    vcl::tag(palBottom, "TPanel", "palBottom");
    auto* bottom = new QHBoxLayout(palBottom);
    btnCancel = new QPushButton("Cancel", palBottom);
    vcl::tag(btnCancel, "TButton", "btnCancel");
    btnOK = new QPushButton("OK", palBottom);
    vcl::tag(btnOK, "TButton", "btnOK");
    bottom->addStretch(1);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnOK);

    lay->addWidget(PageControl1, 1);
    lay->addWidget(palBottom);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mr::Ok); });
    resize(320, 170);
    IniCfg_Caption::LoadCaption(this, "Dlg_Device_Opt_F");
}

TDlg_Device_Opt_F::~TDlg_Device_Opt_F()
{
    if (Dlg_Device_Opt_F == this) Dlg_Device_Opt_F = nullptr;
}

bool TDlg_Device_Opt_F::Get_Selected_Axis(int& axis)
{
    try {
        if (cmbxAxUnit->currentIndex() < 0)
            throw platform::app_error("Please select one axis to operate! \n\nFailed to get the axis!");
        const std::string text = cmbxAxUnit->currentText().toStdString();
        const size_t open = text.find('[');
        const size_t close = text.find(']');
        std::string number;
        if (open != std::string::npos && close != std::string::npos && close > open)
            number = QString::fromStdString(text.substr(open + 1, close - open - 1)).trimmed().toStdString();
        int value = 0;
        if (!platform::parse_int_text(number, value))
            throw platform::app_error("'" + number + "' is not a valid integer value");
        axis = value;
        return true;
    } catch (const platform::app_error& e) {
        ErrMsg::Last_Err_Text = std::string(e.what());
        return false;
    }
}

std::string TDlg_Device_Opt_F::Get_Last_Error() const
{
    return ErrMsg::Last_Err_Text.get_own();
}

int Dlg_Select_Axis(DEVICE_MODULE* device, int kind)
{
    if (!Dlg_Device_Opt_F) Dlg_Device_Opt_F = new TDlg_Device_Opt_F(App_Owner());
    TDlg_Device_Opt_F& w = *Dlg_Device_Opt_F;
    w.PageControl1->tabBar()->hide();
    if (kind == 1) {
        try {
            w.PageControl1->setCurrentWidget(w.TabSheet1);
            w.cmbxAxUnit->clear();
            if (!device) throw platform::app_error("The device is null!");
            // A device that holds no hardware configuration has no axes to offer.
            if (device->Get_HWC_Worker()->moduleList.empty()) throw platform::app_error("No device HWC exists!");
            std::vector<std::string> texts;
            if (!device->HWC_Get_All_DM_Axis_Text_List(texts, true, false))
                throw platform::app_error(device->Get_Last_Error());
            for (const std::string& t : texts) w.cmbxAxUnit->addItem(QString::fromStdString(t));
            w.cmbxAxUnit->setCurrentIndex(-1);
        } catch (const platform::app_error& e) {
            MyShowMessage(std::string("Failed to show the device list!") + e.what());
            return mr::Cancel;
        }
    }
    return prompt().exec_dialog(w);
}
