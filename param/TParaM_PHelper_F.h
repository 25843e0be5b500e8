// The parameter setting helper ("ParaSet_F"): the modal window in which the user sets one
// drive parameter. Left the parameter's facts and the value edit, in the middle the page
// of the parameter's group (TParaM_Helper_Page_Base_F), right its help page. OK keeps the
// value in the data set, "Write To Servo" writes it to the drive first and keeps it only
// when the drive took it.
//
// One helper per device, made hidden on first need (Of_Device), owned by the main window,
// kept by the device's serial number and freed with the device (Free_Of_Device, called by
// the device's window registry as it goes, whoever made the helper). The parameter editor's grid opens it:
// Set_Worker, Open_Helper, and after result 1 Get_Page_Value and Get_Applied_Para tell it
// which parameters changed.
//
// The window and its pages read and change the data set only while they hold its
// CParaM_DS_Guard: while the parameter worker thread holds the set, a showing fails and
// OK and "Write To Servo" refuse, storing nothing.
#pragma once
#include "app/Vcl_Dialog.h"

#include <array>
#include <cstdint>
#include <string>

class CParaM_Item;
class CParaM_MUnit;
class CParaM_Worker;
class DEVICE_APP;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QWidget;
class TParaM_Helper_Page_Base_F;

class TParaM_PHelper_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TParaM_PHelper_F(QWidget* owner);
    ~TParaM_PHelper_F() override;

    // The device's helper, made hidden on the first call and owned by the main window.
    static TParaM_PHelper_F* Of_Device(DEVICE_APP* device);
    // The device's helper when it was made, else null.
    static TParaM_PHelper_F* Find_Of_Device(const DEVICE_APP* device);
    // Frees the device's helper (after its modal loop when it is showing).
    static void Free_Of_Device(const DEVICE_APP* device);

    void Set_Worker(CParaM_Worker* data_set);
    // Shows the parameter's page modally: 1 applied, 2 cancelled, 7 when it could not open.
    int Open_Helper(DEVICE_APP* device, int32_t station, int32_t group, int32_t index);
    // The update mode of the current page: 0 one parameter, 1 the gear set, 2 the notch set.
    int32_t Get_Page_Value();
    // The parameter the last OK or "Write To Servo" applied the value edit to (the shown one
    // or the page's target); false when nothing was applied.
    bool Get_Applied_Para(int32_t& group, int32_t& index) const;
    // Shows that parameter's help page.
    void Navigate_Help(int32_t station, int32_t group, int32_t index);
    // The page of a group, made and docked on first use; null for a group without a page.
    TParaM_Helper_Page_Base_F* Get_Page(int32_t group);
    // The page slot of a group: 0..8 (group 7 shares 6's), 9..11 for -1..-3; raises
    // platform::app_error for a group outside them.
    static int Get_Page_Slot(int32_t group);
    // Applies the value (OK: write false, "Write To Servo": true); false when refused, with
    // the reason in Get_Apply_Error.
    bool Apply_Value(bool write);
    std::string Get_Apply_Error() const { return sApplyError; }
    void Show_Para_Info();
    void Show_Help_Panel();

    // Shown or hidden, shared by every helper of the run.
    static bool& Help_Panel_Shown();

    void FormActivate() override;

    // ---- state ----
    int32_t nStation = 0, nGroup = 0, nIndex = 0;
    int32_t nPageGroup = 0;
    DEVICE_APP* pDevice = nullptr;
    CParaM_Worker* pWorker = nullptr;
    // The unit and item Open_Helper found under the set's guard; a read-all during the
    // modal loop can replace them, so nothing after the opening uses them.
    CParaM_MUnit* pMUnit = nullptr;
    CParaM_Item* pParaItem = nullptr;
    std::array<TParaM_Helper_Page_Base_F*, 12> Pages{};
    QString strApplied_Button;

    // ---- controls ----
    QWidget* palMainLeft = nullptr;
    QLabel *stName = nullptr, *stUnit = nullptr, *stMaxMin = nullptr, *stDef = nullptr, *stDes = nullptr;
    QLabel *imgReadOnly = nullptr, *stReadOnly = nullptr, *imgServoOn = nullptr, *stServoOn = nullptr;
    QLabel *imgReboot = nullptr, *stReboot = nullptr, *imgRam = nullptr, *stRam = nullptr;
    QLabel *st32bit = nullptr, *stVal = nullptr;
    QLineEdit* edVal = nullptr;
    QPushButton *bbOK = nullptr, *bbWrite = nullptr, *bbNo = nullptr, *btnShowHtml = nullptr;
    QStackedWidget* pcPages = nullptr;
    QWidget *tsNone = nullptr, *tabPageP0 = nullptr, *tabPageP1 = nullptr, *tabPageP2 = nullptr,
            *tabPageP3 = nullptr, *tabPageP4 = nullptr, *tabPageP5 = nullptr, *tabPageP6 = nullptr,
            *tabPageP8 = nullptr;
    QWidget* palMainRight = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;

private:
    void bbOKClick();
    void bbWriteClick();
    void btnShowHtmlClick();
    void Button_Click(QPushButton* button, bool write);
    bool Is_Linked() const;
    // The parameter the value edit applies to: the page's target or the shown one.
    void Apply_Para(int32_t& group, int32_t& index) const;
    void Free_Pages();
    QWidget* Sheet_Of_Slot(int slot) const;

    std::string sApplyError;
    // What happened on the link when the drive did not take the value (empty when it
    // took it or nothing was sent): the box says that, not that the input was wrong.
    std::string sApplyLinkFailure;
    bool bApplied = false;
    int32_t nAppliedGroup = 0, nAppliedIndex = 0;
};

// Makes the page class of a page slot (0..8) with its owner; null for a slot without one.
TParaM_Helper_Page_Base_F* Make_Helper_Page(int slot, QWidget* owner);
