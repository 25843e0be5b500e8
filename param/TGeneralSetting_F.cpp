#include "param/TGeneralSetting_F.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"
#include "platform/Error.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

constexpr int kListWidth = 200, kListOpenWidth = 300;

// The brake's contact box: a click on it selects the brake group, as its labels do.
class Contact_Box : public QGroupBox {
public:
    Contact_Box(QWidget* parent, TPara_Wizard_Base_F* page) : QGroupBox(parent), page_(page) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) page_->CtrlOfGroupBoxClick(this);
        e->accept();
    }

private:
    TPara_Wizard_Base_F* page_;
};

std::string Failed_Text(const std::string& why) { return IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!") + " " + why; }

// Gathers what one write command did, step by step, and shows it on the page when the
// command ends, however it ends.
class Write_Report {
public:
    explicit Write_Report(TGeneralSetting_F* page) : page_(page) { page->pWrite_Outcome = &notes_; }
    ~Write_Report()
    {
        if (!page_) return;
        page_->pWrite_Outcome = nullptr;
        page_->Show_Write_Result(notes_);
    }
    Write_Report(const Write_Report&) = delete;
    Write_Report& operator=(const Write_Report&) = delete;

private:
    QPointer<TGeneralSetting_F> page_;
    std::vector<TPara_Wizard_Base_F::Write_Note> notes_;
};

} // namespace

TGeneralSetting_F::TGeneralSetting_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window) { Build(); }

TGeneralSetting_F::TGeneralSetting_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        try {
            if (guard && nStation != -1) Fill_Brake_DO_List();
        } catch (const std::exception& e) {
            messages.Say(e.what());
        }
    }
    messages.Flush();
}

