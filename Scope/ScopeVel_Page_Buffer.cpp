// The buffered-capture page: its controls, its four channel frames and the set-up the drive
// records into its own buffer, written as P0.069 to P0.077 in one write.
#include "Scope/ScopeVel_Page_Buffer_Contour.h"

#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_BUFFER_SCP_DS.h"
#include "Scope/Scope_ch_frame.h"
#include "app/ErrMsg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace scopevel;

namespace {

QLabel* buffer_page_label(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(text, parent), "TLabel", name);
}

// An integer of 32 bits typed into an edit, blanks around it allowed; anything else
// (a fraction, a word, a number too wide) is refused with the edit's name.
int32_t buffer_page_int(const QLineEdit* edit)
{
    int v = 0;
    const std::string text = ss(edit->text().trimmed());
    if (!platform::parse_int_text(text, v))
        fail_with("'" + text + "' is not a valid integer value (" + ss(edit->objectName()) + ")");
    return int32_t(v);
}

} // namespace

TTScope_Page_BufferScp_F::TTScope_Page_BufferScp_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TTScope_Page_BufferScp_F", "TScope_Page_BufferScp_F");
    auto* l = new QVBoxLayout(this);
    auto* rate = named(new QGroupBox("      Sample Rate", this), "TPanel", "Panel1");
    cmbxRate = named(new QComboBox(rate), "TComboBox", "cmbxRate");
    cmbxRate->addItems({"10K", "20K"});
    cmbxRate->setCurrentIndex(0);
    (new QHBoxLayout(rate))->addWidget(cmbxRate);
    l->addWidget(rate);

    // The frames sit at the places UI_Create_CH_Frames gives them, inside a scroll box:
    // each is 800 wide on a host of 1600.
    auto* scroll = new QScrollArea(this);
    Panel2 = named(new QWidget, "TPanel", "Panel2");
    Panel2->resize(1610, 4 * 31 + 10);
    scroll->setWidget(Panel2);
    scroll->setWidgetResizable(false);
    scroll->setMinimumHeight(4 * 31 + 14);
    l->addWidget(scroll);

    auto* trig = new QHBoxLayout;
    cbCH_List = named(new QComboBox(this), "TComboBox", "cbCH_List");
    cbCH_List->addItems({"CH1", "Ch2", "CH3", "CH4"});
    cbCH_List->setCurrentIndex(0);
    trig->addWidget(cbCH_List);
    auto* value = named(new QGroupBox("Condition Value", this), "TGroupBox", "GroupBox1");
    edComparedVal = named(new QLineEdit("0", value), "TEdit", "edComparedVal");
    (new QHBoxLayout(value))->addWidget(edComparedVal);
    trig->addWidget(value);
    l->addLayout(trig);
    rdgpOperation = new Vcl_Radio_Group("rdgpOperation", "Operation : ", {">", "=", "<", ">=", "<=", "!="}, this);
    rdgpOperation->Set_ItemIndex(0);
    l->addWidget(rdgpOperation);
    auto* last = new QHBoxLayout;
    last->addWidget(buffer_page_label(this, "Label1", "When reach value, last "));
    edLastingTime = named(new QLineEdit("2000", this), "TEdit", "edLastingTime");
    last->addWidget(edLastingTime);
    last->addWidget(buffer_page_label(this, "Label2", "ms"));
    l->addLayout(last);
    radgrpOverMode = new Vcl_Radio_Group(
        "radgrpOverMode", "Mode Selection",
        {"Normal: overwrite each time trigger it full fill. ", "Single: Only one-shot"}, this);
    radgrpOverMode->Set_ItemIndex(0);
    l->addWidget(radgrpOverMode);
    auto* buttons = new QHBoxLayout;
    Button1 = named(new QPushButton("GO", this), "TButton", "Button1");
    Button2 = named(new QPushButton("Stop", this), "TButton", "Button2");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    l->addLayout(buttons);
    l->addStretch();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TTScope_Page_BufferScp_F::~TTScope_Page_BufferScp_F() { Free_CH_UI_Frames(); }

