// The PR editor's pages: the rotary index wizard with its electronic gear (type 501) and
// the write range of a PR program (type 301). The index page copies the time and speed
// lists of the device's PR editor window, found as the device's window of the kind
// PrMode; without that window the lists stay empty.
#include "param/TParaM_Form_F.h"

#include "param/Pr_Editor_Lists.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/ParaM_Form_Rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

QLineEdit* edit(QWidget* parent, const char* name, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    vcl::tag(e, "TEdit", name);
    return e;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TStaticText", name);
    return l;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text, bool on)
{
    auto* c = new QCheckBox(text, parent);
    vcl::tag(c, "TCheckBox", name);
    c->setChecked(on);
    return c;
}

QComboBox* list(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    vcl::tag(c, "TComboBox", name);
    return c;
}

} // namespace

void TParaM_Form_F::Build_Pr_Pages()
{
    // 501: the rotary index wizard.
    tsPrIdxPos = Add_Page("tsPrIdxPos");
    {
        auto* lay = new QVBoxLayout(tsPrIdxPos);
        auto* g = new QGridLayout;
        edPrStartPr = edit(tsPrIdxPos, "edPrStartPr", "1");
        edPrKnife = edit(tsPrIdxPos, "edPrKnife", "10");
        edPrP252 = edit(tsPrIdxPos, "edPrP252", "1000000000");
        g->addWidget(caption(tsPrIdxPos, "stPrStartPr", "Begginer of Pr Path"), 0, 0);
        g->addWidget(edPrStartPr, 0, 1);
        g->addWidget(caption(tsPrIdxPos, "stPrKnife", "Knife"), 1, 0);
        g->addWidget(edPrKnife, 1, 1);
        g->addWidget(caption(tsPrIdxPos, "stKnifeI", ""), 1, 2);
        g->addWidget(caption(tsPrIdxPos, "stPrP252", "P252 Index Position"), 2, 0);
        g->addWidget(edPrP252, 2, 1);
        g->addWidget(caption(tsPrIdxPos, "stP252I", ""), 2, 2);
        cbInterval = check(tsPrIdxPos, "cbInterval", "set the interval between tow paths", false);
        edInterval = edit(tsPrIdxPos, "edInterval", "0");
        edInterval->setEnabled(false);
        g->addWidget(cbInterval, 3, 0);
        g->addWidget(edInterval, 3, 1);
        lay->addLayout(g);
        connect(cbInterval, &QCheckBox::toggled, this, [this](bool on) { edInterval->setEnabled(on); });

        auto* opts = new QHBoxLayout;
        rgOPT_INS = new Vcl_Radio_Group("rgOPT_INS", "OPT : INS", {"0 : NO", "1 : YES"}, tsPrIdxPos);
        rgOPT_AUTO = new Vcl_Radio_Group("rgOPT_AUTO", "OPT : OVLP", {"0 : NO", "1 : YES"}, tsPrIdxPos);
        rgPrOPT_DIR = new Vcl_Radio_Group("rgPrOPT_DIR", "OPT : DIR",
                                          {"0 : Forward", "1 : Backward", "2 : The Shortest Distance"}, tsPrIdxPos);
        rgOPT2_SLOW = new Vcl_Radio_Group("rgOPT2_SLOW", "OPT2 : SLOW", {"0 : 0.1 rpm", "1 : 0.01 rpm"}, tsPrIdxPos);
        rgOPT2_AUTO = new Vcl_Radio_Group("rgOPT2_AUTO", "OPT2 : Auto", {"0 : NO", "1 : YES"}, tsPrIdxPos);
        for (Vcl_Radio_Group* r : {rgOPT_INS, rgOPT_AUTO, rgPrOPT_DIR, rgOPT2_SLOW, rgOPT2_AUTO}) {
            r->Set_ItemIndex(0);
            opts->addWidget(r);
        }
        rgOPT2_AUTO->hide();
        rgOPT2_AUTO->setEnabled(false);
        lay->addLayout(opts);

        auto* lists = new QGridLayout;
        cbPr_ACC = list(tsPrIdxPos, "cbPr_ACC");
        cbPr_DEC = list(tsPrIdxPos, "cbPr_DEC");
        cbPr_SPD = list(tsPrIdxPos, "cbPr_SPD");
        cbPr_DLY = list(tsPrIdxPos, "cbPr_DLY");
        const std::array<std::pair<const char*, QComboBox*>, 4> named = {
            {{"ACC", cbPr_ACC}, {"DEC", cbPr_DEC}, {"SPD", cbPr_SPD}, {"DLY", cbPr_DLY}}};
        int col = 0;
        for (const auto& [text, box] : named) {
            auto* l = new QLabel(text, tsPrIdxPos);
            l->setObjectName(QString("lb") + text);
            lists->addWidget(l, 0, col);
            lists->addWidget(box, 1, col++);
        }
        lay->addLayout(lists);
        cbDownPars = check(tsPrIdxPos, "cbDownPars", "Download P1-44, P1-45, P2-52 to Servo", false);
        lay->addWidget(cbDownPars);

        auto* gear = new QGroupBox(tsPrIdxPos);
        vcl::tag(gear, "TGroupBox", "gGear");
        gGear = gear;
        auto* gg = new QGridLayout(gear);
        gg->setContentsMargins(4, 2, 4, 2);
        cbCaleEgear = check(gear, "cbCaleEgear", "calculate electronic gear ratio (P1-44, P1-45)", false);
        edGA = edit(gear, "edGA", "1");
        edGB = edit(gear, "edGB", "1");
        bbCaleGear = Result_Button(gear, "TBitBtn", "bbCaleGear", "===>", 0);
        stP144 = caption(gear, "stP144", "---");
        stP145 = caption(gear, "stP145", "---");
        gg->addWidget(cbCaleEgear, 0, 0, 1, 4);
        gg->addWidget(caption(gear, "stGA", "Gear A"), 1, 0);
        gg->addWidget(edGA, 1, 1);
        gg->addWidget(bbCaleGear, 1, 2, 2, 1);
        gg->addWidget(stP144, 1, 3);
        gg->addWidget(caption(gear, "stGB", "Gear B"), 2, 0);
        gg->addWidget(edGB, 2, 1);
        gg->addWidget(stP145, 2, 3);
        for (QWidget* w : std::initializer_list<QWidget*>{edGA, edGB, bbCaleGear}) w->setEnabled(false);
        gg->setContentsMargins(4, 0, 4, 0);
        Show_Gear_Rows(false);
        gGear->setFixedHeight(22);
        lay->addWidget(gGear);
        lay->addStretch(1);
        bOK = Result_Button(tsPrIdxPos, "TButton", "bOK", "OK", 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(bOK);
        lay->addLayout(row);
        connect(cbCaleEgear, &QCheckBox::toggled, this, [this] { cbCaleEgearClick(); });
        connect(bbCaleGear, &QPushButton::clicked, this, [this] { bbCaleGearClick(); });
    }

    // 301: which parts of the PR program a write covers.
    tsPrWriteRange = Add_Page("tsPrWriteRange");
    {
        auto* lay = new QVBoxLayout(tsPrWriteRange);
        cbPrWriteTime = check(tsPrWriteRange, "cbPrWriteTime", "cbPrWriteTime", true);
        cbPrWriteGlobal = check(tsPrWriteRange, "cbPrWriteGlobal", "cbPrWriteGlobal", true);
        cbPrWriteHome = check(tsPrWriteRange, "cbPrWriteHome", "cbPrWriteHome", true);
        cbPrWritePath = check(tsPrWriteRange, "cbPrWritePath", "cbPrWritePath", true);
        cbPrWriteAll = check(tsPrWriteRange, "cbPrWriteAll", "Select All", true);
        for (QCheckBox* c : {cbPrWriteTime, cbPrWriteGlobal, cbPrWriteHome, cbPrWritePath}) {
            lay->addWidget(c);
            connect(c, &QCheckBox::toggled, this, [this] { cbPrWriteTimeClick(); });
        }
        lay->addWidget(cbPrWriteAll);
        connect(cbPrWriteAll, &QCheckBox::toggled, this, [this] { cbPrWriteAllClick(); });
        lay->addStretch(1);
        Button4 = Result_Button(tsPrWriteRange, "TButton", "Button4", "OK", 1);
        Button5 = Result_Button(tsPrWriteRange, "TButton", "Button5", "Cancel", 2);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(Button4);
        row->addWidget(Button5);
        lay->addLayout(row);
    }
}

// ---------------- 501 ----------------

void TParaM_Form_F::Setup_Pr_Idx_Page()
{
    QComboBox* const mine[4] = {cbPr_ACC, cbPr_DEC, cbPr_SPD, cbPr_DLY};
    int kept[4];
    for (int i = 0; i < 4; ++i) {
        kept[i] = mine[i]->currentIndex();
        mine[i]->clear();
    }
    Device* dev = Opt_Device();
    auto* lists = dynamic_cast<Pr_Editor_Lists*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::PrMode));
    if (lists) {
        using L = Pr_Editor_Lists::List;
        const std::array<std::vector<std::string>, 4> items = {
            lists->Pr_List_Items(L::Acc), lists->Pr_List_Items(L::Dec), lists->Pr_List_Items(L::Spd),
            lists->Pr_List_Items(L::Dly)};
        // The four lists go together by position: a list shorter than the others ends
        // the copy.
        size_t n = items[0].size();
        for (const auto& l : items) n = std::min(n, l.size());
        for (int i = 0; i < 4; ++i)
            for (size_t k = 0; k < n; ++k) mine[i]->addItem(QString::fromStdString(items[size_t(i)][k]));
    }
    for (int i = 0; i < 4; ++i) mine[i]->setCurrentIndex(kept[i] < mine[i]->count() ? kept[i] : -1);
    if (dev && dev->DevInf.Is_Kip_Family()) edPrP252->setText("16777216");
}

