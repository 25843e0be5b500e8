// The base form of the parameter setting pages. A page shows a few of a drive's
// parameters in edits laid out on a block diagram; the base holds what every page shares:
// the device and station it works on (with the station selector of the multi-axis
// drives), the edits bound to their parameters by name ("edP2_025"), checked on every key
// release with a warning balloon, stored in the device's data set and written to the
// drive on Enter, the group boxes with their highlight shapes, the writing of a group
// box's edits, the three buttons and the page's pictures by language.
//
// A page opened from the device tree is a tool window of the main window; a page may also
// sit embedded in another window (made with Qt::Widget). The program makes one instance of
// the base itself at start, which nothing uses.
//
// The device's data set is shared with the parameter worker thread. Every read or change
// of it here happens under a CParaM_DS_Guard, never held across a box or another window:
// a guard that cannot be had skips a showing until the next activation and refuses a
// command with a box, writing nothing further.
#pragma once
#include "device/Device_Form_Registry.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CParaM_Worker;
class DEVICE_APP;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class TPara_Field_View_F;

// A highlight shape: a rectangle outline painted around a group box while it is the one
// in use. It stands for a shape component (class TShape).
class Highlight_Shape : public QFrame {
    Q_OBJECT
public:
    explicit Highlight_Shape(QWidget* parent, const QString& name, QColor pen = QColor(255, 0, 0), int pen_width = 2);
    QColor Pen() const { return pen_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor pen_;
    int pen_width_;
};

class TPara_Wizard_Base_F : public QWidget {
    Q_OBJECT
public:
    // Lays every caption the page shows out to fit its text (as the language files gave
    // it): widened into free room to its right, else set on two lines where the room
    // above and below is free, else in a smaller font.
    void Fit_Captions();
    // The size the page was laid out for: a tool window of the work area opens at it
    // (the page places its controls itself, so no layout gives the frame a size).
    QSize Designed_Size() const { return designed_.isValid() ? designed_ : size(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The property that marks a parameter edit of whole numbers only: any other text in it
    // is refused as a value outside the range (the warning names the range), never cut.
    static constexpr const char* Whole_Number_Edit = "wholeNumberEdit";
    // The base as made at start, or embedded when the flags say Qt::Widget: no device,
    // station 0, nothing selected.
    explicit TPara_Wizard_Base_F(QWidget* owner, Qt::WindowFlags flags = Qt::Window);
    // A page opened for a device: freed when closed. Multi-axis drives of the Kip family
    // show the station selector and take their station from it; all others hide it and
    // use station 0.
    TPara_Wizard_Base_F(QWidget* owner, DEVICE_APP* device);
    ~TPara_Wizard_Base_F() override;

    // ---- the virtual operations of every page ----
    // Shows the page's values again (ShowParaData under the data-set guard).
    virtual void Refresh_Para_Data();
    // Fills the controls from the device's data set; the base shows nothing.
    virtual void ShowParaData() {}
    // Enables or disables the page's parameter edits and buttons; `keep` stays enabled.
    // The base has none (pages call Enable_Page_Controls for the usual set).
    virtual void UI_Enable_Controls(bool enable, QWidget* keep);
    // Shows the highlight shape of a group box ("shp" + the rest of its name after "gbx")
    // and hides the one shown before; a box without a shape changes nothing.
    virtual void UI_Highlight_GroupBox(QWidget* group_box);
    // A click on a group box: highlights it, focuses its first edit and selects it.
    virtual void UI_GroupBox_OnClick(QObject* sender);

    // ---- protocol steps ----
    // The page becomes active: current device, tool bar, captions, title, values.
    Q_INVOKABLE virtual void FormActivate();
    Q_INVOKABLE virtual void FormDeactivate() {}

    // ---- the station selector ----
    bool Show_Device_Station();
    int32_t Get_Device_Station();
    void cmbAxisStaChange();

    // ---- operations of the base ----
    bool Parse_GPID(const QString& name, int32_t& group, int32_t& index);
    // 1 done, -2 out of range (nothing stored), -1 failure, 0 without an edit.
    int UI_Edit_Write_To_Drive(QLineEdit* edit, bool to_drive, QLabel* mark = nullptr);
    // Writes every enabled, visible edit among the box's direct children to the drive,
    // after all of them passed their conversion and range check.
    bool UI_Write_GroupBox_With_Edit(QWidget* group_box, bool write = true);
    void Edit_KeyUp(QObject* sender, uint16_t key);
    // Leaving an edit checks its text again: one that is not what the data set holds and
    // fails its conversion or range warns as a key release does and keeps the focus in
    // the edit (-2); an emptied edit takes the held value back (0).
    int Edit_Exit(QObject* sender);
    int Edit_Enter(QObject* sender);
    int UI_Edit_OnClick(QObject* sender);
    bool UI_Img_Load_Picture(QLabel* image, const QString& file_name);
    std::string Get_Last_Error() const { return strLast_Error; }
    // The group box that hosts a docked view in use turns green and becomes the selected
    // one; the one before returns to the button-face colour.
    bool Change_Focused_GroupBox(QWidget* group_box);
    // A label's click selects its parent group box (unless the range lock holds).
    virtual void CtrlOfGroupBoxClick(QObject* sender);

    // ---- the three buttons and Help ----
    void btnWriteSelectedItemClick();
    void btnWriteAllItemClick();
    void btnReadAllClick();
    void bbHelpClick();

    // ---- wiring a page's controls ----
    // Routes an edit's focus, key release and click to Edit_Enter, Edit_Exit, Edit_KeyUp
    // and UI_Edit_OnClick.
    void Bind_Para_Edit(QLineEdit* edit);
    // Every edit of the page whose name names a parameter ("ed" + "P" + group + "_" + index).
    void Bind_Para_Edits();
    // Routes a group box's click to UI_GroupBox_OnClick.
    void Bind_GroupBox(QGroupBox* group_box);
    // Routes a label's click to CtrlOfGroupBoxClick.
    void Bind_GroupBox_Label(QLabel* label);
    // The usual UI_Enable_Controls: every parameter edit and the buttons
    // btnWriteSelectedItem, btnWriteAllItem and btnReadAll.
    void Enable_Page_Controls(bool enable, QWidget* keep);

    // The key code of a released key, as the page's handlers take it (13 for Enter).
    static uint16_t Key_Code_Of(int qt_key);
    // The group boxes the page writes, in its order (every "gbx" group box by default).
    virtual QList<QWidget*> Page_Group_Boxes() const;
    // The parameters the page reads, in its order (those of its edits by default).
    virtual std::vector<std::pair<int32_t, int32_t>> Page_Parameters() const;
    // ---- the page's drive accesses ----
    // The device's write (to the drive and the data set) and read (from the drive into the
    // set) of `count` parameters from (group, index) of the page's station. What changes
    // in the set the device tells the parameter editor and every open page itself (a
    // write the drive refused leaves its values in the set, marked). The device's last
    // error is that of the access.
    bool Write_Para(int32_t group, int32_t index, const int32_t* values, int count = 1);
    bool Read_Para(int32_t group, int32_t index, int32_t* buffer, int count = 1);
    // The value the set holds to the drive.
    bool Write_Held_Para(int32_t group, int32_t index, int count = 1);

    // ---- changes of the data set ----
    // Parameters whose value or mark changed in the device's data set (a drive access of
    // any window, this page's among them): when the page shows one of them for its
    // station, and shows it otherwise than the set holds it now (a page that showed its
    // own read shows it already), it shows its values from the set again, without a read
    // of its own, so that a choice the person made on it since stays. The
    // parameter edit that has the focus keeps what the person typed unless its own
    // parameter changed; while a refused text holds the page (its balloon), the showing
    // waits until the balloon goes.
    void Para_Changed_In_Set(const std::vector<Para_Ref>& changed);
    // The page shows the parameter: its last showing looked it up in the set, or it is
    // the parameter of one of its edits or among Page_Parameters.
    bool Shows_Para(int32_t group, int32_t index) const;

    // The text a command is refused with while the parameter worker thread holds the set.
    static std::string Data_Set_Busy_Text();
    // The device's link is open.
    bool Is_On_Line() const;

    // ---- state (named as the pages use it) ----
    DEVICE_APP* pDevice = nullptr;
    int32_t nStation = 0;
    bool bRange_Lock = false;
    QPointer<Highlight_Shape> pHighlight_Shape;
    QPointer<QWidget> pSelected_GroupBox;
    std::string strLast_Error;
    // The page's help topic (0: none).
    int nHelp_ID = 0;
    // The title before the device's title text when the caption file has none.
    QString strDefault_Title = QStringLiteral("Setting");

    // ---- components ----
    QWidget* palHead = nullptr;
    QComboBox* cmbAxisSta = nullptr;
    // The page's controls, at their designed places, in a scrolled body once the page is a
    // window of the work area: a work area smaller than the designed size (a laptop's
    // screen) shows the part it holds, and the person scrolls to the rest.
    QScrollArea* sbxBody = nullptr;
    // Where the body starts: below the head where the page shows one.
    int nBody_Top = 0;

    // The warning balloon, as last shown or hidden.
    struct Balloon_State {
        bool visible = false;
        QString title;
        QString text;
    };
    Balloon_State BalloonHint1;
    // The balloon on the page: which field and why, under the field, for as long as the
    // refused value holds the page (a tool tip passed while the page stayed grey).
    QLabel* lbBalloon = nullptr;

    // While a page's write command runs, the outcome of each step in words, in order: the
    // values a box wrote (as the message pane says them), each refusal with its reason. A
    // page that shows its write's result on itself points this at its list for the command.
    struct Write_Note {
        std::string text;
        bool failed = false;
    };
    std::vector<Write_Note>* pWrite_Outcome = nullptr;
    void Note_Outcome(const std::string& text, bool failed)
    {
        if (pWrite_Outcome) pWrite_Outcome->push_back({text, failed});
    }

    // The button-face colour and the colours that carry meaning.
    QColor Button_Face() const;
    static QColor Edit_Written_Color() { return QColor(0xFF, 0x00, 0xFF); }
    static QColor Focused_Host_Color() { return QColor(0x00, 0x80, 0x00); }

protected:
    // The box of a showing that failed. A page is shown at each activation, and opening
    // one activates it twice (its own showing, then the work area's activation): the same
    // failure is boxed once until a showing succeeds (Data_Shown).
    void Show_Data_Failure(const std::string& text);
    void Data_Shown() { strShown_Failure.clear(); }
    std::string strShown_Failure;

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Closing: the device forgets the page.
    virtual void FormClose();

    // Raises "Getting device station failed!" while the station is unknown (-1): no data
    // set or drive access is made for an unknown station. Pages use it too.
    void Check_Station() const;
    // ShowParaData under the data-set guard; skipped when the set is busy.
    bool Show_Para_Data_Guarded();
    // The page's showing from the data set alone, no drive access (the caller holds the
    // guard): ShowParaData unless a page's showing reads the drive.
    virtual void Show_From_Set() { ShowParaData(); }
    // Runs a showing of the page, keeping the parameters it looks up in the set as those
    // the page shows.
    void Show_Recorded(const std::function<void()>& show);
    void Show_Balloon(QLineEdit* at, const QString& title, const QString& text);
    void Hide_Balloon();
    void Set_Edit_Color(QLineEdit* edit, const QColor& color);
    QColor Window_Color() const;
    // The mark label of a parameter, or null.
    QLabel* Find_Mark(int32_t group, int32_t index) const;

private:
    void Build();
    // Moves every control the page made into the scrolled body (sbxBody), the header left
    // pinned above it; once.
    void Scroll_Body();
    CParaM_Worker* Data_Set() const;
    std::string Name_Text(int32_t group, int32_t index) const;
    // Converts an edit's text to its parameter's value and answers whether that lies in
    // the parameter's range; a text that does not convert, an unknown station or a missing
    // device raise their reason, and an edit of whole numbers with any other text is out
    // of the range. The caller holds the data-set guard.
    bool Edit_Value_In_Range(QLineEdit* edit, int32_t group, int32_t index, int64_t& value);
    // The edits a group box writes: direct children, enabled and shown.
    QList<QLineEdit*> GroupBox_Edits(QWidget* group_box) const;
    // Converts and checks every edit of the boxes; false (with its "Failed to write!"
    // box) at the first that fails.
    bool Precheck_Edits(const QList<QWidget*>& boxes);
    // Writes one box; -1 refused while the set is busy (the rest must not be written).
    int Write_GroupBox(QWidget* group_box);
    void Show_Write_Failure();
    void Refuse_Busy();

    bool bEmbedded = false;
    QSize designed_;
    // Set once the page is closing or going: its edits' focus changes then mean nothing.
    bool bDying = false;
    // The reason of the last failed edit write, shown after Enter.
    std::string strLast_Reason;
    // What the page's last showing looked up in the data set, with the values it showed.
    Para_Lookups Shown_Paras;
    // A change of the set came while a refused text held the page.
    bool bShow_After_Balloon = false;
    // The showing after a change of the set (the guard taken here).
    void Show_Changed(const std::vector<Para_Ref>& changed);

public:
    // ---- parameter views docked into the page's group boxes (TPara_Wizard_Base_F_Views.cpp) ----
    // A view's name, its identity on the page: "PFVF_AX%d_G%d_P%d".
    QString Format_ParaView_Name(int32_t axis, int32_t group, int32_t index) const;
    // The view of that parameter in the list, or null.
    TPara_Field_View_F* Find_Para_View_Form(int32_t axis, int32_t group, int32_t index);
    // Docks a view of the parameter into the host (made once per name; a second call shows
    // the parameter again in it), empties the host's caption and gives it the button-face
    // colour, shows the parameter of the page's device and lays the view out for the page.
    // The view reports its own failures: true unless the docking itself failed.
    bool Create_Para_View(int32_t axis, int32_t group, int32_t index, QWidget* host);
    // Frees every view of the list and empties it.
    void Free_All_ParaFieldView();
    // Every view shows its parameter's values again; true.
    bool Show_All_ParaFieldView_Value();
    // The views Create_Para_View made, in creation order; the page owns them (through
    // their hosts), the list only refers to them.
    std::vector<QPointer<TPara_Field_View_F>> ParaFieldView_List;
};

// The instance the program makes at start (null before and after).
extern TPara_Wizard_Base_F* Para_Wizard_Base_F;
