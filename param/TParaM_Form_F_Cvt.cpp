// The pages of a version conversion: the user value of a parameter whose definition
// changed (type 104) and the regenerative resistor values (type 115).
//
// A value the page refuses never closes it: the user types another, takes the default or
// closes the window, and only then is the parameter marked (see OpenParaDlg). The
// resistor page's OK closes with 1 only after its checks; the close box gives 2, which
// the callers take as "nothing to apply".
#include "param/TParaM_Form_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Form_Rules.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TStaticText", name);
    return l;
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

void TParaM_Form_F::Build_Cvt_Pages()
{
    // 104: the parameter as the old and the new version define it.
    tsParCvtUser = Add_Page("tsParCvtUser");
    {
        auto* lay = new QVBoxLayout(tsParCvtUser);
        reMsg = new QPlainTextEdit(tsParCvtUser);
        vcl::tag(reMsg, "TRichEdit", "reMsg");
        reMsg->setReadOnly(true);
        reMsg->setMaximumHeight(60);
        stParaName = label(tsParCvtUser, "stParaName");
        auto side = [&](const char* name, const char* title, QLabel** labels[7], const char* const names[7]) {
            auto* box = new QGroupBox(title, tsParCvtUser);
            vcl::tag(box, "TGroupBox", name);
            auto* g = new QGridLayout(box);
            for (int i = 0; i < 7; ++i) {
                *labels[i] = label(box, names[i]);
                g->addWidget(*labels[i], i, 0);
            }
            return box;
        };
        QLabel** old_labels[7] = {&stOldName, &stOldVal, &stOldRange, &stOldCode, &stOldUnit, &stOldSign, &stOldHex};
        const char* const old_names[7] = {"stOldName", "stOldVal", "stOldRange", "stOldCode",
                                          "stOldUnit", "stOldSign", "stOldHex"};
        QLabel** new_labels[7] = {&stName, &stVal, &stRange, &stCode, &stUnit, &stSign, &stHex};
        const char* const new_names[7] = {"stName", "stVal", "stRange", "stCode", "stUnit", "stSign", "stHex"};
        grpbxOld = side("grpbxOld", "Source : Ver", old_labels, old_names);
        grpbxNew = side("grpbxNew", "Target : V", new_labels, new_names);
        auto* sides = new QHBoxLayout;
        sides->addWidget(grpbxOld);
        sides->addWidget(grpbxNew);
        lay->addWidget(reMsg);
        lay->addWidget(stParaName);
        lay->addLayout(sides, 1);
        // The value row is placed by hand: the Enter button's place follows the axis count.
        auto* values = new QWidget(tsParCvtUser);
        values->setFixedHeight(110);
        stValOrg1 = label(values, "stValOrg1");
        stValOrg2 = label(values, "stValOrg2");
        stValOrg3 = label(values, "stValOrg3");
        edVal = new QLineEdit(values);
        vcl::tag(edVal, "TEdit", "edVal");
        edVal2 = new QLineEdit(values);
        vcl::tag(edVal2, "TEdit", "edVal2");
        edVal3 = new QLineEdit(values);
        vcl::tag(edVal3, "TEdit", "edVal3");
        stVal2 = label(values, "stVal2", "Axis 2");
        stVal3 = label(values, "stVal3", "Axis 3");
        stValOrg1->setGeometry(8, 4, 150, 20);
        stValOrg2->setGeometry(170, 4, 150, 20);
        stValOrg3->setGeometry(332, 4, 150, 20);
        edVal->setGeometry(8, 28, 150, 24);
        stVal2->setGeometry(170, 8, 60, 20);
        edVal2->setGeometry(170, 28, 150, 24);
        stVal3->setGeometry(332, 8, 60, 20);
        edVal3->setGeometry(332, 28, 150, 24);
        cbUseDef = new QCheckBox("All use Default Value", values);
        vcl::tag(cbUseDef, "TCheckBox", "cbUseDef");
        cbUseDef->setGeometry(8, 70, 190, 24);
        bbDefault = Result_Button(values, "TBitBtn", "bbDefault", "Default", 10);
        bbDefault->setGeometry(440, 66, 90, 28);
        bbParCvtUsrOK = Result_Button(values, "TBitBtn", "bbParCvtUsrOK", "Enter", 0);
        bbParCvtUsrOK->setGeometry(208, 66, 90, 28);
        bbParCvtUsrOK->setDefault(true);
        connect(bbParCvtUsrOK, &QPushButton::clicked, this, [this] { bbParCvtUsrOKClick(); });
        lay->addWidget(values);
    }

    // 115: the regenerative resistor.
    tsCVT_P152 = Add_Page("tsCVT_P152");
    {
        auto* lay = new QVBoxLayout(tsCVT_P152);
        auto* box = new QGroupBox("Select Regenerative Resistor Type", tsCVT_P152);
        vcl::tag(box, "TGroupBox", "gbResistorType");
        gbResistorType = box;
        auto* g = new QGridLayout(box);
        rbtInternalResistor = new QRadioButton("Internal Resistor", box);
        vcl::tag(rbtInternalResistor, "TRadioButton", "rbtInternalResistor");
        rbtExternalResistor = new QRadioButton("External Resistor", box);
        vcl::tag(rbtExternalResistor, "TRadioButton", "rbtExternalResistor");
        cbxServoWattType = new QComboBox(box);
        vcl::tag(cbxServoWattType, "TComboBox", "cbxServoWattType");
        cbxServoWattType->addItems({QString::fromUtf8("[0.4kW]  100Ω/40Watt"), QString::fromUtf8("[0.75kW] 100Ω/40Watt"),
                                    QString::fromUtf8("[1.0kW]  100Ω/40Watt"), QString::fromUtf8("[1.5kW]  100Ω/40Watt"),
                                    QString::fromUtf8("[2.0kW]  20Ω/80Watt"), QString::fromUtf8("[3.0kW]  20Ω/80Watt")});
        cbxServoWattType->setCurrentIndex(0);
        lbServoWatt = new QLabel(QString::fromUtf8("最小容許電阻值規格"), box);
        vcl::tag(lbServoWatt, "TLabel", "lbServoWatt");
        cbxWatt_MinOhm = new QComboBox(box);
        vcl::tag(cbxWatt_MinOhm, "TComboBox", "cbxWatt_MinOhm");
        cbxWatt_MinOhm->addItems({"0.1kW: [60] Ohm (minimal)", "0.2kW: [60] Ohm (minimal)", "0.4kW: [60] Ohm (minimal)",
                                  "0.75kW: [60] Ohm (minimal)", "1.0kW: [30] Ohm (minimal)", "1.5kW: [30] Ohm (minimal)",
                                  "2.0kW: [15] Ohm (minimal)", "3.0kW: [15] Ohm (minimal)"});
        cbxWatt_MinOhm->setCurrentIndex(-1);
        lbP152 = new QLabel("P1-52", box);
        vcl::tag(lbP152, "TLabel", "lbP152");
        lbP153 = new QLabel("P1-53", box);
        vcl::tag(lbP153, "TLabel", "lbP153");
        edP152 = new QLineEdit("100", box);
        vcl::tag(edP152, "TEdit", "edP152");
        edP153 = new QLineEdit("40", box);
        vcl::tag(edP153, "TEdit", "edP153");
        auto* ohm = new QLabel(QString::fromUtf8("Ω"), box);
        vcl::tag(ohm, "TLabel", "lbOhm");
        auto* watt = new QLabel("watt", box);
        vcl::tag(watt, "TLabel", "lbWatt");
        g->addWidget(rbtInternalResistor, 0, 0);
        g->addWidget(cbxServoWattType, 0, 1, 1, 2);
        g->addWidget(rbtExternalResistor, 1, 0);
        g->addWidget(lbServoWatt, 2, 0);
        g->addWidget(cbxWatt_MinOhm, 2, 1, 1, 2);
        g->addWidget(lbP152, 3, 0);
        g->addWidget(edP152, 3, 1);
        g->addWidget(ohm, 3, 2);
        g->addWidget(lbP153, 4, 0);
        g->addWidget(edP153, 4, 1);
        g->addWidget(watt, 4, 2);
        lay->addWidget(box, 1);
        Button12 = Result_Button(tsCVT_P152, "TButton", "Button12", "OK", 0);
        Button12->setDefault(true);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(Button12);
        lay->addLayout(row);
        // The handlers run on changes made by code too.
        connect(rbtInternalResistor, &QRadioButton::toggled, this, [this](bool on) {
            if (on) rbtInternalResistorClick();
        });
        connect(rbtExternalResistor, &QRadioButton::toggled, this, [this](bool on) {
            if (on) rbtInternalResistorClick();
        });
        connect(cbxServoWattType, &QComboBox::activated, this, [this] { cbxServoWattTypeChange(); });
        connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    }
}

