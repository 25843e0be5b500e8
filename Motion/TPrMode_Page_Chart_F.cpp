/*
 * Draws the flow chart of one station into an SVG file, shows it and turns clicks on its linked
 * nodes into navigation in the editor. DisplayGraphivz collects the chart input under the data-set
 * guard, renders it and has Load_Links record the area of each link. A left-button release is
 * matched against those areas, and the link found selects a button and a tab. The areas are kept
 * in the drawing's own coordinates and scaled at each lookup, so resizing the page needs no new
 * drawing.
 */
#include "Motion/TPrMode_Page_Chart_F.h"

#include "Motion/KvrGraphviz.h"
#include "Motion/PrMode_Chart.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {
const char* const kChartSection = "PrMode_F";

// The line names the calling function and the line of the call.
void Chart_Log_Line(const std::string& text, const std::source_location& where = std::source_location::current())
{
    const std::string method(ErrMsg::Function_Name(where.function_name()));
    char buf[512];
    // The text comes first, so a very long one pushes the method and line out of the 512 bytes.
    std::snprintf(buf, sizeof buf, "LogErr: %s in [%s]::%s #Line%d", text.c_str(), "Motion/PrMode_Page_Chart",
                  method.c_str(), int(where.line()));
    ErrMsg::Log_Trace(buf);
    Add_Msg_Time(buf);
}
} // namespace

TPrMode_Page_Chart_F::TPrMode_Page_Chart_F(QWidget* owner) : TPrMode_Page_Base_F(owner)
{
    vcl::tag_form(this, "TPrMode_Page_Chart_F", "PrMode_Page_Chart_F");
    setWindowTitle("PrMode_Page_Chart_F");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PrFlowChart = new QWidget(this);
    vcl::tag(PrFlowChart, "TPanel", "PrFlowChart");
    outer->addWidget(PrFlowChart);
    auto* v = new QVBoxLayout(PrFlowChart);
    v->setContentsMargins(0, 0, 0, 0);
    GraphvizPanel = new QWidget(PrFlowChart);
    vcl::tag(GraphvizPanel, "TPanel", "GraphvizPanel");
    // The button strip keeps a fixed height; pnlChart, added with stretch 1, takes the space that
    // is left.
    GraphvizPanel->setFixedHeight(34);
    auto* strip = new QHBoxLayout(GraphvizPanel);
    btnTestGraphivz = new QPushButton("Refresh", GraphvizPanel);
    vcl::tag(btnTestGraphivz, "TButton", "btnTestGraphivz");
    chkDisplayDetail = new QCheckBox("Detail", GraphvizPanel);
    vcl::tag(chkDisplayDetail, "TCheckBox", "chkDisplayDetail");
    strip->addWidget(btnTestGraphivz);
    strip->addWidget(chkDisplayDetail);
    strip->addStretch(1);
    v->addWidget(GraphvizPanel);
    auto* splitter = new QFrame(PrFlowChart);
    vcl::tag(splitter, "TSplitter", "Splitter2");
    splitter->setFrameShape(QFrame::HLine);
    v->addWidget(splitter);
    pnlChart = new QWidget(PrFlowChart);
    vcl::tag(pnlChart, "TPanel", "pnlChart");
    v->addWidget(pnlChart, 1);
    auto* chart = new QVBoxLayout(pnlChart);
    chart->setContentsMargins(0, 0, 0, 0);
    WebBrowser = new QSvgWidget(pnlChart);
    WebBrowser->setObjectName("WebBrowser");
    // QSvgWidget has no click signal, so its mouse events are picked up in eventFilter.
    WebBrowser->installEventFilter(this);
    chart->addWidget(WebBrowser, 1);
    lbChartFailed = new QLabel("The flow chart could not be drawn.", pnlChart);
    lbChartFailed->setObjectName("lbChartFailed");
    lbChartFailed->setAlignment(Qt::AlignCenter);
    // The message shares the layout with the drawing. A hidden widget takes up no room there, so
    // whichever of the two is visible fills the panel.
    lbChartFailed->hide();
    chart->addWidget(lbChartFailed, 1);
    connect(btnTestGraphivz, &QPushButton::clicked, this, [this] { btnTestGraphivzClick(); });
}

