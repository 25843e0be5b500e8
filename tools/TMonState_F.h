// The status monitor of one device: the value grid that the device's monitor thread fills
// (one row per ticked item, a decimal and a hexadecimal column per axis), the selection
// page (plain items, the eight mapping parameters, the five status registers, the
// thread's waits) and the named quick setups. The window owns the monitor model the
// thread reads and binds the device's thread to itself; the thread reports only by
// posted messages, handled here on the user-interface thread in post order. The device's
// window registry keeps at most one per device (kind MonState).
//
// Older Tav firmware reads plain items through the status selection P0-21 and its
// register P0-13, so monitoring plain items there overwrites the user's P0-21.
//
// Qt carries no exception out of a handler: every handler catches at its boundary.
#pragma once
#include "device/CMONINF.h"
#include "tools/CMonQuickSetupManager.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DEVICE_APP;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QAction;
class TMon_Item_Frame;
class TMon_Normal_Item_Frame;
class TMon_MapPara_Item_Frame;
class TMon_MonPara_Item_Frame;
namespace platform {
class Qt_Message_Target;
struct Message;
}

class TMonState_F : public QWidget {
    Q_OBJECT
public:
    TMonState_F(QWidget* owner, DEVICE_APP* device);
    ~TMonState_F() override;
    static TMonState_F* Of_Device(const DEVICE_APP* device);
    platform::MsgHandle Handle() const;

    // ---- pages, grid, activation ----
    bool UI_Create_Item_Frame_List();
    bool UI_Clear_Item_Frame_List();
    bool UI_Init_Mon_Grid();
    // The window's captions from the language files, the mapping rows' choosers as they were.
    void Load_Captions_Keeping_Map_Rows();
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate();
    void cbSelAllClick(bool select);
    void bbHelpClick();

    // ---- run, stop, display ----
    void bbStopClick();
    void MsgHdlr_MonThread(uintptr_t wparam, intptr_t lparam);
    void MsgHdlr_Notify_Function(uintptr_t wparam);
    std::string actDebugExecute();

    // ---- mapping and status parameters ----
    void btnReadAllMapParClick();
    void bbUpdateMapClick();
    void btnWirteSelectedMapParClick();
    void bbReadAllMonItemClick();
    void bbWriteP017sClick();
    void btOkChangeClick();
    void cbSecClick(int section);
    bool Show_MonSel_To_UI();

    // ---- quick setups and intervals ----
    bool Show_MQS_List_To_UI(const std::string& name);
    void Get_MQS_Setup_From_UI();
    bool Show_MQS_Setup_To_UI();
    void cbxMonQuickListChange();
    void btnQuickAddClick();
    void btnQuickDeleteClick();
    void btnQuickModifyClick();
    void btnSetTimerClick();
    void Button1Click();

    // The panel of a selection-page section (1 plain, 2 mapping, 3 status, 4 settings).
    QWidget* Category_Panel(int n) const;

    // ---- controls ----
    QPushButton* bbStop = nullptr;
    QFrame* shRunStop = nullptr;
    QToolButton* btnStatusBar = nullptr;
    QLabel *stDevMon = nullptr, *stMonDev = nullptr;
    QGroupBox* gbxMonQuick = nullptr;
    QComboBox* cbxMonQuickList = nullptr;
    QPushButton *btnQuickAdd = nullptr, *btnQuickDelete = nullptr, *btnQuickModify = nullptr, *bbHelp = nullptr,
                *Button1 = nullptr;
    QTabWidget* pcMonSet = nullptr;
    QWidget *tsItemShow = nullptr, *tsSelItem = nullptr;
    QComboBox* cbConvertDecHex = nullptr;
    QTableWidget* sgMon = nullptr;
    QPushButton* btOkChange = nullptr;
    QRadioButton *cbSelAll = nullptr, *cbCanAll = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget *CategoryPanel1 = nullptr, *CategoryPanel2 = nullptr, *CategoryPanel3 = nullptr, *CategoryPanel4 = nullptr;
    QWidget *Panel11 = nullptr, *Panel12 = nullptr, *Panel13 = nullptr;
    QCheckBox *cbxKeepBkgrdRun = nullptr, *cbSec1 = nullptr, *cbSec2 = nullptr, *cbSec3 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
    QPushButton *btnSetTimer = nullptr, *btnReadAllMapPar = nullptr, *bbUpdateMap = nullptr,
                *btnWirteSelectedMapPar = nullptr, *bbReadAllMonItem = nullptr, *bbWriteP017s = nullptr;
    QTabBar* tcAx = nullptr;
    QAction* actDebug = nullptr;

    // ---- state ----
    DEVICE_APP* pDev = nullptr;
    uint64_t nDevSerial = 0;
    // Shared with the monitor thread, whose step under way may outlive the window.
    std::shared_ptr<CMONINF> spMonInf = std::make_shared<CMONINF>();
    CMONINF& MonInf = *spMonInf;
    std::vector<TMon_Normal_Item_Frame*> vNormalFrames;
    std::vector<TMon_MapPara_Item_Frame*> vMapParFrames;
    std::vector<TMon_MonPara_Item_Frame*> vMonParFrames;
    CMonQuickSetupManager MonQuickSetupMgr;
    std::string strErr;
    int nImageIndex = 8;   // the run pictures' step (8 stopped)
    uint32_t nLampColour = 0x00FFFF;

    // The row that received the latest value, shared by every status monitor window.
    static int nLastMarkerRow;

protected:
    void closeEvent(class QCloseEvent* e) override;

private:
    void Build();
    QWidget* Build_Selection_Page();
    void FormClose();
    // Stops the device's thread when it runs on this window's model and unbinds it.
    void Unbind_Thread();
    std::vector<CMonItemSel>& Items();
    bool Is_On_Line() const;
    bool Device_Alive() const;
    void Set_Run_Caption(bool running);
    void Show_Stopped();
    void Set_Lamp(uint32_t bgr);
    void Step_Image();
    // Writes mapping rows 0..7 (all or the ticked ones) after every row gave its word.
    void Write_Mappings(bool selected_only);
    template <class F>
    void guarded(const char* where, F&& f);

    std::unique_ptr<platform::Qt_Message_Target> target_;
    bool bClosed = false;
};
