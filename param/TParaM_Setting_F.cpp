// The option dialog of the whole-set parameter actions: its controls, the opening of each
// action's page, the list builders and the read, write, compare and load collectors. The
// copy page's wizard is in TParaM_Setting_F_Copy.cpp.
#include "param/TParaM_Setting_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Option_Fill.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/UiService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const char* cls = "TLabel")
{
    return make(new QLabel(text, parent), cls, name);
}

QListWidget* list(QWidget* parent, const char* name, const char* cls = "TListBox")
{
    auto* l = make(new QListWidget(parent), cls, name);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    return make(new QPushButton(text, parent), "TButton", name);
}

// Appends a text to a list; a check list's entries carry an unchecked mark.
void append(QListWidget* l, const QString& text, bool checkable)
{
    auto* it = new QListWidgetItem(text, l);
    if (checkable) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
}

// A list's chosen entry, -1 for none.
int chosen_row(const QListWidget* l)
{
    const int row = l->currentRow();
    return row >= 0 && row < l->count() && l->item(row)->isSelected() ? row : -1;
}

void choose_row(QListWidget* l, int row)
{
    if (row >= 0 && row < l->count()) l->setCurrentRow(row);
    else {
        l->setCurrentRow(-1);
        l->clearSelection();
    }
}

bool checked(const QListWidget* l, int row) { return l->item(row)->checkState() == Qt::Checked; }

constexpr const char* Busy_Text = CParaM_DS_Guard::Busy_Text;

} // namespace

// ---- radio group and category panel ---------------------------------------------------------

Option_Radio_Group::Option_Radio_Group(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                                 int index)
    : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    box_ = make(new QGroupBox(caption, this), "TRadioGroup", name);
    lay->addWidget(box_);
    auto* inner = new QVBoxLayout(box_);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box_);
        inner->addWidget(b);
        if (i == index) b->setChecked(true);
        // Toggled, not clicked: a choice made from code runs the handler as well.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on && on_click) on_click();
        });
    }
    inner->addStretch(1);
}

int Option_Radio_Group::Item_Index() const
{
    const auto items = box_->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return i;
    return -1;
}

void Option_Radio_Group::Set_Item_Index(int index)
{
    if (QRadioButton* b = Item(index)) b->setChecked(true);
}

QRadioButton* Option_Radio_Group::Item(int index) const
{
    const auto items = box_->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

int Option_Radio_Group::Count() const
{
    return int(box_->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly).size());
}

Vcl_Category_Panel::Vcl_Category_Panel(QWidget* parent, const char* name, const QString& caption) : QWidget(parent)
{
    vcl::tag(this, "TCategoryPanel", name);
    setProperty("caption", caption);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    header_ = new QToolButton(this);
    header_->setObjectName(QString(name) + "_Header");
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setText(caption);
    body_ = new QWidget(this);
    lay->addWidget(header_);
    lay->addWidget(body_, 1);
    connect(header_, &QToolButton::clicked, this, [this] {
        if (collapsed_) Expand();
        else Collapse();
    });
    Show_State();
}

void Vcl_Category_Panel::Expand()
{
    if (!collapsed_) return;
    collapsed_ = false;
    Show_State();
    if (on_expand) on_expand();
}

void Vcl_Category_Panel::Collapse()
{
    if (collapsed_) return;
    collapsed_ = true;
    Show_State();
}

bool Vcl_Category_Panel::event(QEvent* e)
{
    // The caption loader sets the panel's caption as a property; the heading shows it.
    if (e->type() == QEvent::DynamicPropertyChange && header_) header_->setText(property("caption").toString());
    return QWidget::event(e);
}

void Vcl_Category_Panel::Show_State()
{
    header_->setArrowType(collapsed_ ? Qt::RightArrow : Qt::DownArrow);
    body_->setVisible(!collapsed_);
}

// ---- the form ----------------------------------------------------------------------------------

