// The virtual-channel editor: the modal dialog in which the user lists a scope window's
// virtual channels, each a bit range of one channel or a formula over the channels. It
// edits the window's list of settings in place while it is open (so "Cancel" keeps what
// was added, deleted or recoloured); the window converts the list into virtual channels
// after "OK". Created once at start and shared by every scope window; Setup binds it to
// the window that opens it.
#pragma once
#include "app/Vcl_Dialog.h"

#include <QPointer>

#include <cstdint>

class CSCOPE_WORKER;
class CSCP_VCH_Convert;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextBrowser;
class QWidget;

class TScope_UI_VCH_Editor_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TScope_UI_VCH_Editor_F(QWidget* owner = nullptr);
    ~TScope_UI_VCH_Editor_F() override;

    // Binds the dialog to a window's worker and list, fills the grid and the channel choices
    // ("CH1" up to the worker's channel count).
    void Setup(CSCOPE_WORKER* worker, CSCP_VCH_Convert* list);
    // The help page of the operators, then the captions of the current language.
    void FormActivate() override;
    void UI_Show_VCH_List(CSCP_VCH_Convert* list);

    void cbxMethodChange();
    // Appends one setting built from the controls; a bit that is no integer shows the
    // conversion error in the error box and adds nothing.
    void btnAddClick();
    void btnClearAllClick();
    void palColorClick();
    // A cell of a setting's row being selected: column 4 deletes the setting at once,
    // column 2 picks its colour.
    void strgdVCHSelectCell(int row, int col);
    void btnDeleteClick() {}
    void btnModifyClick() {}

    // The colour of setting `row` - 1 for the grid's colour column (0 outside the list).
    int32_t Color_Of_Row(int row) const;

    // The form's controls, by their names.
    QWidget* Panel1 = nullptr;   // the left panel
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QLabel* lbType = nullptr;
    QComboBox* cbxMethod = nullptr;
    QLabel* palColor = nullptr;
    QComboBox* cbxCH = nullptr;
    QWidget* palBitRange = nullptr;
    QLabel* lbBitRange = nullptr;
    QLineEdit* edBitStart = nullptr;
    QLineEdit* edBitEnd = nullptr;
    QWidget* palFormular = nullptr;
    QLabel* lbOp = nullptr;
    QLineEdit* edFormular = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnClearAll = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnModify = nullptr;
    QTableWidget* strgdVCH = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;

    int32_t Pal_Color() const { return nPalColor; }

private:
    void Attach_Select_Handler(bool on);
    void Set_Pal_Color(int32_t c);
    // The colour dialog on c; true with the chosen colour when confirmed.
    bool Pick_Color(int32_t& c);

    CSCOPE_WORKER* pScope_Worker = nullptr;   // not owned
    CSCP_VCH_Convert* pVCH_List = nullptr;     // not owned
    int32_t nPalColor = 0x00FF00;               // clLime
    QMetaObject::Connection select_conn_;
};

extern QPointer<TScope_UI_VCH_Editor_F> Scope_UI_VCH_Editor_F;