void TGeneralSetting_F::Build()
{
    vcl::tag_form(this, "TGeneralSetting_F", "GeneralSetting_F");
    strDefault_Title = "General Setting";
    nHelp_ID = 1042;
    const int top = pDevice && pDevice->DevInf.Is_Kip_Family() ? 30 : 0;
    QWidget* panel = page_build::Head_Panel(this, "General Setting", top);
    btnWriteSelectedItem = panel->findChild<QPushButton*>("btnWriteSelectedItem");
    btnWriteAllItem = panel->findChild<QPushButton*>("btnWriteAllItem");
    btnReadAll = panel->findChild<QPushButton*>("btnReadAll");
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(panel->findChild<QPushButton*>("bbHelp"), &QPushButton::clicked, this, [this] { bbHelpClick(); });
    const int y0 = top + 50;

    // ---- the brake ----
    gbxMBT = page_build::Group_Box(this, this, "gbxMBT", "Electromagnetic Brake", {10, y0, 720, 220});
    // The edits of whole numbers (P1.042, P1.052, P1.053) take any text a person types:
    // one with anything but digits is refused with the parameter's range, never cut.
    auto whole = [](QLineEdit* e) { e->setProperty(TPara_Wizard_Base_F::Whole_Number_Edit, true); };
    page_build::Label(this, gbxMBT, "lbP1_042", "P1.042 MBT1", {10, 28, 120, 20});
    whole(page_build::Para_Edit(gbxMBT, "edP1_042", {135, 26, 90, 21}));
    page_build::Label(this, gbxMBT, "lbP1_042_unit", "ms", {245, 28, 30, 20});
    page_build::Label(this, gbxMBT, "lbP1_043", "P1.043 MBT2", {10, 60, 120, 20});
    page_build::Para_Edit(gbxMBT, "edP1_043", {135, 58, 90, 21});
    page_build::Label(this, gbxMBT, "lbP1_043_unit", "ms", {245, 60, 30, 20});
    page_build::Label(this, gbxMBT, "lbP1_038", "P1.038 Zero Speed", {10, 92, 120, 20});
    page_build::Para_Edit(gbxMBT, "edP1_038", {135, 90, 90, 21});
    page_build::Label(this, gbxMBT, "lbP1_038_unit", "", {245, 92, 60, 20});
    page_build::Label(this, gbxMBT, "lbBrkr", "BRKR DO Setting", {10, 135, 120, 20});
    cmbBrakeDO = new DI_Input_List(gbxMBT);
    vcl::tag(cmbBrakeDO, "TComboBox", "cmbBrakeDO");
    cmbBrakeDO->setGeometry(135, 133, kListWidth, 22);
    cmbBrakeDO->on_drop_down = [this] { cmbBrakeDO->setFixedWidth(kListOpenWidth); };
    cmbBrakeDO->on_close_up = [this] { cmbBrakeDO->setFixedWidth(kListWidth); };
    cmbBrakeDO->installEventFilter(this);
    connect(cmbBrakeDO, &QComboBox::activated, this, [this] { cmbBrakeDOChange(); });
    gbxBRKRab = new Contact_Box(gbxMBT, this);
    vcl::tag(gbxBRKRab, "TGroupBox", "gbxBRKRab");
    gbxBRKRab->setGeometry(345, 126, 90, 32);
    rbBrkrA = new QRadioButton("A", gbxBRKRab);
    vcl::tag(rbBrkrA, "TRadioButton", "rbBrkrA");
    rbBrkrA->setGeometry(8, 9, 35, 17);
    rbBrkrA->setChecked(true);
    rbBrkrB = new QRadioButton("B", gbxBRKRab);
    vcl::tag(rbBrkrB, "TRadioButton", "rbBrkrB");
    rbBrkrB->setGeometry(48, 9, 35, 17);
    btnClear_BRKR_DO = page_build::Button(gbxMBT, "btnClear_BRKR_DO", "Clear BRKR DO", {445, 130, 110, 26});
    connect(btnClear_BRKR_DO, &QPushButton::clicked, this, [this] { btnClear_BRKR_DOClick(); });
    auto* brake = new DiagramImage(gbxMBT, "Image13", 150, 110);
    brake->move(560, 20);
    brake->Add_Block({5, 10, 140, 24}, "MBT1 / MBT2");
    brake->Add_Block({5, 60, 140, 24}, "BRKR");
    brake->Add_Line({75, 34}, {75, 60});
    Bind_GroupBox_Label(brake);
    page_build::Label(this, gbxMBT, "lbImgMotorSpeed", "Motor Speed", {570, 135, 120, 20});

    // ---- the regenerative resistor ----
    gbxRES = page_build::Group_Box(this, this, "gbxRES", "Regenerative Resistor", {10, y0 + 235, 350, 100});
    page_build::Label(this, gbxRES, "lbP1_052", "P1.052 Regenerative resistor value", {10, 28, 200, 20});
    whole(page_build::Para_Edit(gbxRES, "edP1_052", {215, 26, 80, 21}));
    page_build::Label(this, gbxRES, "lbP1_052_unit", QString::fromUtf8("\u03a9"), {315, 28, 20, 20});
    page_build::Label(this, gbxRES, "lbP1_053", "P1.053 Regenerative resistor capacity", {10, 60, 200, 20});
    whole(page_build::Para_Edit(gbxRES, "edP1_053", {215, 58, 80, 21}));
    page_build::Label(this, gbxRES, "lbP1_053_unit", "W", {315, 60, 20, 20});

    // ---- the rotation direction ----
    gbxP101Z = page_build::Group_Box(this, this, "gbxP101Z", "P1.001.Z Rotation Direction", {375, y0 + 235, 355, 100});
    rbP101Z_0 = new QRadioButton("0", gbxP101Z);
    vcl::tag(rbP101Z_0, "TRadioButton", "rbP101Z_0");
    rbP101Z_0->setGeometry(15, 30, 40, 18);
    rbP101Z_1 = new QRadioButton("1", gbxP101Z);
    vcl::tag(rbP101Z_1, "TRadioButton", "rbP101Z_1");
    rbP101Z_1->setGeometry(15, 62, 40, 18);
    for (QRadioButton* rb : {rbP101Z_0, rbP101Z_1}) connect(rb, &QRadioButton::clicked, this, [this] { rbRotateDirectionClick(); });
    page_build::Label(this, gbxP101Z, "stP101Z_FW", "Forward", {60, 30, 80, 18});
    page_build::Label(this, gbxP101Z, "stP101Z_BW", "Reverse", {60, 62, 80, 18});
    auto* rotation = new DiagramImage(gbxP101Z, "Image2", 150, 70);
    rotation->move(190, 20);
    rotation->Add_Block({10, 20, 130, 28}, "Motor CCW / CW");
    Bind_GroupBox_Label(rotation);

    lbWriteResult = new QLabel(this);
    lbWriteResult->setObjectName("lbWriteResult");
    lbWriteResult->setTextFormat(Qt::PlainText);
    lbWriteResult->setWordWrap(true);
    lbWriteResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbWriteResult->setGeometry(10, y0 + 345, 720, 20);
    lbWriteResult->hide();
    Bind_Para_Edits();
}

