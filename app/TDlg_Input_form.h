// The one-line text question: a prompt, an edit box, OK and Cancel. Created for each
// question and freed after it.
#pragma once
#include "app/Vcl_Dialog.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TDlg_Input_form : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TDlg_Input_form(QWidget* owner);

    void FormActivate() override;

    QLabel* lbTitle = nullptr;
    QLineEdit* edInput = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Asks for one line of text. The result text is the edited text after OK and empty
// otherwise; returns the modal result (1 OK, 2 Cancel or closed).
int Dlg_Input_Text(const std::string& prompt_text, const std::string& initial, std::string& result);
