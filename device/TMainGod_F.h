// The developer options window: shows and sets the developer switches, reveals hidden
// tools and menus, and offers a few developer actions (log maintenance, language reload,
// a date/number converter, the export of every model's specification). Its advanced
// pages stay hidden until the access code (a setting) is entered.
#pragma once
#include "app/Vcl_Dialog.h"

#include <QDateTime>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TMainGod_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TMainGod_F(QWidget* owner = nullptr);
    ~TMainGod_F() override;

    void FormActivate() override;

    bool Unlocked() const { return bUnlocked; }

    void Button2Click();   // unlock
    void Button10Click();  // export of all model specifications
    void Button5Click();   // now to a date-time value
    void Button6Click();   // a date-time value to its text
    void BitBtn2Click();   // OK

    // A date-time as the program's date-time value (days since 30 December 1899, the
    // fraction the time of day) and back.
    static double DateTime_To_Value(const QDateTime& t);
    static QDateTime Value_To_DateTime(double v);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsRD = nullptr;
    QWidget* tsSW = nullptr;
    QWidget* tsAdvSW = nullptr;
    // RD
    QLineEdit* edPWLock = nullptr;
    QPushButton* Button2 = nullptr;
    QCheckBox* ckHidden = nullptr;
    QCheckBox* ckDbgScope = nullptr;
    QCheckBox* ckBurn = nullptr;
    QCheckBox* cbEncRW = nullptr;
    QCheckBox* cbPRByteCode = nullptr;
    QCheckBox* cbSystemPrediction = nullptr;
    QCheckBox* cbShowDegErrTxt = nullptr;
    QCheckBox* cbCoggingTable = nullptr;
    QCheckBox* cbEnableEncoderTool = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* cbxEnableParaRDTool = nullptr;
    // SW
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QLineEdit* Edit1 = nullptr;
    // Advanced SW
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* cbxEnableCommTool = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* cbkEnableDetailDebug = nullptr;
    // buttons
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    bool bUnlocked = false;
};

extern TMainGod_F* MainGod_F;
