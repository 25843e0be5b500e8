// The electronic-gear page: its form, the display of the gears and their ratios, the
// GNUM inputs, the three buttons and the calculator.
#include "param/TGearRatio_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/DiagramImage.h"
#include "param/Setting_Page_Build.h"
#include "param/TPara_Wizard_Base_F_DI_Rows.h"
#include "param/Gear_Ratio_Rules.h"
#include "param/ListItemUtil.h"
#include "platform/Error.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <string>

namespace {

using page_build::Offline_Text;
using page_build::Make_Button;
using page_build::Make_Label;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The gears' numerator parameters (group, index) in gear order, then the denominator.
constexpr int32_t kPara[5][2] = {{1, 44}, {2, 60}, {2, 61}, {2, 62}, {1, 45}};
constexpr int kDenominator = 4;

// The failure of a page command when a gear parameter is not in the data set: gears 2 to
// 4 (P2.060-P2.062) are missing on some drives, and the page says which ones it needs.
std::string Missing_Gear_Text(int slot, const std::string& lookup)
{
    if (slot >= 1 && slot <= 3) return "The gears 2 to 4 need P2.060-P2.062 on this drive: " + lookup;
    return lookup;
}

QString Para_Name(int slot) { return QStringLiteral("P%1_%2").arg(kPara[slot][0]).arg(kPara[slot][1], 3, 10, QChar('0')); }
QString Para_Caption(int slot) { return QStringLiteral("P%1.%2").arg(kPara[slot][0]).arg(kPara[slot][1], 3, 10, QChar('0')); }

const char* const kGnumName[2] = {"GNUM0", "GNUM1"};
constexpr int32_t kGnumCode[2] = {gear_page::Gnum0_Code, gear_page::Gnum1_Code};

// The DI lists are this wide, and their drop-down lists wider.
constexpr int kDIListWidth = 200, kDIDropWidth = 300;

} // namespace

TGearRatio_F::TGearRatio_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window)
{
    Build();
}

