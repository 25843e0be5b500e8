// The "New Project" dialog: names the project and chooses its folder (a "Project" folder
// in the user data folder by default). It carries its own captions and loads none.
#pragma once
#include "app/Vcl_Dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TProject_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TProject_F(QWidget* owner = nullptr);
    ~TProject_F() override;

    void btnOpenFolderClick();
    void btnOkClick();
    void btnCancelClick();

    QLabel *lbProjectName = nullptr, *lbFolderPath = nullptr;
    QLineEdit *edProjectName = nullptr, *edFolderPath = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnOpenFolder = nullptr;
};

// The open dialog, null when there is none.
extern TProject_F* Project_F;
