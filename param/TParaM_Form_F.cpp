// The dialog itself: its frame, the opening, the activation and the type table. The pages
// are built and handled in the concern files TParaM_Form_F_<concern>.cpp.
#include "param/TParaM_Form_F.h"

#include "param/CParaM_DS_Guard.h"

#include "Communication/BASE_COMM.h"
#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Form_Rules.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <QStackedWidget>
#include <QVBoxLayout>

TParaM_Form_F* ParaM_Form_F = nullptr;

TParaM_Form_F::TParaM_Form_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    vcl::tag_form(this, "TParaM_Form_F", "ParaM_Form_F");
    // Captioned from the section of the parameter forms, not from its own name.
    setProperty("captionSection", "ParaForm_F");
    setWindowTitle("Setting Form");
    auto* lay = new QVBoxLayout(this);
    // Every type sets the window's size itself; the largest page must not set a minimum.
    lay->setSizeConstraint(QLayout::SetNoConstraint);
    lay->setContentsMargins(6, 0, 6, 6);
    stCap = new QLabel(this);
    vcl::tag(stCap, "TStaticText", "stCap");
    stCap->setFixedHeight(30);
    lay->addWidget(stCap);
    pcType = new QStackedWidget(this);
    pcType->setObjectName("pcType");
    lay->addWidget(pcType, 1);
    bbAct = new QPushButton("Action", this);
    vcl::tag(bbAct, "TBitBtn", "bbAct");
    bbAct->hide();

    Build_Small_Pages();
    Build_Cfg_Pages();
    Build_Cvt_Pages();
    Build_PW_Page();
    Build_Pr_Pages();
    Build_Scope_Pages();
    // The user never sees tabs; the first sheet stands until a type chooses one.
    pcType->setCurrentIndex(0);
    ParaM_Form_F = this;
}

TParaM_Form_F::~TParaM_Form_F()
{
    if (ParaM_Form_F == this) ParaM_Form_F = nullptr;
}

QWidget* TParaM_Form_F::Add_Page(const char* name)
{
    auto* page = new QWidget;
    vcl::tag(page, "TTabSheet", name);
    pcType->addWidget(page);
    return page;
}

QPushButton* TParaM_Form_F::Result_Button(QWidget* page, const char* cls, const char* name, const QString& text,
                                          int result)
{
    auto* b = new QPushButton(text, page);
    vcl::tag(b, cls, name);
    if (result != 0) connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    return b;
}

// ---------------- opening ----------------

int TParaM_Form_F::OpenParaDlg(int type, ST_PARA_DLG_OPT* opt)
{
    pDlgOpt = opt;
    nOpenKind = 1;
    return Open(type);
}

int TParaM_Form_F::OpenParaDlg(int type, ST_PARA_CVT_OPT_II* opt)
{
    pCvtOpt = opt;
    nOpenKind = 2;
    return Open(type);
}

int TParaM_Form_F::Open(int type)
{
    try {
        stCap->setFixedHeight(30);
        stCap->setText(QString::fromStdString(IniCfg::Get_Msg("ParaForm_F", type, "")));
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect area = s->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        nType = type;
        bCvtRefused = false;
        // The page set-up runs on the first activation of this opening.
        bActivated = false;
        const int result = prompt().exec_dialog(*this);
        // A value refused on the conversion value page marks the parameter when the
        // window closes with neither an accepted value nor the default.
        if (nOpenKind == 2 && type == 104 && bCvtRefused && result != 14 && result != 10 && pCvtOpt &&
            pCvtOpt->pDstItem)
            pCvtOpt->pDstItem->Add_UI_OP(0x7800);
        return result;
    } catch (const std::exception& e) {
        MyShowMessage("ParaForm_F::OpenParaDlg() Failed! Type=" + std::to_string(type) + " \n" + e.what());
        return mr::No;
    }
}

void TParaM_Form_F::FormActivate()
{
    if (bActivated) return;
    bActivated = true;
    try {
        ErrMsg::Log_Trace("Active");
        IniCfg_Caption::LoadCaption(this, "ParaForm_F");
        setWindowTitle(App_Title());
        Show_Page(nType);
        if (nOpenKind == 2 && nType == 115) {
            DEVICE_MODULE* dev = pCvtOpt ? pCvtOpt->pDevice : nullptr;
            if (dev) {
                lbP152->setText(QString::fromStdString(dev->PARA_Get_Desc_Text(-100, 1, 52)));
                lbP153->setText(QString::fromStdString(dev->PARA_Get_Desc_Text(-100, 1, 53)));
            }
        }
        if (nOpenKind == 2 && nType == 104) Setup_Cvt_User_Page(pCvtOpt);
        palPWAdvanced->hide();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

// ---------------- the type table ----------------

void TParaM_Form_F::Set_Page(QWidget* page, int height, int width)
{
    if (page) pcType->setCurrentWidget(page);
    const double scale = Get_DPI_Scale();
    resize(int(width * scale), int(height * scale));
    // The window was centred at its former size: centred again at this page's size, inside
    // the screen's work area, so that no button of a taller page lies below the screen.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        QPoint at = area.center() - QPoint(this->width() / 2, this->height() / 2);
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - frameGeometry().width() + 1)));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - frameGeometry().height() + 1)));
        move(at);
    }
}

