#include "HWconfig/TfrmHWworkSpace.h"

#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/THWAddModule_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

void plain_box(QWidget* parent, const std::string& text)
{
    prompt().message_box(parent, QMessageBox::Information, QString(), QString::fromStdString(text), QMessageBox::Ok);
}

std::string hex4(int32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(v));
    return buf;
}

void fill(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QWidget* row_panel(QWidget* parent, const char* name)
{
    auto* p = make(new QWidget(parent), "TPanel", name);
    p->setFixedHeight(30);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(4, 2, 4, 2);
    return p;
}

QLineEdit* row_edit(QWidget* panel, const char* label_name, const char* label, QLabel*& lb, const char* edit_name)
{
    lb = make(new QLabel(label, panel), "TLabel", label_name);
    auto* ed = make(new QLineEdit(panel), "TEdit", edit_name);
    auto* l = static_cast<QHBoxLayout*>(panel->layout());
    l->addWidget(lb);
    l->addWidget(ed, 1);
    return ed;
}

} // namespace

// ================= the unit frame =================

TfrmHWunit::TfrmHWunit(QWidget* owner, bool editable_, Unit_Info* unit_)
    : QFrame(owner), editable(editable_), unit(unit_)
{
    vcl::tag_frame(this, "TfrmHWunit", "frmHWunit");
    setFixedSize(Frame_Width, Frame_Height);
    fill(this, QColor(0xC0, 0xDC, 0xC0));   // money green
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = make(new QWidget(this), "TPanel", "Panel1");
    fill(Panel1, Qt::white);
    outer->addWidget(Panel1);
    auto* v = new QVBoxLayout(Panel1);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    palHead = row_panel(Panel1, "palHead");
    fill(palHead, QColor(230, 230, 230));
    edStation = row_edit(palHead, "lbAxis", "Axis:", lbAxis, "edStation");
    edStation->setReadOnly(true);
    edStation->setValidator(nullptr);
    edPosCode = row_edit(palHead, "lbPosCode", "定位碼: ", lbPosCode, "edPosCode");

    palMotor = row_panel(Panel1, "palMotor");
    edMotorName = row_edit(palMotor, "lbMotorName", "Motor Name:", lbMotorName, "edMotorName");
    edMotorName->setReadOnly(true);
    edMotorBarcode = row_edit(palMotor, "lbMotorBarcode", "Motor Barcode:", lbMotorBarcode, "edMotorBarcode");
    edMotorBarcode->setReadOnly(true);

    palSub = row_panel(Panel1, "palSub");
    edAlias = row_edit(palSub, "lbAlias", "Alias:", lbAlias, "edAlias");
    lbAlias->hide();
    edAlias->hide();
    edTableID = row_edit(palSub, "lbTableID", "Table ID:", lbTableID, "edTableID");
    palSub->hide();

    palInfo = row_panel(Panel1, "palInfo");
    for (QWidget* p : {palHead, palMotor, palSub, palInfo}) v->addWidget(p);
    v->addStretch(1);

    edStation->installEventFilter(this);
    edAlias->installEventFilter(this);
    edMotorName->installEventFilter(this);
    UpdateEditState();
    IniCfg_Caption::LoadCaptions_Frame(this, "frmHWunit");
}

void TfrmHWunit::UpdateEditState()
{
    edStation->setEnabled(editable);
    edAlias->setEnabled(editable);
    edPosCode->setEnabled(false);
    edTableID->setEnabled(false);
}

void TfrmHWunit::SetUnit(Unit_Info* u)
{
    unit = u;
    ShowUnit();
}

void TfrmHWunit::ShowUnit()
{
    if (!unit) return;
    const uint32_t station = uint32_t(unit->stationID);
    if (station == 0 || station >= 100) fill(palHead, QColor(0xC0, 0xC0, 0xC0));   // silver
    edStation->setText(QString::number(unit->stationID));
    edAlias->setText(QString::fromStdString(unit->userAlias));
    edPosCode->setText(QString::fromStdString(hex4(unit->positionCode)));
    edTableID->setText(QString::number(unit->tableID));
    palMotor->setVisible((unit->layoutID & 0xF) != 0 && station < 100);
    edMotorName->setText(QString::fromStdString(unit->MotorName));
    edMotorBarcode->setText(QString::fromStdString(unit->MotorBarcode));
}