void TPrMode_Page_Chart_F::Load_Caption() { IniCfg_Caption::LoadCaption(this, kChartSection); }

// Used both for writing the drawing and for forming the address of a clicked link, so the two stay
// in step.
std::filesystem::path TPrMode_Page_Chart_F::Chart_File()
{
    // The program folder is read-only: the chart lives with the other files the program writes.
    return platform::AppPaths::user_path("PR_FlowChart.svg");
}

void TPrMode_Page_Chart_F::btnTestGraphivzClick() { DisplayGraphivz(); }

bool TPrMode_Page_Chart_F::DisplayGraphivz()
{
    try {
        Load_Owner_Data();
        if (!pPrEditor || !pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        auto input = std::make_unique<KvrGraphviz::ChartInput>();
        {
            // The inner block ends the guard's life before the rendering starts, so the data set
            // is not held while the chart is drawn and loaded.
            CParaM_Worker* ds = pDevice->Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            const CParaM_MUnit* unit = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
            // No unit means nothing to draw, so this counts as a failure, unlike on the speed/time
            // page.
            if (!unit) throw platform::app_error("Failed to get the ParaM objects!");
            DEVICE_APP* dev = pDevice;
            // The callback gets its own copies of the device pointer and the station and does not
            // depend on the page object.
            const int axis = nAxisSta;
            pr_chart::Build_Chart_Input(
                *unit, ds->mptr_PrStatements.get(), dev->PR_Path_Max_Size, chkDisplayDetail->isChecked(),
                [dev, axis](int g, int i, int64_t value, std::string& text) {
                    return dev->PARA_FMT_CVT_Value_To_Text(axis, g, i, value, text);
                },
                *input);
        }
        const std::string document = KvrGraphviz::BuildDocument(*input);
        const std::filesystem::path file = Chart_File();
        const bool drawn = KvrGraphviz::RenderToFile(document, file);
        // Cleared whether or not the drawing succeeded; after a failed one, no area of the
        // previous chart can still be clicked.
        vLinks.clear();
        if (drawn) {
            QFile f(QString::fromStdString(file.string()));
            std::string svg;
            if (f.open(QIODevice::ReadOnly)) svg = f.readAll().toStdString();
            WebBrowser->load(QByteArray::fromStdString(svg));
            Load_Links(svg);
        }
        // An older chart is never shown as the current one.
        WebBrowser->setVisible(drawn);
        lbChartFailed->setVisible(!drawn);
        return drawn;
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
        Chart_Log_Line(e.what());
        return false;
    }
}

// Has to run after the SVG is loaded into WebBrowser, because the renderer answers for the
// document it currently holds.
void TPrMode_Page_Chart_F::Load_Links(const std::string& svg)
{
    QSvgRenderer* r = WebBrowser->renderer();
    for (const pr_chart::Svg_Link& link : pr_chart::Svg_Links(svg)) {
        const QString id = QString::fromStdString(link.id);
        // A link whose id the renderer does not know has no area to click and is left out, as is
        // one with empty bounds.
        if (!r->elementExists(id)) continue;
        // boundsOnElement ignores the transforms of the parent elements; transformForElement
        // supplies them. Without the mapping, nodes inside a shifted or scaled group would get
        // areas in the wrong place.
        const QRectF b = r->transformForElement(id).mapRect(r->boundsOnElement(id));
        if (b.isEmpty()) continue;
        vLinks.push_back({b, link.href});
    }
}

// Maps a rectangle from the drawing to widget pixels, each axis with its own factor. With a view
// box of 400 x 200 at the origin and a widget of 800 x 300 the factors are 2 and 1.5, so a 50 x 30
// area at (10, 20) becomes 100 x 45 at (20, 30).
QRectF TPrMode_Page_Chart_F::To_View(const QRectF& r) const
{
    const QRectF vb = WebBrowser->renderer()->viewBoxF();
    // Avoids a division by zero when no usable drawing is loaded; the empty rectangle returned
    // contains no point, so no link is hit.
    if (vb.width() <= 0 || vb.height() <= 0) return {};
    const double sx = WebBrowser->width() / vb.width(), sy = WebBrowser->height() / vb.height();
    return {(r.x() - vb.x()) * sx, (r.y() - vb.y()) * sy, r.width() * sx, r.height() * sy};
}

std::string TPrMode_Page_Chart_F::Link_At(const QPointF& p) const
{
    const Link_Area* best = nullptr;
    for (const Link_Area& a : vLinks) {
        const QRectF v = To_View(a.bounds);
        if (!v.contains(p)) continue;
        // Nested areas: the innermost one is the node under the mouse.
        if (!best || v.width() * v.height() < To_View(best->bounds).width() * To_View(best->bounds).height())
            best = &a;
    }
    // An empty text means that no link lies under the point; of equally large areas the one
    // recorded first wins.
    return best ? best->href : std::string();
}

// The reverse of Link_At, in the same widget coordinates. If several areas share the link, the
// first recorded counts; an unknown link gives (-1, -1), a point outside the widget.
QPointF TPrMode_Page_Chart_F::Link_Centre(const std::string& href) const
{
    for (const Link_Area& a : vLinks)
        if (a.href == href) return To_View(a.bounds).center();
    return {-1, -1};
}

bool TPrMode_Page_Chart_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == WebBrowser && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            // The position is relative to WebBrowser, the same coordinates To_View produces.
            const std::string href = Link_At(me->position());
            if (!href.empty())
                WebBrowserBeforeNavigate2(
                    QUrl::fromLocalFile(QString::fromStdString(Chart_File().string())).toString().toStdString() + href);
        }
    }
    // The event is passed on even after a link was followed, so WebBrowser still gets its mouse
    // release.
    return TPrMode_Page_Base_F::eventFilter(o, e);
}