void TGeneralSetting_F::Show_Write_Result(const std::vector<Write_Note>& notes)
{
    if (notes.empty()) return;
    QStringList lines;
    bool failed = false;
    for (const Write_Note& n : notes) {
        lines << Replace_Br(qs(n.text)).trimmed();
        failed = failed || n.failed;
    }
    lbWriteResult->setText(lines.join('\n'));
    QPalette pal = lbWriteResult->palette();
    pal.setColor(QPalette::WindowText, failed ? QColor(0xB0, 0x00, 0x00) : QColor(0x00, 0x70, 0x00));
    lbWriteResult->setPalette(pal);
    // As tall as its lines need, within the page.
    const int room = std::max(20, height() - lbWriteResult->y() - 5);
    lbWriteResult->resize(lbWriteResult->width(), std::min(room, lbWriteResult->heightForWidth(lbWriteResult->width())));
    lbWriteResult->show();
}

bool TGeneralSetting_F::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == cmbBrakeDO && e->type() == QEvent::FocusIn) {
        UI_Highlight_GroupBox(gbxMBT);
        pSelected_GroupBox = gbxMBT;
    }
    return TPara_Wizard_Base_F::eventFilter(watched, e);
}

void TGeneralSetting_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    messages.Flush();
}

void TGeneralSetting_F::Refresh_Para_Data()
{
    TPara_Wizard_Base_F::Refresh_Para_Data();
    messages.Flush();
}

void TGeneralSetting_F::ShowParaData()
{
    if (!pDevice) return;
    try {
        Check_Station();
        for (int i : {42, 43, 38, 52, 53}) {
            bool modified = false;
            if (auto* e = findChild<QLineEdit*>(QString("edP1_%1").arg(i, 3, 10, QChar('0'))))
                e->setText(qs(pDevice->PARA_Get_Val_Text(nStation, 1, i, modified)));
            if (QLabel* m = Find_Mark(1, i)) m->setVisible(modified);
        }
        int32_t p1_001 = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 1, p1_001, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        (general_page::Reverse_Of(p1_001) ? rbP101Z_1 : rbP101Z_0)->setChecked(true);
        ShowDOState();
        UpdateUnit();
    } catch (const std::exception& e) {
        messages.Say(e.what());
    }
}

void TGeneralSetting_F::UpdateUnit()
{
    if (auto* l = findChild<QLabel*>("lbP1_038_unit")) l->setText(qs(pDevice->PARA_Get_Unit(nStation, 1, 38)));
}

void TGeneralSetting_F::UI_Enable_Controls(bool enable, QWidget* keep) { Enable_Page_Controls(enable, keep); }

