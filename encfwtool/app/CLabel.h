// A static text with its own background colour, text colour and point size: the status
// display of the updater's dialog.
#pragma once
#include <QColor>
#include <QLabel>

class CLabel : public QLabel {
    Q_OBJECT
public:
    explicit CLabel(QWidget* parent = nullptr);

    CLabel& SetBkColor(const QColor& c);
    CLabel& SetTextColor(const QColor& c);
    CLabel& SetFontSize(int points);
    CLabel& SetText(const QString& text);

    QColor BkColor() const { return bk_; }
    QColor TextColor() const { return fg_; }
    int FontSize() const { return points_; }

private:
    void apply();
    QColor bk_{Qt::white};
    QColor fg_{Qt::black};
    int points_ = 0;
};
