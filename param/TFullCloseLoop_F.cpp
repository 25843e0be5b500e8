// The full-closed loop page: its form, the showing of P1.074, P1.072, P1.073, P1.085 and
// P2.066, the list and radio buttons that store their digits and the three buttons.
#include "param/TFullCloseLoop_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/Full_Closed_Loop_Rules.h"
#include "param/ListItemUtil.h"
#include "param/Setting_Page_Build.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <string>

namespace {

using page_build::Offline_Text;
using page_build::Make_Button;
using page_build::Make_Label;
using page_build::Make_Radio;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Unchecks both buttons of a pair (no choice shown).
void Clear_Pair(QRadioButton* a, QRadioButton* b)
{
    for (QRadioButton* r : {a, b}) r->setAutoExclusive(false);
    a->setChecked(false);
    b->setChecked(false);
    for (QRadioButton* r : {a, b}) r->setAutoExclusive(true);
}

} // namespace

TFullCloseLoop_F::TFullCloseLoop_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window)
{
    Build();
}

TFullCloseLoop_F::TFullCloseLoop_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    // What the constructor shows is shown again at activation; its failures are told there.
    bQuiet = true;
    Show_Para_Data_Guarded();
    bQuiet = false;
    bRange_Lock = false;
}

TFullCloseLoop_F::~TFullCloseLoop_F() = default;

// ---------------- the form ----------------
QGroupBox* TFullCloseLoop_F::Box(const QString& name, const QRect& r)
{
    auto* shape = new Highlight_Shape(this, "shp" + name.mid(3), QColor(0, 0, 255));
    shape->setGeometry(r.adjusted(-3, -3, 3, 3));
    auto* box = new QGroupBox(this);
    vcl::tag(box, "TGroupBox", name);
    box->setGeometry(r);
    Bind_GroupBox(box);
    return box;
}

QLineEdit* TFullCloseLoop_F::Edit_Box(QGroupBox* box, const QString& p, const QString& label, const QString& unit,
                                      int max_length)
{
    Bind_GroupBox_Label(Make_Label(box, "lb" + p, label, 8, 6, 420));
    auto* e = new QLineEdit(box);
    vcl::tag(e, "TEdit", "ed" + p);
    e->setGeometry(8, 28, 110, 21);
    e->setMaxLength(max_length);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    Bind_Para_Edit(e);
    Bind_GroupBox_Label(Make_Label(box, "lb" + p + "_unit", unit, 124, 30, 70));
    QLabel* mark = Make_Label(box, "lb" + p + "_modify", QStringLiteral("*"), 200, 30, 10);
    Bind_GroupBox_Label(mark);
    mark->hide();
    return e;
}