TGearRatio_F::TGearRatio_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    bRange_Lock = false;
    try {
        Fill_GNUM_DI_Lists();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

TGearRatio_F::~TGearRatio_F() = default;

// ---------------- the form ----------------
void TGearRatio_F::Build()
{
    vcl::tag_form(this, "TGearRatio_F", QStringLiteral("GearRatio_F"));
    strDefault_Title = QStringLiteral("E-gear Ratio");
    nHelp_ID = 1045;

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 30, 742, 40);
    lbTitle = Make_Label(Panel1, "lbTitle", QStringLiteral("Electronic Gearing"), 10, 10, 180, 20);
    QFont tf = lbTitle->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    lbTitle->setFont(tf);
    btnWriteSelectedItem = Make_Button(Panel1, "btnWriteSelectedItem", QStringLiteral("Write Selected Item"), 200, 8, 150);
    btnWriteAllItem = Make_Button(Panel1, "btnWriteAllItem", QStringLiteral("Write all item in this page"), 355, 8, 180);
    btnReadAll = Make_Button(Panel1, "btnReadAll", QStringLiteral("Read Parameter"), 540, 8, 120);
    bbHelp = Make_Button(Panel1, "bbHelp", QStringLiteral("Help"), 665, 8, 70);
    bbHelp->hide();
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });

    // The block picture: the pulse command through the numerator the GNUM inputs choose,
    // over the common denominator, to the position command.
    Image1 = new DiagramImage(this, QStringLiteral("Image1"), 722, 150);
    Image1->setGeometry(10, 75, 722, 150);
    Image1->Set_Title(QStringLiteral("Electronic gear"));
    Image1->Add_Block(QRect(20, 60, 90, 30), QStringLiteral("Pulse"));
    for (int k = 0; k < 4; ++k) {
        Image1->Add_Block(QRect(200, 20 + k * 30, 110, 24), QStringLiteral("N%1").arg(k + 1));
        Image1->Add_Line(QPoint(110, 75), QPoint(200, 32 + k * 30));
        Image1->Add_Line(QPoint(310, 32 + k * 30), QPoint(400, 75));
    }
    Image1->Add_Block(QRect(400, 55, 110, 40), QStringLiteral("/ M (P1.045)"));
    Image1->Add_Line(QPoint(510, 75), QPoint(580, 75));
    Image1->Add_Block(QRect(580, 55, 130, 40), QStringLiteral("Position command"));
    Make_Label(this, "lbPulse", QStringLiteral("Pulse"), 30, 75 + 40, 60);
    for (int k = 0; k < 4; ++k)
        Make_Label(this, QStringLiteral("lbGear%1Img").arg(k + 1), QStringLiteral("Gear %1").arg(k + 1), 320,
                   75 + 20 + k * 30, 60);

    // The numerators, one tab each, with the frame around the tabs.
    shpNumerator = new Highlight_Shape(this, QStringLiteral("shpNumerator"), QColor(0, 0, 255));
    shpNumerator->setGeometry(6, 231, 478, 168);
    PageControl1 = new QTabWidget(this);
    vcl::tag(PageControl1, "TPageControl", QStringLiteral("PageControl1"));
    PageControl1->setGeometry(10, 235, 470, 160);
    for (int k = 0; k < 4; ++k) {
        auto* tab = new QWidget;
        vcl::tag(tab, "TTabSheet", QStringLiteral("tabGear%1").arg(k + 1));
        PageControl1->addTab(tab, QStringLiteral("Gear%1").arg(k + 1));
        gbxNumerator[size_t(k)] = Build_Numerator(k, tab);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    PageControl1->tabBar()->installEventFilter(this);

    cmbNumerator = new QComboBox(this);
    vcl::tag(cmbNumerator, "TComboBox", QStringLiteral("cmbNumerator"));
    cmbNumerator->setGeometry(494, 240, 230, 22);
    cmbNumerator->addItems({QStringLiteral("Numerator 1 (N1)"), QStringLiteral("Numerator 2 (N2)"),
                            QStringLiteral("Numerator 3 (N3)"), QStringLiteral("Numerator 4 (N4)")});
    connect(cmbNumerator, &QComboBox::activated, this, [this] { cmbNumeratorChange(); });
    cmbNumerator->installEventFilter(this);

    shpDenominator = new Highlight_Shape(this, QStringLiteral("shpDenominator"), QColor(0, 0, 255));
    shpDenominator->setGeometry(490, 271, 244, 88);
    gbxDenominator = new QGroupBox(QStringLiteral("Denominator"), this);
    vcl::tag(gbxDenominator, "TGroupBox", QStringLiteral("gbxDenominator"));
    gbxDenominator->setGeometry(494, 275, 236, 80);
    Bind_Label_Of(gbxDenominator, Make_Label(gbxDenominator, "lbP1_045", QStringLiteral("P1.045="), 8, 24, 55));
    edP1_045 = new QLineEdit(gbxDenominator);
    vcl::tag(edP1_045, "TEdit", QStringLiteral("edP1_045"));
    edP1_045->setGeometry(64, 22, 100, 21);
    edP1_045->setMaxLength(10);
    Wire_Edit(edP1_045);
    Bind_Label_Of(gbxDenominator, Make_Label(gbxDenominator, "lbP1_045_unit", QStringLiteral("pulse"), 170, 24, 40));
    Make_Label(gbxDenominator, "lbP1_045_modify", QStringLiteral("*"), 214, 24, 10)->hide();
    Bind_Label_Of(gbxDenominator, Make_Label(gbxDenominator, "lbP1_045_range", QString(), 64, 50, 160));
    Bind_GroupBox(gbxDenominator);

    shpGnumDI = new Highlight_Shape(this, QStringLiteral("shpGnumDI"), QColor(0, 0, 255));
    shpGnumDI->setGeometry(6, 401, 478, 138);
    gbxGnumDI = new QGroupBox(QStringLiteral("GNUM DI Setting"), this);
    vcl::tag(gbxGnumDI, "TGroupBox", QStringLiteral("gbxGnumDI"));
    gbxGnumDI->setGeometry(10, 405, 470, 130);
    Bind_GroupBox(gbxGnumDI);
    Build_Gnum(0, 24);
    Build_Gnum(1, 76);

    // The calculator: the form keeps it hidden and nothing on the page shows it.
    gbxEgearCalculator = new QGroupBox(QStringLiteral("E-Gear Calculator"), this);
    vcl::tag(gbxEgearCalculator, "TGroupBox", QStringLiteral("gbxEgearCalculator"));
    gbxEgearCalculator->setGeometry(494, 365, 236, 230);
    for (int k = 0; k < 4; ++k) {
        const int y = 22 + k * 26;
        cbGear[size_t(k)] = new QCheckBox(QStringLiteral("Gear %1").arg(k + 1), gbxEgearCalculator);
        vcl::tag(cbGear[size_t(k)], "TCheckBox", QStringLiteral("cbGear%1").arg(k + 1));
        cbGear[size_t(k)]->setGeometry(8, y, 70, 20);
        edGear[size_t(k)] = new QLineEdit(QStringLiteral("10000"), gbxEgearCalculator);
        vcl::tag(edGear[size_t(k)], "TEdit", QStringLiteral("edGear%1").arg(k + 1));
        edGear[size_t(k)]->setGeometry(80, y, 90, 21);
    }
    Make_Label(gbxEgearCalculator, "lbPuuPerRev", QStringLiteral("PUU/rev"), 176, 22, 55);
    btnCalc = Make_Button(gbxEgearCalculator, "btnCalc", QStringLiteral("Calculate"), 8, 128, 90);
    connect(btnCalc, &QPushButton::clicked, this, [this] { btnCalcClick(); });
    Label3 = Make_Label(gbxEgearCalculator, "Label3", QString(), 8, 158, 220, 66);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gbxEgearCalculator->hide();
}