// ---------------- 104 ----------------

void TParaM_Form_F::Setup_Cvt_User_Page(ST_PARA_CVT_OPT_II* opt)
{
    try {
        pCvtOpt = opt;
        if (!opt || !opt->pDstItem) throw platform::app_error("The parameter is NULL");
        const CParaM_Item* nw = opt->pDstItem;
        const CParaM_Item* old = opt->pSrcItem;
        const int32_t gid = nw->Get_GID(), pid = nw->Get_PID();
        reMsg->clear();
        reMsg->appendPlainText(q(IniCfg::Get_Msg("ParaForm_F", 4004, "Please Input the Correct Value !")));
        CParaM_MUnit* target_unit = opt->pTargetWorker ? opt->pTargetWorker->Get_MUnit_By_Index(0) : nullptr;
        const std::string desc = target_unit ? target_unit->Get_Para_Description(gid, pid) : std::string();
        stParaName->setText(q((old ? old->Get_Name_Text(true, 3) : nw->Get_Name_Text(true, 3)) + ":" + desc));

        // The old side: the source version's definition, empty when there is none.
        const std::string src_ver = opt->pSourceWorker ? opt->pSourceWorker->DevInf.Get_Version_Text() : std::string();
        grpbxOld->setProperty("title", q(IniCfg::Get_Msg("ParaForm_F", 4006, "Source : Ver") + src_ver));
        auto old_text = [&](auto get) { return old ? q(get(*old)) : QString(); };
        stOldName->setText(old_text([](const CParaM_Item& i) { return i.Get_Name_Text(true, 3); }));
        stOldVal->setText(old_text([](const CParaM_Item& i) { return i.Get_Value_Text_Ex(0); }));
        stOldRange->setText(old_text([](const CParaM_Item& i) { return i.Get_Range_Text(false); }));
        stOldCode->setText(old_text([](const CParaM_Item& i) { return i.Get_Code_Text(); }));
        stOldUnit->setText(old_text([](const CParaM_Item& i) { return i.Get_Unit_Text(); }));
        stOldSign->setText(old_text([](const CParaM_Item& i) { return i.Get_Sign_Text(); }));
        stOldHex->setText(old_text([](const CParaM_Item& i) { return i.Get_Radix_Text(); }));
        stValOrg1->setText(old_text([](const CParaM_Item& i) { return i.Get_Value_Text_Ex(0); }));
        stValOrg2->setText(old_text([](const CParaM_Item& i) { return i.Get_Value_Text_Ex(1); }));
        stValOrg3->setText(old_text([](const CParaM_Item& i) { return i.Get_Value_Text_Ex(2); }));

        const std::string dst_ver = opt->pTargetWorker ? opt->pTargetWorker->DevInf.Get_Version_Text() : std::string();
        grpbxNew->setProperty("title", q(IniCfg::Get_Msg("ParaForm_F", 4005, "Target : V") + dst_ver));
        stName->setText(q(nw->Get_Name_Text(true, 3)));
        stVal->setText(q(nw->Get_Value_Text_Ex(0)));
        stRange->setText(q(nw->Get_Range_Text(false)));
        stCode->setText(q(nw->Get_Code_Text()));
        stUnit->setText(q(nw->Get_Unit_Text()));
        stSign->setText(q(nw->Get_Sign_Text()));
        stHex->setText(q(nw->Get_Radix_Text()));
        for (QLineEdit* e : {edVal, edVal2, edVal3}) e->setText(q(nw->Get_Default_Text()));

        const int axes = opt->pTargetWorker ? opt->pTargetWorker->Get_Axis_Num() : 1;
        const bool more = axes >= 2;
        bbParCvtUsrOK->move(more ? 369 : 208, bbParCvtUsrOK->y());
        for (QWidget* w : std::initializer_list<QWidget*>{edVal2, stVal2, edVal3, stVal3, stValOrg2, stValOrg3})
            w->setVisible(more);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        MyShowMessage(e.what());
    }
}

