// The frame that shows and edits one scope channel (or virtual channel) of the scope
// window: show tick, 16/32-bit tick or data type, colour swatch, axis, monitor type and
// item (or group and index), and the value at the cursor. It is bound to a channel item
// of a capture controller by controller and index and never owns the item; what its
// controls stand for is resolved by Scope_Resolve_CH_Choice (Scope/Scope_CH_Choice.h).
// It reports to its window through Notify_Form.
#pragma once
#include "Scope/Scope_CH_Choice.h"

#include <QFrame>
#include <QPixmap>

#include <cstdint>
#include <source_location>
#include <string>

class CSCOPE_WORKER;
class CSCP_CHITEM_II;
class CSOPCE_SPEC;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TScopeVel_F;

class TCH_Frame : public QFrame {
    Q_OBJECT
public:
    explicit TCH_Frame(QWidget* owner);
    ~TCH_Frame() override;

    bool Setup_CH(TScopeVel_F* form, CSCOPE_WORKER* worker, int32_t index);
    bool UI_Show_CH_Settings_Fully(CSCP_CHITEM_II* item);
    bool UI_Show_CH_Mon_Settings(CSCP_CHITEM_II* item, int32_t type);
    bool UI_Get_CH_Settings(CSCP_CHITEM_II* target);
    bool UI_Set_CH_Color(int32_t color);
    bool UI_Set_Readonly(bool locked);
    bool UI_Set_Readonly_For_16_32_Bit_Mode(bool locked);
    bool UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(TCH_Frame* source, int32_t ticked);
    bool UI_Set_CH_Show_With_Trig_Redraw(bool show, bool trigger);
    bool UI_Show_Scope_CH_Spec(const CSOPCE_SPEC* spec);
    bool UI_Show_Normal_MonItem_List(int32_t code, int32_t motor_type, int32_t cvt, bool ext);
    bool Is_32Bit_Checked() const;
    CSCP_CHITEM_II* Get_CH() const;
    int32_t Get_CH_Index() const { return nCH_Idx; }
    std::string Get_CH_Name() const;
    std::string Get_Last_Error_Text() const;
    int32_t Get_Axis_Value();
    int32_t UI_Get_Current_Motor_Type();
    int32_t Get_Mon_Type_ID();
    bool Record_Selected_Item();
    void Notify_Form(int32_t type, int32_t a, int32_t b, int32_t c, int32_t d);
    // ---- the value at the cursor (Scope_ch_frame_Values.cpp) ----
    // The bound channel's current value: decimal and hex texts and the 32 bit lamps (the
    // argument is not used). False, logged, when no channel is bound.
    bool Show_Value(int32_t unused);
    void Set_Relative_Value_Text(const std::string& text);
    // The bit panel one lamp row high for a 16-bit channel, two for a 32-bit one.
    bool UI_Layout_Bit_Panel();
    bool UI_Show_Value_Label(bool float_type);
    int32_t Val_Show_Mode() const { return nValShowMode; }
    void stValClick();
    void stValDblClick();
    void lbValDblClick();
    void stRValClick();
    void cmbxChItemDSChange();

    // ---- the monitor item list (Scope_ch_frame_Items.cpp) ----
    void cmbMonTypeDropDown();
    // Opening the list; shift (held while it opens) asks for the extended list.
    void cmbMonItemDropDown(bool shift);
    void cmbMonItemCloseUp();
    // Ctrl+V pastes the clipboard into an address channel's box, Ctrl+C copies the box.
    void cmbMonItemKeyUp(int key, bool ctrl);
    bool Is_Item_Linear_Scale_Signal();
    bool Is_Linear_Scale_Signal_Recorded() const;
    bool Is_EXT() const { return bEXT; }
    // The frame's layouts: 0 rows stacked (the window's lists), 1 one row (with or without
    // the memo), 2 compact (multi-device channel window), 3 buffered-capture page.
    void Layout_Vertical_Type();
    // A stacked frame's width: the form's 193, or what its rows need to show their texts
    // whole (the longest name of its item list among them) where that is more.
    void Fit_Stacked_Width();
    void Layout_Horizontal_Type();
    void Layout_Horizontal_With_Memo();
    int32_t Layout_MDS_Type();
    int32_t Layout_BufferScp_Type();
    int32_t Layout_Type() const { return nLayoutType; }
    bool Is_VCH() const { return bVCH; }
    // The swatch's colour (0x00BBGGRR).
    int32_t CH_Color() const { return nColor; }
    bool Is_Readonly() const { return bReadonly; }
    // The icon of the channel (pos1 to pos8 by channel), loaded by Setup_CH.
    const QPixmap& Icon() const { return bmpCH_Icon; }