void TfrmHWunit::edAliasExit()
{
    if (unit) unit->userAlias = edAlias->text().toStdString();
}

void TfrmHWunit::edStationExit() { Check_Station(); }

void TfrmHWunit::edStationKeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) Check_Station();
}

void TfrmHWunit::Check_Station()
{
    if (!unit) return;
    try {
        bool ok = false;
        int n = edStation->text().trimmed().toInt(&ok);
        if (!ok) {
            plain_box(this, "'" + edStation->text().toStdString() + "' is not a valid integer value");
            return;
        }
        if (n == unit->stationID) return;
        if (n < 0 || n > 255) {
            n = 254;
            edStation->setText("254");
        }
        bool exists = false;
        if (config && config->CheckStationIDExist(n, exists) && exists) {
            plain_box(this, "Duplicate station ID.");
            edStation->setText(QString::number(unit->stationID));
            return;
        }
        unit->stationID = n;
    } catch (const platform::app_error& e) {
        plain_box(this, e.what());
    }
}

bool TfrmHWunit::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (o == edStation) edStationExit();
        else if (o == edAlias || o == edMotorName) edAliasExit();
    } else if (e->type() == QEvent::KeyRelease) {
        if (o == edStation) edStationKeyUp(static_cast<QKeyEvent*>(e)->key());
        else if (o == edAlias || o == edMotorName) edAliasExit();
    }
    return QFrame::eventFilter(o, e);
}

// ================= the workspace =================

TfrmHWworkSpace::TfrmHWworkSpace(QWidget* owner, bool editable_, HWconfig_Worker* config_)
    : QFrame(owner), config(config_)
{
    Build();
    selected = -1;
    SetEnabled(editable_);
    RefreshModuleList();
    ShowModuleInfo();
    imgROI->hide();
}

TfrmHWworkSpace::~TfrmHWworkSpace()
{
    // The pictures have no owner of their own; the unit frames go with the workspace.
    for (QLabel* p : pictures) delete p;
    pictures.clear();
}