void TParaM_Form_F::bbParCvtUsrOKClick()
{
    if (!pCvtOpt || !pCvtOpt->pDstItem) {
        MyShowMessage("The parameter is NULL");
        return;
    }
    CParaM_Item& item = *pCvtOpt->pDstItem;
    const int axes = pCvtOpt->pTargetWorker ? pCvtOpt->pTargetWorker->Get_Axis_Num() : 1;
    QLineEdit* const edits[3] = {edVal, edVal2, edVal3};
    // Every axis is checked before any is stored, so a refusal leaves the item as it was.
    std::vector<int64_t> values;
    for (int i = 0; i < axes && i < 3; ++i) {
        int64_t v = 0;
        std::string refusal;
        if (!para_form::Cvt_User_Value(item, edits[i]->text().toStdString(), v, refusal)) {
            bCvtRefused = true;
            MyShowMessage(refusal);
            return;
        }
        values.push_back(v);
    }
    // The data sets of this system hold one axis: axis i's value is the item's value.
    for (int64_t v : values) item.Set_Value(int32_t(uint32_t(uint64_t(v))));
    done(14);
}

// ---------------- 115 ----------------

void TParaM_Form_F::rbtInternalResistorClick()
{
    if (rbtInternalResistor->isChecked()) {
        cbxServoWattType->setEnabled(true);
        edP152->setEnabled(false);
        edP153->setEnabled(false);
        cbxServoWattTypeChange();
    } else if (rbtExternalResistor->isChecked()) {
        cbxServoWattType->setEnabled(false);
        edP152->setEnabled(true);
        edP153->setEnabled(true);
        edP152->clear();
        edP153->clear();
    }
}