TParaM_Setting_F::TParaM_Setting_F(QWidget* owner) : Vcl_Dialog(owner)
{
    vcl::tag_form(this, "TParaM_Setting_F", "ParaM_Setting_F");
    setProperty("captionSection", "ParaForm_F");
    setWindowTitle("Parameter Function Settings");

    auto* lay = new QVBoxLayout(this);
    pgcSetType = make(new QStackedWidget(this), "TPageControl", "pgcSetType");
    // The window takes the height each action asks for, whatever its other pages need.
    pgcSetType->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lay->addWidget(pgcSetType, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    btnOk = make(new QPushButton("OK", this), "TBitBtn", "btnOk");
    btnCancel = make(new QPushButton("Cancel", this), "TBitBtn", "btnCancel");
    bar->addWidget(btnOk);
    bar->addWidget(btnCancel);
    lay->addLayout(bar);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(mr::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });

    Build_Read_Page();
    Build_Write_Page();
    Build_Copy_Pages();
    Build_Compare_Page();
    Build_Load_Page();
    connect(pgcSetType, &QStackedWidget::currentChanged, this, [this] { pgcSetTypeChange(); });

    resize(484, 644);
}

TParaM_Setting_F::~TParaM_Setting_F()
{
    delete pLocalWorker;
    pLocalWorker = nullptr;
}

void TParaM_Setting_F::Build_Read_Page()
{
    tbsReadOpt = make(new QWidget, "TTabSheet", "tbsReadOpt");
    pgcSetType->addWidget(tbsReadOpt);
    ragReadOpt = new Option_Radio_Group(tbsReadOpt, "ragReadOpt", "Reading Options",
                                     {"Read the current group of the current axis", "Read the following optins"}, 1);
    ragReadOpt->setGeometry(10, 10, 440, 90);
    ragReadOpt->on_click = [this] { ragReadOptClick(); };
    palReadOpt = make(new QWidget(tbsReadOpt), "TPanel", "palReadOpt");
    palReadOpt->setGeometry(10, 110, 440, 420);

    // The target-axis panel, at home on the unshown same-area copy page; the read page
    // borrows it.
    palAxisSelection = make(new QWidget(palReadOpt), "TPanel", "palAxisSelection");
    palAxisSelection->resize(200, 330);
    stCpyHeadAx_Det = label(palAxisSelection, "stCpyHeadAx_Det", "Target Axis", "TStaticText");
    stCpyHeadAx_Det->setGeometry(0, 0, 200, 20);
    cbxCpy_Sel_All_Ax = make(new QCheckBox("select all axes", palAxisSelection), "TCheckBox", "cbxCpy_Sel_All_Ax");
    cbxCpy_Sel_All_Ax->setGeometry(0, 22, 200, 22);
    chkbxCpyDetSta = list(palAxisSelection, "chkbxCpyDetSta", "TCheckListBox");
    chkbxCpyDetSta->setGeometry(0, 46, 200, 280);
    connect(cbxCpy_Sel_All_Ax, &QCheckBox::toggled, this, [this] { cbxCpy_Sel_All_AxClick(); });
    connect(chkbxCpyDetSta, &QListWidget::itemClicked, this, [this] { chkbxCpyDetStaClick(); });
    palAxisSelection->move(30, 30);
}

void TParaM_Setting_F::Build_Write_Page()
{
    tbsWriteOpt = make(new QWidget, "TTabSheet", "tbsWriteOpt");
    pgcSetType->addWidget(tbsWriteOpt);
    auto* lay = new QVBoxLayout(tbsWriteOpt);
    lbHeadAxis = label(tbsWriteOpt, "lbHeadAxis", QString::fromUtf8("Step1. 選擇寫入的軸(站號)"));
    cklstbxMUnit = list(tbsWriteOpt, "cklstbxMUnit", "TCheckListBox");
    // Three columns of units.
    cklstbxMUnit->setFlow(QListView::TopToBottom);
    cklstbxMUnit->setWrapping(true);
    cklstbxMUnit->setResizeMode(QListView::Adjust);
    lbHeadWriteSection = label(tbsWriteOpt, "lbHeadWriteSection", QString::fromUtf8("Step2. 選擇寫入的群組"));
    rdgpOption = new Option_Radio_Group(tbsWriteOpt, "rdgpOption", "Group Options",
                                     {"Write Changed Parameters", "Write All Parameters", "Write PM Group Parameters",
                                      "Write non-PM Groups Parameters"},
                                     1);
    lay->addWidget(lbHeadAxis);
    lay->addWidget(cklstbxMUnit, 1);
    lay->addWidget(lbHeadWriteSection);
    lay->addWidget(rdgpOption);
    connect(cklstbxMUnit, &QListWidget::itemClicked, this, [this] { chkbxCpyDetStaClick(); });
}