void TPrMode_Page_Chart_F::WebBrowserBeforeNavigate2(const std::string& url)
{
    try {
        const pr_chart::Chart_Link link = pr_chart::Chart_Link_Of_Url(url);
        if (link.kind == pr_chart::Chart_Link::None || !pPrEditor) return;
        Pr_Category_Buttons* nav = pPrEditor->cbMain;
        int category = 0, item = 0;
        QWidget* tab = nullptr;
        switch (link.kind) {
        case pr_chart::Chart_Link::Path:
            // Path numbers count from 1 and buttons from 0: path 5 is item 4. A path number of 0
            // gives -1, which the range test below rejects.
            category = 3, item = link.n - 1, tab = pPrEditor->tsPrMode;
            break;
        case pr_chart::Chart_Link::Home:
            category = 2, item = 2, tab = pPrEditor->tsHome;
            break;
        default:
            category = 1, item = 3, tab = pPrEditor->tsGlobal;
            break;
        }
        // Checked before anything is selected, so a bad link leaves the editor as it was. Paths
        // must also lie below nPathCount: with a count of 16, path 17 is item 16 and is refused
        // even if a button for it exists.
        if (item < 0 || item >= nav->Button_Count(category) ||
            (category == 3 && item >= pPrEditor->nPathCount)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "There is no PR#%d in the list!", link.n);
            throw platform::app_error(buf);
        }
        nav->Select(category, item);
        if (pPrEditor->pcSet->currentWidget() != tab) pPrEditor->pcSet->setCurrentWidget(tab);
    } catch (const std::exception& e) {
        // The error ends here as a stored message and a log line, because this runs inside Qt's
        // event handling, which exceptions must not pass through.
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Chart_Log_Line(e.what());
    }
}
