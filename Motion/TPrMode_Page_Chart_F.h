// The flow-chart page of the PR editor's "Chart" tab: each showing of the tab and
// "Refresh" read the PR settings of the active station and the program image (read only),
// build the chart's document, render it to "PR_FlowChart.svg" in the user data folder and
// show the file. A click on a node maps, through the link groups of the rendered SVG, to
// the path or setting it names and selects that entry of the editor's navigation list.
#pragma once
#include "Motion/TPrMode_Page_ADSD_F.h"

#include <QRectF>

#include <filesystem>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSvgWidget;

class TPrMode_Page_Chart_F : public TPrMode_Page_Base_F {
    Q_OBJECT
public:
    explicit TPrMode_Page_Chart_F(QWidget* owner);

    void Load_Caption();
    // Rebuilds and shows the chart; false after a failure (reported in the message pane,
    // or a failed rendering, after which the page says so instead of showing a chart).
    bool DisplayGraphivz();
    void btnTestGraphivzClick();
    // The link the chart's view is about to open (the chart file's URL and a fragment).
    void WebBrowserBeforeNavigate2(const std::string& url);

    // Where the chart is rendered.
    static std::filesystem::path Chart_File();
    // The link of the node under a point of the chart view ("#Pr_3"), empty when none.
    std::string Link_At(const QPointF& p) const;
    // The centre of the node carrying the link, in the chart view; (-1, -1) when no node has it.
    QPointF Link_Centre(const std::string& href) const;

    QWidget* PrFlowChart = nullptr;
    QWidget* GraphvizPanel = nullptr;
    QPushButton* btnTestGraphivz = nullptr;
    QCheckBox* chkDisplayDetail = nullptr;
    QWidget* pnlChart = nullptr;
    QSvgWidget* WebBrowser = nullptr;
    QLabel* lbChartFailed = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Link_Area {
        QRectF bounds;   // in the SVG's own coordinates
        std::string href;
    };
    void Load_Links(const std::string& svg);
    QRectF To_View(const QRectF& r) const;
    std::vector<Link_Area> vLinks;
};
