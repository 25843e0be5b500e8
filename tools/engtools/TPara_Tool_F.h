// The engineering parameter tool: a developer's window for exercising the current device
// below the parameter editor. Each button runs one command-layer or link request, or walks
// the device's parameter set, and writes its result as text lines into the main window's
// message window ("shown") or its message pane ("logged"). The window works on the main
// window's selected device, taken anew at each activation; there is one window, opened by
// the parameter editor's "Open Para Tool" button, and closing it frees it.
#pragma once
#include <QWidget>

#include <string>
#include <vector>

class DEVICE_APP;
class CParaM_MUnit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TPara_Tool_F : public QWidget {
    Q_OBJECT
public:
    explicit TPara_Tool_F(QWidget* owner = nullptr);
    ~TPara_Tool_F() override;

    DEVICE_APP* Device() const { return pDevice; }

    Q_INVOKABLE void FormActivate();

    // "CMD" page.
    void Button3Click();   // Read N
    void Button4Click();   // Write 1
    void Button17Click();  // Write N
    void Button13Click();  // read FileRecord_N
    void Button14Click();  // read FileRecord 1
    void Button15Click();  // Read Config
    void Button11Click();  // Read Device
    void Button10Click();  // Read 2B0E
    void Button31Click();  // Send/Recv Raw Data
    void Button20Click();  // read by addr
    void Button21Click();  // write by addr
    void Button18Click();
    // "COM" page.
    void Button34Click();  // 03 COM Read_N
    void Button36Click();  // 06 Write_1
    void Button37Click();  // 10 Write_N
    // "Settings" page.
    void Button38Click();  // Get retry count
    void Button39Click();  // Set retry count
    // Panel under the pages.
    void Button33Click();  // IsOnline
    void Button30Click();  // SHOW buffer
    void ckbAPP_BG_MonClick();
    // "TabSheet8" page.
    void Button41Click();  // PARA_Set_Values()
    void Button42Click();  // Kvr_Para_DS_Get_ValueList
    // "Cfg" page: listings by attribute, the census, the configuration-change test.
    void Button12Click();
    void Button7Click();
    void Button8Click();
    void Button6Click();
    void Button9Click();
    void Button5Click();
    void Button24Click();
    void Button25Click();
    void Button26Click();
    void Button28Click();
    void Button27Click();
    void Button40Click();
    void Button19Click();  // census
    void Button29Click();  // test cfg change
    // "TabSheet4" page.
    void Button23Click();  // Write Pure Hidden Group

    // The unit of the station id in "Axis", or null.
    CParaM_MUnit* Get_Selected_MUnit() const;

    QLabel* stDevInf = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr,
              *Edit11 = nullptr;
    QCheckBox *ckbAPP_BG_Mon = nullptr, *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr,
              *CheckBox4 = nullptr, *CheckBox5 = nullptr, *CheckBox6 = nullptr;
    QTableWidget* StringGrid1 = nullptr;

    static constexpr const char* No_Device_Text = "No device is selected!";
    static constexpr const char* Off_Line_Text = "It's off-line!";
    static constexpr const char* No_Unit_Text = "No Para is selected!";

protected:
    bool event(QEvent* e) override;

private:
    template <class F> void Guarded_Action(const char* handler, bool log_record, F body);
    struct Listing;
    void Run_Listing(const Listing& row);
    uint8_t Flag_Word() const;
    void Fill_Grid(int group, int index, int n, const double* values);

    DEVICE_APP* pDevice = nullptr;
};
