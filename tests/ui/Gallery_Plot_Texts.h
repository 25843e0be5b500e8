// What the window gallery reads of the texts a plot writes into its own picture: a plot
// (the X-Y chart's, among others) paints its numbers into an image that a label then shows,
// so they reach the screen as pixels only, and the checks that read a widget's own drawing
// see a picture. The plot's canvas keeps what it wrote and where (Scope_Qt_Canvas::Show_On
// leaves the list on the label, property "plotTexts"), and each text must lie whole in the
// part of the picture that the label shows a person: a label written past the picture's
// edge, or past the edge of a label narrower than its picture, is cut.
#pragma once
#include "Gallery_Checks.h"

#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

namespace gallery {

// The faults of one label that shows a plot's picture.
inline std::vector<std::string> plot_text_faults_of(const QLabel* label)
{
    const QVariant texts = label->property("plotTexts");
    if (!texts.isValid()) return {};
    const QPixmap picture = label->pixmap();
    // Where the label draws the picture, as its alignment places it in its contents.
    const QRect placed = QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                             picture.deviceIndependentSize().toSize(), label->contentsRect());
    const QRect room = placed & label->contentsRect() & shown_part(label);
    std::vector<std::string> out;
    for (const QVariant& t : texts.toList()) {
        const QVariantMap m = t.toMap();
        const QRect cell = m.value("cell").toRect().translated(placed.topLeft());
        if (room.contains(cell)) continue;
        const QRect seen = cell & room;
        out.push_back("plot text cut: " + name_of(label) + " writes '" + m.value("text").toString().left(60).toStdString() +
                      "' in " + size_text(cell.size()) + " at " + std::to_string(cell.x()) + "," + std::to_string(cell.y()) +
                      ", shows " + size_text(seen.isEmpty() ? QSize(0, 0) : seen.size()) + " of it in its " +
                      size_text(room.size()) + " of picture");
    }
    return out;
}

// The faults of every plot picture that one window shows.
inline std::vector<std::string> plot_text_faults(QWidget* window)
{
    std::vector<std::string> out;
    QList<QLabel*> labels = window->findChildren<QLabel*>();
    if (auto* own = qobject_cast<QLabel*>(window)) labels.push_back(own);
    for (const QLabel* l : labels) {
        if (l->window() != window->window() || !seen(l)) continue;
        for (std::string& f : plot_text_faults_of(l)) out.push_back(std::move(f));
    }
    return out;
}

} // namespace gallery
