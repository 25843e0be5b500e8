// The group-5 page of the setting helper: showing a parameter and composing its value.
#include "param/TParaM_Helper_Page_G5_F.h"

#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

using namespace helper_g5;

namespace {

QString value_text(CParaM_MUnit* unit, int32_t group, int32_t index)
{
    const CParaM_Item* item = unit ? unit->Get_Para_By_GPID(group, index) : nullptr;
    return item ? QString::fromStdString(item->Get_Value_Text()) : QString();
}

} // namespace

int32_t TParaM_Helper_Page_G5_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    bUpdating = 1;
    int32_t state = 1;
    try {
        nStation = station;
        nGroupID = group;
        nParaIndex = index;
        if (!Take_Item(station, group, index)) {
            bUpdating = 0;
            return -1;
        }
        Load_Page_Caption();
        nShown = helper_page::Low32(pParaItem->Get_Value_Raw());
        const uint32_t v = nShown;
        if (group != 5) state = 2;
        else if (index == 3) Show_P503(v);
        else if (index == 4) Show_P504(v);
        else if (index == 15) {
            pcPages->setCurrentWidget(tsP515);
            const P515_Items_Chosen s = Split_P515(v);
            rgP515X->Set_ItemIndex(s.x);
            rgP515Y->Set_ItemIndex(s.y);
        } else if (index == 39) Show_P539(v);
        else if (index == 59) Show_P559(v);
        else if (index == 88) Show_P588(v);
        else if (index >= 93 && index <= 96) pcPages->setCurrentWidget(tsP593);
        else if (index == 98 || index == 99) Show_P598(v);
        else state = 2;
    } catch (const std::exception&) {
        state = -1;
    }
    bUpdating = 0;
    return state;
}

bool TParaM_Helper_Page_G5_F::Composing_For(int32_t index) const
{
    return !bUpdating && nGroupID == 5 && nParaIndex == index;
}

// ---- P5.003 ----

void TParaM_Helper_Page_G5_F::Show_P503(uint32_t v)
{
    pcPages->setCurrentWidget(tsP503);
    QStringList items;
    for (int j = 0; j < P503_Items; ++j) {
        const CParaM_Item* q = pMUnit ? pMUnit->Get_Para_By_GPID(5, 20 + j) : nullptr;
        items << (q ? QString::fromStdString(P503_Item_Text(j, q->Get_Value_Raw(), q->Get_Name_Text(true, 3)))
                    : QString::asprintf("AC%2d : ", j));
    }
    const std::array<int, 8> s = Split_P503(v);
    for (size_t i = 0; i < cbP503.size(); ++i) {
        cbP503[i]->clear();
        cbP503[i]->addItems(items);
        cbP503[i]->setCurrentIndex(s[i]);
    }
}

void TParaM_Helper_Page_G5_F::cbP503XChange()
{
    if (!Composing_For(3)) return;
    std::array<int, 8> chosen{};
    for (size_t i = 0; i < cbP503.size(); ++i) chosen[i] = cbP503[i]->currentIndex();
    Show_Value(Compose_P503(nShown, chosen));
}

// ---- P5.004 ----

void TParaM_Helper_Page_G5_F::Show_P504(uint32_t v)
{
    pcPages->setCurrentWidget(tsP504);
    // Only a change of a list changes which lists are enabled.
    const P504_Lists s = Split_P504(v, {-1, -1, -1, cbP5_04_Y->isEnabled(), cbP5_04_Z->isEnabled()});
    cbP5_04_X->setCurrentIndex(s.x);
    cbP5_04_Y->setCurrentIndex(s.y);
    cbP5_04_Z->setCurrentIndex(s.z);
}

void TParaM_Helper_Page_G5_F::cbP5_04_XChange()
{
    if (!Composing_For(4)) return;
    const P504_Lists l = Follow_P504(nShown, {cbP5_04_X->currentIndex(), cbP5_04_Y->currentIndex(),
                                              cbP5_04_Z->currentIndex(), cbP5_04_Y->isEnabled(),
                                              cbP5_04_Z->isEnabled()});
    cbP5_04_Y->setEnabled(l.y_enabled);
    cbP5_04_Z->setEnabled(l.z_enabled);
    cbP5_04_Y->setCurrentIndex(l.y);
    cbP5_04_Z->setCurrentIndex(l.z);
    Show_Value(Compose_P504(nShown, l));
}

