// Building a setting page's controls in code, one set of builders for every page: each
// control named and classed as the form names it, the group boxes with their highlight
// shapes and click handlers, the labels selecting their group box, the parameter boxes
// and rows the loop and filter pages are laid out from, and the three buttons every page
// has. Also the check a page's command runs over its edits before its first write and the
// off-line refusal of the page buttons.
#pragma once
#include "app/IniCfg_Caption.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <string>

class CParaM_DS_Guard;
class Highlight_Shape;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TPara_Wizard_Base_F;

namespace page_build {

// ---------------- the pages' common messages ----------------
// "It's offline!", "Please select the item to operate!" and the notice that a written
// setting takes effect after a restart.
std::string Offline_Text();
std::string Select_Item_Text();
std::string Restart_Text();

// ---------------- plain controls ----------------
QLabel* Make_Label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 18);
QPushButton* Make_Button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 25);
QComboBox* Make_List(QWidget* parent, const QString& name, const QStringList& items, int x, int y, int w);
QLineEdit* Make_Edit(QWidget* parent, const QString& name, const QString& text, int x, int y, int w);
QRadioButton* Make_Radio(QWidget* parent, const QString& name, const QString& text, int x, int y, int w);

// Every widget of a setting page carries its form class and name.
template <class W> W* Tagged(W* w, const char* cls, const QString& name, QRect r)
{
    vcl::tag(w, cls, name);
    w->setGeometry(r);
    return w;
}

// ---------------- controls bound to the page ----------------
QGroupBox* Group_Box(TPara_Wizard_Base_F* page, QWidget* parent, const QString& name, const QString& caption,
                     const QRect& r, bool with_shape = true);
QLabel* Label(TPara_Wizard_Base_F* page, QWidget* parent, const QString& name, const QString& caption,
              const QRect& r, bool selects = true);
// A parameter edit with its mark "*" (hidden) to its right.
QLineEdit* Para_Edit(QWidget* parent, const QString& name, const QRect& r, int max_length = 9);
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QRect& r);
// The top panel with the title and the three buttons (Help kept hidden, as the forms do).
QWidget* Head_Panel(TPara_Wizard_Base_F* page, const QString& title, int top);

// ---------------- parameter boxes ----------------
// The group box of one parameter, made as the pages' forms lay it out: "gbxP2_004"
// holding the caption label "lbP2_004", the modified mark "lbP2_004_modify" ("*",
// hidden), the unit label and the edit "edP2_004" (at most 9 characters, digits only
// where asked), and beside it on the page the highlight shape "shpP2_004".
struct Para_Box {
    QGroupBox* box = nullptr;
    QLabel* caption = nullptr;
    QLabel* mark = nullptr;
    QLabel* unit = nullptr;   // null without a unit
    QLineEdit* edit = nullptr;
    Highlight_Shape* shape = nullptr;
};

// A box named after the parameter (index in three digits, the edit's as the form names
// it: `edit_index_digits` 2 gives "edP1_25"), at `r` in `parent`.
Para_Box Make_Para_Box(QWidget* parent, int group, int index, const QString& caption, const QString& unit, QRect r,
                       bool digits_only, int edit_index_digits = 3);

// An edit of a parameter inside a box that holds several: caption label, edit, mark and
// unit in one row at `y`.
Para_Box Make_Para_Row(QGroupBox* box, int group, int index, const QString& caption, const QString& unit, int y,
                       bool digits_only, int edit_index_digits = 3, int caption_width = 260);

struct Buttons {
    QPushButton* btnWriteSelectedItem = nullptr;
    QPushButton* btnWriteAllItem = nullptr;
    QPushButton* btnReadAll = nullptr;
    QPushButton* bbHelp = nullptr;   // hidden
};
// The three buttons in a row from (x, y), wired to the page's handlers, and the hidden
// Help button.
Buttons Make_Buttons(TPara_Wizard_Base_F* page, QWidget* parent, int x, int y);

// Shows a parameter edit's value from the device's data set (the value text of the
// parameter its name names) and its modified mark ("lbP" + group + "_" + index in three
// digits + "_modify") as the set marks it. Nothing without a device.
void Show_Para_Edit(TPara_Wizard_Base_F* page, QLineEdit* edit);

// ---------------- before a command writes ----------------
// A command never writes part of a page because of what was typed: every edit it will
// write converts to its parameter's value and lies in its range before the first write.

// The edits the boxes would write: enabled, shown edits among the direct children of
// each shown box.
QList<QLineEdit*> Box_Edits(const QList<QWidget*>& boxes);
// True when every parameter edit passes (and without a device); otherwise false with
// "<name text> : <reason>" of the first that fails. The caller holds the data-set guard.
bool Check_Edits(const TPara_Wizard_Base_F& page, const QList<QLineEdit*>& edits, std::string& error);
// The check over the boxes' edits under the guard the caller holds, with the page's
// "Failed to write!" box on a failure (shown after the guard was released).
bool Precheck_Edits(const TPara_Wizard_Base_F& page, const QList<QWidget*>& boxes, CParaM_DS_Guard& guard);
// The same taking the data set itself (the busy message when another holds it), the
// failure also kept as the page's last error.
bool Precheck_Edits(TPara_Wizard_Base_F* page, const QList<QWidget*>& boxes);
// The same for edits named by the page (also disabled ones that a command writes).
bool Precheck_Edit_List(TPara_Wizard_Base_F* page, const QList<QLineEdit*>& edits);
// The off-line refusal of the page buttons ("It's offline!"); true when on line.
bool Check_On_Line(TPara_Wizard_Base_F* page);

} // namespace page_build
