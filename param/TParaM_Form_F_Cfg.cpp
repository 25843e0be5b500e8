// The configuration source, version change and compare pages (types 101, 103 and 102):
// they only collect choices for the parameter editor and the PR editor.
#include "param/TParaM_Form_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A combo box that tells when its list drops down, as the version list reloads then.
class Drop_Down_Combo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // May stay empty: showPopup tests it first, so a box without a callback drops down like a
    // plain QComboBox.
    std::function<void()> OnDropDown;
    // The callback runs before the base call, so the popup is laid out with the entries just
    // loaded. The callback cannot stop the popup: when loading fails, the list still opens with
    // whatever entries the box holds.
    void showPopup() override
    {
        if (OnDropDown) OnDropDown();
        QComboBox::showPopup();
    }
};

// The order is a contract, since rgCmpTypeClick works on the index: 3 is the file choice.
// Setup_Cmp_Page appends a fifth entry, which must land at index 4, so a new text here would shift
// both numbers and the counts 4 and 5 tested there.
const QStringList cmp_choices = {"Current Values in Working Area VS. Default Values in Drive",
                                 "Current Values in Working Area VS. Current Values in Drive",
                                 "Current Values in Working Area VS. Default Values in Working Area",
                                 "Current Values in Working Area VS. File : "};

} // namespace

