// The scope window's dashboard (tool page 11): beside the running scope, an axis selector
// for multi-axis drives, the servo switch behind a safety acknowledgement, and tabs that
// host sub-pages made on their tab's first selection and owned until the page closes: the
// jog page, the PR trigger page, the gain-mode page, the parameter page (made at binding)
// and the inertia-evaluation panel. The page and every sub-page work on the scope
// window's device and on the axis of the selector's shown entry.
#pragma once
#include "Scope/ScopeVel_Pages.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

class DEVICE_APP;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDashboard_Page_GainMode_F;
class TDashboard_Page_Para_F;
class TGainControl_F;
class TScope_Page_GainTune_F;
class TScope_Page_Motion_Jog_F;
class TScope_Page_Motion_PR_F;
namespace platform {
class Qt_Message_Target;
}

// One fold of the hidden "Functions" accordion: a header button over a body.
class Motion_Category_Panel : public QWidget {
public:
    Motion_Category_Panel(const QString& caption, const char* name, QWidget* parent);
    void Expand();
    void Collapse();
    bool Collapsed() const { return bCollapsed; }
    QWidget* Body() const { return body_; }
    std::function<void()> onExpand;

    QToolButton* Header = nullptr;

private:
    QWidget* body_ = nullptr;
    bool bCollapsed = true;
};

class TScope_Page_Motion_F : public QWidget, public IScope_Motion_Page {
public:
    explicit TScope_Page_Motion_F(QWidget* owner);
    ~TScope_Page_Motion_F() override;

    // Makes the page the scope window's tool page 11.
    static void Register_Maker();

    // ---- the scope window's interface ----
    QWidget* Page_Widget() override { return this; }
    bool Setup_Link_Device(DEVICE_APP* device) override;
    void Language_Change() override;
    bool Has_Sub_Page(int type) override;
    void FormClose() override;

    // ---- own operations ----
    bool Open_Form_Page(int type);
    bool Open_Form_Page_M1();
    bool Load_Axis_Station_List();
    int32_t Get_Active_AXID();
    void Collapse_Other_Panels(Motion_Category_Panel* panel);
    void MsgHdlr_Notify_Function(uintptr_t wparam);
    void FormActivate();

    // ---- handlers ----
    void PageControl1Change();
    void cmbAxisStaChange();
    void cbxNoteDangerClick();
    void bbtSetServoONClick();
    void bbtSetServoOFFClick();
    void Button1Click();
    void Button2Click();

    platform::MsgHandle Handle() const;
    // The active tab's index, -1 after the inertia panel closed itself (no tab active
    // until the user picks one).
    int Active_Page_Index() const;

    // ---- controls ----
    QLabel* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* palAxisStation = nullptr;
    QLabel* lbAxisStation = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    QWidget* Panel4 = nullptr;
    QCheckBox* cbxNoteDanger = nullptr;
    QPushButton* bbtSetServoON = nullptr;
    QPushButton* bbtSetServoOFF = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *tabJogControl = nullptr, *tabPRPath = nullptr, *tabGainTune = nullptr, *tabPara = nullptr,
            *tabFunction = nullptr, *TabDebug = nullptr, *tabGainPR = nullptr;
    QWidget* CategoryPanelGroup1 = nullptr;
    Motion_Category_Panel *CategoryPanel1 = nullptr, *CategoryPanel2 = nullptr, *CategoryPanel3 = nullptr,
                          *CategoryPanel4 = nullptr, *CategoryPanel5 = nullptr, *CategoryPanel6 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // ---- state ----
    DEVICE_APP* pDevice = nullptr;   // not owned: the scope window's device
    int32_t nAxis = 0;
    TScope_Page_Motion_Jog_F* pJogPage = nullptr;
    TScope_Page_Motion_PR_F* pPrPage = nullptr;
    TDashboard_Page_Para_F* pParaPage = nullptr;
    TGainControl_F* pGainControl = nullptr;
    TDashboard_Page_GainMode_F* pGainModePage = nullptr;
    TScope_Page_GainTune_F* pGainTunePage = nullptr;

protected:
    void closeEvent(class QCloseEvent* e) override;

private:
    void Dock(QWidget* page, QWidget* target);
    void Report(const std::string& text, const std::source_location& where = std::source_location::current());
    void Trace(const std::source_location& where = std::source_location::current());

    std::unique_ptr<platform::Qt_Message_Target> target_;
    bool bNoActivePage = false;
    bool bClosed = false;
};
