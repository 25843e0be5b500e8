// The scope window's layouts and panels: the contour window's layout, the compact and wide
// layouts, the multi-device master and client, the side panel with its two-section header
// (size and auto-hide), the bottom panel's height button, the splitters, and the channel
// frames laid out as one row each (the row list and the horizontal switch).
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/ScopeVel_Pages.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec.h"
#include "app/ErrMsg.h"
#include "app/Form_Size.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Image_Lists.h"
#include "platform/AppPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <source_location>

using namespace scopevel;

namespace scopevel_layout {

constexpr int kHeadSection = 28;

// hcSCP_Head: two sections of 28 pixels, each showing a picture of the main window's list.
class Head_Control : public QWidget {
public:
    explicit Head_Control(TScopeVel_F* form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setMouseTracking(true);
        setFixedHeight(22);
    }
    int image[2] = {20, 21};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int i = 0; i < 2; ++i) {
            const QRect r(i * kHeadSection, 0, kHeadSection, height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const QPixmap pic = Image_Lists::Picture(Image_Lists::Menu, image[i]).pixmap(16, 16);
            p.drawPixmap(r.left() + (r.width() - 16) / 2, (height() - 16) / 2, pic);
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const int x = e->position().toPoint().x();
        if (e->button() == Qt::LeftButton && x >= 0 && x < 2 * kHeadSection) form_->hcSCP_HeadSectionClick(x / kHeadSection);
    }
    void mouseMoveEvent(QMouseEvent* e) override { form_->hcSCP_HeadOnMouseMove(e->position().toPoint().x()); }

private:
    TScopeVel_F* form_;
};

// A splitter bar that resizes the panel on its right by dragging (the panel keeps a fixed
// width the layouts of the window set); moved tells its new left edge.
class Panel_Splitter : public QFrame {
public:
    Panel_Splitter(QWidget* parent, QWidget* right, std::function<void(int)> moved)
        : QFrame(parent), right_(right), moved_(std::move(moved))
    {
        setFixedWidth(4);
        setCursor(Qt::SplitHCursor);
        setFrameShape(QFrame::VLine);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { from_ = e->globalPosition().toPoint().x(); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton)) return;
        const int x = e->globalPosition().toPoint().x();
        right_->setFixedWidth(std::max(30, right_->width() - (x - from_)));
        from_ = x;
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (moved_) moved_(x());
    }

private:
    QWidget* right_;
    std::function<void(int)> moved_;
    int from_ = 0;
};

Head_Control* head_of(QWidget* w) { return static_cast<Head_Control*>(w); }

} // namespace scopevel_layout

using namespace scopevel_layout;

// ---------------- the panels ----------------
QWidget* TScopeVel_F::Build_Main_Panels(QWidget* parent)
{
    paMainAll = named(new QWidget(parent), "TPanel", "paMainAll");
    auto* all = new QHBoxLayout(paMainAll);
    all->setContentsMargins(0, 0, 0, 0);
    all->setSpacing(0);
    paScreen = named(new QWidget(paMainAll), "TPanel", "paScreen");
    paSCPfnt = named(new QWidget(paMainAll), "TPanel", "paSCPfnt");
    paSCPfnt->setFixedWidth(300);
    Splitter2 = named(new Panel_Splitter(paMainAll, paSCPfnt, nullptr), "TSplitter", "Splitter2");
    all->addWidget(paScreen, 1);
    all->addWidget(Splitter2);
    all->addWidget(paSCPfnt);
    hcSCP_Head = named(new Head_Control(this, paSCPfnt), "THeaderControl", "hcSCP_Head");
    paSCPfnt->installEventFilter(this);
    paMainAll->installEventFilter(this);
    return paMainAll;
}

QWidget* TScopeVel_F::Build_Screen_Splitter()
{
    Splitter3 = named(new Panel_Splitter(paScreen, paRight, [this](int left) { Splitter3Moved(left); }), "TSplitter",
                      "Splitter3");
    Splitter3->hide();
    return Splitter3;
}

