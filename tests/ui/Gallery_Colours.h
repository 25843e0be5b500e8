// What the window gallery reads of the colours a widget fills its background with: a
// widget whose code gave it a background colour of its own (a state text, a lamp, a
// colour sample) shows that colour in what it draws. A widget takes its parent's
// background role unless it is given one, so a label laid in an item view's viewport fills
// with the view's Base colour and one on a tool bar with its Button colour, whatever
// Window colour its code set; scroll areas, tab pages and sub-windows paint Window, and a
// widget on them shows its own.
#pragma once
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "Gallery_Checks.h"

namespace gallery {

// The colour the widget's code gave its background: the colour of its background role, or
// else of Window (the role a form's colour stands for), where its parent has another.
inline bool own_background(const QWidget* w, QColor& colour, QPalette::ColorRole& role)
{
    if (!w->autoFillBackground() || !w->testAttribute(Qt::WA_SetPalette)) return false;
    const QWidget* p = w->parentWidget();
    for (QPalette::ColorRole r : {w->backgroundRole(), QPalette::Window}) {
        const QColor c = w->palette().color(r);
        if (!p || p->palette().color(r) != c) {
            colour = c;
            role = r;
            return true;
        }
    }
    return false;
}

inline std::string role_name(QPalette::ColorRole r)
{
    switch (r) {
    case QPalette::Window: return "Window";
    case QPalette::Base: return "Base";
    case QPalette::Button: return "Button";
    case QPalette::AlternateBase: return "AlternateBase";
    default: return "role " + std::to_string(int(r));
    }
}

// A widget filling its background with a colour its code set shows that colour over at
// least half of what it draws itself (its text and frame take the rest); its children
// are left out, which cover it where they lie.
inline std::vector<std::string> colour_faults(QWidget* w)
{
    QColor colour;
    QPalette::ColorRole role = QPalette::Window;
    if (w->size().isEmpty() || !own_background(w, colour, role)) return {};
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRect part = shown_part(w) & w->rect();
    if (part.isEmpty()) return {};
    std::map<QRgb, int> count;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) ++count[image.pixel(x, y)];
    const int all = part.width() * part.height();
    const int shown = count[colour.rgba()];
    if (2 * shown >= all) return {};
    QRgb most = 0;
    int most_n = -1;
    for (const auto& [rgb, n] : count)
        if (n > most_n) {
            most = rgb;
            most_n = n;
        }
    return {"colour not shown: " + name_of(w) + " fills " + QColor::fromRgba(most).name().toStdString() + " over " +
            std::to_string(most_n) + " of its " + std::to_string(all) + " pixels, not its own " + role_name(role) +
            " colour " + colour.name().toStdString()};
}

} // namespace gallery
