// The user's settings window for the whole program: the main window's background status
// monitoring, the automatic parameter reload when a device goes on-line, and the
// user-interface language. Created once at start-up; the main window shows it modally,
// on the very first run in language-only mode.
#pragma once
#include "app/Vcl_Dialog.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TAPP_Settings_F : public Vcl_Dialog {
    Q_OBJECT
public:
    explicit TAPP_Settings_F(QWidget* owner = nullptr);
    ~TAPP_Settings_F() override;

    void FormActivate() override;

    // 1: language-only mode on the next showing; anything else: all pages.
    void Set_First_Open(int mode) { nMode = mode; }
    int First_Open() const { return nMode; }
    // Remembers whether the status scan runs and switches it as asked.
    void Pause_Status_Scan(bool on);
    // Switches the status scan on exactly when it ran at the last pause.
    void Restore_Status_Scan();

    void ckbAPP_BG_MonClick();
    void btnSetIntervalClick();
    void PageControl1Change();
    void btnParaSetClick();
    void btnLangOKClick();

    // The interval entry as the timer takes it: the trimmed text as an integer (a
    // negative number wraps as the timer's unsigned interval); empty when it is no
    // integer, with the conversion error's text.
    static std::optional<uint32_t> Parse_Interval(const QString& text, std::string& error);

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsMainAPP = nullptr;
    QWidget* tsParameter = nullptr;
    QWidget* tsLanguage = nullptr;
    QCheckBox* ckbAPP_BG_Mon = nullptr;
    QLabel* lbMonInterval = nullptr;
    QLineEdit* edAPP_Mon_Interval = nullptr;
    QPushButton* btnSetInterval = nullptr;
    QCheckBox* cbxRunTestLoop = nullptr;
    QPushButton* btnMainOK = nullptr;
    QCheckBox* ckbParaProp_AutoLoad = nullptr;
    QCheckBox* ckbParaProp_Ask = nullptr;
    QPushButton* btnParaSet = nullptr;
    QComboBox* cmbxLang = nullptr;
    QPushButton* btnLangOK = nullptr;

private:
    int nMode = 0;
    int nScanState = 0;   // 0 nothing remembered, 1 the scan was on, 2 it was off
};

extern TAPP_Settings_F* APP_Settings_F;
