// The E-CAM editor's small dialog of one device, shown with one of its pages: runs of
// positions for the point table (fast input), the range, file and separator of a position
// list's import or export, and the drive's electronic gear P1-44/P1-45 with the pulses per
// revolution it gives. It gathers and checks inputs and writes the gear; the point table
// is changed by the editor. The device's window registry makes it on first use and keeps
// it hidden when it closes, so its texts are offered again; it goes with the device.
#pragma once
#include "app/Vcl_Dialog.h"

#include <string>

class DEVICE_APP;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Vcl_Radio_Group;

class TECAM_FastInput_F : public Vcl_Dialog {
    Q_OBJECT
public:
    TECAM_FastInput_F(QWidget* owner, DEVICE_APP* device);

    enum Page { FastInput, PuEdit, InsertPoints };
    // Shows the device's dialog modally on the page with the caption (made on first use);
    // the dialog, or null when the device has no such window. Its result() tells OK.
    static TECAM_FastInput_F* Show_Page(DEVICE_APP* device, Page page, const QString& caption);
    static TECAM_FastInput_F* Of_Device(const DEVICE_APP* device);

    void FormActivate() override;
    void BitBtn1Click();
    void rgOperateClick();
    void edP145Change();
    void bbWriteClick();
    void bbOpenClick();
    void cbAllPointsClick();
    int Operation() const;

    QStackedWidget* PageControl1 = nullptr;
    QWidget* tsFastInput = nullptr;
    QWidget* tsPuEdit = nullptr;
    QWidget* tsInsertPoints = nullptr;
    Vcl_Radio_Group* rgOperate = nullptr;
    QLineEdit* edStart = nullptr;
    QLineEdit* edEnd = nullptr;
    QLabel* lbStartVal = nullptr;
    QLineEdit* edStartVal = nullptr;
    QLineEdit* edOffsetVal = nullptr;
    QLabel* lbInterval = nullptr;
    QLineEdit* edIntervalPoint = nullptr;
    QCheckBox* cbKeepAct = nullptr;
    QLineEdit* edP145 = nullptr;
    QLineEdit* edP144 = nullptr;
    QLabel* lbEncoderResolution = nullptr;
    QLabel* stPu = nullptr;
    QPushButton* bbWrite = nullptr;
    QLineEdit* edFromP = nullptr;
    QLineEdit* edEndP = nullptr;
    QCheckBox* cbAllPoints = nullptr;
    QLineEdit* edFPath = nullptr;
    QPushButton* bbOpen = nullptr;
    QComboBox* cbSeperater = nullptr;
    QCheckBox* cbSaveOnlyInt = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* stMark = nullptr;

private:
    DEVICE_APP* pDevice;
};
