// The regenerative-resistor calculator window of one drive: the user lists recorded
// .parscp archives, presses Go and reads whether the drive needs an external
// regenerative resistor, with the suggested resistance range and power, followed by the
// calculation's lines. Each Go runs its own Regenerative_Worker over the archives (the
// calculation reads files only and never talks to the drive). The device's window
// registry keeps at most one per device (kind Regenerative_Resistor); the window frees
// itself when closed.
//
// Qt carries no exception out of a handler: Go catches everything and shows it as a
// failed calculation.
#pragma once
#include <QWidget>

#include <cstdint>

class DEVICE_APP;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TRegenerative_Resistor_F : public QWidget {
public:
    TRegenerative_Resistor_F(QWidget* owner, DEVICE_APP* device = nullptr);
    ~TRegenerative_Resistor_F() override;

    // The device's open calculator window (as its registry holds it), or null.
    static TRegenerative_Resistor_F* Of_Device(const DEVICE_APP* device);
    static void Register_Form();

    // ---- handlers ----
    void FormActivate();
    void btnAddFileClick();
    void btnClearFilesClick();
    void strgFilesSelectCell(int col, int row);
    void btnGoClick();
    void Button2Click();
    void Button3Click();

    // ---- operations ----
    void Setup_File_Grid();
    void Reset_Result_UI();

    // ---- controls ----
    QGroupBox* CategoryPanel1 = nullptr;
    QTableWidget* strgFiles = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnAddFile = nullptr;
    QPushButton* btnClearFiles = nullptr;
    QPushButton* btnGo = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* CategoryPanel2 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* Image_Done = nullptr;
    QLabel* Image_Fail = nullptr;
    QLabel* stRltInf = nullptr;
    QPlainTextEdit* Memo_Rlt = nullptr;

    int32_t nFileCnt = 0;
    DEVICE_APP* Device_Of_Window() const { return pDevice; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Build();
    void Set_Panel_Expanded(QGroupBox* panel, bool expanded);
    std::string Cell(int row, int col) const;
    void Set_Cell(int row, int col, const std::string& text);

    DEVICE_APP* pDevice = nullptr;   // not owned
    uint64_t nDevice_Serial = 0;     // the device Go calculates for, found again by serial
    bool bDeleting = false;
};
