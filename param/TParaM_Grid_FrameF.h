// The parameter grid frame: one list of drive parameters in a string grid, one row per
// parameter, in one of the layouts of para_grid::Layout_Mode (a group of one axis or of all
// axes, a user-defined group of one axis or of all axes, a compare result, a dashboard
// list). Its host creates it, then calls a set-up, and may call a set-up again to show
// something else. The parameter editor hosts it with itself as Para_Grid_Host; a tuning
// dashboard page hosts it with no host (no icons, no notices).
//
// What the cells say comes from the para_grid rules; the frame writes what they give.
//
// The data set is changed by the parameter worker thread while an action runs. The frame
// reads the set only inside a guarded scope (Set_Scope: the data-set guard held and the
// unit shown found again from what the set-up stored, `nLID` or the first drive-module
// unit); between scopes `pMUnit` is null, so no pointer into the set outlives a scope (a
// read-all frees every unit). Drawing while the frame is locked (Is_UI_Locked) or while its
// unit is gone keeps the grid's own plain drawing; a set-up that cannot have the guard
// fails with Busy_Text.
#pragma once
#include "param/CParaM_DS_Guard.h"
#include "param/ParaM_Grid_Rules.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <source_location>
#include <string>

class CParaM_Item;
class CParaM_MUnit;
class CParaM_Worker;
class CUDG_GROUP;
class DEVICE_APP;
class Para_Grid_Host;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QShowEvent;
class QEvent;
class QObject;
class Vcl_String_Grid;

class TParaM_Grid_FrameF : public QWidget {
    Q_OBJECT
public:
    explicit TParaM_Grid_FrameF(QWidget* owner);
    ~TParaM_Grid_FrameF() override;

    static constexpr const char* Busy_Text = CParaM_DS_Guard::Busy_Text;

    // ---- set-ups: each stores the layout and what it shows, then rebuilds the grid ----
    bool Setup_Grid_1G1A(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t lid, int32_t gid);
    bool Setup_Grid_1GAA(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t gid);
    bool Setup_Grid_UDG_1G1A(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t lid,
                             const CUDG_GROUP& group);
    bool Setup_Grid_UDG_1GAA(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, const CUDG_GROUP& group);
    bool Setup_Grid_Compare(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds);
    bool Setup_Grid_Dashboard(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t lid,
                              const CUDG_GROUP& group);

    // Header captions and descriptions again after a language change.
    bool Lang_Update();
    // The column fields of the layout (the drive-module count asked in modes 1, 3, 6, 7).
    bool Decide_Col_Index();
    // The grid's font colour as a Windows colour value 0x00BBGGRR.
    uint32_t Decide_Font_Color();
    // The icons are the host's (Para_Grid_Host::Grid_Icon), asked at each drawing: the
    // frame loads, copies and frees none, so these do nothing but answer true.
    bool Init_Bitmap_Icon();
    bool Free__Bitmap_Icon();

    // The hint areas from the current widths, fixed columns and LeftCol.
    bool Calc_Rect_Range();

    // The application is closing, the host is busy, or the data set is held by another
    // thread: drawing and handlers then do nothing.
    bool Is_UI_Locked() const;
    bool Is_Value_Col(int32_t col) const { return para_grid::Is_Value_Col(nLayoutMode, Cols(), col); }
    // The item a data row shows (layouts 0 and 1 by row, 2 and 3 by the row's name); null in
    // the other layouts. Only inside a Set_Scope (pMUnit set).
    CParaM_Item* Get_Para_For_DrawCell(int32_t row);

    // ---- refresh from the data set and the drive ----
    // Each runs inside a Set_Scope (the drive reads too: a read is no event loop); a
    // failure is reported once the scope has ended. Missing unit or refused guard: false.
    // The row that shows (group, index): in layouts 0 and 1 index + 1, in the others the row
    // whose name reads back as that parameter, -1 when none does.
    bool Parse_Para_RowIdx_From_GPID(int32_t gid, int32_t pid, int32_t& row);
    // One parameter's value and mark from the data set; station -1 stands for the page's
    // own station (one-axis pages) or every axis column (all-axes pages). A one-axis group
    // page takes only its own group, and a one-axis page only its own station.
    bool Flash_Para_From_DS(int32_t station, int32_t gid, int32_t pid);
    bool Flash_All_Par_From_DS_By_Group_1G1A();
    bool Flash_All_Par_From_DS_By_Group_1GAA();
    bool Flash_All_Par_UI_OP_Status();
    // Reads a run of parameters from the drive for every axis column, then shows it.
    bool Read_Paras_Each_Axis(int32_t gid, int32_t first, int32_t count);
    // The group page from the drive in blocks of five (a failed block marks its rows "!").
    bool Flash_All_Par_From_Drive_By_Group_1G1A();
    bool Flash_All_Par_From_Drive_By_Group_1GAA();
    // A user-defined or dashboard page from the drive, one parameter per request.
    void Flash_All_Par_From_Drive_For_UDG_1G1A();
    void btnReadGroupClick();
    // Font size in points and display scale: row height and column widths of para_grid.
    bool Set_Font_Size(int32_t size, double scale);
    void Set_Font_Color(const QColor& color);
    void Show_Top_Panel(bool show);
    std::string Get_Selected_Cell_Text() const;
    std::string Get_Selected_Row_Text() const;
    void Label1Click();
    void Label2Click();
    void Label3Click();

