// The About box: product name, version, USB driver version, build date and a legal
// notice. Created at start-up, shown modally from the main window's Help menu.
#pragma once
#include "app/Vcl_Dialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

class TAPP_About_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TAPP_About_F(QWidget* owner = nullptr);
    ~TAPP_About_F() override;

    void OKButtonClick();

    QWidget* Panel1 = nullptr;
    QLabel* lbSeriesTitle = nullptr;
    QLabel* lbProductName = nullptr;
    QLabel* lbVersionType = nullptr;
    QLabel* Image1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* stProduct = nullptr;
    QLabel* stVersion = nullptr;
    QLabel* stUSBDriverCap = nullptr;
    QLabel* stUSBDriver = nullptr;
    QLabel* stBuildCap = nullptr;
    QLabel* stBuild = nullptr;
    QWidget* Panel2 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* stLegal = nullptr;
};

extern TAPP_About_F* APP_About_F;
