#include "CLabel.h"

CLabel::CLabel(QWidget* parent) : QLabel(parent)
{
    setAutoFillBackground(true);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    points_ = font().pointSize();
}

CLabel& CLabel::SetBkColor(const QColor& c)
{
    bk_ = c;
    apply();
    return *this;
}

CLabel& CLabel::SetTextColor(const QColor& c)
{
    fg_ = c;
    apply();
    return *this;
}

CLabel& CLabel::SetFontSize(int points)
{
    if (points <= 0) return *this;
    points_ = points;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    return *this;
}

CLabel& CLabel::SetText(const QString& text)
{
    setText(text);
    return *this;
}

void CLabel::apply()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, bk_);
    p.setColor(QPalette::WindowText, fg_);
    setPalette(p);
}