// The folded gear box shows its check box alone: the rows below it would squeeze the check
// box into its 22 pixels until a person could not reach it.
void TParaM_Form_F::Show_Gear_Rows(bool shown)
{
    for (QWidget* w : gGear->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != cbCaleEgear) w->setVisible(shown);
}

void TParaM_Form_F::cbCaleEgearClick()
{
    const bool on = cbCaleEgear->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edGA, edGB, bbCaleGear}) w->setEnabled(on);
    Show_Gear_Rows(on);
    gGear->setFixedHeight(on ? 80 : 22);
    cbDownPars->setText(QString::fromStdString(IniCfg::Get_Form_Caption(
        "ParaForm_F", on ? "cbDownPars1" : "cbDownPars", cbDownPars->text().toStdString())));
}

bool TParaM_Form_F::Get_PR_Index_Pos_Values(int64_t& p144, int64_t& p145)
{
    Device* dev = Opt_Device();
    const int64_t resolution = dev ? dev->FW_POS_RESOLUTION : 0;
    return para_form::Pr_Index_Gear_Text(resolution, edPrP252->text().toStdString(), edGA->text().toStdString(),
                                         edGB->text().toStdString(), Opt_Para_Max(1, 44, para_form::Gear_Default_Max),
                                         Opt_Para_Max(1, 45, para_form::Gear_Default_Max), p144, p145);
}

