// The setting helper's page for group 0, the monitor and status parameters: alarm and
// monitor item lists, the two channel items (and axes) of P0.003, the monitor set button
// of P0.009 to P0.013, the 32-bit values of P0.025 to P0.032 with their mappings P0.035 to
// P0.042, and the bits of P0.046 and P0.050.
//
// The page reads nothing from the drive and never changes an item: it leaves the value's
// text in the window's value edit and the window applies it. The set button of P0.009 to
// P0.013 makes the window apply it to the monitor item parameter eight above (P0.017 to
// P0.021), the parameter its caption names. The rules live in param/Helper_Page_G0_Rules.
#pragma once
#include "param/Helper_Page_G0_Rules.h"
#include "param/TParaM_Helper_Page_Base_F.h"

#include <array>
#include <vector>

class ListItemUtil;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TParaM_Helper_Page_G0_F : public TParaM_Helper_Page_Base_F {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_G0_F(QWidget* owner);
    ~TParaM_Helper_Page_G0_F() override;

    // 1 shown, 2 not served; an error while showing (a language list whose numbers cannot
    // be read, a missing value or mapping parameter) reaches the window.
    int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index) override;
    // Fills the four lists of the mapping sheet from a mapping value.
    void Show_Mapping_Items(uint32_t value);

    // ---- controls ----
    QStackedWidget* pcPages = nullptr;
    QWidget *tsP001 = nullptr, *tsP025_P042 = nullptr, *tsP046 = nullptr, *tsP050 = nullptr;
    // monitor sheet
    QLabel *stX = nullptr, *stY = nullptr, *stCh1Axis = nullptr, *stCh2Axis = nullptr;
    QComboBox *cbItemsX = nullptr, *cbItemsY = nullptr, *cbChannel1Axis = nullptr, *cbChannel2Axis = nullptr;
    QLabel* imgP002_18 = nullptr;
    QWidget* palP017 = nullptr;
    QCheckBox* ckSetP017 = nullptr;
    QLabel* stSetP017 = nullptr;
    QPushButton* bbSetP017 = nullptr;
    // mapping sheet
    QLineEdit *edVal1 = nullptr, *edVal2 = nullptr, *edV3 = nullptr, *edV4 = nullptr;
    QGroupBox *gbxHighWord = nullptr, *gbxLowWord = nullptr;
    QComboBox *cbItems3 = nullptr, *cbItems4 = nullptr, *cbItems5 = nullptr, *cbItems6 = nullptr;
    QLabel *stHigh = nullptr, *stLow = nullptr, *stP035 = nullptr, *stP045 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QCheckBox* cbSameP025_035 = nullptr;
    // bit sheets
    QTableWidget* strgP046 = nullptr;
    std::array<QCheckBox*, 5> cbP050Bit{};

private:
    void Build_Monitor_Sheet();
    void Build_Mapping_Sheet();
    void Build_Bit_Sheets();

    void Show_Monitor(helper_g0::Served served);
    void Show_Mapping_Sheet();
    void Show_P046();
    void Show_P050();
    // Fills a list from a language list, keeping each item's number.
    void Fill_List(QComboBox* box, std::vector<int64_t>& numbers, ListItemUtil& list, bool monitor_items);
    bool Is_Vez_Family() const;
    std::string Series_Name() const;

    void cbItemsXChange(QComboBox* sender);
    void cbItemsYChange();
    void Compose_Channels();
    void Mapping_Change(QComboBox* sender);
    void ckSetP017Click();
    void bbSetP017Click();
    void edVal1Change();
    void edVal2Change();
    void edV4Change();
    void cbSameP025_035Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Lock_Mapping_Sides();

    // The number a list shows; none without a selection.
    static std::optional<int64_t> Chosen(const QComboBox* box, const std::vector<int64_t>& numbers);
    // The shown parameter is on the mapping sheet as its value (25..32) or its mapping.
    bool Value_Shown() const { return nServed == helper_g0::Served::Mapped_Value; }
    bool Mapping_Shown() const { return nServed == helper_g0::Served::Mapping; }

    helper_g0::Served nServed = helper_g0::Served::None;
    uint32_t nShown = 0;          // the value the page was shown with
    uint32_t nMappingShown = 0;   // the mapping the four lists were last filled from
    bool bBusy = false;
    std::vector<int64_t> numX, numY, numAxis1, numAxis2;
};