void TGeneralSetting_F::Fill_Brake_DO_List()
{
    cmbBrakeDO->clear();
    cmbBrakeDO->addItem("None");
    Check_Station();
    for (int n = 0; n < pDevice->Get_DO_Para_List_Size(); ++n) {
        int32_t v = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_DO_Value_Sync_DS(nStation, n, v, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        cmbBrakeDO->addItem(qs(di_rows::Input_Item_Text("DO", n, pDevice->Get_DO_Function_Text(uint16_t(uint32_t(v) & 0xFFFF)))));
    }
}

void TGeneralSetting_F::ShowDOState()
{
    Fill_Brake_DO_List();
    cmbBrakeDO->setCurrentIndex(0);
    gbxBRKRab->hide();
    nBrakeDO_Index = 0;
    std::vector<std::optional<int32_t>> values;
    for (int n = 0; n < pDevice->Get_DO_Para_List_Size(); ++n) {
        int32_t v = 0;
        bool modified = false;
        values.push_back(pDevice->PARA_Get_DO_Value_Sync_DS(nStation, n, v, modified) ? std::optional<int32_t>(v) : std::nullopt);
    }
    // When several outputs carry the brake, the last one shows.
    const di_rows::Row_State s = di_rows::State_Of(values, general_page::Brake_Code);
    if (s.position <= 0) return;
    cmbBrakeDO->setCurrentIndex(s.position);
    nBrakeDO_Index = s.position;
    gbxBRKRab->show();
    (s.contact_a ? rbBrkrA : rbBrkrB)->setChecked(true);
}

void TGeneralSetting_F::cmbBrakeDOChange() { gbxBRKRab->setVisible(cmbBrakeDO->currentIndex() > 0); }

void TGeneralSetting_F::CtrlOfGroupBoxClick(QObject* sender)
{
    if (bRange_Lock) return;
    auto* control = qobject_cast<QWidget*>(sender);
    QWidget* parent = control ? control->parentWidget() : nullptr;
    // The contact box and the brake picture lead to the brake group.
    while (parent && parent != this && !qobject_cast<QGroupBox*>(parent)) parent = parent->parentWidget();
    if (parent == gbxBRKRab) parent = gbxMBT;
    auto* box = qobject_cast<QGroupBox*>(parent);
    if (!box) return;
    UI_Highlight_GroupBox(box);
    if (box != gbxP101Z)
        for (QObject* child : box->children())
            if (auto* edit = qobject_cast<QLineEdit*>(child)) {
                edit->setFocus(Qt::MouseFocusReason);
                break;
            }
    pSelected_GroupBox = box;
}

void TGeneralSetting_F::rbRotateDirectionClick()
{
    try {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        int32_t held = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 1, held, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        UI_Highlight_GroupBox(gbxP101Z);
        pSelected_GroupBox = gbxP101Z;
        const int32_t v = general_page::Compose_Rotation(held, rbP101Z_1->isChecked());
        if (!pDevice->PARA_Set_Value_Sync_DS(nStation, 1, 1, v, true)) throw platform::app_error(pDevice->Get_Last_Error());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TGeneralSetting_F::Restart_Notice()
{
    MyShowMessage(page_build::Restart_Text(), "");
}

bool TGeneralSetting_F::Write_Rotate_Direction()
{
    std::string error;
    int32_t v = 0;
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        int32_t held = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 1, held, modified)) throw platform::app_error(pDevice->Get_Last_Error());
        v = general_page::Compose_Rotation(held, rbP101Z_1->isChecked());
        if (!Write_Para(1, 1, &v, 1)) throw platform::app_error(pDevice->Get_Last_Error());
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        Note_Outcome(Failed_Text(pDevice->Get_Para_Name_Text(1, 1) + " : " + error), true);
        MyShowMessage(error, "");
        return false;
    }
    Add_Msg_Time("OK Para(1, 1) value=" + std::to_string(v));
    bool modified = false;
    Note_Outcome("Written to the drive: P1.001 = " + pDevice->PARA_Get_Val_Text(nStation, 1, 1, modified), false);
    return true;
}

void TGeneralSetting_F::Clear_Brake()
{
    Check_Station();
    bool found = false;
    std::string report;
    const bool ok = pDevice->PARA_DO_All_Write_NewValue_For_OldValue(nStation, 0, general_page::Brake_Code, true, found, report);
    if (!report.empty()) Add_Msg_Time(report);
    if (!ok) throw platform::app_error(pDevice->Get_Last_Error() + ":" + report);
    if (!report.empty()) Note_Outcome(report, false);
}

