#include "Dialog_Units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

Dialog_Units::Dialog_Units(const QFont& font)
{
    const QFontMetrics fm(font);
    // The average width over the Latin letters, rounded.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int w = fm.horizontalAdvance(letters);
    base_w_ = w > 0 ? (w / 26 + 1) / 2 : 6;
    base_h_ = fm.height() > 0 ? fm.height() : 13;
}

QFont template_font(const QString& face, int points)
{
    QFont f;
    if (QFontDatabase::families().contains(face)) f.setFamily(face);
    f.setPointSize(points);
    return f;
}