// Builds the widgets only; whatever depends on the device or the option record is filled in later
// by the pages' set-up methods.
void TParaM_Form_F::Build_Cfg_Pages()
{
    // 101: where a configuration comes from.
    tsParCfg = Add_Page("tsParCfg");
    {
        auto* lay = new QVBoxLayout(tsParCfg);
        auto* box = new QGroupBox("gbCfgSrc", tsParCfg);
        vcl::tag(box, "TGroupBox", "gbCfgSrc");
        gbCfgSrc = box;
        auto* g = new QGridLayout(box);
        rbSpec = new QRadioButton("Specified Version", box);
        vcl::tag(rbSpec, "TRadioButton", "rbSpec");
        rbFile = new QRadioButton("rbFile", box);
        vcl::tag(rbFile, "TRadioButton", "rbFile");
        rbServo = new QRadioButton("rbServo", box);
        vcl::tag(rbServo, "TRadioButton", "rbServo");
        // The three buttons share one parent, so Qt keeps them exclusive and one source is checked
        // from the start.
        rbSpec->setChecked(true);
        cbSeries = new QComboBox(box);
        vcl::tag(cbSeries, "TComboBox", "cbSeries");
        auto* ver = new Drop_Down_Combo(box);
        vcl::tag(ver, "TComboBox", "cbVer");
        ver->OnDropDown = [this] { Load_Cfg_Version_List(); };
        // The base pointer is enough for the callers: showPopup is virtual, so the reload still
        // happens through cbVer.
        cbVer = ver;
        g->addWidget(rbSpec, 0, 0);
        g->addWidget(cbSeries, 0, 1);
        g->addWidget(cbVer, 0, 2);
        g->addWidget(rbFile, 1, 0);
        g->addWidget(rbServo, 2, 0);
        lay->addWidget(box, 1);
        bbCfgLoad = Result_Button(tsParCfg, "TBitBtn", "bbCfgLoad", "Load", 1);
        bbCfgCancel = Result_Button(tsParCfg, "TBitBtn", "bbCfgCancel", "cancel", 2);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(bbCfgLoad);
        row->addWidget(bbCfgCancel);
        lay->addLayout(row);
    }

    // 102: what the work area is compared against.
    tsParCmp = Add_Page("tsParCmp");
    {
        auto* lay = new QVBoxLayout(tsParCmp);
        rgCmpType = new Vcl_Radio_Group("rgCmpType", "Compare", cmp_choices, tsParCmp);
        // The index is set before OnClick is assigned. The handler touches bbFile, edFile and
        // gbCmpAxis, which are still null here, so it must not run until all three are created
        // below.
        rgCmpType->Set_ItemIndex(0);
        rgCmpType->OnClick = [this] { rgCmpTypeClick(); };
        auto* file_row = new QHBoxLayout;
        edFile = new QLineEdit(tsParCmp);
        vcl::tag(edFile, "TEdit", "edFile");
        // Unlike OK and Cancel, this button carries result 0 and does its work in the click
        // handler connected next.
        bbFile = Result_Button(tsParCmp, "TBitBtn", "bbFile", "....", 0);
        connect(bbFile, &QPushButton::clicked, this, [this] { bbFileClick(); });
        file_row->addWidget(edFile, 1);
        file_row->addWidget(bbFile);
        auto* items = new QGroupBox("gbItemCmp", tsParCmp);
        vcl::tag(items, "TGroupBox", "gbItemCmp");
        gbItemCmp = items;
        cbAllAxis = new QCheckBox("Assign axis respectively", items);
        vcl::tag(cbAllAxis, "TCheckBox", "cbAllAxis");
        (new QVBoxLayout(items))->addWidget(cbAllAxis);
        auto* axes = new QGroupBox("Select Compared Axes", tsParCmp);
        vcl::tag(axes, "TGroupBox", "gbCmpAxis");
        gbCmpAxis = axes;
        auto* ag = new QGridLayout(axes);
        cbA1 = new QComboBox(axes);
        vcl::tag(cbA1, "TComboBox", "cbA1");
        cbA2 = new QComboBox(axes);
        vcl::tag(cbA2, "TComboBox", "cbA2");
        // Both boxes get the same order, so equal indexes mean the same axis: 0 is the default
        // values, 1 to 4 are X to U. Qt selects the first entry added to an empty box, so both
        // start at 0.
        for (QComboBox* c : {cbA1, cbA2})
            c->addItems({"Default values", "Axis X", "Axis Y", "Axis Z", "Axis U"});
        rgA1Src = new Vcl_Radio_Group("rgA1Src", "", {"In Work Area", "in Drive"}, axes);
        rgA2Src = new Vcl_Radio_Group("rgA2Src", "", {"In Work Area", "in Drive"}, axes);
        auto* vs = new QLabel("VS", axes);
        vcl::tag(vs, "TLabel", "lbVS");
        ag->addWidget(cbA1, 0, 0);
        ag->addWidget(vs, 0, 1);
        ag->addWidget(cbA2, 0, 2);
        ag->addWidget(rgA1Src, 1, 0);
        ag->addWidget(rgA2Src, 1, 2);
        lay->addWidget(rgCmpType);
        lay->addLayout(file_row);
        lay->addWidget(gbItemCmp);
        lay->addWidget(gbCmpAxis);
        lay->addStretch(1);
        OKBtn = Result_Button(tsParCmp, "TButton", "OKBtn", "OK", 1);
        CancelBtn = Result_Button(tsParCmp, "TButton", "CancelBtn", "Cancel", 2);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(OKBtn);
        row->addWidget(CancelBtn);
        lay->addLayout(row);
    }

    // 103: the target version of a conversion.
    tsParChgVer = Add_Page("tsParChgVer");
    {
        auto* lay = new QVBoxLayout(tsParChgVer);
        rdgpCvtVersion = new Vcl_Radio_Group("rdgpCvtVersion", "Target Version : ",
                                             {"the Same as the Connected Driver's ", "as Selected :"}, tsParChgVer);
        rdgpCvtVersion->Set_ItemIndex(0);
        lbOffLineCap = new QLabel("It's Off-Line.", tsParChgVer);
        vcl::tag(lbOffLineCap, "TLabel", "lbOffLineCap");
        cbxVersion = new QComboBox(tsParChgVer);
        vcl::tag(cbxVersion, "TComboBox", "cbxVersion");
        auto* row1 = new QHBoxLayout;
        row1->addWidget(rdgpCvtVersion, 1);
        row1->addWidget(cbxVersion);
        lay->addLayout(row1);
        lay->addWidget(lbOffLineCap);
        lay->addStretch(1);
        bbConvert = Result_Button(tsParChgVer, "TBitBtn", "bbConvert", "Convert", 1);
        bbCvtCancel = Result_Button(tsParChgVer, "TBitBtn", "bbCvtCancel", "cancel", 2);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(bbConvert);
        row->addWidget(bbCvtCancel);
        lay->addLayout(row);
    }
}

// ---------------- 101 ----------------

void TParaM_Form_F::Setup_Cfg_Page()
{
    try {
        cbSeries->clear();
        if (pDlgOpt && pDlgOpt->pDevice)
            cbSeries->addItem(QString::fromStdString(pDlgOpt->pDevice->DevInf.Get_Series_Name()));
        // Without a device the list is empty and the index is -1, so the current text reads as
        // empty.
        cbSeries->setCurrentIndex(cbSeries->count() > 0 ? 0 : -1);
        // The series follows from the device and is shown for information; the user chooses only
        // the version.
        cbSeries->setEnabled(false);
        rbServo->setVisible(true);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
    }
}