void TFullCloseLoop_F::Build()
{
    vcl::tag_form(this, "TFullCloseLoop_F", QStringLiteral("FullCloseLoop_F"));
    strDefault_Title = QStringLiteral("Full Closed Loop");
    nHelp_ID = 1061;

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 30, 742, 40);
    Make_Label(Panel1, "lbTitle", QStringLiteral("Full Closed Loop"), 10, 10, 180);
    btnWriteSelectedItem = Make_Button(Panel1, "btnWriteSelectedItem", QStringLiteral("Write Selected Item"), 200, 8, 150);
    btnWriteAllItem = Make_Button(Panel1, "btnWriteAllItem", QStringLiteral("Write all item in this page"), 355, 8, 180);
    btnReadAll = Make_Button(Panel1, "btnReadAll", QStringLiteral("Read Parameter"), 540, 8, 120);
    bbHelp = Make_Button(Panel1, "bbHelp", QStringLiteral("Help"), 665, 8, 70);
    bbHelp->hide();
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });

    // The block picture: the controller closes its position loop over the external
    // encoder (the linear scale) beside the motor's encoder.
    Image1 = new DiagramImage(this, QStringLiteral("Image1"), 722, 170);
    Image1->setGeometry(10, 75, 722, 170);
    Image1->Set_Title(QStringLiteral("Full-closed loop"));
    Image1->Add_Block(QRect(20, 60, 120, 40), QStringLiteral("Servo drive"));
    Image1->Add_Block(QRect(250, 60, 100, 40), QStringLiteral("Motor"));
    Image1->Add_Block(QRect(460, 60, 160, 40), QStringLiteral("Load / linear scale"));
    Image1->Add_Line(QPoint(140, 80), QPoint(250, 80));
    Image1->Add_Line(QPoint(350, 80), QPoint(460, 80));
    Image1->Add_Line(QPoint(300, 100), QPoint(300, 140));
    Image1->Add_Line(QPoint(300, 140), QPoint(80, 140));
    Image1->Add_Line(QPoint(540, 100), QPoint(540, 155));
    Image1->Add_Line(QPoint(540, 155), QPoint(60, 155));
    Make_Label(this, "lbExternalEncoder", QStringLiteral("External Encoder"), 560, 75 + 110, 130);
    Make_Label(this, "lbMotorEncoder", QStringLiteral("Motor Encoder"), 310, 75 + 110, 120);

    gbxP1_074 = Box("gbxP1_074", {10, 255, 722, 100});
    Bind_GroupBox_Label(Make_Label(gbxP1_074, "lbP1_074_X", QStringLiteral("P1.074.X Function Select"), 8, 8, 300));
    cmbP1_074_X = new QComboBox(gbxP1_074);
    vcl::tag(cmbP1_074_X, "TComboBox", QStringLiteral("cmbP1_074_X"));
    cmbP1_074_X->setGeometry(310, 6, 300, 22);
    cmbP1_074_X->addItems({QStringLiteral("0 : Disable"), QStringLiteral("1 : Enable Full-Closed Loop Function"),
                           QStringLiteral("2 : Enable Gantry Function")});
    connect(cmbP1_074_X, &QComboBox::activated, this, [this] { cmbP1_074_XChange(); });
    cmbP1_074_X->installEventFilter(this);
    Bind_GroupBox_Label(
        Make_Label(gbxP1_074, "lbP1_074_Z", QStringLiteral("P1.074.Z Polarity Setting of Linear Scale"), 8, 40, 300));
    rbPositive = Make_Radio(gbxP1_074, "rbPositive", QStringLiteral("0: Forward: A-Phase Exceeds B-Phase"), 310, 38, 380);
    rbNegetive = Make_Radio(gbxP1_074, "rbNegetive", QStringLiteral("1: Reverse: B-Phase Exceeds A-Phase"), 310, 62, 380);
    QLabel* mark = Make_Label(gbxP1_074, "lbP1_074_modify", QStringLiteral("*"), 700, 8, 10);
    Bind_GroupBox_Label(mark);
    mark->hide();
    for (QRadioButton* r : {rbPositive, rbNegetive}) {
        connect(r, &QRadioButton::clicked, this, [this] { rbPolaritySettingClick(); });
        r->installEventFilter(this);
    }

    gbxP1_072 = Box("gbxP1_072", {10, 365, 356, 60});
    edP1_072 = Edit_Box(gbxP1_072, "P1_072", QStringLiteral("P1.072 Resolution of Linear Scale"), "pulse/rev", 9);
    gbxP1_073 = Box("gbxP1_073", {376, 365, 356, 60});
    edP1_073 = Edit_Box(gbxP1_073, "P1_073", QStringLiteral("P1.073 Full-Closed Loop Excessive Position Error Range"),
                        "pulse", 10);
    gbxP1_085 = Box("gbxP1_085", {10, 435, 356, 60});
    edP1_085 = Edit_Box(gbxP1_085, "P1_085", QStringLiteral("P1.085 Auto Clear Hybrid Deviation"), "rev", 9);

    gbxP2_066 = Box("gbxP2_066", {376, 435, 356, 60});
    Bind_GroupBox_Label(
        Make_Label(gbxP2_066, "lbP2_066_bit5", QStringLiteral("P2.066.Bit5 CN5 AB phase lose detection"), 8, 6, 300));
    rbP2_066_bit5_disable = Make_Radio(gbxP2_066, "rbP2_066_bit5_disable", QStringLiteral("Disable"), 8, 30, 100);
    rbP2_066_bit5_enable = Make_Radio(gbxP2_066, "rbP2_066_bit5_enable", QStringLiteral("Enable"), 120, 30, 100);
    mark = Make_Label(gbxP2_066, "lbP2_066_modify", QStringLiteral("*"), 320, 6, 10);
    Bind_GroupBox_Label(mark);
    mark->hide();
    for (QRadioButton* r : {rbP2_066_bit5_disable, rbP2_066_bit5_enable}) {
        connect(r, &QRadioButton::clicked, this, [this] { rbP2_066_bit5_Click(); });
        r->installEventFilter(this);
    }
}