void TGearRatio_F::Bind_Label_Of(QGroupBox*, QLabel* label) { Bind_GroupBox_Label(label); }

QGroupBox* TGearRatio_F::Build_Numerator(int k, QWidget* parent)
{
    const QString p = Para_Name(k), n = QString::number(k + 1);
    auto* box = new QGroupBox(QStringLiteral("Numerator %1 (N%1)").arg(k + 1), parent);
    vcl::tag(box, "TGroupBox", QStringLiteral("gbxNumerator") + n);
    box->setGeometry(4, 4, 456, 124);
    Bind_GroupBox(box);
    Bind_Label_Of(box, Make_Label(box, "lb" + p, Para_Caption(k) + "=", 8, 24, 60));
    auto* edit = new QLineEdit(box);
    vcl::tag(edit, "TEdit", "ed" + p);
    edit->setGeometry(70, 22, 100, 21);
    edit->setMaxLength(9);
    Wire_Edit(edit);
    edNumerator[size_t(k)] = edit;
    Bind_Label_Of(box, Make_Label(box, "lb" + p + "_unit", QStringLiteral("pulse"), 176, 24, 40));
    Make_Label(box, "lb" + p + "_modify", QStringLiteral("*"), 218, 24, 10)->hide();
    Bind_Label_Of(box, Make_Label(box, "lb" + p + "_range", QString(), 70, 48, 160));
    // The gear as a fraction: N over M, then its ratio.
    sTxtNumerator[size_t(k)] = Make_Label(box, "sTxt" + p, QString(), 250, 20, 110);
    sTxtNumerator[size_t(k)]->setAlignment(Qt::AlignCenter);
    Bind_Label_Of(box, sTxtNumerator[size_t(k)]);
    Bind_Label_Of(box, Make_Label(box, "lbRule" + n, QStringLiteral("_________________"), 250, 34, 110));
    QLabel* m = Make_Label(box, "sTxtP1_045_M" + n, QString(), 250, 52, 110);
    m->setAlignment(Qt::AlignCenter);
    Bind_Label_Of(box, m);
    Denominator_Copies << m;
    Bind_Label_Of(box, Make_Label(box, "lbEqual" + n, QStringLiteral("="), 364, 36, 10));
    lbGearRatio[size_t(k)] = Make_Label(box, "lbGearRatio" + n, QString(), 250, 76, 200, 40);
    lbGearRatio[size_t(k)]->setWordWrap(true);
    Bind_Label_Of(box, lbGearRatio[size_t(k)]);
    return box;
}