// ---- P5.015 ----

void TParaM_Helper_Page_G5_F::rgP515XClick()
{
    if (!Composing_For(15)) return;
    Show_Value(Compose_P515(nShown, {rgP515X->ItemIndex(), rgP515Y->ItemIndex()}));
}

// ---- P5.039 ----

void TParaM_Helper_Page_G5_F::Show_P539(uint32_t v)
{
    pcPages->setCurrentWidget(tsP539);
    const P539_Controls s = Split_P539(v);
    QCheckBox* boxes[] = {cbP539X0, cbP539X1, cbP539X2, cbP539X3};
    for (size_t i = 0; i < 4; ++i) boxes[i]->setChecked(s.x[i]);
    rgP539Y->Set_ItemIndex(s.y);
    rgP539Z->Set_ItemIndex(s.z);
    edP539U->setText(QString::fromStdString(s.u));
    Mark_Refused(edP539U, false);
    edP576->setText(value_text(pMUnit, 5, 79));
    edP576->setEnabled(cbP539X1->isChecked());
}

void TParaM_Helper_Page_G5_F::cbP539X0Click()
{
    if (!Composing_For(39)) return;
    P539_Controls c;
    c.x = {cbP539X0->isChecked(), cbP539X1->isChecked(), cbP539X2->isChecked(), cbP539X3->isChecked()};
    c.y = rgP539Y->ItemIndex();
    c.z = rgP539Z->ItemIndex();
    c.u = edP539U->text().toStdString();
    const Edit_Composed r = Compose_P539(nShown, c);
    Mark_Refused(edP539U, r.refused);
    // A refused interval leaves the value edit as it was.
    if (r.value) Show_Value(*r.value);
    edP576->setEnabled(cbP539X1->isChecked());
}

// ---- P5.059 ----

void TParaM_Helper_Page_G5_F::Show_P559(uint32_t v)
{
    pcPages->setCurrentWidget(tsP559);
    const P559_Controls s = Split_P559(v);
    QCheckBox* boxes[] = {cbP559X0, cbP559X1, cbP559X2, cbP559X3};
    for (size_t i = 0; i < 4; ++i) boxes[i]->setChecked(s.x[i]);
    rgP559Y->Set_ItemIndex(s.y);
    rgP559Z->Set_ItemIndex(s.z);
    cbP559U1->setChecked(s.u1);
    bP559U_Kept = s.u_kept;
    edP559CBA->setText(QString::fromStdString(s.cba));
    Mark_Refused(edP559CBA, false);
}

void TParaM_Helper_Page_G5_F::cbP559X1Click()
{
    if (!Composing_For(59)) return;
    P559_Controls c;
    c.x = {cbP559X0->isChecked(), cbP559X1->isChecked(), cbP559X2->isChecked(), cbP559X3->isChecked()};
    c.y = rgP559Y->ItemIndex();
    c.z = rgP559Z->ItemIndex();
    c.u1 = cbP559U1->isChecked();
    c.u_kept = bP559U_Kept;
    c.cba = edP559CBA->text().toStdString();
    const Edit_Composed r = Compose_P559(nShown, c);
    Mark_Refused(edP559CBA, r.refused);
    if (r.value) Show_Value(*r.value);
}

// ---- P5.088 ----

void TParaM_Helper_Page_G5_F::Show_P588(uint32_t v)
{
    pcPages->setCurrentWidget(tsP588);
    nP588_BA_Items = P588_BA_Items(pDevice ? pDevice->PR_Path_Max_Size : 0);
    cbP588_BA->clear();
    cbP588_BA->addItem(QStringLiteral("0:N/A"));
    for (int n = 1; n < nP588_BA_Items; ++n) cbP588_BA->addItem(QStringLiteral("PR#%1").arg(n));
    edP589->setText(value_text(pMUnit, 5, 89));
    edP592V->setText(value_text(pMUnit, 5, 92));
    P588_Controls c = Split_P588(v, nP588_BA_Items);
    const P588_Enabled e = Enable_P588(c);
    Set_P588_State(c, e);
}

