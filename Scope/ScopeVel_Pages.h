// The option and tool pages that the scope window docks into the tab sheets of its side
// panel. Every page is bound to the window, the window's device and the window's capture
// controller through the base form; the window creates each page once, owns it and frees
// it (TScopeVel_F::Open_Scope_Tool_Form, Free_Scope_Tool_Form). The links a page keeps
// are borrowed: a page never frees the window, the device or the controller.
#pragma once
#include <QWidget>

#include <functional>
#include <string>

class CSCOPE_WORKER;
class DEVICE_APP;
class TScopeVel_F;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

class TScope_Page_Base_F : public QWidget {
public:
    explicit TScope_Page_Base_F(QWidget* owner);
    // Keeps the device and the window, and the window's capture controller. Cannot fail.
    virtual bool Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form);

    DEVICE_APP* pDevice = nullptr;
    CSCOPE_WORKER* pScope_Worker = nullptr;
    TScopeVel_F* pScope_Form = nullptr;
};

// The "HLLT SCOPE" page: the channel configuration file of a streaming capture as text,
// its upload to the drive, and the stop of that capture.
class TScope_Page_HLLT_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_HLLT_F(QWidget* owner);
    // Binds the page and reloads the configuration file into Memo4; false (and Memo4 as
    // it was) when the file cannot be read.
    bool Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form) override;
    // Shows the controller's configuration rows, saves them to the file of Edit4 and,
    // with "Send CSV via FTP" ticked, uploads that file to the drive. A failure is shown
    // and gives false: a capture must not run on a configuration the drive never got.
    bool UI_Show_Scope_CSV();
    // Stops the capture and shows it whole; false (shown) when the drive refused.
    bool btnStopHLLTScpClick();
    void Button13Click();
    void CheckBox5Click();
    const std::string& Config_Path() const { return strCfgPath; }

    QPushButton* btnRunHLLTScp = nullptr;
    QPushButton* btnStopHLLTScp = nullptr;
    QPushButton* btnCHSetting = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button13 = nullptr;
    QCheckBox* chxSendCSVFTP = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    bool Load_Memo(const std::string& path);
    bool Save_Memo(const std::string& path) const;
    std::string strCfgPath;
};

// The "SP Funct" page: the switch to the low-rate scope of an RS-485 link, its time unit
// and the choice of polling by this page's timer instead of the low-rate thread.
class TScope_Page_SP_Funt_F : public TScope_Page_Base_F {
public:
    explicit TScope_Page_SP_Funt_F(QWidget* owner);

    QTabWidget* PageControl1 = nullptr;
    QCheckBox* cbxLowScp = nullptr;
    QGroupBox* gbxLowScp = nullptr;
    QLineEdit* edLowScp_T = nullptr;
    QCheckBox* cbxLowScpTimer = nullptr;
    QTimer* Timer_LOW_SCP = nullptr;
};

// Tool page 11, the "Dashboard" tab's motion page. Its class lives with the dashboard's
// pages, which install its maker at start-up; the window reaches it only through this
// interface, so the scope builds without them (no maker: page 11 cannot be made).
class IScope_Motion_Page {
public:
    virtual ~IScope_Motion_Page() = default;
    virtual QWidget* Page_Widget() = 0;
    // Binds the page to the window's device and opens its first tabs.
    virtual bool Setup_Link_Device(DEVICE_APP* device) = 0;
    virtual void Language_Change() = 0;
    // Whether the sub-page of a type exists (4: the inertia-evaluation panel).
    virtual bool Has_Sub_Page(int type) = 0;
    // The page's close: frees its sub-pages; the window deletes the page afterwards.
    virtual void FormClose() = 0;

    using Maker = std::function<IScope_Motion_Page*(QWidget* owner)>;
    static void Install_Maker(Maker make);
    static const Maker& Installed_Maker();
};
