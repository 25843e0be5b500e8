// The setting helper's page of groups 6 and 7 (the PR paths). It offers no composing help:
// every parameter is answered "nothing for it", so the window shows its own empty sheet and
// applies its value edit. Its PR path sheets are never shown.
#pragma once
#include "param/TParaM_Helper_Page_Base_F.h"

class QStackedWidget;

class TParaM_Helper_Page_G6_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G6_F(QWidget* owner);
    ~TParaM_Helper_Page_G6_F() override;

    // Keeps the parameter and answers 2 (nothing for it).
    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;

    QStackedWidget* pcPages = nullptr;
    QWidget *tsP600 = nullptr, *tsP602 = nullptr;
};
