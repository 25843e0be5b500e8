// The Parameter Helper window: one drive parameter edited field by field. It reads the
// parameter's field descriptions through the device's field worker, builds one editor
// frame per field in a scroll box, shows the parameter's attributes and help page, and
// composes the parameter's value from the frames whenever a field changes. The user then
// stores the value in the device's data set ("Update") or stores and writes it to the
// drive ("Write to Servo").
//
// Two uses: the program makes one instance at start, which the parameter editor's grid
// shows modally for the parameter picked (OK only once the data layer took the value);
// and a setting page docks instances of its own into its group boxes (Layout_Mode_Wizard:
// only the caption line and the frames, the page's group box turning green when a frame
// takes the focus).
//
// The window keeps its device by the device's serial number and finds it in the project
// at each use, so a device deleted meanwhile (or a new one that took its number or its
// place in the list) is never worked on: the operations then fail with our text. Reads
// and changes of the device's data set are made under CParaM_DS_Guard, never held across
// a box or another window. The shared mapping-parameter page docked into the window is
// handed back before the window frees its frames or itself.
#pragma once
#include <functional>
#include <source_location>
#include "app/Vcl_Dialog.h"
#include "param/CPARA_FIELD.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class CParaM_Item;
class DEVICE_MODULE;
class Device;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTextBrowser;
class TPara_Field_Frame_Base_F;
class TPrMode_Page_Home_F;
class TPara_Wizard_Base_F;

// A page control whose pages each show or hide their tab, while the active page shows
// whether its tab does or not (the window's pages keep hidden tabs in most views). The
// pages stand for tab sheets: their captions are their property "caption", which the
// caption loader sets; Refresh_Tabs puts them on the tabs.
class Para_View_Page_Control : public QWidget {
    Q_OBJECT
public:
    explicit Para_View_Page_Control(QWidget* parent);
    // A new page with its caption and name, its tab shown.
    QWidget* Add_Page(const QString& caption, const QString& name);
    void Set_Tab_Visible(QWidget* page, bool visible);
    bool Tab_Visible(QWidget* page) const;
    void Set_Active_Page(QWidget* page);
    QWidget* Active_Page() const;
    // The captions of the tabs shown, in page order.
    QStringList Visible_Tabs() const;
    void Refresh_Tabs();
    QTabBar* Tab_Bar() const { return pTabs; }
    // Told each time a page becomes the active one (by its tab or by Set_Active_Page).
    std::function<void(QWidget* page)> OnPageActivated;

private:
    struct Page {
        QWidget* page;
        bool tab_visible;
    };
    std::vector<Page> Pages;
    QTabBar* pTabs = nullptr;
    QStackedWidget* pStack = nullptr;
    bool bRefreshing = false;
};

class TPara_Field_View_F : public Vcl_Dialog, public IPara_Field_View {
    Q_OBJECT
public:
    // Layout mode 1 (a window of its own), no parameter, the editor page active and the
    // developer pages and bar hidden. A setting page that docks the view passes itself.
    explicit TPara_Field_View_F(QWidget* owner = nullptr);
    ~TPara_Field_View_F() override;

    // The hidden "Homming" tab shows the PR editor's homing page, a window of the PR
    // editor's layer, whose registration sets these at start: Make_Homing_Page puts a new
    // page on the tab (host, which has its layout), Show_Homing_Page shows an axis of a
    // device on it. Unset, the tab stays empty.
    static TPrMode_Page_Home_F* (*Make_Homing_Page)(QWidget* host);
    static void (*Show_Homing_Page)(TPrMode_Page_Home_F* page, Device* device, int32_t axis);

    // ---- operations ----
    // Shows the parameter of the device: its fields as frames, its value, attributes and
    // help page. The device becomes the window's device.
    bool Show_Para_Field(DEVICE_MODULE* device, int32_t axis, int32_t group, int32_t index);
    // Replaces the frames by those of the field list (the mapping page for "MAP_VCL").
    bool Create_Para_Field_Frame(const CPARA_FIELD& field);
    // Every frame shows its field of the parameter's held value again.
    bool Show_Para_Value();
    // Composes the value from the frames (or the mapping page) into edVal, from the
    // parameter's held value: each field replaces only its own bits; fields that share a
    // bit are refused ("Input error!" naming both). The data set is not changed.
    bool Update_Value() override;
    // A frame took the focus: a docked view's group box becomes its page's selected one.
    bool Notify_Focus() override;
    bool UI_Show_SP_Page(const CPARA_FIELD& field, const PARA_FIELD_OBJ& record);
    // The layout inside a setting page's group box.
    bool Layout_Mode_Wizard();
    // Fills the device list from the project and selects the window's device; a device
    // given becomes it. Without one, the window keeps its own (the application's current
    // device when it has none yet).
    bool Show_Device_List(DEVICE_MODULE* device);
    void Free_Para_Field_Frames();
    // The window's device, found in the project by its serial number; raises
    // platform::app_error when there is none or it has left the project.
    Device* Get_Selected_Device();
    // The parameter of the window's device named by edAXID, edGID and edPID; raises when
    // a text is no integer or the data set lacks it.
    CParaM_Item* Get_Selected_Para();

    void FormActivate() override;