// Runs each time the version box drops down, so the list follows the data set of the current
// opening. A missing record or data set ends in the same message as a failed read.
void TParaM_Form_F::Load_Cfg_Version_List()
{
    CParaM_Worker* ds = pDlgOpt ? pDlgOpt->pParaMWorker : nullptr;
    std::vector<std::string> list;
    bool ok = false;
    if (ds) {
        CPARAM_CONFIG_FILE_CFI db;
        ok = db.Get_Config_List(ds->DevInf, list);
    }
    // Checked before the box is cleared, so a failure keeps the earlier entries and selection.
    if (!ok) {
        MyShowMessage("Loading the PCF configuration list failed!");
        return;
    }
    cbVer->clear();
    for (const std::string& v : list) cbVer->addItem(QString::fromStdString(v));
    // Adding to an empty box makes Qt select the first entry; -1 undoes that, so the user has to
    // pick a version. An earlier pick is dropped by the reload too.
    cbVer->setCurrentIndex(-1);
}

// ---------------- 103 ----------------

void TParaM_Form_F::Setup_Chg_Ver_Page()
{
    try {
        // The on-line state is applied before anything below can throw, so the radio group and the
        // caption are right even when no version list can be read.
        const bool on_line = Opt_On_Line();
        rdgpCvtVersion->setEnabled(on_line);
        lbOffLineCap->setVisible(!on_line);
        // Off-line there is no connected drive to match, so only "as Selected" makes sense. An
        // on-line opening leaves the index as the last use left it.
        if (!on_line) rdgpCvtVersion->Set_ItemIndex(1);
        // Cleared before the checks, so a failure leaves an empty box instead of versions
        // belonging to the device of an earlier opening.
        cbxVersion->clear();
        Device* dev = Opt_Device();
        if (!dev) throw platform::app_error("The device is null!");
        CPARAM_CONFIG_FILE_CFI db;
        std::vector<std::string> list;
        // A failed read takes the same path as a missing device: the throw ends in the handler
        // below, which stores the text.
        if (!db.Get_Config_List(dev->Get_Read_DevInf(), list)) throw platform::app_error(db.Get_Last_Error());
        for (const std::string& v : list) cbxVersion->addItem(QString::fromStdString(v));
        // The first version is preselected here, whereas the list of page 101 starts without a
        // selection.
        cbxVersion->setCurrentIndex(cbxVersion->count() > 0 ? 0 : -1);
    } catch (const std::exception& e) {
        // Silent: the caller reads an empty text and its conversion tells.
        ErrMsg::Last_Msg_Text = std::string(e.what());
    }
}

// ---------------- 102 ----------------

void TParaM_Form_F::Setup_Cmp_Page()
{
    Device* dev = Opt_Device();
    const bool vez = dev && dev->DevInf.Is_Vez_Family();
    gbItemCmp->setVisible(vez);
    // The box is hidden for these devices, so a tick left from an earlier opening must go: the
    // user could neither see nor remove it.
    if (!vez) cbAllAxis->setChecked(false);
    // The choice survives between openings, so the file and axis controls are matched to it here
    // without waiting for a click.
    rgCmpTypeClick();
    if (!pDlgOpt || !pDlgOpt->pParaMWorker) return;
    if (!vez) {
        // Five entries mean an earlier opening added the axis choice. If it is still selected, the
        // index goes from 4 to -1 before the entry is deleted, so it never points past the
        // remaining four.
        if (rgCmpType->Count() == 5) {
            if (rgCmpType->ItemIndex() == 4) rgCmpType->Set_ItemIndex(-1);
            rgCmpType->Delete_Item(4);
        }
        return;
    }
    // The count test keeps repeated openings from adding the entry twice: the first goes from 4 to
    // 5, the next finds 5 and adds nothing.
    if (rgCmpType->Count() == 4) rgCmpType->Add_Item("Select compared Axes");
}

// With no selection (-1) both comparisons fail: the file controls are disabled and the axis box is
// hidden.
void TParaM_Form_F::rgCmpTypeClick()
{
    const int choice = rgCmpType->ItemIndex();
    bbFile->setEnabled(choice == 3);
    edFile->setEnabled(choice == 3);
    gbCmpAxis->setVisible(choice == 4);
}

void TParaM_Form_F::bbFileClick()
{
    const QString name = prompt().open_file_name(this, QString(), QString(),
                                                 "Parameter File [ *.par ](*.PAR *.par);;parscp File [*.parscp](*.parscp)");
    // An empty name means no file was chosen, and the path already in the field stays. The file is
    // not opened or checked here.
    if (!name.isEmpty()) edFile->setText(name);
}