    // ---- event handlers ----
    void palCH_ColorClick();
    void cbxCH_32BitClick();
    void cbxCH_ShowClick();
    void cmbMonTypeChange();
    void cmbAxisChange();

    // ---- controls (names of the form) ----
    QWidget* FlowPanel1 = nullptr;
    QWidget* palRow1 = nullptr;
    QWidget* palRow2 = nullptr;
    QWidget* palRow3 = nullptr;
    QWidget* palRow4 = nullptr;
    QWidget* palRow5 = nullptr;
    QCheckBox* cbxCH_Show = nullptr;
    QCheckBox* cbxCH_32Bit = nullptr;
    QLabel* palCH_Color = nullptr;
    QComboBox* cmbxChItemDS = nullptr;
    QComboBox* cmbAxis = nullptr;
    QComboBox* cmbMonType = nullptr;
    QComboBox* cmbMonItem = nullptr;
    QLabel* stMonItemRange = nullptr;
    QLabel* stPara_GID = nullptr;
    QComboBox* cmbPara_GID = nullptr;
    QLabel* stPara_PID = nullptr;
    QComboBox* cmbPara_PID = nullptr;
    QWidget* palValue = nullptr;
    QLabel* lbVal = nullptr;
    QLabel* stVal = nullptr;
    QWidget* palRValue = nullptr;
    QLabel* lbRVal = nullptr;
    QLabel* stRVal = nullptr;
    QWidget* palBit = nullptr;
    QLabel* stT1_L = nullptr;
    QLabel* stT1_H = nullptr;
    QLabel* stVal_Hex = nullptr;
    // The lamps stT1_0 .. stT1_31 by bit number.
    QLabel* stBit[32] = {};
    QLineEdit* edMemo = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The value row's relative text, bit panel and hex text, after palValue.
    void Build_Value_Row();
    // The item list with the drop-down and close-up of the form's list.
    static QComboBox* Make_Item_Combo(TCH_Frame* frame, QWidget* parent);
    // Message 147 (and 146 before it when choosing the signal) about P2.125 bit 11.
    void Warn_Linear_Scale(bool chosen);
    // The frame's failure idiom: error record (404), message-pane line, last-error text,
    // under the calling method's own name and the line of the call.
    void Fail(const std::string& text, const std::source_location& where = std::source_location::current());
    // The texts and states of the controls, for the resolution.
    Scope_CH_Choice Choice();
    void Set_Tick_Quietly(QCheckBox* box, bool on);
    void Set_Item_Editable(bool editable);
    void Paint_Color(int32_t color);
    // Undoes the fixed sizes, colours and order a previous layout set.
    void Reset_Layout();

    int32_t nLayoutType = 0;
    bool bVCH = false;
    CSCOPE_WORKER* pScpWorker = nullptr;
    int32_t nCH_Idx = 0;
    TScopeVel_F* pScopeForm = nullptr;
    bool bReadonly = false;
    bool bEXT = false;
    bool bTrigRedraw = true;
    int32_t nValShowMode = 0;
    int32_t nRecMonType = 0;
    int32_t nRecMonCmd = 0;
    int32_t nSelMonIndex = 0;
    int32_t nColor = 0;
    bool bQuiet = false;   // a programmatic tick change: the click handler stays out
    QPixmap bmpCH_Icon;
    QBoxLayout* flow_ = nullptr;   // the layout of FlowPanel1: rows stacked or in one line
};
