// The scope window's tool pages: the page base, the HLLT page and the low-rate page (the
// pages that set up a capture are in ScopeVel_Pages_Capture.cpp).
#include "Scope/ScopeVel_Pages.h"

#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "platform/WholeFile.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <fstream>

using namespace scopevel;

QPointer<TScope_Page_SP_Funt_F> Scope_Page_SP_Funt_F;

namespace {

QWidget* page_sheet(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* w = named(new QWidget(tabs), "TTabSheet", name);
    tabs->addTab(w, caption);
    return w;
}

std::string trimmed(const QString& s) { return ss(s.trimmed()); }

} // namespace

// ---------------- page base ----------------

TScope_Page_Base_F::TScope_Page_Base_F(QWidget* owner) : QWidget(owner)
{
    vcl::tag_form(this, "TScope_Page_Base_F", "Scope_Page_Base_F");
}

bool TScope_Page_Base_F::Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form)
{
    pDevice = device;
    pScope_Form = form;
    pScope_Worker = form ? form->Get_Scope_Worker() : nullptr;
    return true;
}

// ---------------- HLLT page ----------------

TScope_Page_HLLT_F::TScope_Page_HLLT_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_HLLT_F", "Scope_Page_HLLT_F");
    auto* l = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnRunHLLTScp = named(new QPushButton("RUN HLLT Scope", this), "TButton", "btnRunHLLTScp");
    btnStopHLLTScp = named(new QPushButton("stop HLLT Scope", this), "TButton", "btnStopHLLTScp");
    btnCHSetting = named(new QPushButton("CH Setting", this), "TButton", "btnCHSetting");
    CheckBox5 = named(new QCheckBox("CheckBox5", this), "TCheckBox", "CheckBox5");
    btnCHSetting->hide();
    CheckBox5->hide();
    for (QWidget* w : {static_cast<QWidget*>(btnRunHLLTScp), static_cast<QWidget*>(btnStopHLLTScp),
                       static_cast<QWidget*>(btnCHSetting), static_cast<QWidget*>(CheckBox5)})
        buttons->addWidget(w);
    l->addLayout(buttons);

    PageControl1 = named(new QTabWidget(this), "TPageControl", "PageControl1");
    l->addWidget(PageControl1);
    QWidget* csv = page_sheet(PageControl1, "TabSheet3", "CSV");
    auto* cl = new QVBoxLayout(csv);
    auto* file_row = new QHBoxLayout;
    Edit4 = named(new QLineEdit(csv), "TEdit", "Edit4");
    Button8 = named(new QPushButton("File", csv), "TButton", "Button8");
    Button13 = named(new QPushButton("save", csv), "TButton", "Button13");
    file_row->addWidget(Edit4);
    file_row->addWidget(Button8);
    file_row->addWidget(Button13);
    cl->addLayout(file_row);
    chxSendCSVFTP = named(new QCheckBox("Send CSV via FTP", csv), "TCheckBox", "chxSendCSVFTP");
    chxSendCSVFTP->setChecked(true);
    cl->addWidget(chxSendCSVFTP);
    Memo4 = named(new QPlainTextEdit(csv), "TMemo", "Memo4");
    cl->addWidget(Memo4);

    QWidget* cfg = page_sheet(PageControl1, "TabSheet1", "TabSheet1");
    auto* gl = new QHBoxLayout(cfg);
    // A file of its own beside the drive's configuration, so that saving the controller's
    // rows never overwrites the file being edited on the CSV tab.
    Edit1 = named(new QLineEdit(qs((platform::AppPaths::user_dir() / "Data/ScopeMonItems/HLLT_Config.csv").string()), cfg),
                  "TEdit", "Edit1");
    Button1 = named(new QPushButton("save HLLT cfg as CSV", cfg), "TButton", "Button1");
    gl->addWidget(Edit1);
    gl->addWidget(Button1);
    page_sheet(PageControl1, "TabSheet2", "Advance");

    connect(btnRunHLLTScp, &QPushButton::clicked, this, [this] { btnRunHLLTScpClick(); });
    connect(btnStopHLLTScp, &QPushButton::clicked, this, [this] { btnStopHLLTScpClick(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    connect(CheckBox5, &QCheckBox::clicked, this, [this] { CheckBox5Click(); });
}

bool TScope_Page_HLLT_F::Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form)
{
    try {
        TScope_Page_Base_F::Setup_Link_Device(device, form);
        strCfgPath = Get_MyScopeConfig_Path();
        Edit4->setText(qs(strCfgPath));
        return Load_Memo(trimmed(Edit4->text()));
    } catch (const std::exception&) {
        return false;
    }
}

bool TScope_Page_HLLT_F::Load_Memo(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    QStringList lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines << qs(line);
    }
    Memo4->setPlainText(lines.join('\n'));
    return true;
}