void TParaM_Setting_F::Build_Compare_Page()
{
    tbsCompareOpt = make(new QWidget, "TTabSheet", "tbsCompareOpt");
    pgcSetType->addWidget(tbsCompareOpt);
    auto* lay = new QVBoxLayout(tbsCompareOpt);
    pgcCompare = make(new QTabWidget(tbsCompareOpt), "TPageControl", "pgcCompare");
    lay->addWidget(pgcCompare);
    const QStringList values{"Current values", "Default values"};
    const QStringList objects{QString::fromUtf8("工作區"), QString::fromUtf8("伺服區"), QString::fromUtf8("檔案")};

    // Different axes: one axis of the source against one of the target.
    tabCMP_Diff_Ax = make(new QWidget, "TTabSheet", "tabCMP_Diff_Ax");
    pgcCompare->addTab(tabCMP_Diff_Ax, QString::fromUtf8("比對不同軸"));
    auto* diff = new QHBoxLayout(tabCMP_Diff_Ax);
    auto* src = make(new QGroupBox(QString::fromUtf8("來源"), tabCMP_Diff_Ax), "TGroupBox", "palCMP_DA_Src");
    auto* sl = new QVBoxLayout(src);
    lbxCMP_DA_AxList_Src = list(src, "lbxCMP_DA_AxList_Src");
    rgpCMP_DA_SrcValTypeOpt = new Option_Radio_Group(src, "rgpCMP_DA_SrcValTypeOpt", "", values, 0);
    rgpCMP_DA_SrcOpt = new Option_Radio_Group(src, "rgpCMP_DA_SrcOpt", QString::fromUtf8("對象"), objects, 0);
    edCMP_DA_File_Src = make(new QLineEdit(src), "TEdit", "edCMP_DA_File_Src");
    for (QWidget* w : std::initializer_list<QWidget*>{lbxCMP_DA_AxList_Src, rgpCMP_DA_SrcValTypeOpt, rgpCMP_DA_SrcOpt,
                                                      edCMP_DA_File_Src})
        sl->addWidget(w);
    auto* vs = label(tabCMP_Diff_Ax, "palCMP_DA_VS", "VS", "TPanel");
    auto* det = make(new QGroupBox(QString::fromUtf8("目標"), tabCMP_Diff_Ax), "TGroupBox", "palCMP_DA_Det");
    auto* dl = new QVBoxLayout(det);
    lbxCMP_DA_AxList_Det = list(det, "lbxCMP_DA_AxList_Det");
    rgpCMP_DA_DetValTypeOpt = new Option_Radio_Group(det, "rgpCMP_DA_DetValTypeOpt", "", values, 0);
    rgpCMP_DA_DetOpt = new Option_Radio_Group(det, "rgpCMP_DA_DetOpt", QString::fromUtf8("對象"), objects, 0);
    rgbCMP_DA_TargetList = button(det, "rgbCMP_DA_TargetList", QString::fromUtf8("檔案..."));
    edCMP_DA_File_Det = make(new QLineEdit(det), "TEdit", "edCMP_DA_File_Det");
    for (QWidget* w : std::initializer_list<QWidget*>{lbxCMP_DA_AxList_Det, rgpCMP_DA_DetValTypeOpt, rgpCMP_DA_DetOpt,
                                                      rgbCMP_DA_TargetList, edCMP_DA_File_Det})
        dl->addWidget(w);
    diff->addWidget(src, 1);
    diff->addWidget(vs);
    diff->addWidget(det, 1);

    // Several axes: the same axes on both sides.
    tabCMP_Multi_Ax = make(new QWidget, "TTabSheet", "tabCMP_Multi_Ax");
    pgcCompare->addTab(tabCMP_Multi_Ax, QString::fromUtf8("比對多軸"));
    auto* multi = new QVBoxLayout(tabCMP_Multi_Ax);
    auto* sides = new QHBoxLayout;
    auto* msrc = make(new QGroupBox(QString::fromUtf8("來源"), tabCMP_Multi_Ax), "TGroupBox", "palCMP_MA_Src");
    auto* msl = new QVBoxLayout(msrc);
    rbxCMP_MA_ValType_Src = new Option_Radio_Group(msrc, "rbxCMP_MA_ValType_Src", QString::fromUtf8("比對數值種類"), values, 0);
    rbxCMP_MA_Target_Src = new Option_Radio_Group(msrc, "rbxCMP_MA_Target_Src", QString::fromUtf8("對象"), objects, 0);
    edCMP_MA_File_Src = make(new QLineEdit(msrc), "TEdit", "edCMP_MA_File_Src");
    btnCMP_MA_File_Src = button(msrc, "btnCMP_MA_File_Src", QString::fromUtf8("檔案..."));
    for (QWidget* w : std::initializer_list<QWidget*>{rbxCMP_MA_ValType_Src, rbxCMP_MA_Target_Src, edCMP_MA_File_Src,
                                                      btnCMP_MA_File_Src})
        msl->addWidget(w);
    auto* mvs = label(tabCMP_Multi_Ax, "palCMP_MA_VS", "VS", "TPanel");
    auto* mdet = make(new QGroupBox(QString::fromUtf8("目標"), tabCMP_Multi_Ax), "TGroupBox", "palCMP_MA_Det");
    auto* mdl = new QVBoxLayout(mdet);
    rbxCMP_MA_ValType_Det = new Option_Radio_Group(mdet, "rbxCMP_MA_ValType_Det", QString::fromUtf8("比對數值種類"), values, 0);
    rbxCMP_MA_Target_Det = new Option_Radio_Group(mdet, "rbxCMP_MA_Target_Det", QString::fromUtf8("對象"), objects, 0);
    btnCMP_MA_File_Det = button(mdet, "btnCMP_MA_File_Det", QString::fromUtf8("檔案..."));
    edCMP_MA_File_Det = make(new QLineEdit(mdet), "TEdit", "edCMP_MA_File_Det");
    for (QWidget* w : std::initializer_list<QWidget*>{rbxCMP_MA_ValType_Det, rbxCMP_MA_Target_Det, btnCMP_MA_File_Det,
                                                      edCMP_MA_File_Det})
        mdl->addWidget(w);
    sides->addWidget(msrc, 1);
    sides->addWidget(mvs);
    sides->addWidget(mdet, 1);
    multi->addLayout(sides);
    multi->addWidget(label(tabCMP_Multi_Ax, "stCMP_MA_AxHead", QString::fromUtf8("選擇軸")));
    cbxCMP_MA_AllAx = make(new QCheckBox(QString::fromUtf8("所有軸"), tabCMP_Multi_Ax), "TCheckBox", "cbxCMP_MA_AllAx");
    multi->addWidget(cbxCMP_MA_AllAx);
    cklbxCMP_MA_Ax = list(tabCMP_Multi_Ax, "cklbxCMP_MA_Ax", "TCheckListBox");
    cklbxCMP_MA_Ax->setFlow(QListView::TopToBottom);
    cklbxCMP_MA_Ax->setWrapping(true);
    cklbxCMP_MA_Ax->setResizeMode(QListView::Adjust);
    multi->addWidget(cklbxCMP_MA_Ax, 1);

    connect(cbxCMP_MA_AllAx, &QCheckBox::toggled, this, [this] { cbxCMP_MA_AllAxClick(); });
    connect(lbxCMP_DA_AxList_Src, &QListWidget::itemClicked, this, [this] { lstbxCpySrcStaClick(); });
    connect(lbxCMP_DA_AxList_Det, &QListWidget::itemClicked, this, [this] { lstbxCpySrcStaClick(); });
    connect(btnCMP_MA_File_Src, &QPushButton::clicked, this, [this] { btnCMP_MA_File_SrcClick(); });
    connect(btnCMP_MA_File_Det, &QPushButton::clicked, this, [this] { btnCMP_MA_File_DetClick(); });
    connect(rgbCMP_DA_TargetList, &QPushButton::clicked, this, [this] { rgbCMP_DA_TargetListClick(); });
}

