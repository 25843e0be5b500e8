// The hardware configuration window of one device of the Kip family: shows one
// configuration in a workspace frame, opens and saves it as an XML file, reads it from the
// drive (Upload), compares it with the drive's module list (Download, which only checks and
// offers the drive's configuration instead) and shows the configuration the device object
// holds. Reports go to its message memo, one line each.
//
// The shown configuration is the window's own, or the parameter data set's, borrowed. A
// borrowed configuration is watched: when its data set frees it, the window lets go of it
// and shows an empty configuration of its own.
//
// Qt carries no exception out of a slot: every handler catches what it raises.
#pragma once
#include "app/Vcl_Dialog.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <string>

class DEVICE_APP;
class HWconfig_Worker;
class TfrmHWworkSpace;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

// "Download Information": the configuration differs from the drive's. Upload gives
// mr::Ok, Cancel mr::Cancel, More Info... mr::Retry.
class THWDownload_F : public Vcl_Dialog {
    Q_OBJECT
public:
    THWDownload_F(QWidget* owner, const std::string& info);

    QLabel* Label1 = nullptr;
    QLabel* lbInfo = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnInfo = nullptr;
};

class THWconfig_F : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* Xml_Filter = "HWconfig File[*.xml] (*.xml)";
    static constexpr const char* Info_Form_Name = "HWConfigInfo_F";

    THWconfig_F(QWidget* owner, DEVICE_APP* device);
    ~THWconfig_F() override;

    // The device's open window (as its registry holds it), or null.
    static THWconfig_F* Of_Device(const DEVICE_APP* device);

    // Shows the parameter data set's configuration, borrowed; nothing changes without one.
    bool Show_Device_HWC();
    bool Show_WorkSpace(HWconfig_Worker* config);
    bool Show_HWC_Info(HWconfig_Worker& config, int moduleIndex);
    void Print_HWC_Content(HWconfig_Worker& config);
    bool Get_Online_HWC(HWconfig_Worker& config);
    bool Compare_HWC(HWconfig_Worker& shown, HWconfig_Worker& device, int& index, bool& same);

    // ---- handlers ----
    void FormActivate();
    void FormClose();
    void tbOpenClick();
    void tbSaveClick();
    void tbUploadClick();
    void tbDownloadClick();
    void ToolButton1Click();
    void meMsgMouseDown(Qt::MouseButton button, const QPoint& global);
    void muClearMsgClick();

    // ---- what tests look at ----
    HWconfig_Worker* Shown() const { return shown; }
    bool Owns_Shown() const { return own && own.get() == shown; }
    HWconfig_Worker* Device_Config() const { return deviceConfig.get(); }
    TfrmHWworkSpace* WorkSpace() const { return workSpace; }
    const std::string& Compare_Text() const { return compareText; }

    // ---- controls ----
    QToolBar* ToolBar1 = nullptr;
    QAction* tbOpen = nullptr;
    QAction* tbSave = nullptr;
    QAction* tbUpload = nullptr;
    QAction* tbDownload = nullptr;
    QAction* ToolButton1 = nullptr;
    QWidget* pnlWorkSpace = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPlainTextEdit* meMsg = nullptr;
    QMenu* PopupMsg = nullptr;
    QAction* muClearMsg = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build();
    bool Is_On_Line() const;
    void Add_Line(const std::string& text);
    // Makes `config` the shown one (owned when `owned`), letting go of the one before.
    void Set_Shown(HWconfig_Worker* config, bool owned);
    void Stop_Watching();
    // The borrowed configuration has ended: an empty own one takes its place.
    void Borrowed_Ended();

    DEVICE_APP* device;
    HWconfig_Worker* shown = nullptr;
    std::unique_ptr<HWconfig_Worker> own;            // set when the shown one is the window's
    std::unique_ptr<HWconfig_Worker> deviceConfig;
    TfrmHWworkSpace* workSpace = nullptr;
    std::string compareText;
    HWconfig_Worker* watched = nullptr;               // the borrowed configuration watched
    int watchId = 0;
    // Set by a data set freed off the user-interface thread, until the window has let go.
    std::shared_ptr<std::atomic<bool>> borrowedGone = std::make_shared<std::atomic<bool>>(false);
};
