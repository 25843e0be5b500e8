// The setting helper's page of parameter group 2: the function, contact type, axis and
// terminal of a digital input or output, the bit lists of P2.065 and P2.094, the choice
// sheets of P2.027, P2.030, P2.032, P2.050, P2.066 and P2.070, notes and information for
// a few others, and the hand-over of the notch parameters to the notch-filter page, which
// it docks into its notch sheet and lets apply the whole notch set (update mode 2).
//
// The page splits the shown value into its controls and composes by the rules of
// param/Helper_Page_G2_Rules; it talks to the drive only to read P5.039 when it shows
// DI7 on a model whose DI7 carries only the capture signal while capture is enabled.
#pragma once
#include "param/Helper_Page_G2_Rules.h"
#include "param/TParaM_Helper_Page_Base_F.h"

#include <QList>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QStackedWidget;
class QWidget;
class TParaM_Helper_Page_Notch_F;
class Vcl_Radio_Group;

class TParaM_Helper_Page_G2_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G2_F(QWidget* owner);
    ~TParaM_Helper_Page_G2_F() override;

    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;
    bool Update_Notch_Values(int32_t station, DEVICE_APP* device, bool write) override;

    // The notch sheet with the notch page, made on first use and reused.
    bool Show_Notch_Page(int32_t station, DEVICE_APP* device);

    void Free_P265_Boxes();
    void Free_P294_Boxes();
    bool Set_P265_Boxes(int64_t value);
    bool Set_P294_Boxes(int64_t value);
    int64_t Get_P265_Value() const;
    int64_t Get_P294_Value() const;

    // ---- composing handlers ----
    void cbP210Change();
    void cbP227XChange();
    void rgP230Click();
    void rgP232XVelClick();
    void rgP250XClick();
    void rgP266Bit2Click();
    void rgP270Bit0Click();
    void P265_Box_Click();
    void P294_Box_Click();

    // ---- state ----
    QList<QCheckBox*> P265_Boxes;
    QList<QCheckBox*> P294_Boxes;
    TParaM_Helper_Page_Notch_F* pNotchPage = nullptr;
    // The value the page was shown with: every composition starts from it.
    uint32_t nShown = 0;

    // ---- controls ----
    QStackedWidget* pcPages = nullptr;
    QWidget *tsP210 = nullptr, *tsP227 = nullptr, *tsP232 = nullptr, *tsP265 = nullptr, *tsP266 = nullptr,
            *tsP270 = nullptr, *tsNone = nullptr, *tsJustInf = nullptr, *tsP294 = nullptr, *tsNotch = nullptr,
            *tsP208 = nullptr, *tsP223P247 = nullptr;
    // The DI/DO sheet.
    QComboBox* cbP210 = nullptr;
    Vcl_Radio_Group* rgP210Z = nullptr;
    QLabel* stP210Axis = nullptr;
    QComboBox* cbP210Axis = nullptr;
    QGroupBox* grbxPhysicDIO = nullptr;
    QComboBox* cbxDIO_DC = nullptr;
    QComboBox* cbxDIO_BA = nullptr;
    QLabel* stDI7Mask = nullptr;
    QLabel* stP210X = nullptr;
    // The note sheet.
    QLabel* sstDes = nullptr;
    // P2.027.
    QComboBox* cbP227X = nullptr;
    Vcl_Radio_Group* rgP227Y = nullptr;
    // P2.030, P2.032, P2.033, P2.050.
    Vcl_Radio_Group *rgP230 = nullptr, *rgP232XVel = nullptr, *rgP250X = nullptr, *rgP232X = nullptr,
                    *rgP233X = nullptr;
    QComboBox* cbP249 = nullptr;
    // P2.031, P2.048.
    QListWidget* lbP231 = nullptr;
    QLabel* stP248 = nullptr;
    // P2.066, P2.070.
    QScrollArea* ScrollBox3 = nullptr;
    Vcl_Radio_Group *rgP266Bit2 = nullptr, *rgP266Bit4 = nullptr, *rgP266Bit5 = nullptr, *rgP266Bit6 = nullptr,
                    *rgP266Bit9 = nullptr, *rgP266Bit12 = nullptr;
    Vcl_Radio_Group *rgP270Bit0 = nullptr, *rgP270Bit1 = nullptr, *rgP270Bit2 = nullptr;
    // P2.094.
    QScrollArea* ScrollBox1 = nullptr;
    // The notch sheet's dock.
    QWidget* palNotch = nullptr;

private:
    void Build_DIO_Sheet();
    void Build_Choice_Sheets();
    void Show_DIO(bool di);
    void Read_DI7_Capture_State();
    void Show_P232();
    void Show_Bit_List(bool p294);
    // Puts a composition's value into the window's value edit, or tells why it was refused.
    void Show_Result(const helper_g2::Result& r);
};