void TGeneralSetting_F::btnClear_BRKR_DOClick()
{
    try {
        CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Clear_Brake();
        ShowDOState();
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
}

bool TGeneralSetting_F::Write_Brake_DO()
{
    std::string error;
    bool written = false;
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        nBrakeDO_Index = cmbBrakeDO->currentIndex();
        if (nBrakeDO_Index == 0) {
            try {
                Clear_Brake();
            } catch (const std::exception& e) {
                Add_Msg_Time(e.what());
                Note_Outcome(Failed_Text(std::string("BRKR DO : ") + e.what()), true);
            }
        } else if (nBrakeDO_Index > 0) {
            const int n = nBrakeDO_Index - 1;
            if (!Ask_Duplicate_Function(pDevice, nStation, true, n, general_page::Brake_Code, "BRKR", guard, error))
                throw platform::app_error(error);
            int32_t held = 0;
            bool modified = false;
            if (!pDevice->PARA_Get_DO_Value_Sync_DS(nStation, n, held, modified)) throw platform::app_error(pDevice->Get_Last_Error());
            const int32_t v = general_page::Brake_Value(held, rbBrkrB->isChecked());
            const bool ok = pDevice->PARA_Set_DO_Value_Sync_DS(nStation, n, v, false, true);
            if (!ok) throw platform::app_error(pDevice->Get_Last_Error());
            written = true;
            int g = 0, i = 0;
            if (pDevice->DEVICE_SPEC::Get_DO_Para(n, g, i))
                Note_Outcome("Written to the drive: " + QString::asprintf("P%d.%03d = ", g, i).toStdString() +
                                 pDevice->PARA_Get_Val_Text(nStation, g, i, modified),
                             false);
        }
        ShowDOState();
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) {
        Note_Outcome(Failed_Text("BRKR DO : " + error), true);
        MyShowMessage(error, "");
    }
    return written;
}

void TGeneralSetting_F::btnWriteSelectedItemClick()
{
    Write_Report report(this);
    try {
        if (!On_Line_For_Write()) return;
        if (!pSelected_GroupBox) {
            Note_Outcome(page_build::Select_Item_Text(), true);
            return MyShowMessage(page_build::Select_Item_Text(), "");
        }
        QWidget* box = pSelected_GroupBox;
        if (box == gbxP101Z) {
            if (Write_Rotate_Direction()) Restart_Notice();
        } else {
            if (!Edits_Pass({box})) return;
            UI_Write_GroupBox_With_Edit(box, true);
            if (box == gbxMBT) Write_Brake_DO();
        }
        Refresh_Para_Data();
    } catch (const std::exception& e) {
        Note_Outcome(e.what(), true);
        MyShowMessage(e.what(), "");
    }
}

void TGeneralSetting_F::btnWriteAllItemClick()
{
    Write_Report report(this);
    try {
        if (!On_Line_For_Write()) return;
        if (!Edits_Pass({gbxMBT, gbxRES})) return;
        bool accepted = Write_Rotate_Direction();
        accepted = UI_Write_GroupBox_With_Edit(gbxMBT, true) || accepted;
        accepted = Write_Brake_DO() || accepted;
        accepted = UI_Write_GroupBox_With_Edit(gbxRES, true) || accepted;
        Refresh_Para_Data();
        // Once for the whole command, and only when the drive took something.
        if (accepted) Restart_Notice();
    } catch (const std::exception& e) {
        Note_Outcome(e.what(), true);
        MyShowMessage(e.what(), "");
    }
}

bool TGeneralSetting_F::On_Line_For_Write()
{
    if (page_build::Check_On_Line(this)) return true;
    Note_Outcome(page_build::Offline_Text(), true);
    return false;
}

bool TGeneralSetting_F::Edits_Pass(const QList<QWidget*>& boxes)
{
    strLast_Error.clear();
    if (page_build::Precheck_Edits(this, boxes)) return true;
    Note_Outcome(strLast_Error.empty() ? CParaM_DS_Guard::Busy_Text : Failed_Text(strLast_Error), true);
    return false;
}

void TGeneralSetting_F::btnReadAllClick()
{
    if (!page_build::Check_On_Line(this)) return;
    std::string error;
    try {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        Check_Station();
        std::vector<std::pair<int, int>> paras = {{1, 1}, {1, 38}, {1, 42}, {1, 43}, {1, 52}, {1, 53}};
        for (int n = 0; n < pDevice->Get_DO_Para_List_Size(); ++n) {
            int g = 0, i = 0;
            if (pDevice->DEVICE_SPEC::Get_DO_Para(n, g, i)) paras.emplace_back(g, i);
        }
        for (const auto& [g, i] : paras) {
            int32_t scratch = 0;
            if (!Read_Para(g, i, &scratch, 1)) throw platform::app_error(pDevice->Get_Last_Error());
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!error.empty()) return MyShowMessage("Read Para Fail : " + error, "");
    Refresh_Para_Data();
}