    // ---- cell primitives ----
    // The station a column shows (-1 left of the axis columns or for a header naming none).
    int32_t Get_AxisStation_By_Col(int32_t col);
    // The text into the parameter's value cell of that station (nothing when no row or
    // column shows it).
    bool Grid_Set_Value(int32_t station, int32_t gid, int32_t pid, const std::string& text);
    // The data set's value text and mark of the parameter into its cells.
    bool Grid_Set_Value_By_DS(int32_t station, int32_t gid, int32_t pid);
    // The text into the parameter's mark cell; with `recompute` "*" or "" from the data set.
    bool Grid_Mark_Symbole(int32_t gid, int32_t pid, bool recompute, const std::string& text);

    // ---- selection, keys, mouse hints and double click ----
    // The grid's events: a cell selected, a key typed on the grid, the mouse moved, the grid
    // scrolled, a double click. Each does nothing while Is_UI_Locked.
    void strgParaSelectCell(int32_t col, int32_t row);
    // The selection of the one-axis (and user-defined one-axis, compare, dashboard) layouts
    // and of the all-axes layouts; the callers have asked Is_UI_Locked.
    void strgdSelectCell_1G1A(int32_t col, int32_t row);
    void strgdSelectCell_1GAA(int32_t col, int32_t row);
    void strgParaKeyDown(int key);
    void strgParaMouseMove(int x);
    void strgParaTopLeftChanged();
    void strgParaDblClick();
    // The parameter helper for one parameter ("UseOldParHelper": the setting helper, else
    // the Parameter Helper), the change notices after an OK, and the row redrawn from the
    // data set whatever the result.
    void UI_Open_Para_Helper(int32_t station, int32_t gid, int32_t pid);
    // The editor's notices for the parameters a helper page sets together (page value 1:
    // the gear set, 2: the notch filters); false without an editor.
    bool Notify_Helper_Paras_Changed(int32_t station, int32_t page);

    // ---- in-place editing and writing ----
    // The item of the selected cell (nSelGid, nSelPid, nSelUAx from the selected row and
    // column), null with the reason in the message pane. Only inside a Set_Scope.
    CParaM_Item* Fetct_Current_Selected_Para();
    // InputEd over the cell (-100 when scrolled out of sight), lime and focused for a
    // writable parameter, grey and disabled for a read-only one.
    bool Grid_Place_Edit(int32_t col, int32_t row, bool read_only);
    // The write-all panel over column 3 of the row (all-axes layouts).
    bool Grid_Place_WriteAllSame(int32_t col, int32_t row, bool read_only);
    // " W": each axis column's value of the parameter's row to its axis.
    bool Write_Para_Each_Axis(int32_t gid, int32_t pid);
    // Tells the host that (nSelGid, nSelPid) changed on the station (-1 all); nothing
    // without a host.
    bool Notify_Para_Changed(int32_t station);
    // InputEd's events: a key released (Enter writes), the box left (the typed value kept
    // in the data set), a double click (the parameter helper).
    void InputEdKeyUp(int key);
    void InputEdExit();
    void InputEdDblClick();
    // "All same->": the text of InputEd to every axis of the selected row.
    void btnWriteAllAxClick();
    void strgParaFixedCellClick(int32_t col, int32_t row);
    // InputEd's key releases, focus loss and double clicks.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- the frame's device and its life ----
    // The device has a link and the link is open.
    bool Link_Open() const;
    // Connects the frame's own device through the main window's switch (nothing without a
    // main window); true when its link is open afterwards. The connect can read every
    // parameter and rebuild every page, this frame's included: the caller then touches
    // neither the set nor, when Is_Retired, the frame.
    bool Connect_Own_Device();
    // Takes the frame's own device off-line as the main window's switch does.
    void Disconnect_Own_Device();
    // The page that held the frame has let it go (it is deleted later): a handler that
    // returns from an event loop touches nothing more.
    void Retire();
    bool Is_Retired() const { return bRetired; }

    // ---- controls ----
    Vcl_String_Grid* strgPara = nullptr;
    QLabel* palTop = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* btnReadGroup = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* palAllEdit = nullptr;
    QLineEdit* edAllAx = nullptr;
    QPushButton* btnWriteAllAx = nullptr;
    QLineEdit* InputEd = nullptr;