helper_g5::P588_Controls TParaM_Helper_Page_G5_F::P588_State() const
{
    P588_Controls c;
    c.x = {gbP588_X0->ItemIndex(), gbP588_X1->ItemIndex(), gbP588_X2->ItemIndex()};
    c.y = gbP588_Y->ItemIndex();
    c.z = gbP588_Z->ItemIndex();
    c.u0 = cbP588_U_0->isChecked();
    c.u1 = cbP588_U_1->isChecked();
    c.u2 = cbP588_U_2->isChecked();
    c.u8 = cbP588_U_8->isChecked();
    c.u2_item = rgP588_U2->ItemIndex();
    c.ba = cbP588_BA->currentIndex();
    return c;
}

void TParaM_Helper_Page_G5_F::Set_P588_State(const helper_g5::P588_Controls& c, const helper_g5::P588_Enabled& e)
{
    // The controls' own handlers would compose again for every box set here.
    const bool was_busy = bP588_Busy;
    bP588_Busy = true;
    gbP588_X0->Set_ItemIndex(c.x[0]);
    gbP588_X1->Set_ItemIndex(c.x[1]);
    gbP588_X2->Set_ItemIndex(c.x[2]);
    gbP588_Y->Set_ItemIndex(c.y);
    gbP588_Z->Set_ItemIndex(c.z);
    cbP588_U_0->setChecked(c.u0);
    cbP588_U_1->setChecked(c.u1);
    cbP588_U_2->setChecked(c.u2);
    cbP588_U_8->setChecked(c.u8);
    rgP588_U2->Set_ItemIndex(c.u2_item);
    cbP588_BA->setCurrentIndex(c.ba);
    for (QWidget* w : {static_cast<QWidget*>(cbP588_U_1), static_cast<QWidget*>(cbP588_U_2),
                       static_cast<QWidget*>(cbP588_U_8)})
        w->setEnabled(e.u_boxes);
    for (QWidget* w : {static_cast<QWidget*>(rgP588_U2), static_cast<QWidget*>(edP589),
                       static_cast<QWidget*>(edP592V)})
        w->setEnabled(e.u2_group);
    bP588_Busy = was_busy;
}

void TParaM_Helper_Page_G5_F::gbP588_YClick()
{
    if (bP588_Busy || !Composing_For(88)) return;
    P588_Controls c = P588_State();
    const P588_Enabled e = Enable_P588(c);
    Set_P588_State(c, e);
    Show_Value(Compose_P588(nShown, c, nP588_BA_Items));
}

// ---- P5.098 and P5.099 ----

void TParaM_Helper_Page_G5_F::Show_P598(uint32_t v)
{
    pcPages->setCurrentWidget(tsP598);
    palP598->setVisible(nParaIndex == 98);
    palP599->setVisible(nParaIndex == 99);
    const std::array<int, 4> s = Split_P598(v);
    const std::array<QComboBox*, 4> p598{cbP5_98_X, cbP5_98_Y, cbP5_98_Z, cbP5_98_U};
    const std::array<QComboBox*, 4> p599{cbP5_99_X, cbP5_99_Y, cbP5_99_Z, cbP5_99_U};
    for (size_t i = 0; i < 4; ++i) {
        p598[i]->setCurrentIndex(s[i]);
        p599[i]->setCurrentIndex(s[i]);
    }
}

void TParaM_Helper_Page_G5_F::cbP5_98_XChange()
{
    if (!Composing_For(98)) return;
    Show_Value(Compose_P598(nShown, {cbP5_98_X->currentIndex(), cbP5_98_Y->currentIndex(), cbP5_98_Z->currentIndex(),
                                     cbP5_98_U->currentIndex()}));
}

void TParaM_Helper_Page_G5_F::cbP5_99_XChange()
{
    if (!Composing_For(99)) return;
    Show_Value(Compose_P598(nShown, {cbP5_99_X->currentIndex(), cbP5_99_Y->currentIndex(), cbP5_99_Z->currentIndex(),
                                     cbP5_99_U->currentIndex()}));
}