bool TScope_Page_HLLT_F::Save_Memo(const std::string& path) const
{
    // Written whole: a full disk leaves the user's old configuration as it was.
    std::string text;
    const QStringList lines = Memo4->toPlainText().split('\n');
    for (const QString& l : lines) text += ss(l) + "\r\n";
    return platform::write_whole_file(path, text);
}

void TScope_Page_HLLT_F::Button13Click()
{
    if (!Save_Memo(trimmed(Edit4->text()))) MyShowMessage("Failed to save the file!", trimmed(Edit4->text()));
}

void TScope_Page_HLLT_F::Button8Click()
{
    try {
        if (pDevice && pDevice->Is_Comm_Scope_Running()) return;
        const QString file = prompt().open_file_name(pScope_Form ? static_cast<QWidget*>(pScope_Form) : this, QString(),
                                                     QString(), "CSV files (*.csv);;All files (*)");
        if (file.isEmpty()) return;
        Edit4->setText(file);
        Load_Memo(ss(file));
    } catch (const std::exception&) {
    }
}

void TScope_Page_HLLT_F::Button1Click()
{
    if (!pScope_Worker) return;
    const std::string path = trimmed(Edit1->text());
    if (!pScope_Worker->HLT_Config.save_as_csv_file(path)) MyShowMessage("Failed to save the file!", path);
}

bool TScope_Page_HLLT_F::btnRunHLLTScpClick()
{
    try {
        if (!pDevice || !pScope_Form || !pScope_Worker) fail_with("The HLLT page is not bound to a device!");
        if (pDevice->Is_Comm_Scope_Running()) fail_with("Scope is running!");
        const std::string path = trimmed(Edit4->text());
        if (!Save_Memo(path)) fail_with("Failed to save the file! : " + path);
        if (chxSendCSVFTP->isChecked() && !pDevice->FTP_Upload_File(path, "MyScopeConfig.csv"))
            fail_with("Failed to upload the CSV file! : " + pDevice->Get_Last_Error());
        std::vector<double> saved_max, saved_min;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            if (const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i)) {
                saved_max.push_back(ch->Max);
                saved_min.push_back(ch->min);
            }
        }
        if (!pScope_Worker->Load_From_MyScopeConfig(&pDevice->DevInf, path))
            fail_with("Load_From_MyScopeConfig() failed!:" + pScope_Worker->asLastErr);
        TScopeVel_F& w = *pScope_Form;
        pDevice->Set_Link_Receiver(w.Handle(), WM_COMM_SCOPE_MSG);
        if (BASE_COMM* link = w.Link()) link->Set_Scope_Decoder(pScope_Worker->pDecoder);
        pScope_Worker->Set_Data_Notify_Window(w.Handle(), WM_COMM_SCOPE_MSG);
        pScope_Worker->Set_Notify_Window(DEVICE_APP::Main_Window_Handle, WM_COMM_MAIN_MSG);
        const bool keep = w.cbKeepSameSize->isChecked();
        if (!keep) {
            pScope_Worker->SetCH_DefMaxMin(false);
        } else {
            for (int32_t i = 0; i < pScope_Worker->Get_CH_Count() && size_t(i) < saved_max.size(); ++i) {
                if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i)) {
                    ch->Max = saved_max[size_t(i)];
                    ch->min = saved_min[size_t(i)];
                }
            }
        }
        pScope_Worker->SetCH_DefStartEnd();
        if (!keep) pScope_Worker->Setup_All_CH_Full_Scale_MaxMin(false);
        pScope_Worker->ResetTriggerInf();
        if (w.cbShowGridLine->isChecked()) w.imgGrid->show();
        w.UI_Adjust_Draw_Area();
        w.Graph_Scope.DrawTimeScale({0, 0});
        w.Graph_Scope.DrawMaxMinScale({0, 0});
        const Scope_Rect& rc = w.Graph_Scope.SCRLOC;
        pScope_Worker->Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
        std::vector<int32_t> all;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) all.push_back(i);
        w.UI_Show_CH_Frame_List(all);
        w.nPckLostSize = w.nRun_Counter = w.nGotDataSize = w.nGotPackSize = 0;
        w.nScope_Run_Tick = platform::tick_count();
        if (!pScope_Worker->Run_Scope_HLLT())
            fail_with(std::string("Run_Scope_HLLT() failed! : \n\n") +
                      "please check the settings of CH, such as axis, address...etc." + "\n\n" + pScope_Worker->asLastErr);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, std::string("TScopeVel_F::Button7Click() err:") + e.what(), ErrMsg::Name_At::First);
        MyShowMessage(std::string("Run Scope failed! :\n") + e.what(), "");
    }
    return false;
}