void TParaM_Setting_F::Build_Load_Page()
{
    tabParaLoadOpt = make(new QWidget, "TTabSheet", "tabParaLoadOpt");
    pgcSetType->addWidget(tabParaLoadOpt);
    auto* lay = new QVBoxLayout(tabParaLoadOpt);
    stAskLoadPara = label(tabParaLoadOpt, "stAskLoadPara", "Do you want to load parameters from the Servo now?",
                          "TStaticText");
    ckbParaProp_AutoLoad = make(new QCheckBox("Auto reload parameters from Servo when ON-LINE", tabParaLoadOpt),
                                "TCheckBox", "ckbParaProp_AutoLoad");
    ckbParaProp_Ask = make(new QCheckBox("ask me every time.", tabParaLoadOpt), "TCheckBox", "ckbParaProp_Ask");
    ckbParaProp_AutoLoad->setChecked(true);
    ckbParaProp_Ask->setChecked(true);
    lay->addWidget(stAskLoadPara);
    lay->addWidget(ckbParaProp_AutoLoad);
    lay->addWidget(ckbParaProp_Ask);
    lay->addStretch(1);
}

void TParaM_Setting_F::FormActivate()
{
    IniCfg_Caption::LoadCaption(this, "ParaForm_F");
}

QString TParaM_Setting_F::All_Groups_Caption()
{
    return QString::fromStdString(IniCfg::Get_Caption("General", "All_GRP", "(All groups)"));
}