void TfrmHWworkSpace::Build()
{
    vcl::tag_frame(this, "TfrmHWworkSpace", "frmHWworkSpace");
    setFixedSize(875, 430);

    pnlWorkSpace = make(new QFrame(this), "TPanel", "pnlWorkSpace");
    pnlWorkSpace->setGeometry(13, 10, 849, 161);
    pnlWorkSpace->setFrameShape(QFrame::Box);
    pnlWorkSpace->setLineWidth(1);
    imgROI = make(new QLabel(pnlWorkSpace), "TImage", "imgROI");
    imgROI->setScaledContents(true);
    imgNewModule = make(new QLabel(pnlWorkSpace), "TImage", "imgNewModule");
    imgNewModule->setAlignment(Qt::AlignCenter);
    imgNewModule->setFixedSize(60, 120);
    imgNewModule->setText("+");
    lbModuleCount = make(new QLabel("Module Count:", pnlWorkSpace), "TLabel", "lbModuleCount");
    lbModuleCountVal = make(new QLabel("0", pnlWorkSpace), "TLabel", "lbModuleCountVal");
    lbModuleCount->setGeometry(680, 138, 100, 18);
    lbModuleCountVal->setGeometry(785, 138, 50, 18);

    Label1 = make(new QLabel("Module Information", this), "TLabel", "Label1");
    Label1->setGeometry(13, 178, 200, 18);
    Bevel1 = make(new QFrame(this), "TBevel", "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setGeometry(13, 196, 849, 4);

    pgctrlModuleInfo = make(new QTabWidget(this), "TPageControl", "pgctrlModuleInfo");
    pgctrlModuleInfo->setGeometry(13, 203, 290, 215);
    tabGeneral = make(new QWidget, "TTabSheet", "tabGeneral");
    pgctrlModuleInfo->addTab(tabGeneral, "General");
    auto* tl = new QVBoxLayout(tabGeneral);
    tl->setContentsMargins(0, 0, 0, 0);
    pnlModuleInfo = make(new QWidget(tabGeneral), "TPanel", "pnlModuleInfo");
    fill(pnlModuleInfo, Qt::white);
    tl->addWidget(pnlModuleInfo);
    auto* g = new QGridLayout(pnlModuleInfo);
    lbQIP = make(new QLabel("QIP:", pnlModuleInfo), "TLabel", "lbQIP");
    lbModelName = make(new QLabel("Model Name:", pnlModuleInfo), "TLabel", "lbModelName");
    lbBarcode = make(new QLabel("Barcode:", pnlModuleInfo), "TLabel", "lbBarcode");
    lbDescr = make(new QLabel("Descrption:", pnlModuleInfo), "TLabel", "lbDescr");
    edQIP = make(new QLineEdit(pnlModuleInfo), "TEdit", "edQIP");
    edModelName = make(new QLineEdit(pnlModuleInfo), "TEdit", "edModelName");
    edBarcode = make(new QLineEdit(pnlModuleInfo), "TEdit", "edBarcode");
    edDescr = make(new QTextEdit(pnlModuleInfo), "TRichEdit", "edDescr");
    edDescr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QWidget* w : std::initializer_list<QWidget*>{edQIP, edModelName, edBarcode, edDescr}) w->setEnabled(false);
    btnChange = make(new QPushButton("Change Module", pnlModuleInfo), "TButton", "btnChange");
    g->addWidget(lbQIP, 0, 0);
    g->addWidget(edQIP, 0, 1);
    g->addWidget(lbModelName, 1, 0);
    g->addWidget(edModelName, 1, 1);
    g->addWidget(lbBarcode, 2, 0);
    g->addWidget(edBarcode, 2, 1);
    g->addWidget(lbDescr, 3, 0);
    g->addWidget(edDescr, 3, 1);
    g->addWidget(btnChange, 4, 1);

    ScrollBox_UnitList = make(new QScrollArea(this), "TScrollBox", "ScrollBox_UnitList");
    ScrollBox_UnitList->setGeometry(312, 210, 550, 201);
    ScrollBox_UnitList->setWidgetResizable(false);
    unitHolder = new QWidget;
    fill(unitHolder, Qt::white);
    unitHolder->resize(545, 0);
    ScrollBox_UnitList->setWidget(unitHolder);
    fill(ScrollBox_UnitList->viewport(), Qt::white);

    PopupMenuModule = make(new QMenu(this), "TPopupMenu", "PopupMenuModule");
    muDeleteModule = make(PopupMenuModule->addAction("Delete"), "TMenuItem", "muDeleteModule");
    PopupModuleInfo = make(new QMenu(this), "TPopupMenu", "PopupModuleInfo");
    muClose = make(PopupModuleInfo->addAction("Close"), "TMenuItem", "muClose");
    pgctrlModuleInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pgctrlModuleInfo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupModuleInfo->popup(pgctrlModuleInfo->mapToGlobal(p)); });
    connect(muClose, &QAction::triggered, this, [this] { muCloseClick(); });
    connect(muDeleteModule, &QAction::triggered, this, [this] { muDeleteModuleClick(); });
    connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    imgNewModule->installEventFilter(this);
    imgROI->installEventFilter(this);
}

void TfrmHWworkSpace::SetEnabled(bool value)
{
    editable = value;
    UpdateEditMode();
}

void TfrmHWworkSpace::UpdateEditMode()
{
    imgNewModule->hide();
    muDeleteModule->setVisible(false);
    btnChange->hide();
    fill(pnlWorkSpace, editable ? QColor(Qt::white) : palette().color(QPalette::Button));
}

bool TfrmHWworkSpace::Valid(int index) const
{
    return config && index >= 0 && index < int(config->moduleList.size());
}