void TScope_Page_HLLT_F::CheckBox5Click()
{
    if (!pScope_Form) return;
    QTabWidget* tabs = pScope_Form->PageControl3;
    const bool on = CheckBox5->isChecked();
    pScope_Form->tbsCH_UI_List->setVisible(true);
    tabs->setTabVisible(tabs->indexOf(pScope_Form->tbsCH_UI_List), on);
    pScope_Form->tbsCH_F1->setVisible(on);
    tabs->setTabVisible(tabs->indexOf(pScope_Form->tbsCH_F1), on);
}

bool TScope_Page_HLLT_F::UI_Show_Scope_CSV()
{
    try {
        if (!pScope_Worker || !pDevice) fail_with("The HLLT page is not bound to a device!");
        const Scope_HLT_ScopeConfig& rows = pScope_Worker->HLT_Config;
        QStringList lines;
        for (int32_t i = 0; i < int32_t(rows.vRows.size()); ++i) lines << qs(rows.make_one_line_string(i));
        Memo4->setPlainText(lines.join('\n'));
        const std::string path = trimmed(Edit4->text());
        if (!Save_Memo(path)) fail_with("Failed to save the file! : " + path);
        // The drive takes its channels from the uploaded file: a failed upload must end
        // here, or a capture would run on what the drive had before.
        if (chxSendCSVFTP->isChecked() && !pDevice->FTP_Upload_File(path, "MyScopeConfig.csv"))
            fail_with(pDevice->Get_Last_Error());
        return true;
    } catch (const std::exception& e) {
        // A message of its own: message 2 is the window's file load error.
        MyShowMessage(msg(153, "Show Scope CSV failed!"), e.what());
    }
    return false;
}

bool TScope_Page_HLLT_F::btnStopHLLTScpClick()
{
    try {
        if (!pScope_Form || !pScope_Worker) fail_with("The HLLT page is not bound to a device!");
        pScope_Form->imgGrid->hide();
        if (!pScope_Worker->Stop_Scope_HLLT()) fail_with("Stop_Scope_HLLT() failed! :" + pScope_Worker->asLastErr);
        pScope_Form->imgGrid->hide();
        pScope_Worker->Setup_Show_All_But_Keep_MaxMin();
        pScope_Form->Set_Run_Caption(false);
        pScope_Form->DrawDSPData(DRAW_ALL);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, std::string("TScopeVel_F::Button7Click() err:") + e.what(), ErrMsg::Name_At::First);
        // A stop the drive did not take has still let the link's recording go: a Run
        // button left at "Stop" would start a capture on its next click.
        if (pScope_Form) pScope_Form->Set_Run_Caption(pScope_Form->Is_Scope_Running());
        MyShowMessage(e.what(), "");
    }
    return false;
}

