// The multi-device scope's panel, tool page 12 of a scope window (its "Multi-Scope" tab):
// the user pairs the window's own device (Device A, the master) with a second device of
// the project (Device B, the client), anchors both scope windows to the page's
// coordinator, runs and stops both captures, moves one device's view against the other,
// trims, loads one file into both and sees Device B's channels as compact channel frames.
// The page owns its coordinator and releases both windows when it closes or goes.
#pragma once
#include "Scope/CSCP_MDS_WORKER.h"

#include <QGroupBox>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class DEVICE_APP;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QVBoxLayout;
class TCH_Frame;
class TScopeVel_F;
class Vcl_Radio_Group;

// A category panel: a titled box whose content folds away (collapsed) or shows (expanded).
class MDS_Category_Panel : public QGroupBox {
    Q_OBJECT
public:
    MDS_Category_Panel(const char* name, const QString& title, QWidget* parent);
    void Expand();
    void Collapse();
    bool Is_Collapsed() const { return bCollapsed; }
    QWidget* Content() const { return content_; }
    QVBoxLayout* Content_Layout() const { return layout_; }
    // Runs after a user's expand (the handler of the form's panel).
    std::function<void()> OnExpand;

private:
    bool bCollapsed = false;
    QWidget* content_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

class TScope_MultiDeviceCH_F : public QWidget {
    Q_OBJECT
public:
    // owner: the scope window (Device A's), which docks the page into its tab.
    explicit TScope_MultiDeviceCH_F(TScopeVel_F* owner, QWidget* parent);
    ~TScope_MultiDeviceCH_F() override;

    // ---- called by the scope window ----
    void Load_Caption();
    void Set_Device(DEVICE_APP* device);
    bool UI_Show_CH_Values();
    bool UI_Sync_CH_Colors();
    bool UI_Sync_CH_Show();

    // ---- operations ----
    void Update_Device_List();
    bool UI_Create_CH_Frames();
    void UI_Free_CH_Frames();
    void UI_Refresh_Panels();
    CSCP_MDS_WORKER& Coordinator() { return MDS_Worker; }
    const std::vector<TCH_Frame*>& CH_Frames() const { return vCH_Frames; }

    // ---- event handlers ----
    void FormActivate();
    void FormClose();
    void btnShowDeviceListClick();
    void btnAddDeviceClick();
    void btnOpenDeviceForm_BClick();
    void btnRun_MDSClick();
    void btnStop_MDSClick();
    void btnUnSinkClick();
    void btnMoveLeftClick();
    void btnMoveRightClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    void btnTrimFrontClick();
    void btnMDS_FileClick();
    void chbxMDSCheckAllClick();
    void Button1Click();
    void Button2Click();
    void catePalOpExpand();
    void catePalSinkExpand();

    // ---- controls (names of the form) ----
    QWidget* catPalGrpMain = nullptr;
    MDS_Category_Panel* catePalSink = nullptr;
    MDS_Category_Panel* CategoryPanel1 = nullptr;
    MDS_Category_Panel* CategoryPanel2 = nullptr;
    MDS_Category_Panel* CategoryPanel3 = nullptr;
    MDS_Category_Panel* catePalOp = nullptr;
    MDS_Category_Panel* CategoryPanel4 = nullptr;
    MDS_Category_Panel* CategoryPanel5 = nullptr;
    MDS_Category_Panel* CategoryPanel6 = nullptr;
    MDS_Category_Panel* CategoryPanel7 = nullptr;
    QComboBox* cbxDevList1 = nullptr;
    QComboBox* cbxDevList2 = nullptr;
    QPushButton* btnShowDeviceList = nullptr;
    QPushButton* btnAddDevice = nullptr;
    QPushButton* btnOpenDeviceForm_A = nullptr;
    QPushButton* btnOpenDeviceForm_B = nullptr;
    QLabel* stDev2_Hint = nullptr;
    QPushButton* btnSinkDevice = nullptr;
    QPushButton* btnRun_MDS = nullptr;
    QPushButton* btnStop_MDS = nullptr;
    QPushButton* btnUnSink = nullptr;
    QGroupBox* grbxAlign = nullptr;
    QLineEdit* edMoveOffset = nullptr;
    QPushButton* btnMoveLeft = nullptr;
    QPushButton* btnMoveRight = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    Vcl_Radio_Group* ragrpSel = nullptr;
    QPushButton* btnTrimFront = nullptr;
    QPushButton* btnMDS_File = nullptr;
    QCheckBox* chbxMDSCheckAll = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    // The device index of the "Select Device" choice: 0 Device A, 1 Device B, -1 both.
    int32_t Chosen_DIDX() const;
    // The integer in edMoveOffset; raises for a text that is none.
    int32_t Move_Offset() const;
    void Shift(int32_t kind);
    void Recompute_Op_Height();
    void Say(const std::string& text, const std::string& detail = {});

    TScopeVel_F* pOwner = nullptr;   // the scope window (not owned)
    DEVICE_APP* pDevice = nullptr;   // Device A, the scope window's own (not owned)
    CSCP_MDS_WORKER MDS_Worker;
    std::vector<TCH_Frame*> vCH_Frames;
};