void TTScope_Page_BufferScp_F::FormClose() { Free_CH_UI_Frames(); }

TCH_Frame* TTScope_Page_BufferScp_F::CH_Frame(int32_t n) const
{
    return n >= 0 && n < int32_t(frames_.size()) ? frames_[size_t(n)] : nullptr;
}

bool TTScope_Page_BufferScp_F::UI_Refresh_CH_Frames() { return UI_Create_CH_Frames(); }

bool TTScope_Page_BufferScp_F::UI_Create_CH_Frames()
{
    TCH_Frame* f = nullptr;
    try {
        if (!Free_CH_UI_Frames()) return false;
        if (!pScope_Worker) fail_with("The page is not bound to a scope!");
        for (int32_t n = 0; n < 4; ++n) {
            f = new TCH_Frame(Panel2);
            f->setObjectName(QString("CH_UI_%1").arg(n));
            f->Layout_BufferScp_Type();
            f->move(5, n * 31);
            f->UI_Show_Scope_CH_Spec(pScope_Worker->pScpSpec);
            if (!f->Setup_CH(pScope_Form, pScope_Worker, n)) fail_with(f->Get_Last_Error_Text());
            // The binding shows the item's controls; the one-row layout is laid again.
            f->Layout_BufferScp_Type();
            f->show();
            frames_.push_back(f);
            f = nullptr;
        }
        Panel2->resize(1610, 4 * frames_.front()->height() + 10);
        return true;
    } catch (const std::exception& e) {
        // The frame under construction is not in the list: it goes, so its name is free.
        delete f;
        Dlg_Msg_Detail_Info("Free_VCH_UI_Frame() failed!", e.what());
    }
    return false;
}

bool TTScope_Page_BufferScp_F::Free_CH_UI_Frames()
{
    try {
        while (!frames_.empty()) {
            TCH_Frame* f = frames_.front();
            frames_.erase(frames_.begin());
            delete f;
        }
        return true;
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info("Free_VCH_UI_Frame() failed!", e.what());
    }
    return false;
}

bool TTScope_Page_BufferScp_F::UI_Get_Settings(CSCP_BUFFER_SCP_DS& ds)
{
    try {
        ds.SampleRate = cmbxRate->currentIndex() + 1;
        ds.nOp_type = rdgpOperation->ItemIndex() + 1;
        ds.Over_Mode = radgrpOverMode->ItemIndex() + 1;
        ds.CH_Src_Idx = cbCH_List->currentIndex() + 0x30000050;
        ds.Compared_Val = buffer_page_int(edComparedVal);
        ds.Last_ms = buffer_page_int(edLastingTime);
        for (int32_t n = 0; n < 4; ++n) {
            TCH_Frame* f = CH_Frame(n);
            if (!f || !f->UI_Get_CH_Settings(&ds.aCH[n]))
                fail_with("Failed to get CH#" + std::to_string(n) + (f ? " : " + f->Get_Last_Error_Text() : ""));
        }
        // A 32-bit monitor value occupies a pair of channels: the high half records the
        // same item.
        if (ds.aCH[0].Is_32bit()) ds.aCH[1] = ds.aCH[0];
        if (ds.aCH[2].Is_32bit()) ds.aCH[3] = ds.aCH[2];
        ds.Show_Debug_Info(" get rlt:");
        return true;
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info("Failed to get the settings!", e.what());
    }
    return false;
}

void TTScope_Page_BufferScp_F::Button1Click()
{
    try {
        CSCP_BUFFER_SCP_DS ds;
        if (!UI_Get_Settings(ds)) return;
        if (!pDevice || !pScope_Worker) fail_with("The page is not bound to a device!");
        // The write logs its own failure; the user is told too, so a refused write never
        // looks like a buffered capture that was set up.
        if (!ds.Write_To_Device(*pDevice, pScope_Worker->ScpType))
            fail_with("Write P.0.69~P0.077 failed! : " + pDevice->Get_Last_Error());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