// ---------------- low-rate scope page ----------------

TScope_Page_SP_Funt_F::TScope_Page_SP_Funt_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_SP_Funt_F", "Scope_Page_SP_Funt_F");
    auto* l = new QVBoxLayout(this);
    PageControl1 = named(new QTabWidget(this), "TPageControl", "PageControl1");
    l->addWidget(PageControl1);
    QWidget* low = page_sheet(PageControl1, "tabLowScp", "Low-RateScope");
    auto* ll = new QVBoxLayout(low);
    cbxLowScp = named(new QCheckBox("Enable Low-Rate Scope ", low), "TCheckBox", "cbxLowScp");
    ll->addWidget(cbxLowScp);
    gbxLowScp = named(new QGroupBox("Low Scope Time Unit (ms)", low), "TGroupBox", "gbxLowScp");
    edLowScp_T = named(new QLineEdit("2", gbxLowScp), "TEdit", "edLowScp_T");
    (new QHBoxLayout(gbxLowScp))->addWidget(edLowScp_T);
    ll->addWidget(gbxLowScp);
    cbxLowScpTimer = named(new QCheckBox("Low Scope Timer Mode", low), "TCheckBox", "cbxLowScpTimer");
    cbxLowScpTimer->setChecked(true);
    cbxLowScpTimer->setEnabled(false);
    ll->addWidget(cbxLowScpTimer);
    ll->addStretch();
    QWidget* sp = page_sheet(PageControl1, "tabSPFunction", "SP Function");
    auto* sl = new QVBoxLayout(sp);
    cbxAutoScpName = named(new QCheckBox("Auto make up file name", sp), "TCheckBox", "cbxAutoScpName");
    cbxSaveAsIniFile = named(new QCheckBox("Save Scp File as INI Files", sp), "TCheckBox", "cbxSaveAsIniFile");
    ckbManualScopeType =
        named(new QCheckBox("forced selection of Scope Type", sp), "TCheckBox", "ckbManualScopeType");
    rdgManualScopeType = new Vcl_Radio_Group("rdgManualScopeType", "",
                                             {"GVel_CONTINUE_SCP_8K", "GVel_CONTINUE_SCP_16K",
                                              "GVel_CONTINUE_SCP_10K", "GVel_CONTINUE_SCP_20K"},
                                             sp);
    for (QWidget* w : {static_cast<QWidget*>(cbxAutoScpName), static_cast<QWidget*>(cbxSaveAsIniFile),
                       static_cast<QWidget*>(ckbManualScopeType), static_cast<QWidget*>(rdgManualScopeType)})
        sl->addWidget(w);
    sl->addStretch();
    Timer_LOW_SCP = new Vcl_Timer(this, 8, false);
    Timer_LOW_SCP->setObjectName("Timer_LOW_SCP");
    connect(Timer_LOW_SCP, &Vcl_Timer::Timer, this, [this] { Timer_LOW_SCPTimer(); });
    connect(cbxLowScp, &QCheckBox::clicked, this, [this] { cbxLowScpClick(); });
}

// ---------------- page 11 ----------------
namespace {
IScope_Motion_Page::Maker& motion_page_maker()
{
    static IScope_Motion_Page::Maker make;
    return make;
}
} // namespace

void IScope_Motion_Page::Install_Maker(Maker make) { motion_page_maker() = std::move(make); }
const IScope_Motion_Page::Maker& IScope_Motion_Page::Installed_Maker() { return motion_page_maker(); }