void TGearRatio_F::Build_Gnum(int which, int top)
{
    const size_t w = size_t(which);
    const QString n = QString::number(which);
    Bind_Label_Of(gbxGnumDI, Make_Label(gbxGnumDI, "lbGNUM" + n, QString::fromLatin1(kGnumName[which]), 10, top + 3, 50));
    auto* list = new QComboBox(gbxGnumDI);
    vcl::tag(list, "TComboBox", QStringLiteral("cmbGNUM%1DI").arg(which));
    list->setGeometry(62, top, kDIListWidth, 22);
    list->view()->setMinimumWidth(kDIDropWidth);
    connect(list, &QComboBox::activated, this, [this, which] { cmbGNUMDIChange(which); });
    list->installEventFilter(this);
    cmbGNUMDI[w] = list;
    auto* ab = new QGroupBox(gbxGnumDI);
    vcl::tag(ab, "TGroupBox", QStringLiteral("gbxGnum%1ab").arg(which));
    ab->setGeometry(270, top - 8, 90, 38);
    ab->installEventFilter(this);
    rbGnumA[w] = new QRadioButton(QStringLiteral("A"), ab);
    vcl::tag(rbGnumA[w], "TRadioButton", QStringLiteral("rbGnum%1A").arg(which));
    rbGnumA[w]->setGeometry(8, 12, 36, 20);
    rbGnumA[w]->setChecked(true);
    rbGnumB[w] = new QRadioButton(QStringLiteral("B"), ab);
    vcl::tag(rbGnumB[w], "TRadioButton", QStringLiteral("rbGnum%1B").arg(which));
    rbGnumB[w]->setGeometry(48, 12, 36, 20);
    ab->hide();
    gbxGnumab[w] = ab;
    btnGNUM_Clear[w] = Make_Button(gbxGnumDI, QStringLiteral("btnGNUM%1_Clear").arg(which),
                                   QStringLiteral("clear GNUM%1").arg(which), 366, top - 2, 96);
    btnGNUM_Clear[w]->hide();
    connect(btnGNUM_Clear[w], &QPushButton::clicked, this, [this, which] { Clear_GNUM(which, true); });
}

void TGearRatio_F::Wire_Edit(QLineEdit* edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    Bind_Para_Edit(edit);
}

bool TGearRatio_F::eventFilter(QObject* watched, QEvent* e)
{
    const bool r = TPara_Wizard_Base_F::eventFilter(watched, e);
    const QEvent::Type t = e->type();
    const bool own_focus_in =
        t == QEvent::FocusIn && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == edP1_045 || std::find(edNumerator.begin(), edNumerator.end(), edit) != edNumerator.end())) {
        // After the base's key release or exit: the copies and ratios follow the texts.
        if ((t == QEvent::KeyRelease || t == QEvent::FocusOut)) {
            Show_Denominator_Copies();
            Show_Gear_Ratios();
        }
    } else if (watched == PageControl1->tabBar() && own_focus_in) {
        PageControl1Change();
    } else if (watched == cmbNumerator && own_focus_in) {
        shpDenominator->hide();
        shpGnumDI->hide();
        shpNumerator->show();
    } else if ((watched == cmbGNUMDI[0] || watched == cmbGNUMDI[1]) && own_focus_in) {
        pSelected_GroupBox = gbxGnumDI;
        UI_Highlight_GroupBox(gbxGnumDI);
    } else if ((watched == gbxGnumab[0] || watched == gbxGnumab[1]) && t == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        CtrlOfGroupBoxClick(watched);
    }
    return r;
}

