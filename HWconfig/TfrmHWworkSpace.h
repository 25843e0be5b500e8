// The workspace frame draws one hardware configuration: a row of module pictures in the
// order the configuration sorts its modules, the module count, and for the selected module
// a lime frame around its picture, its information page and one unit frame per unit. The
// frame never owns the configuration. Drawing re-sorts the configuration's module list.
// The add, change and delete controls exist with their handlers but stay hidden.
#pragma once
#include <QFrame>

#include <vector>

class HWconfig_Worker;
class Unit_Info;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTextEdit;

// One unit (axis or station) of the selected module: 500 by 60 pixels.
class TfrmHWunit : public QFrame {
    Q_OBJECT
public:
    static constexpr int Frame_Width = 500;
    static constexpr int Frame_Height = 60;

    TfrmHWunit(QWidget* owner, bool editable, Unit_Info* unit);

    void UpdateEditState();
    void SetUnit(Unit_Info* unit);
    void ShowUnit();
    Unit_Info* Unit() const { return unit; }

    // ---- handlers ----
    void edAliasExit();
    void edStationExit();
    void edStationKeyUp(int key);

    // The workspace's configuration, for the station check; not owned.
    HWconfig_Worker* config = nullptr;

    QWidget* Panel1 = nullptr;
    QWidget* palHead = nullptr;
    QWidget* palMotor = nullptr;
    QWidget* palSub = nullptr;
    QWidget* palInfo = nullptr;
    QLabel* lbAxis = nullptr;
    QLineEdit* edStation = nullptr;
    QLabel* lbPosCode = nullptr;
    QLineEdit* edPosCode = nullptr;
    QLabel* lbMotorName = nullptr;
    QLineEdit* edMotorName = nullptr;
    QLabel* lbMotorBarcode = nullptr;
    QLineEdit* edMotorBarcode = nullptr;
    QLabel* lbAlias = nullptr;
    QLineEdit* edAlias = nullptr;
    QLabel* lbTableID = nullptr;
    QLineEdit* edTableID = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Check_Station();

    bool editable;
    Unit_Info* unit;
};

class TfrmHWworkSpace : public QFrame {
    Q_OBJECT
public:
    static constexpr int First_Left = 40;   // the first picture's left
    static constexpr int Picture_Top = 15;
    static constexpr int Picture_Gap = 2;

    TfrmHWworkSpace(QWidget* owner, bool editable, HWconfig_Worker* config);
    ~TfrmHWworkSpace() override;

    // Stores the editable flag; the frame itself stays enabled.
    void SetEnabled(bool value);
    void UpdateEditMode();
    void RefreshModuleList();
    bool CreateModuleImageList();
    bool ClearModuleImageList();
    bool PlaceNewModuleImage();
    void HighlightModule(QLabel* picture);
    void ShowModuleInfo();
    bool CreateUnitFrameList();
    void ShowUnitFrameList();
    bool ClearUnitFrameList();
    // -1 (any negative index) stands for the last module; false without modules.
    bool FocusModule(int index);
    bool SelectModule(int index);

    // ---- handlers ----
    void imgMouseDown(QLabel* picture);
    void muCloseClick();
    void imgNewModuleClick();
    void btnChangeClick();
    void muDeleteModuleClick();

    int Selected() const { return selected; }
    bool Editable() const { return editable; }
    HWconfig_Worker* Config() const { return config; }
    const std::vector<QLabel*>& Pictures() const { return pictures; }
    const std::vector<TfrmHWunit*>& Unit_Frames() const { return unitFrames; }

    // ---- controls ----
    QFrame* pnlWorkSpace = nullptr;
    QLabel* imgNewModule = nullptr;
    QLabel* lbModuleCount = nullptr;
    QLabel* lbModuleCountVal = nullptr;
    QLabel* imgROI = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QTabWidget* pgctrlModuleInfo = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* pnlModuleInfo = nullptr;
    QLabel* lbQIP = nullptr;
    QLabel* lbModelName = nullptr;
    QLabel* lbBarcode = nullptr;
    QLabel* lbDescr = nullptr;
    QLineEdit* edQIP = nullptr;
    QLineEdit* edModelName = nullptr;
    QLineEdit* edBarcode = nullptr;
    QTextEdit* edDescr = nullptr;
    QPushButton* btnChange = nullptr;
    QScrollArea* ScrollBox_UnitList = nullptr;
    QWidget* unitHolder = nullptr;   // the scroll box's content
    QMenu* PopupMenuModule = nullptr;
    QAction* muDeleteModule = nullptr;
    QMenu* PopupModuleInfo = nullptr;
    QAction* muClose = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Build();
    bool Valid(int index) const;

    bool editable = false;
    std::vector<TfrmHWunit*> unitFrames;
    HWconfig_Worker* config;
    std::vector<QLabel*> pictures;
    int selected = -1;
};