bool TFullCloseLoop_F::eventFilter(QObject* watched, QEvent* e)
{
    const bool r = TPara_Wizard_Base_F::eventFilter(watched, e);
    if (e->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == cmbP1_074_X || qobject_cast<QRadioButton*>(watched))
            Select_Box(static_cast<QWidget*>(watched)->parentWidget());
    }
    return r;
}

void TFullCloseLoop_F::Select_Box(QWidget* box)
{
    pSelected_GroupBox = box;
    UI_Highlight_GroupBox(box);
}

// ---------------- activation ----------------
void TFullCloseLoop_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    try {
        // This page's caption carries no device title.
        setWindowTitle(qs(IniCfg::Get_Caption("FullCloseLoop_F", "Cap", strDefault_Title.toStdString())));
        UI_Img_Load_Picture(Image1, QStringLiteral("Full_Close.png"));
        bRange_Lock = false;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- showing ----------------
void TFullCloseLoop_F::Fill_P1_074_X_List()
{
    cmbP1_074_X->clear();
    ListItemUtil list("FullClosedLoop", false, true);
    int number = 0;
    for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) cmbP1_074_X->addItem(qs(t));
}

void TFullCloseLoop_F::ShowParaData()
{
    if (!pDevice) return;
    try {
        Check_Station();
        bool modified = false;
        for (const auto& [index, edit] : {std::pair{72, edP1_072}, std::pair{73, edP1_073}, std::pair{85, edP1_085}}) {
            edit->setText(qs(pDevice->PARA_Get_Val_Text(nStation, 1, index, modified)));
            if (QLabel* mark = Find_Mark(1, index)) mark->setVisible(modified);
        }
        int32_t v = 0;
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 1, 74, v, modified))
            throw platform::app_error(pDevice->Get_Last_Error());
        Fill_P1_074_X_List();
        // A digit without an item shows no choice (and keeps its bits).
        const int x = int(uint32_t(v) & 0xF);
        cmbP1_074_X->setCurrentIndex(x < cmbP1_074_X->count() ? x : -1);
        Find_Mark(1, 74)->setVisible(modified);
        // Setting buttons by code runs no click handler: nothing is stored.
        if (const auto z = full_close_page::Shown_Polarity(uint32_t(v)))
            (*z ? rbNegetive : rbPositive)->setChecked(true);
        else
            Clear_Pair(rbPositive, rbNegetive);
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, 2, 66, v, modified))
            throw platform::app_error(pDevice->Get_Last_Error());
        (v & 0x20 ? rbP2_066_bit5_enable : rbP2_066_bit5_disable)->setChecked(true);
        Find_Mark(2, 66)->setVisible(modified);
        Data_Shown();
    } catch (const std::exception& e) {
        if (!bQuiet) Show_Data_Failure(e.what());
    }
}

void TFullCloseLoop_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    for (QLineEdit* e : {edP1_072, edP1_073, edP1_085}) e->setEnabled(enable || e == keep);
    for (QWidget* w : std::initializer_list<QWidget*>{rbPositive, rbNegetive, btnWriteSelectedItem, btnWriteAllItem, btnReadAll})
        w->setEnabled(enable);
    UI_Enable_By_Control_Mode();
}

