// The setting helper's page of group 8: P8.003, the encoder signal kind (A/B pulse or
// sine/cosine, with a picture of each), and P8.005, a power of two from 4 to 2048 held as
// its exponent. P8.005's list stands for the whole value; P8.003's list only shows its
// picture, the user sets the value in the window's value edit. The window applies the
// value edit (update mode 0).
#pragma once
#include "param/TParaM_Helper_Page_Base_F.h"

class QComboBox;
class QLabel;
class QStackedWidget;

class TParaM_Helper_Page_G8_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G8_F(QWidget* owner);
    ~TParaM_Helper_Page_G8_F() override;

    // 1 for P8.003 and P8.005; 2 for any other parameter; -1 when it could not be shown.
    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;

    // ---- controls ----
    QStackedWidget* pcPages = nullptr;
    QWidget *tsP803 = nullptr, *tsP805 = nullptr;
    QComboBox* CbxP803 = nullptr;
    QLabel *ImgSqua = nullptr, *ImgSin = nullptr;
    QComboBox* CbxP805 = nullptr;

private:
    void CbxP803Change();
    void CbxP805Change();

    // The value the page was shown with.
    uint32_t nShown = 0;
};