void TParaM_Form_F::bbCaleGearClick()
{
    int64_t n = 0, d = 0;
    if (!Get_PR_Index_Pos_Values(n, d)) {
        MyShowMessage("Gear Input error! Not in range!");
        return;
    }
    Device* dev = Opt_Device();
    const auto name = [&](int index) { return dev ? dev->Get_Para_Name_Text(1, index) : "P1-" + std::to_string(index); };
    stP144->setText(QString::fromStdString(name(44) + "=" + std::to_string(n)));
    stP145->setText(QString::fromStdString(name(45) + "=" + std::to_string(d)));
}

// ---------------- 301 ----------------

void TParaM_Form_F::cbPrWriteAllClick()
{
    if (bPrWriteBusy) return;
    bPrWriteBusy = true;
    const bool on = cbPrWriteAll->isChecked();
    for (QCheckBox* c : {cbPrWriteTime, cbPrWriteGlobal, cbPrWriteHome, cbPrWritePath}) c->setChecked(on);
    bPrWriteBusy = false;
}

void TParaM_Form_F::cbPrWriteTimeClick()
{
    if (bPrWriteBusy) return;
    bPrWriteBusy = true;
    cbPrWriteAll->setChecked(cbPrWriteTime->isChecked() && cbPrWriteGlobal->isChecked() && cbPrWriteHome->isChecked() &&
                             cbPrWritePath->isChecked());
    bPrWriteBusy = false;
}