void TfrmHWworkSpace::RefreshModuleList()
{
    CreateModuleImageList();
    PlaceNewModuleImage();
    lbModuleCountVal->setText(QString::number(config ? config->moduleList.size() : 0));
}

bool TfrmHWworkSpace::CreateModuleImageList()
{
    ClearModuleImageList();
    if (!config) return true;
    try {
        config->Sort_By_Station();
        int x = First_Left;
        for (const auto& m : config->moduleList) {
            std::filesystem::path file = platform::AppPaths::program_path(
                "icons/HW_Img/Enable/Kvr-Kip-" + m->Get_Type_Short_Name() + "-STD-" + std::to_string(m->slotCount) +
                ".png");
            if (!std::filesystem::exists(file)) {
                Add_Msg_Time("Not exist: " + file.string());
                file = platform::AppPaths::program_path("icons/HW_Img/Disable/Kvr-Kip-Unknown.png");
            }
            auto* pic = make(new QLabel(pnlWorkSpace), "TImage", "");
            pic->move(x, Picture_Top);
            QPixmap pm;
            if (!pm.load(QString::fromStdString(file.string()))) {
                delete pic;
                throw platform::app_error("Cannot load the picture " + file.string());
            }
            pic->setPixmap(pm);
            pic->resize(pm.size());
            pic->show();
            x += pic->width() + Picture_Gap;
            pic->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(pic, &QWidget::customContextMenuRequested, this,
                    [this, pic](const QPoint& p) { PopupMenuModule->popup(pic->mapToGlobal(p)); });
            pic->installEventFilter(this);
            pictures.push_back(pic);
        }
        return true;
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
        return false;
    }
}

bool TfrmHWworkSpace::ClearModuleImageList()
{
    imgROI->hide();
    for (QLabel* p : pictures) delete p;
    pictures.clear();
    return true;
}

bool TfrmHWworkSpace::PlaceNewModuleImage()
{
    const int left = pictures.empty() ? First_Left : pictures.back()->x() + pictures.back()->width() + Picture_Gap;
    imgNewModule->move(left, Picture_Top);
    return true;
}

void TfrmHWworkSpace::HighlightModule(QLabel* picture)
{
    if (!picture) return;
    constexpr int pen = 2;
    const int w = picture->width() + 2 * pen, h = picture->height() + 2 * pen;
    imgROI->setGeometry(picture->x() - pen, picture->y() - pen, w, h);
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setPen(QPen(QColor(0, 255, 0), pen));
        p.drawRect(1, 1, w - 2, h - 2);
    }
    imgROI->setPixmap(pm);
    imgROI->lower();   // the pictures lie above it
    imgROI->show();
}

void TfrmHWworkSpace::imgMouseDown(QLabel* picture)
{
    if (picture == imgROI) return;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i] == picture) selected = int(i);
    HighlightModule(picture);
    ShowModuleInfo();
}

bool TfrmHWworkSpace::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (o == imgNewModule) {
            imgNewModuleClick();
            return true;
        }
        if (auto* l = qobject_cast<QLabel*>(o); l && (l == imgROI || std::find(pictures.begin(), pictures.end(), l) != pictures.end())) {
            imgMouseDown(l);
            return false;
        }
    }
    return QFrame::eventFilter(o, e);
}

void TfrmHWworkSpace::ShowModuleInfo()
{
    try {
        if (Valid(selected)) {
            Module_Base* m = config->GetModule(uint32_t(selected));
            pgctrlModuleInfo->show();
            edQIP->setText(QString::fromStdString(m->QIPCode));
            edModelName->setText(QString::fromStdString(m->modelName));
            edBarcode->setText(QString::fromStdString(m->modelBarcode));
            edDescr->clear();
            edDescr->append(QString::fromStdString(Get_Module_HWDescr(*m)));
        } else {
            pgctrlModuleInfo->hide();
            edQIP->clear();
            edModelName->clear();
            edDescr->clear();
        }
        CreateUnitFrameList();
        ShowUnitFrameList();
    } catch (const std::exception& e) {
        plain_box(this, e.what());
    }
}

