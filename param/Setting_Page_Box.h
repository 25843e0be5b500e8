// The group box of one parameter on a setting page, made as the pages' forms lay it out:
// "gbxP2_004" holding the caption label "lbP2_004", the modified mark "lbP2_004_modify"
// ("*", hidden), the unit label and the edit "edP2_004" (at most 9 characters, digits
// only where asked), and beside it on the page the highlight shape "shpP2_004". Also the
// three buttons every page has.
#pragma once
#include "app/IniCfg_Caption.h"

#include <QRect>
#include <QString>

class Highlight_Shape;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TPara_Wizard_Base_F;

namespace setting_box {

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

// Every widget of a setting page carries its form class and name.
template <class W> W* Tagged(W* w, const char* cls, const QString& name, QRect r)
{
    vcl::tag(w, cls, name);
    w->setGeometry(r);
    return w;
}

} // namespace setting_box