void TFullCloseLoop_F::UI_Enable_By_Control_Mode()
{
    if (!pDevice || nStation == -1) return;
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) return;
    const bool position = pDevice->IsPTGroupMode(nStation);
    for (QWidget* w : std::initializer_list<QWidget*>{edP1_072, edP1_073, edP1_085, rbPositive, rbNegetive})
        w->setEnabled(position);
}

// ---------------- the list and radio buttons ----------------
template <class F> void TFullCloseLoop_F::Store(int32_t group, int32_t index, F compose)
{
    Check_Station();
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) throw platform::app_error(Data_Set_Busy_Text());
    int32_t v = 0;
    bool modified = false;
    try {
        if (!pDevice->PARA_Get_Value_Sync_DS(nStation, group, index, v, modified))
            throw platform::app_error(pDevice->Get_Last_Error());
        if (!pDevice->PARA_Set_Value_Sync_DS(nStation, group, index, int32_t(compose(uint32_t(v))), true))
            throw platform::app_error(pDevice->Get_Last_Error());
    } catch (...) {
        Find_Mark(group, index)->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, group, index));
        throw;
    }
    Find_Mark(group, index)->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, group, index));
}

void TFullCloseLoop_F::cmbP1_074_XChange()
{
    if (!pDevice) return;
    try {
        const int x = cmbP1_074_X->currentIndex();
        Store(1, 74, [x](uint32_t v) { return full_close_page::Compose_P1074_X(v, x); });
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Editing P1.074 failed! :\n\n") + e.what(), "");
    }
}

void TFullCloseLoop_F::rbPolaritySettingClick()
{
    if (!pDevice) return;
    try {
        const int z = rbNegetive->isChecked() ? 1 : rbPositive->isChecked() ? 0 : -1;
        Store(1, 74, [z](uint32_t v) { return full_close_page::Compose_P1074_Z(v, z); });
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TFullCloseLoop_F::rbP2_066_bit5_Click()
{
    if (!pDevice) return;
    try {
        const int b = rbP2_066_bit5_enable->isChecked() ? 1 : rbP2_066_bit5_disable->isChecked() ? 0 : -1;
        Store(2, 66, [b](uint32_t v) { return full_close_page::Compose_P2066_Bit5(v, b); });
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the three buttons ----------------
bool TFullCloseLoop_F::Write_DS(int32_t group, int32_t index)
{
    std::string error;
    {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(Data_Set_Busy_Text());
        if (Write_Held_Para(group, index, 1)) return true;
        error = pDevice->Get_Last_Error();
    }
    MyShowMessage(error, "");
    return false;
}

void TFullCloseLoop_F::btnWriteSelectedItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        if (!pSelected_GroupBox)
            return MyShowMessage(page_build::Select_Item_Text(), "");
        Check_Station();
        if (pSelected_GroupBox == gbxP1_074)
            Write_DS(1, 74);
        else if (pSelected_GroupBox == gbxP2_066)
            Write_DS(2, 66);
        else
            UI_Write_GroupBox_With_Edit(pSelected_GroupBox, true);
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TFullCloseLoop_F::btnWriteAllItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            if (!page_build::Precheck_Edits(*this, {gbxP1_072, gbxP1_073, gbxP1_085}, guard)) return;
        }
        // A failed write is told and the others still run.
        Write_DS(1, 74);
        Write_DS(2, 66);
        for (QGroupBox* box : {gbxP1_072, gbxP1_073, gbxP1_085}) UI_Write_GroupBox_With_Edit(box, true);
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TFullCloseLoop_F::btnReadAllClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    try {
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            for (const auto& [group, index] : {std::pair{1, 85}, std::pair{1, 73}, std::pair{1, 72}, std::pair{1, 74},
                                               std::pair{2, 66}}) {
                int32_t scratch = 0;
                if (!Read_Para(group, index, &scratch, 1))
                    throw platform::app_error(pDevice->Get_Last_Error());
            }
        }
        Show_Para_Data_Guarded();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Read Para Fail : ") + e.what(), "");
    }
}