void TParaM_Setting_F::Set_Height(int h) { resize(width(), h); }

void TParaM_Setting_F::Place_Axis_Panel(QWidget* parent, int left, int top)
{
    if (palAxisSelection->parentWidget() != parent) palAxisSelection->setParent(parent);
    palAxisSelection->move(left, top);
    palAxisSelection->show();
}

void TParaM_Setting_F::Open_Setting_Page(int action, DEVICE_APP* device, CParaM_Worker* ds)
{
    pDevice = device;
    pWorker = ds;
    nAction = action;
    Set_Height(600);
    // Unchecking runs the boxes' handlers when their state changes: every entry of their
    // lists is unchecked then.
    cbxCpy_Sel_All_Ax->setChecked(false);
    cbxCpy_Sel_All_Grp->setChecked(false);
    switch (action) {
    case Read:
        pgcSetType->setCurrentWidget(tbsReadOpt);
        Place_Axis_Panel(palReadOpt, 30, 30);
        Set_Height(600);
        Show_Axis_Group_To_VCL_CheckList();
        break;
    case Write: {
        pgcSetType->setCurrentWidget(tbsWriteOpt);
        const bool kip = device && device->DevInf.Is_Kip_Family();
        lbHeadAxis->setVisible(kip);
        cklstbxMUnit->setVisible(kip);
        lbHeadWriteSection->setVisible(kip);
        Set_Height(500);
        Show_AxisStationList();
        break;
    }
    case Copy:
        pgcSetType->setCurrentWidget(tbsCpySet2);
        catPalCpy_Opt1->Expand();
        catPalCpy_Opt2->Collapse();
        catPalCpy_Opt3->Collapse();
        Place_Axis_Panel(palCopyAxSelection, lstbxCpySrcSta->geometry().right() + 1 + 70, stCpyHeadAx_Src->y());
        Show_Axis_Group_To_VCL_CheckList();
        UI_Init_Copy_Grid();
        break;
    case Compare:
        pgcSetType->setCurrentWidget(tbsCompareOpt);
        Show_AxisStationList();
        // The source of a different-axes compare is never a file.
        rgpCMP_DA_SrcOpt->Item(2)->setEnabled(false);
        break;
    case Load: {
        pgcSetType->setCurrentWidget(tabParaLoadOpt);
        Set_Height(int(300 * platform::ui().dpi_scale()));
        break;
    }
    default:
        break;
    }
}

bool TParaM_Setting_F::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(404, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
    ErrMsg::Last_Msg_Text = text;
    return false;
}

std::string TParaM_Setting_F::Get_Last_Error() const { return ErrMsg::Last_Msg_Text.get_own(); }