void TParaM_Form_F::Show_Page(int type)
{
    nType = type;
    try {
        switch (type) {
        case 100:
            Set_Page(tsMsg, 320, 400);
            stMainErr->setText(QString::fromStdString(ErrMsg::Last_Msg_Text.get_own()));
            meErrMsg->hide();
            break;
        case 101:
        case 1101:
            Set_Page(tsParCfg, 240, 512);
            Setup_Cfg_Page();
            break;
        case 102:
            Set_Page(tsParCmp, 480, 620);
            Setup_Cmp_Page();
            break;
        case 103:
            Set_Page(tsParChgVer, 205, 471);
            Setup_Chg_Ver_Page();
            break;
        case 104: Set_Page(tsParCvtUser, 520, 560); break;
        case 105: {
            Set_Page(tsParWrite, 300, 470);
            Device* dev = Opt_Device();
            const bool hidden = dev && dev->Is_Hidden_Para_Allowed();
            if (hidden) {
                ErrMsg::Log_Trace("show =");
            } else if (rdgpOption->ItemIndex() > 1) {
                rdgpOption->Set_ItemIndex(0);
            }
            rdgpOption->Item(2)->setVisible(hidden);
            rdgpOption->Item(3)->setVisible(hidden);
            break;
        }
        case 108: Set_Page(nullptr, 400, 585); break;
        case 109: Set_Page(tsMsgForm, 238, 357); break;
        case 110:
            Set_Page(tsSetPw, 600, 600);
            edPW1->clear();
            edPW2->clear();
            Read_PW_State();
            bbReflash->setVisible(nPW_State == 0);
            break;
        case 112:
            Set_Page(tsFUP, 360, 495);
            Setup_FUP_Page();
            break;
        case 113: Set_Page(tsAssignDev, 200, 360); break;
        case 114:
            Set_Page(tsCvtWrite, 155, width());
            Size_Cvt_Write_Page();
            break;
        case 115: Set_Page(tsCVT_P152, 360, 560); break;
        case 116: Set_Page(tsParaProp, 360, 560); break;
        case 201: Set_Page(tsECAM_L_range, 165, 308); break;
        case 211: Set_Page(tsGainMode, 270, 500); break;
        case 301: Set_Page(tsPrWriteRange, 300, 420); break;
        case 401:
            Set_Page(tbDIST_SaveOpt, 190, 420);
            break;
        case 402:
            Set_Page(tbDIST_OpenOpt, 190, 420);
            cbEnableCurveFitting->hide();
            break;
        case 421:
        case 422:
            Set_Page(tbDIST_SaveOpt, 190, 420);
            rgDistSaveOption->setTitle(
                QString::fromStdString(IniCfg::Get_Caption("ParaForm_F", "rgDistSaveOption", "套用項目")));
            rgDistSaveOption->Item(0)->setText("A-Line");
            rgDistSaveOption->Item(1)->setText("B-Line");
            break;
        case 423:
            Set_Page(tsPEC_STEP1, 190, 420);
            ProgressBar1->show();
            Button14->show();
            StaticText6->hide();
            Button16->hide();
            Button17->hide();
            break;
        case 501:
            Set_Page(tsPrIdxPos, 660, 620);
            Setup_Pr_Idx_Page();
            break;
        case 701: Setup_Scope_Save_Page(); break;
        case 702: Set_Page(tsXY_Chart_File, 320, 430); break;
        default: break;   // 106 and numbers outside the table: the last page and size stay
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TParaM_Form_F::Size_Cvt_Write_Page()
{
    // The text decides the width when it is the wider, else the two buttons do.
    const int m = stCvtWriteOK->x();
    const int text_w = stCvtWriteOK->fontMetrics().horizontalAdvance(stCvtWriteOK->text());
    const int w = std::max(3 * m + text_w + 10, 4 * m + bbCW_OK->width() + bbVerDiff->width());
    stCvtWriteOK->resize(text_w + 10, stCvtWriteOK->height());
    const double scale = Get_DPI_Scale();
    resize(int(w * scale), height());
    bbVerDiff->move(width() - 2 * m - bbVerDiff->width(), bbVerDiff->y());
}

// ---------------- getters and the record ----------------

CParaM_MUnit* TParaM_Form_F::Get_Opt_MUnit() const
{
    if (!pDlgOpt || !pDlgOpt->pParaMWorker) return nullptr;
    return pDlgOpt->pParaMWorker->Get_MUnit_By_LID(pDlgOpt->nLayoutID);
}

Device* TParaM_Form_F::Opt_Device() const
{
    return pDlgOpt ? pDlgOpt->pDevice : nullptr;
}

bool TParaM_Form_F::Opt_On_Line() const
{
    Device* dev = Opt_Device();
    return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open();
}

int64_t TParaM_Form_F::Opt_Para_Max(int32_t gid, int32_t pid, int64_t def) const
{
    // The limits are read under the set's guard; while an action holds the set the
    // default serves.
    CParaM_DS_Guard guard(pDlgOpt ? pDlgOpt->pParaMWorker : nullptr);
    if (!guard) return def;
    CParaM_MUnit* unit = Get_Opt_MUnit();
    if (!unit && pDlgOpt && pDlgOpt->pParaMWorker) unit = pDlgOpt->pParaMWorker->Get_First_DM_MUnit();
    const CParaM_Item* it = unit ? unit->Get_Para_By_GPID(gid, pid) : nullptr;
    return it ? it->Get_Max() : def;
}

void TParaM_Form_F::Get_Chg_Version(int32_t& version, int32_t& sub_version)
{
    try {
        para_form::Parse_Chg_Version(cbxVersion->currentText().toStdString(), version, sub_version);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        MyShowMessage(e.what());
    }
}

void TParaM_Form_F::Get_Cfg_Version(int32_t& version, int32_t& sub_version)
{
    try {
        para_form::Parse_Cfg_Version(cbVer->currentText().toStdString(), version, sub_version);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        MyShowMessage(e.what());
    }
}