    // ---- fields ----
    Para_Grid_Host* pEditor = nullptr;
    DEVICE_APP* pDev = nullptr;
    CParaM_Worker* pWorker = nullptr;
    // The unit shown, set only inside a Set_Scope; null between scopes.
    CParaM_MUnit* pMUnit = nullptr;
    int32_t nLayoutMode = 0;
    int32_t nLID = 0;
    int32_t nGID = 0;
    int32_t nSelUAx = 0;
    int32_t nSelGid = -1;
    int32_t nSelPid = -1;
    int32_t nSelGridCol = -1;
    int32_t nSelGriRow = -1;
    int32_t nHelpS = 0, nHelpE = 0;
    int32_t nReadS = 0, nReadE = 0;
    int32_t nEditS = 0, nEditE = 0;
    int32_t nWriteEachS = 0, nWriteEachE = 0;
    int32_t nWriteAllS = 0, nWriteAllE = 0;
    int32_t nColName = 0;
    int32_t nColValue = 0;
    int32_t nColMark = 0;
    int32_t nColRead = 0;
    int32_t nColUnit = 0;
    int32_t nColGap = 0;
    int32_t nColMin = 0;
    int32_t nColMax = 0;
    int32_t nColDefault = 0;
    int32_t nColDesc = 0;
    int32_t nColValueLast = 0;
    // LeftCol for which this frame last computed its hint areas (each frame its own, so
    // no frame keeps another frame's areas).
    int32_t nLastLeftCol = -1;
    bool bRetired = false;
    bool bGridStyled = false;   // the grid's style sheet is set (at the frame's first showing)

    // A guarded scope of the frame: holds the data-set guard and finds the unit shown again
    // (pMUnit), which it clears when it ends. Scopes nest.
    class Set_Scope {
    public:
        explicit Set_Scope(TParaM_Grid_FrameF& frame);
        ~Set_Scope();
        Set_Scope(const Set_Scope&) = delete;
        Set_Scope& operator=(const Set_Scope&) = delete;
        // The guard is held (the unit may still be gone: pMUnit null).
        bool Held() const { return guard.Held(); }
        explicit operator bool() const { return Held(); }

    private:
        TParaM_Grid_FrameF& f;
        CParaM_DS_Guard guard;
        CParaM_MUnit* pOuter;
    };

    para_grid::Col_Index Cols() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The unit the stored layout shows in the set now (null when gone).
    CParaM_MUnit* Find_Unit() const;
    void Store(int32_t mode, Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t lid, int32_t gid);
    // Runs a set-up's body inside a scope; a refused guard or a raised text is shown in a box
    // (after the scope ends) and gives false.
    template <class Body> bool Run_Setup(const char* place, Body&& body);
    void Set_Cols(const para_grid::Col_Index& c);
    void Write_Row(int32_t row, const para_grid::Row_Texts& texts);
    void Apply_Header(const para_grid::Header_Layout& h);
    void Set_Rows(int32_t n);
    int32_t Add_Row();
    void Common_End(bool fix_header);
    std::string Unit_Text(int32_t gid, int32_t pid) const;
    std::string Desc_Text(int32_t gid, int32_t pid) const;
    void Apply_Font_Color();
    void Axes_Columns(std::vector<int32_t>& stations);
    // A failure's record under the calling method's own name and the line of the call, and
    // its line in the message pane.
    void Log_Failure(const std::string& text, const std::source_location& where = std::source_location::current());
    // The same for a caller that names the method and line itself.
    void Log_Failure(const char* place, const std::string& text, int line);

    void Draw_Cell(int col, int row, QPainter& p, const QRect& rect, int state);
    void Draw_Cell_1A1G(int col, int row, QPainter& p, const QRect& rect, bool icons);
    void Draw_Cell_1AGG(int col, int row, QPainter& p, const QRect& rect);
    QPixmap Icon(int element) const;

    // Refresh helpers.
    int32_t Unit_Station() const;
    int32_t Value_Col_Of(int32_t station);
    bool Name_Row_GPID(int32_t row, int32_t& gid, int32_t& pid) const;
    template <class Body> bool Run_Refresh(const char* place, Body&& body);

    // Event bindings of the selection and of the editing, made by the constructor.
    void Bind_Select_Events();
    void Bind_Edit_Events();

    // Editing helpers.
    // Enter on the box: the typed value written to the drive with every check and question.
    void Enter_Write();
    // After Enter tried to write: the box and the cell show the data set's value, the mark
    // is the data set's, Modified is cleared and the change notice is sent.
    void Show_Entered_From_DS(int32_t gid, int32_t pid);
    // The typed text stored in the data set only (not written to the drive), for the
    // selected parameter; false with the reason.
    bool Keep_Typed_Text(const std::string& text, std::string& error);
    // True while Enter runs: its boxes take the focus from the box, and the leave handler
    // must not store the typed text behind Enter's back.
    bool bEntering = false;
    // Enter has stored and announced the box's value: the leave that follows sends no
    // second notice (cleared by the next key).
    bool bEnterAnnounced = false;
};
