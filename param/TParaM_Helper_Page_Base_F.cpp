// The helper pages' base.
#include "param/TParaM_Helper_Page_Base_F.h"

#include "app/IniCfg_Caption.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_PHelper_F.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

TParaM_Helper_Page_Base_F::TParaM_Helper_Page_Base_F(QWidget* owner) : QWidget(owner, Qt::Widget) {}

TParaM_Helper_Page_Base_F::~TParaM_Helper_Page_Base_F() = default;

bool TParaM_Helper_Page_Base_F::Link_Objects(DEVICE_APP* device, CParaM_Worker* data_set)
{
    pDevice = device;
    pWorker = data_set;
    return true;
}

int32_t TParaM_Helper_Page_Base_F::Show_Para_Page(int32_t, int32_t, int32_t) { return 0; }

bool TParaM_Helper_Page_Base_F::Load_Page_Caption()
{
    IniCfg_Caption::LoadCaption(this, QStringLiteral("ParaSet_F"));
    return true;
}

bool TParaM_Helper_Page_Base_F::Update_Notch_Values(int32_t, DEVICE_APP*, bool) { return false; }

bool TParaM_Helper_Page_Base_F::Update_Gear_Values(int32_t, DEVICE_APP*, bool) { return false; }

void TParaM_Helper_Page_Base_F::Bind_Host(TParaM_PHelper_F* host)
{
    pHost = host;
    edValue = host ? host->edVal : nullptr;
}

bool TParaM_Helper_Page_Base_F::Set_Host_Height(int height)
{
    if (!pHost) return false;
    pHost->resize(pHost->width(), height);
    return true;
}

bool TParaM_Helper_Page_Base_F::Take_Item(int32_t station, int32_t group, int32_t index)
{
    pMUnit = pWorker ? pWorker->Get_MUnit_By_StationID(station) : nullptr;
    pParaItem = pMUnit ? pMUnit->Get_Para_By_GPID(group, index) : nullptr;
    return pParaItem != nullptr;
}

QString TParaM_Helper_Page_Base_F::Value_Text(int64_t value) const
{
    CParaM_DS_Guard guard(pWorker);
    if (!pParaItem || !guard) return QString::number(value);
    // A copy formats the value; the item keeps its own until the window applies the text.
    CParaM_Item shown(*pParaItem);
    shown.Set_Value(int32_t(uint32_t(uint64_t(value))));
    return QString::fromStdString(shown.Get_Value_Text());
}

void TParaM_Helper_Page_Base_F::Show_Value(int64_t value)
{
    nValue = value;
    Show_Value_Text(Value_Text(value));
}

void TParaM_Helper_Page_Base_F::Show_Value_Text(const QString& text)
{
    if (edValue) edValue->setText(text);
}

void TParaM_Helper_Page_Base_F::Host_Value_Editable()
{
    if (!edValue) return;
    edValue->setVisible(true);
    edValue->setEnabled(true);
    edValue->setReadOnly(false);
}

void TParaM_Helper_Page_Base_F::Mark_Refused(QLineEdit* edit, bool refused)
{
    if (!edit) return;
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, refused ? QColor(Qt::red) : QApplication::palette(edit).color(QPalette::Text));
    edit->setPalette(pal);
    edit->setProperty("refused", refused);
}
