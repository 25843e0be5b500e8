// Dialog units: a horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height, so a laid-out dialog scales with its font.
#pragma once
#include <QFont>
#include <QRect>
#include <QString>

struct Dialog_Units {
    explicit Dialog_Units(const QFont& font);
    int x(int du) const { return (du * base_w_ + 2) / 4; }
    int y(int du) const { return (du * base_h_ + 4) / 8; }
    QRect rect(int x0, int y0, int w, int h) const { return {x(x0), y(y0), x(w), y(h)}; }

    int base_w_ = 6;
    int base_h_ = 13;
};

// The font of a dialog template: its face where installed, else the application's face,
// at the template's size.
QFont template_font(const QString& face, int points);