bool TfrmHWworkSpace::CreateUnitFrameList()
{
    try {
        ClearUnitFrameList();
        if (Valid(selected)) {
            Module_Base* m = config->GetModule(uint32_t(selected));
            for (int k = 0; k < int(m->unitList.size()); ++k) {
                auto* f = new TfrmHWunit(unitHolder, editable, m->GetUnit(k));
                f->setObjectName(QString("Unit_%1").arg(k));
                f->setFixedWidth(ScrollBox_UnitList->width() - 5);
                f->move(0, k * TfrmHWunit::Frame_Height);
                f->config = config;
                f->show();
                unitFrames.push_back(f);
            }
        }
        unitHolder->resize(ScrollBox_UnitList->width() - 5, int(unitFrames.size()) * TfrmHWunit::Frame_Height);
        return true;
    } catch (const std::exception& e) {
        plain_box(this, std::string("CreateUnitFrameList() failed!") + e.what());
        return false;
    }
}

void TfrmHWworkSpace::ShowUnitFrameList()
{
    try {
        if (!Valid(selected)) return;
        Module_Base* m = config->GetModule(uint32_t(selected));
        for (size_t k = 0; k < unitFrames.size() && k < m->unitList.size(); ++k) unitFrames[k]->SetUnit(m->GetUnit(int(k)));
    } catch (const std::exception& e) {
        plain_box(this, e.what());
    }
}

bool TfrmHWworkSpace::ClearUnitFrameList()
{
    for (TfrmHWunit* f : unitFrames) delete f;
    unitFrames.clear();
    return true;
}

bool TfrmHWworkSpace::FocusModule(int index)
{
    if (index < 0) index = int(pictures.size()) - 1;
    if (index < 0 || index >= int(pictures.size())) return false;   // no modules
    selected = index;
    HighlightModule(pictures[size_t(index)]);
    ShowModuleInfo();
    return true;
}

bool TfrmHWworkSpace::SelectModule(int index)
{
    if (!Valid(index)) return false;
    try {
        selected = index;
        RefreshModuleList();
        ShowModuleInfo();
        if (size_t(index) < pictures.size()) HighlightModule(pictures[size_t(index)]);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmHWworkSpace::muCloseClick()
{
    selected = -1;
    imgROI->hide();
    ShowModuleInfo();
}

void TfrmHWworkSpace::imgNewModuleClick()
{
    try {
        THWAddModule_F dlg(this);
        if (prompt().exec_dialog(dlg) != mr::Ok) return;
        std::string code;
        if (!dlg.GetSelectedQIP(code) || code.empty()) throw platform::app_error("No selected Info.");
        int index = -1;
        if (!config || !config->AddNewModuleAuto(code, index))
            throw platform::app_error(config ? config->ErrMsg : std::string());
        RefreshModuleList();
        selected = index;
        if (index >= 0 && size_t(index) < pictures.size()) HighlightModule(pictures[size_t(index)]);
        ShowModuleInfo();
    } catch (const std::exception& e) {
        plain_box(this, e.what());
    }
}

void TfrmHWworkSpace::btnChangeClick()
{
    try {
        if (!Valid(selected)) return;
        THWAddModule_F dlg(this, config->GetModule(uint32_t(selected))->Get_Type_Name());
        if (prompt().exec_dialog(dlg) != mr::Ok) return;
        imgROI->hide();
        std::string code;
        if (!dlg.GetSelectedQIP(code) || code.empty()) throw platform::app_error("No selected Info.");
        config->ChangeModuleQIP(selected, code);
        RefreshModuleList();
        ShowModuleInfo();
        if (size_t(selected) < pictures.size()) HighlightModule(pictures[size_t(selected)]);
    } catch (const std::exception&) {
    }
}

void TfrmHWworkSpace::muDeleteModuleClick()
{
    if (!config || selected < 0 || !config->DeleteModule(uint32_t(selected))) return;
    selected = -1;
    imgROI->hide();
    RefreshModuleList();
    ShowModuleInfo();
}