void TParaM_Setting_F::Check_All(QListWidget* l, bool on)
{
    for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// ---- list builders ---------------------------------------------------------------------------

bool TParaM_Setting_F::Show_AxisStationList()
{
    try {
        const int src = chosen_row(lbxCMP_DA_AxList_Src);
        const int det = chosen_row(lbxCMP_DA_AxList_Det);
        std::vector<std::string> texts;
        {
            CParaM_DS_Guard guard(pWorker);
            if (!guard) throw platform::app_error(Busy_Text);
            if (pWorker && !pWorker->HWC_Get_All_Axis_Text_List(texts, true)) throw platform::app_error(Get_Last_Error());
        }
        QListWidget* lists[] = {cklstbxMUnit, lstbxCpySrcSta, chkbxCpyDetSta, lbxCMP_DA_AxList_Src,
                                lbxCMP_DA_AxList_Det, cklbxCMP_MA_Ax};
        for (QListWidget* l : lists) l->clear();
        for (const std::string& t : texts) {
            const QString text = QString::fromStdString(t);
            for (QListWidget* l : lists)
                append(l, text, l == cklstbxMUnit || l == chkbxCpyDetSta || l == cklbxCMP_MA_Ax);
        }
        const int n = lbxCMP_DA_AxList_Src->count();
        choose_row(lbxCMP_DA_AxList_Src, src >= 0 && src < n ? src : 0);
        choose_row(lbxCMP_DA_AxList_Det, det >= 0 && det < n ? det : (n >= 2 ? 1 : -1));
        choose_row(lstbxCpySrcSta, -1);
        cbxCMP_MA_AllAx->setChecked(false);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool TParaM_Setting_F::Show_Axis_Group_To_VCL_CheckList()
{
    try {
        lstbxCpySrcSta->clear();
        chkbxCpyDetSta->clear();
        chkbxCpyDetGrp->clear();
        CParaM_DS_Guard guard(pWorker);
        if (!guard) throw platform::app_error(Busy_Text);
        const int32_t n = pWorker ? pWorker->Get_ParaUnit_DM_Size() : 0;
        for (int32_t i = 0; i < n; ++i) {
            const CParaM_MUnit* unit = pWorker->Get_DM_MUnit_By_Index(i);
            if (!unit) continue;
            const QString text = QString("Axis[%1]").arg(unit->nStationID);
            append(lstbxCpySrcSta, text, false);
            append(chkbxCpyDetSta, text, true);
        }
        if (const CParaM_MUnit* first = pWorker ? pWorker->Get_First_DM_MUnit() : nullptr)
            for (int32_t g = 0; g < first->Get_Normal_Group_Num(); ++g) append(chkbxCpyDetGrp, QString("P%1-XX").arg(g), true);
        if (pDevice && pDevice->Is_PM_Group_Display()) append(chkbxCpyDetGrp, "PM-XX", true);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool TParaM_Setting_F::Get_UI_CheckListBox_DetAxisList(std::vector<int32_t>& stations)
{
    try {
        stations.clear();
        std::vector<std::string> texts;
        std::vector<bool> marks;
        for (int i = 0; i < chkbxCpyDetSta->count(); ++i) {
            texts.push_back(chkbxCpyDetSta->item(i)->text().toStdString());
            marks.push_back(checked(chkbxCpyDetSta, i));
        }
        stations = ParaM_Checked_Target_Axes(texts, marks, chosen_row(lstbxCpySrcSta));
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

int TParaM_Setting_F::Cvt_Ax_String_To_ID(const QString& text)
{
    const int32_t id = ::Cvt_Ax_String_To_ID(text.toStdString());
    if (id < 0) Fail("The selected axis is error!");
    return id;
}

// ---- collectors ------------------------------------------------------------------------------

bool TParaM_Setting_F::Get_Read_Opt(CPARAM_READ_OPT& rec)
{
    try {
        rec.Reset();
        ParaM_Read_Page_Input in;
        in.current_page = ragReadOpt->Item_Index() != 1;
        if (!in.current_page && !Get_UI_CheckListBox_DetAxisList(in.checked_axes))
            throw platform::app_error(Get_Last_Error());
        CParaM_DS_Guard guard(pWorker);
        if (!guard) throw platform::app_error(Busy_Text);
        ParaM_Fill_Read_Opt(in, pDevice, pWorker, rec);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool TParaM_Setting_F::Get_Write_Opt(std::vector<int32_t>& stations, int32_t& write_kind)
{
    try {
        ParaM_Write_Page_Input in;
        in.kip = pDevice && pDevice->DevInf.Is_Kip_Family();
        in.write_kind = rdgpOption->Item_Index();
        for (int i = 0; i < cklstbxMUnit->count(); ++i) {
            in.unit_texts.push_back(cklstbxMUnit->item(i)->text().toStdString());
            in.unit_checked.push_back(checked(cklstbxMUnit, i));
        }
        ParaM_Fill_Write_Opt(in, stations, write_kind);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool TParaM_Setting_F::Get_Cmp_Opt(CPARM_CMP_MA_OPT& rec)
{
    try {
        rec.Reset();
        ParaM_Cmp_Page_Input in;
        auto side = [](Option_Radio_Group* object, Option_Radio_Group* value, QLineEdit* file, QListWidget* axes) {
            ParaM_Cmp_Side_Input s;
            s.source_index = object->Item_Index();
            s.value_index = value->Item_Index();
            s.file_name = file->text().toStdString();
            const int row = axes ? chosen_row(axes) : -1;
            if (row >= 0) s.axis_text = axes->item(row)->text().toStdString();
            return s;
        };
        QWidget* tab = pgcCompare->currentWidget();
        if (tab == tabCMP_Multi_Ax) {
            in.same_axes = true;
            in.source = side(rbxCMP_MA_Target_Src, rbxCMP_MA_ValType_Src, edCMP_MA_File_Src, nullptr);
            in.target = side(rbxCMP_MA_Target_Det, rbxCMP_MA_ValType_Det, edCMP_MA_File_Det, nullptr);
            for (int i = 0; i < cklbxCMP_MA_Ax->count(); ++i)
                if (checked(cklbxCMP_MA_Ax, i)) in.checked_axes.push_back(cklbxCMP_MA_Ax->item(i)->text().toStdString());
        } else if (tab == tabCMP_Diff_Ax) {
            in.same_axes = false;
            in.source = side(rgpCMP_DA_SrcOpt, rgpCMP_DA_SrcValTypeOpt, edCMP_DA_File_Src, lbxCMP_DA_AxList_Src);
            in.target = side(rgpCMP_DA_DetOpt, rgpCMP_DA_DetValTypeOpt, edCMP_DA_File_Det, lbxCMP_DA_AxList_Det);
        } else {
            return true;
        }
        ParaM_Fill_Cmp_Opt(in, pDevice, pWorker, rec);
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool TParaM_Setting_F::Save_Load_Option()
{
    platform::IniFile* ini = IniCfg::pAppIni;
    if (!ini) return false;
    try {
        ini->WriteBool("Para_Property", "Auto_Load_In_OnLine", ckbParaProp_AutoLoad->isChecked());
        ini->WriteBool("Para_Property", "Auto_Load_Ask", ckbParaProp_Ask->isChecked());
        return ini->UpdateFile();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Second);
        return false;
    }
}

void TParaM_Setting_F::Get_Load_Option(bool& auto_reload, bool& ask_every_time) const
{
    auto_reload = ckbParaProp_AutoLoad->isChecked();
    ask_every_time = ckbParaProp_Ask->isChecked();
}

// ---- handlers ----------------------------------------------------------------------------------

void TParaM_Setting_F::ragReadOptClick() { palReadOpt->setVisible(ragReadOpt->Item_Index() == 1); }

void TParaM_Setting_F::cbxCpy_Sel_All_AxClick() { Check_All(chkbxCpyDetSta, cbxCpy_Sel_All_Ax->isChecked()); }

void TParaM_Setting_F::cbxCMP_MA_AllAxClick() { Check_All(cklbxCMP_MA_Ax, cbxCMP_MA_AllAx->isChecked()); }

void TParaM_Setting_F::lstbxCpySrcStaClick()
{
    // A source axis is never its own target.
    const int src = chosen_row(lstbxCpySrcSta);
    if (src >= 0 && src < chkbxCpyDetSta->count() && checked(chkbxCpyDetSta, src))
        chkbxCpyDetSta->item(src)->setCheckState(Qt::Unchecked);
}

void TParaM_Setting_F::chkbxCpyDetStaClick() { lstbxCpySrcStaClick(); }

void TParaM_Setting_F::Choose_File(QLineEdit* edit, Option_Radio_Group* group)
{
    const QString name = prompt().open_file_name(this, QString(), QString(), QString());
    if (name.isEmpty()) return;
    edit->setText(name);
    group->Set_Item_Index(2);
}

void TParaM_Setting_F::btnCMP_MA_File_SrcClick() { Choose_File(edCMP_MA_File_Src, rbxCMP_MA_Target_Src); }

void TParaM_Setting_F::btnCMP_MA_File_DetClick() { Choose_File(edCMP_MA_File_Det, rbxCMP_MA_Target_Det); }

void TParaM_Setting_F::rgbCMP_DA_TargetListClick() { Choose_File(edCMP_DA_File_Det, rgpCMP_DA_DetOpt); }
