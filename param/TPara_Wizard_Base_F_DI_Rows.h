// The digital-input assignment rows of the command source and limit pages, built once:
// per function an input list ("None", then "DI<n>: <function it carries now>"), a small
// A/B box, a clear button and a label, laid into the page's speed and torque group boxes.
// The rows show which input carries each function in the data set, write their group to
// the drive (asking first when the function sits on other inputs too) and take a function
// off every input of the drive.
//
// Also the duplicate-function question that every DI or DO row of a setting page asks
// before it writes a function that other inputs or outputs carry, and the messages a page
// holds back while it has the data set, since no box may open under the data-set guard.
#pragma once
#include "param/Drive_Setting_Page_Rules.h"

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CParaM_DS_Guard;
class DEVICE_APP;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPara_Wizard_Base_F;

// Messages said while the page holds the data set wait until it lets go of it.
class Page_Messages {
public:
    explicit Page_Messages(TPara_Wizard_Base_F* page) : page_(page) {}
    // Shows the text at once, or after the data set is let go when this thread holds it.
    void Say(const std::string& text);
    // Shows what waited (call with the set let go).
    void Flush();

private:
    TPara_Wizard_Base_F* page_;
    std::vector<std::string> waiting_;
};

// Before a DI (outputs false) or DO row writes the function `code` to input `target`
// (counted from 0): when other inputs of the data set carry it, the user is asked; Yes
// takes the function off every one of them on the drive (as the row's clear does, without
// its refresh), No leaves them. The guard the caller holds is let go around the question
// and taken again. False with the reason in `error` when the clear failed or the set was
// taken meanwhile: the row must then not be written.
bool Ask_Duplicate_Function(DEVICE_APP* device, int station, bool outputs, int target, uint8_t code,
                            const std::string& function_name, CParaM_DS_Guard& guard, std::string& error);

// An input list that widens while its list is open.
class DI_Input_List : public QComboBox {
public:
    explicit DI_Input_List(QWidget* parent) : QComboBox(parent) {}
    std::function<void()> on_drop_down, on_close_up;
    void showPopup() override;
    void hidePopup() override;
};

class DI_Assignment_Rows : public QObject {
public:
    // The command source page names functions by the system-message texts; the limit page
    // reads every input's parameter itself, reports its failures and warns of duplicates.
    enum class Kind { Command_Source, Limit };

    struct Row {
        di_rows::Function function;
        QGroupBox* box = nullptr;
        DI_Input_List* list = nullptr;
        QGroupBox* ab = nullptr;
        QRadioButton* a = nullptr;
        QRadioButton* b = nullptr;
        QPushButton* clear = nullptr;
        QLabel* label = nullptr;
    };

    DI_Assignment_Rows(TPara_Wizard_Base_F* page, Kind kind, Page_Messages& messages);

    // Makes a row's controls in the group box at height y.
    Row& Add_Row(QGroupBox* box, di_rows::Function f, int y);
    Row* Find(di_rows::Function f);
    const std::vector<Row>& Rows() const { return rows_; }

    // Rebuilds the items of every input list (under the caller's data-set guard).
    void Fill_DI_Lists();
    // Shows in the rows which input carries each function (under the caller's guard).
    void ShowDIState();
    // Writes the rows of the speed group (true) or the torque group to the drive, then
    // refreshes the lists; a failed row stops the group and is shown in a box.
    bool Write_Group(bool speed);
    // Takes the row's function off every input of the drive; the button's click also
    // refreshes the lists. Failures go to the message pane.
    void Clear(di_rows::Function f, bool refresh);

    // Called when an input list takes the focus: its group box becomes the selected one.
    std::function<void(QGroupBox*)> on_list_enter;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Clear under a guard the caller holds; throws its failure.
    void Clear_Function(uint8_t code);
    void Write_Rows(bool speed);

    TPara_Wizard_Base_F* page_;
    Kind kind_;
    Page_Messages& messages_;
    std::vector<Row> rows_;
};