void TScopeVel_F::Build_Bottom_Controls(QWidget* bottom)
{
    paButton = bottom;
    paButton->setFixedHeight(145);
    bbPanelHide = named(new QPushButton(PageControl3), "TBitBtn", "bbPanelHide");
    bbPanelHide->setFixedSize(22, 18);
    PageControl3->setCornerWidget(bbPanelHide, Qt::TopRightCorner);
    connect(bbPanelHide, &QPushButton::clicked, this, [this] { bbPanelHideClick(); });
    lbTmrInf = named(new QLabel(tbsCH_UI_List), "TLabel", "lbTmrInf");
    lbTmrInf->move(80, 4);
    cbxCH_HoriMode = named(new QCheckBox("CH lists in horizontal mode", tabProp2), "TCheckBox", "cbxCH_HoriMode");
    tabProp2->layout()->addWidget(cbxCH_HoriMode);
    connect(cbxCH_HoriMode, &QCheckBox::clicked, this, [this] { cbxCH_HoriModeClick(); });
    // The auto-hide state widens the side panel when the mouse comes over its pages.
    for (QWidget* w : std::initializer_list<QWidget*>{PageControl2, tbTrigSetting, Memo1->viewport(), tbFineTune}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

int32_t TScopeVel_F::Head_Section_Image(int32_t section) const { return head_of(hcSCP_Head)->image[section & 1]; }

void TScopeVel_F::Set_Head_Image(int32_t section, int32_t image)
{
    head_of(hcSCP_Head)->image[section & 1] = image;
    hcSCP_Head->update();
}

bool TScopeVel_F::Is_Side_Panel_Auto_Hide() const { return Head_Section_Image(1) == 22; }

void TScopeVel_F::Set_Side_Width(int w)
{
    paSCPfnt->setFixedWidth(w);
    // The resize handler runs as the form's panel fires it, before the caller goes on.
    paSCPfntResize();
}

void TScopeVel_F::hcSCP_HeadSectionClick(int32_t section)
{
    if (section == 0) {
        if (paSCPfnt->width() < 215) {
            Set_Side_Width(215);
            Set_Head_Image(0, 20);
        } else {
            Set_Side_Width(30);
            Set_Head_Image(0, 19);
        }
    } else if (section == 1) {
        Set_Head_Image(1, Head_Section_Image(1) == 22 ? 21 : 22);
    }
}

void TScopeVel_F::paSCPfntResize() { Set_Head_Image(0, paSCPfnt->width() < 230 ? 19 : 20); }

void TScopeVel_F::hcSCP_HeadOnMouseMove(int32_t x)
{
    // The hint names what a click would do.
    if (x < kHeadSection) {
        hcSCP_Head->setToolTip(
            qs(Head_Section_Image(0) == 20 ? msg(117, "Minimize") : msg(116, "Maximize")));
    } else if (x < 2 * kHeadSection) {
        hcSCP_Head->setToolTip(qs(Head_Section_Image(1) == 21 ? msg(119, "Hide") : msg(118, "Fixed")));
    } else if (x > 2 * kHeadSection) {
        hcSCP_Head->setToolTip(QString());
    }
}

void TScopeVel_F::PageControl2MouseMove()
{
    if (Is_Side_Panel_Auto_Hide() && paSCPfnt->width() < 230) Set_Side_Width(230);
}

void TScopeVel_F::Collapse_Side_Panel_On_Plot()
{
    if (Is_Side_Panel_Auto_Hide() && paSCPfnt->width() != 30) Set_Side_Width(30);
}

void TScopeVel_F::bbPanelHideClick()
{
    const bool raise = paButton->height() < 120;
    paButton->setFixedHeight(raise ? 120 : 40);
    try {
        const std::string file =
            (platform::AppPaths::program_dir() / "icons" / (raise ? "DownUp1.bmp" : "DownUp2.bmp")).string();
        QPixmap glyph;
        if (!glyph.load(qs(file))) fail_with("Can't load the glyph " + file);
        bbPanelHide->setIcon(QIcon(glyph));
        bbPanelHide->setProperty("glyph", qs(file));
    } catch (const std::exception& e) {
        // The panel keeps its new height without the picture.
        ErrMsg::Last_Msg_Text = e.what();
    }
}

void TScopeVel_F::Layout_Event(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (t == QEvent::Resize && o == paSCPfnt) paSCPfntResize();
    else if (t == QEvent::Resize && o == paLeft) paLeftResize();
    else if (t == QEvent::MouseButtonPress && o == paMainAll) paMainAllClick();
    else if (t == QEvent::MouseMove && (o == PageControl2 || o == tbTrigSetting || o == Memo1->viewport() || o == tbFineTune))
        PageControl2MouseMove();
    // A move over a control of a page stays with that control (a control that does not
    // track the mouse ends it there): the pointer coming over the pages is their entry.
    else if (t == QEvent::Enter && o == PageControl2)
        PageControl2MouseMove();
}

void TScopeVel_F::Button1Click() { panWarn->hide(); }

void TScopeVel_F::Splitter3Moved(int32_t left) { lbTmrInf->setText(QString::number(left)); }

void TScopeVel_F::paLeftResize() { cbSCP->move(paLeft->width() - 20, cbSCP->y()); }

void TScopeVel_F::paMainAllClick() { Memo1->appendPlainText("paMain1 click"); }

// ---------------- layout modes ----------------
void TScopeVel_F::Adjust_UI_Layout_Contour_Mode()
{
    try {
        nForm_Mode = 2;
        UI_Show_XY_Chart_Frame(2);
        Open_Scope_Tool_Form(4);
        paRight->show();
        Splitter3->show();
        paRight->setFixedWidth(paScreen->width() / 2);
        for (QAction* a : {tbOpen, tbSave, tbPrinter, tbClear, tbXY_Chart}) a->setVisible(false);
        for (QWidget* w : std::initializer_list<QWidget*>{tbSecBuff, cmbSampleRate, palQuickSetup, bbRun}) w->hide();
        Set_Side_Width(300);
        hcSCP_Head->hide();
        for (int i = 0; i < PageControl2->count(); ++i) PageControl2->setTabVisible(i, false);
        PageControl2->setTabVisible(PageControl2->indexOf(tbsContour), true);
        PageControl2->setCurrentWidget(tbsContour);
        auto tab = [this](QWidget* page, bool on) {
            const int i = PageControl3->indexOf(page);
            if (i >= 0) PageControl3->setTabVisible(i, on);
            page->setVisible(on);
        };
        tab(tbsCH_UI_List, false);
        tsCH5_8->hide();
        PageControl2->setTabVisible(PageControl2->indexOf(tsCH5_8), false);
        tab(tbsCH_F1, true);
        tab(tbsVCH_UI_List, true);
        PageControl3->setCurrentWidget(tbsCH_F1);
        if (pPage_Contour) pPage_Contour->CategoryPanel_Step1Expand();
        UI_Set_Compact_Layout(true);
    } catch (const std::exception& e) {
        char buf[512];
        const std::source_location here = std::source_location::current();
        const std::string method(ErrMsg::Function_Name(here.function_name()));
        std::snprintf(buf, sizeof buf, "LogMsg: %s in [%s]::%s #Line%d", e.what(), "ScopeVel_Layout.cpp",
                      method.c_str(), static_cast<int>(here.line()));
        MyShowMessage(buf, "");
    }
}

void TScopeVel_F::UI_Set_Compact_Layout(bool compact)
{
    // In the main window's work area the window's frame takes the width: the window itself
    // follows its frame. A window not yet in its frame opens at the width set here, as tall
    // as it asks to be.
    const auto set_width = [this](int width) {
        Set_Form_Size(this, width, height());
        setProperty("openSize", QSize(width, sizeHint().height()));
    };
    if (compact) {
        set_width(320);
        paSCPfnt->setMinimumWidth(0);
        paSCPfnt->setMaximumWidth(QWIDGETSIZE_MAX);
        if (pPage_StopCondition) {
            if (pPage_StopCondition->ckFFT) pPage_StopCondition->ckFFT->hide();
            if (pPage_StopCondition->ckRMS) pPage_StopCondition->ckRMS->hide();
        }
        paScreen->hide();
        Splitter2->hide();
        return;
    }
    const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!(frame ? frame->isMaximized() : isMaximized())) set_width(1060);
    paSCPfnt->setFixedWidth(300);
    if (pPage_StopCondition) {
        if (pPage_StopCondition->ckFFT) pPage_StopCondition->ckFFT->show();
        if (pPage_StopCondition->ckRMS) pPage_StopCondition->ckRMS->show();
    }
    paScreen->show();
    Splitter2->show();
}

// ---------------- channel frames in one row each ----------------
bool TScopeVel_F::UI_Create_CH_Frame_List_Horizontally()
{
    PageControl3->setCurrentWidget(tbsCH_F1);
    Free_CH_UI_Frame();
    const CSOPCE_SPEC* spec = pScope_Worker ? pScope_Worker->pScpSpec : nullptr;
    TCH_Frame* f = nullptr;
    try {
        int y = 0;
        for (int32_t n = 0; pScope_Worker && n < pScope_Worker->Get_CH_Count(); ++n) {
            f = new TCH_Frame(ScrollBox_CH_Frame_P1->widget());
            f->setObjectName(QString("CH_UI_%1").arg(n));
            f->UI_Show_Scope_CH_Spec(spec);
            f->UI_Set_CH_Color(int32_t(Get_Default_CH_Color(n)));
            if (!f->Setup_CH(this, pScope_Worker.get(), n)) fail_with(f->Get_Last_Error_Text());
            f->Layout_Horizontal_With_Memo();
            f->move(0, y);
            f->UI_Set_Readonly(true);
            f->show();
            vCH_Frame_List.push_back(f);
            f = nullptr;
            y += vCH_Frame_List.back()->height();
        }
        ScrollBox_CH_Frame_P1->widget()->resize(1600, std::max(y, 1));
        return true;
    } catch (const std::exception& e) {
        // The frame under construction is not in the list: it goes, so its name is free.
        delete f;
        Dlg_Msg_Detail_Info("UI_Create_CH_Frame_List_Horizontally() failed!", e.what());
    }
    return false;
}

void TScopeVel_F::cbxCH_HoriModeClick()
{
    try {
        const bool rows = cbxCH_HoriMode->isChecked();
        const int n = int(vCH_Frame_List.size());
        for (int p = 0; p < n; ++p) {
            TCH_Frame* f = vCH_Frame_List[size_t(p)];
            if (!f) continue;
            if (rows) {
                f->move(5, 31 * p);
                f->Layout_Horizontal_Type();
            } else {
                // Side by side two pixels apart: 195 for frames of the form's 193, more for
                // frames widened to show their item names whole.
                f->Layout_Vertical_Type();
                f->move((f->width() + 2) * p, 1);
            }
        }
        if (rows) {
            ScrollBox_CH_Frame_P1->widget()->resize(1400, 31 * n + 20);
            paButton->setFixedHeight(35 * n + 40);
        } else {
            const int tallest = n > 0 && vCH_Frame_List[0] ? vCH_Frame_List[0]->height() + 1 : 0;
            const int step = n > 0 && vCH_Frame_List[0] ? vCH_Frame_List[0]->width() + 2 : 195;
            ScrollBox_CH_Frame_P1->widget()->resize(step * n, std::max(110, tallest));
            paButton->setFixedHeight(150);
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