// ---------------- activation and closing ----------------
void TGearRatio_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    try {
        Fill_Numerator_List();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TGearRatio_F::FormClose()
{
    TPara_Wizard_Base_F::FormClose();
    Denominator_Copies.clear();
}

// ---------------- showing ----------------
void TGearRatio_F::Show_Para(int32_t group, int32_t index, QLineEdit* edit)
{
    bool modified = false;
    edit->setText(qs(pDevice->PARA_Get_Val_Text(nStation, group, index, modified)));
    const QString p = edit->objectName().mid(2);
    if (auto* range = findChild<QLabel*>("lb" + p + "_range"))
        range->setText("(" + qs(pDevice->PARA_Get_Value_Range_Text(nStation, group, index)) + ")");
    if (QLabel* mark = Find_Mark(group, index)) mark->setVisible(modified);
}

void TGearRatio_F::ShowParaData()
{
    if (!pDevice) return;
    try {
        Check_Station();
        Show_Para(kPara[kDenominator][0], kPara[kDenominator][1], edP1_045);
        Show_Denominator_Copies();
        for (int k = 0; k < 4; ++k) {
            Show_Para(kPara[k][0], kPara[k][1], edNumerator[size_t(k)]);
            sTxtNumerator[size_t(k)]->setText(edNumerator[size_t(k)]->text());
        }
        Show_Gear_Ratios();
        Fill_GNUM_DI_Lists();
        Show_GNUM_DI_State();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TGearRatio_F::Show_Denominator_Copies()
{
    for (QLabel* copy : Denominator_Copies) copy->setText(edP1_045->text());
}

void TGearRatio_F::Show_Gear_Ratios()
{
    gear_page::Ratio_Limits limits;
    if (pDevice) limits = {pDevice->FW_GEAR_RATIO_MIN, pDevice->FW_GEAR_RATIO_MAX};
    std::array<std::string, 4> n;
    for (size_t k = 0; k < 4; ++k) {
        n[k] = edNumerator[k]->text().toStdString();
        sTxtNumerator[k]->setText(edNumerator[k]->text());
    }
    const auto labels = gear_page::Gear_Ratio_Labels(n, edP1_045->text().toStdString(), limits);
    for (size_t k = 0; k < 4; ++k) lbGearRatio[k]->setText(qs(labels[k].text));
}

void TGearRatio_F::Fill_Numerator_List()
{
    const int at = cmbNumerator->currentIndex();
    cmbNumerator->clear();
    ListItemUtil list("GearRatioNumerator", false, true);
    int number = 0;
    for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) cmbNumerator->addItem(qs(t));
    if (at < cmbNumerator->count()) cmbNumerator->setCurrentIndex(at);
}

std::vector<int32_t> TGearRatio_F::DI_Values()
{
    std::vector<int32_t> out;
    const int count = pDevice->Get_DI_Para_List_Size();
    for (int n = 0; n < count; ++n) {
        int32_t v = 0;
        bool modified = false;
        if (!pDevice->PARA_Get_DI_Value_Sync_DS(nStation, n, v, modified))
            throw platform::app_error(pDevice->Get_Last_Error());
        out.push_back(v);
    }
    return out;
}

void TGearRatio_F::Fill_GNUM_DI_Lists()
{
    for (QComboBox* list : cmbGNUMDI) {
        list->clear();
        list->addItem(QStringLiteral("None"));
    }
    if (!pDevice) return;
    try {
        Check_Station();
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return;
        const int count = pDevice->Get_DI_Para_List_Size();
        for (int n = 0; n < count; ++n) {
            int32_t v = 0;
            bool modified = false;
            if (!pDevice->PARA_Get_DI_Value_Sync_DS(nStation, n, v, modified))
                throw platform::app_error(pDevice->Get_Last_Error());
            const std::string name = IniCfg::Get_SysMsg("Vel_DI_Function", v & 0xFF, gear_page::DI_Function_Default(v));
            for (QComboBox* list : cmbGNUMDI) list->addItem(qs(gear_page::DI_Item_Text(n, name)));
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TGearRatio_F::Show_GNUM_DI_State()
{
    for (size_t w = 0; w < 2; ++w) {
        cmbGNUMDI[w]->setCurrentIndex(0);
        gbxGnumab[w]->hide();
    }
    if (!pDevice) return;
    try {
        Check_Station();
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (guard) {
            const std::vector<int32_t> values = DI_Values();
            for (size_t w = 0; w < 2; ++w) {
                const gear_page::Gnum_Shown s = gear_page::Gnum_State(values, kGnumCode[w]);
                if (s.position == 0) continue;
                cmbGNUMDI[w]->setCurrentIndex(s.position);
                gbxGnumab[w]->show();
                (s.contact_a ? rbGnumA[w] : rbGnumB[w])->setChecked(true);
            }
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    for (size_t w = 0; w < 2; ++w) btnGNUM_Clear[w]->setVisible(!gbxGnumab[w]->isHidden());
}

void TGearRatio_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    edP1_045->setEnabled(enable || edP1_045 == keep);
    for (QLineEdit* e : edNumerator) e->setEnabled(enable || e == keep);
    for (QPushButton* b : {btnWriteSelectedItem, btnWriteAllItem, btnReadAll}) b->setEnabled(enable);
}

void TGearRatio_F::UI_Highlight_GroupBox(QWidget* group_box)
{
    if (!group_box) return;
    const QString name = group_box->objectName();
    shpDenominator->setVisible(name == QLatin1String("gbxDenominator"));
    shpGnumDI->setVisible(name == QLatin1String("gbxGnumDI"));
    shpNumerator->setVisible(!shpDenominator->isVisibleTo(this) && !shpGnumDI->isVisibleTo(this));
    for (Highlight_Shape* s : {shpNumerator, shpDenominator, shpGnumDI})
        if (s->isVisibleTo(this)) s->raise();
}

// ---------------- selection ----------------
void TGearRatio_F::PageControl1Change()
{
    pSelected_GroupBox = findChild<QGroupBox*>(QStringLiteral("gbxNumerator%1").arg(PageControl1->currentIndex() + 1));
    UI_Highlight_GroupBox(pSelected_GroupBox);
}

void TGearRatio_F::cmbNumeratorChange()
{
    shpDenominator->hide();
    shpNumerator->show();
}

void TGearRatio_F::cmbGNUMDIChange(int which)
{
    gbxGnumab[size_t(which)]->setVisible(cmbGNUMDI[size_t(which)]->currentIndex() != 0);
}

// ---------------- GNUM writes ----------------
bool TGearRatio_F::Clear_GNUM(int which, bool refresh)
{
    try {
        if (!pDevice) return false;
        Check_Station();
        std::string text;
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            bool found = false;
            const bool ok =
                pDevice->PARA_DI_All_Write_NewValue_For_OldValue(nStation, 0, kGnumCode[which], true, found, text);
            if (!ok) throw platform::app_error(pDevice->Get_Last_Error() + ":" + text);
        }
        if (!text.empty()) Add_Msg_Time(text);
        if (refresh) {
            Fill_GNUM_DI_Lists();
            Show_GNUM_DI_State();
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

bool TGearRatio_F::Write_One_Gnum(int which)
{
    const size_t w = size_t(which);
    const int p = cmbGNUMDI[w]->currentIndex();
    if (p <= 0) return Clear_GNUM(which, false);
    int group = 0, index = 0;
    if (!pDevice->Get_DI_Para(p - 1, group, index)) throw platform::app_error(pDevice->Get_Last_Error());
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) throw platform::app_error(Data_Set_Busy_Text());
    // Writing the function to one more input would leave it on two: the user decides
    // whether the others lose it first.
    std::string error;
    if (!Ask_Duplicate_Function(pDevice, nStation, false, p - 1, uint8_t(kGnumCode[w]), kGnumName[which], guard, error))
        throw platform::app_error(error);
    if (!Is_On_Line()) throw platform::app_error(Offline_Text());
    const int32_t value = gear_page::Gnum_Value(kGnumCode[w], rbGnumA[w]->isChecked());
    if (!Write_Para(group, index, &value, 1))
        throw platform::app_error(pDevice->Get_Last_Error());
    return true;
}

bool TGearRatio_F::Write_GNUM_DI()
{
    bool ok = false;
    try {
        if (!pDevice) return false;
        Check_Station();
        ok = Write_One_Gnum(0) && Write_One_Gnum(1);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    Fill_GNUM_DI_Lists();
    Show_GNUM_DI_State();
    return ok;
}

// ---------------- the three buttons ----------------
void TGearRatio_F::btnWriteSelectedItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        if (!pSelected_GroupBox)
            return MyShowMessage(page_build::Select_Item_Text(), "");
        Check_Station();
        if (pSelected_GroupBox == gbxGnumDI)
            Write_GNUM_DI();
        else
            UI_Write_GroupBox_With_Edit(pSelected_GroupBox, true);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TGearRatio_F::btnWriteAllItemClick()
{
    try {
        if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            std::array<std::string, 5> texts;
            std::array<gear_page::Value_Range, 5> ranges;
            for (int s = 0; s < 5; ++s) {
                texts[size_t(s)] = (s == kDenominator ? edP1_045 : edNumerator[size_t(s)])->text().toStdString();
                CParaM_Item* item = pDevice->PARA_Get_Para_ByGPID(nStation, kPara[s][0], kPara[s][1]);
                if (!item) throw platform::app_error(Missing_Gear_Text(s, pDevice->Get_Last_Error()));
                ranges[size_t(s)] = {item->Get_Min(), item->Get_Max()};
            }
            // Every value and every ratio passes before the first write.
            const gear_page::Write_Check check =
                gear_page::Check_Write_All(texts, ranges, {pDevice->FW_GEAR_RATIO_MIN, pDevice->FW_GEAR_RATIO_MAX});
            if (check.failed) {
                strLast_Error = check.error;
                guard.Release();
                Dlg_Msg_Detail_Info(IniCfg::Get_Msg("ParaList_F", 207, "Failed to write!"), check.error);
                return;
            }
        }
        for (QGroupBox* box : {gbxNumerator[0], gbxNumerator[1], gbxNumerator[2], gbxNumerator[3], gbxDenominator})
            UI_Write_GroupBox_With_Edit(box, true);
        Write_GNUM_DI();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TGearRatio_F::btnReadAllClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    try {
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            std::vector<std::pair<int, int>> paras = {{1, 45}, {1, 44}, {2, 60}, {2, 61}, {2, 62}};
            for (int n = 0; n < pDevice->Get_DI_Para_List_Size(); ++n) {
                int group = 0, index = 0;
                if (!pDevice->Get_DI_Para(n, group, index)) throw platform::app_error(pDevice->Get_Last_Error());
                paras.emplace_back(group, index);
            }
            for (const auto& [group, index] : paras) {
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

// ---------------- the calculator ----------------
void TGearRatio_F::btnCalcClick()
{
    try {
        if (!pDevice) return;
        std::array<gear_page::Calc_Gear, 4> gears;
        for (size_t k = 0; k < 4; ++k) gears[k] = {cbGear[k]->isChecked(), edGear[k]->text().toStdString()};
        std::array<gear_page::Value_Range, 5> ranges;
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            Check_Station();
            for (int s = 0; s < 5; ++s) {
                CParaM_Item* item = pDevice->PARA_Get_Para_ByGPID(nStation, kPara[s][0], kPara[s][1]);
                if (!item) throw platform::app_error(Missing_Gear_Text(s, pDevice->Get_Last_Error()));
                ranges[size_t(s)] = {item->Get_Min(), item->Get_Max()};
            }
        }
        const gear_page::Calc_Result r = gear_page::Calculate(gears, ranges);
        if (!r.ran) return;
        if (r.error) return MyShowMessage(*r.error, "");
        Label3->setText(QStringLiteral(" "));
        for (size_t k = 0; k < 4; ++k)
            if (r.numerators[k]) edNumerator[k]->setText(QString::number(*r.numerators[k]));
        edP1_045->setText(QString::number(r.denominator));
        Label3->setText(qs(r.text));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
