// The notch-filter page (its controls and rules still to come).
#include "param/TParaM_Helper_Page_Notch_F.h"

TParaM_Helper_Page_Notch_F::TParaM_Helper_Page_Notch_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Widget)
{
    setObjectName(QStringLiteral("NotchFilter_F"));
}

TParaM_Helper_Page_Notch_F::~TParaM_Helper_Page_Notch_F() = default;

void TParaM_Helper_Page_Notch_F::FormActivate() {}

bool TParaM_Helper_Page_Notch_F::Show_Notch_Paras(DEVICE_APP*, int32_t) { return false; }

bool TParaM_Helper_Page_Notch_F::Update_Notch_Paras(DEVICE_APP*, int32_t, bool) { return false; }