void TParaM_Form_F::cbxServoWattTypeChange()
{
    const int power = cbxServoWattType->currentIndex();
    const bool small = power >= 0 && power <= 3;
    edP152->setText(small ? "100" : "20");
    edP153->setText(small ? "40" : "80");
    // The minimum list starts two entries lower (0.1kW and 0.2kW have no power entry).
    cbxWatt_MinOhm->setCurrentIndex(power >= 0 ? power + 2 : -1);
}

void TParaM_Form_F::Button12Click()
{
    if (!rbtInternalResistor->isChecked() && !rbtExternalResistor->isChecked()) return;
    para_form::Resistor_Input in;
    in.resistance = edP152->text().toStdString();
    in.power = edP153->text().toStdString();
    in.min_entry = cbxWatt_MinOhm->currentIndex() >= 0 ? cbxWatt_MinOhm->currentText().toStdString() : std::string();
    in.caption = lbP152->text().toStdString();
    CParaM_Worker* target = pCvtOpt ? pCvtOpt->pTargetWorker : nullptr;
    CParaM_MUnit* unit = target ? target->Get_First_DM_MUnit() : nullptr;
    if (unit) {
        in.p152 = unit->Get_Para_By_GPID(1, 52);
        in.p153 = unit->Get_Para_By_GPID(1, 53);
    }
    const std::string refusal = para_form::Check_Resistor(in);
    if (!refusal.empty()) {
        MyShowMessage(refusal);
        return;
    }
    done(1);
}

bool TParaM_Form_F::Get_P152_P153_Values(int32_t& p152, int32_t& p153)
{
    try {
        p152 = para_form::Text_To_Int(edP152->text().toStdString());
        p153 = para_form::Text_To_Int(edP153->text().toStdString());
        return true;
    } catch (const platform::app_error&) {
        return false;
    }
}