    // ---- handlers ----
    void btnWriteParaClick();
    void btnUpdateClick();
    void btnCancelClick();
    void btnCheckValueClick();
    void bbtHelpClick();
    void btnPreParaClick();
    void btnNexParaClick();
    void cbxDevListChange(int position);
    // Alt+D: the developer view, shared by all instances.
    void Action1Execute();
    void btnFreshDevClick();
    void btnOpenXmlClick();
    void btnSaveXmlClick();
    void btnShowImageClick();
    void btnShowMenuImageClick();
    void btnTestClick();

    // ---- state, for the docking page and the tests ----
    int32_t Layout_Mode() const { return nLayout_Mode; }
    const CPARA_FIELD& Field() const { return Para_Field; }
    const std::vector<TPara_Field_Frame_Base_F*>& Frames() const { return Frame_List; }
    uint64_t Device_Serial() const { return nDevice_Serial; }
    // The process-wide developer view: 0 at start, then 1 and 2 by turns.
    static int32_t View_Counter();
    static void Reset_View_Counter();
    // The help address the browser was last sent to (layout mode 1).
    const std::string& Help_Address() const { return strHelp_Address; }
    // The default file of the developer memo: the default description file's name in the
    // user data folder.
    static std::string Default_Xml_Path();

    // ---- components ----
    QWidget* palLeft = nullptr;
    Para_View_Page_Control* PageControl1 = nullptr;
    QWidget* tbsEditor = nullptr;
    QWidget* tabSetting = nullptr;
    QWidget* tabLangIni = nullptr;
    QWidget* tabXml = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* tabSPPage = nullptr;
    QWidget* tabHomming = nullptr;
    // The PR editor's homing page, made on the first activation of "Homming".
    TPrMode_Page_Home_F* pHomePage = nullptr;
    void tabHommingShow();
    QTextBrowser* WebBrowser1 = nullptr;
    QWidget* Splitter1 = nullptr;
    QWidget* Splitter2 = nullptr;

    QWidget* palHead = nullptr;
    QPushButton* btnCheckValue = nullptr;
    QLineEdit* edVal = nullptr;
    QPushButton* btnWritePara = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnCancel = nullptr;

    QWidget* palTool = nullptr;
    QLineEdit* edAXID = nullptr;
    QLineEdit* edGID = nullptr;
    QLineEdit* edPID = nullptr;
    QPushButton* btnPrePara = nullptr;
    QPushButton* btnNexPara = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnKey1 = nullptr;
    QPushButton* btnKey2 = nullptr;
    QPushButton* btnTest = nullptr;
    QPushButton* btnSpare = nullptr;

    QLabel* stParaCap = nullptr;
    QPushButton* bbtHelp = nullptr;
    QLabel* stMark = nullptr;
    QWidget* palProperty = nullptr;
    QLabel* stDef = nullptr;
    QLabel* stUnit = nullptr;
    QLabel* stRange = nullptr;
    QLabel* stFormat = nullptr;
    QLabel* palReadOnly = nullptr;
    QLabel* palServoOn = nullptr;
    QLabel* palReboot = nullptr;
    QLabel* palRam = nullptr;
    QLabel* palNotWriteAll = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* shpWork = nullptr;

    QComboBox* cbxDevList = nullptr;
    QPushButton* btnFreshDev = nullptr;
    QLineEdit* edXmlFile = nullptr;
    QLineEdit* edBuildPath = nullptr;
    QLineEdit* edLangFile = nullptr;
    QLineEdit* edHelpFile = nullptr;
    QLineEdit* edModelCode = nullptr;
    QPlainTextEdit* memLangIni = nullptr;
    QPlainTextEdit* memXml = nullptr;
    QPushButton* btnOpenXml = nullptr;
    QPushButton* btnSaveXml = nullptr;
    QLineEdit* edImageIndex = nullptr;
    QPushButton* btnShowImage = nullptr;
    QPushButton* btnShowMenuImage = nullptr;
    QLabel* imgShow = nullptr;
    QAction* Action1 = nullptr;

    // The sky blue of the caption line.
    static QColor Caption_Color() { return QColor(0xA6, 0xCA, 0xF0); }

public slots:
    // Ends a modal showing; the frames go (and the mapping page is handed back) first.
    void done(int result) override;
    // Esc ends only a window of its own: a view docked in a page stays.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Build();
    void Build_Editor_Page();
    void Build_Developer_Pages();
    // The failure of an operation: an error record, the message pane, false.
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // Update and Write to Servo.
    void Store_Value(bool to_drive);
    void Show_Help();
    void Apply_View();
    // The mapping page leaves the window when it is docked here.
    void Hand_Back_SP_Page();
    void Place_Help_Button();
    // The frames' widths for the scroll box as it is now (the window may not have been
    // laid out when they were made): the scroll box's width - 20 in a window of its own,
    // the window's width - 30 in a page; a status grid fills the visible area.
    void Fit_Frames();
    int Frame_Width() const;
    void Show_Badges(const CParaM_Item& item);
    TPara_Field_Frame_Base_F* Make_Frame(int kind, QWidget* parent);

    int32_t nLayout_Mode = 1;
    std::vector<TPara_Field_Frame_Base_F*> Frame_List;
    CPARA_FIELD Para_Field;
    // 0 while the window has no device.
    uint64_t nDevice_Serial = 0;
    QPointer<TPara_Wizard_Base_F> pOwner_Page;
    QWidget* pFrame_Host = nullptr;   // the scroll box's content, the frames' parent
    std::string strHelp_Address;
};

// The instance the program makes at start (null before and after).
extern QPointer<TPara_Field_View_F> Para_Field_View_F;
