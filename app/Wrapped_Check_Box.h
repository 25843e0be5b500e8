// A check box whose caption wraps at word boundaries to the width its layout gives it, as a
// word-wrapped VCL check box does: a long caption in a narrow panel grows the box downwards
// instead of being cut at the panel's edge or widening the panel past its column.
#pragma once
#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

class Wrapped_Check_Box : public QCheckBox {
public:
    explicit Wrapped_Check_Box(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent)
    {
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Minimum);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int text_h = fontMetrics()
                               .boundingRect(QRect(0, 0, std::max(1, width - text_left()), 100000),
                                             Qt::TextWordWrap, text())
                               .height();
        return std::max(indicator().height(), text_h) + 2;
    }
    QSize sizeHint() const override
    {
        const int w = text_left() + fontMetrics().horizontalAdvance(text()) + 2;
        return {w, heightForWidth(w)};
    }
    // As narrow as its longest word: the rest of the caption goes onto more lines.
    QSize minimumSizeHint() const override
    {
        int word = 0;
        for (const QString& part : text().split(' ', Qt::SkipEmptyParts))
            word = std::max(word, fontMetrics().horizontalAdvance(part));
        const int w = text_left() + word + 2;
        return {w, heightForWidth(w)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.rect = indicator();
        p.drawPrimitive(QStyle::PE_IndicatorCheckBox, opt);
        const QRect room = rect().adjusted(text_left(), 0, 0, 0);
        p.drawItemText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, palette(), isEnabled(), text(),
                       QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect f;
            f.initFrom(this);
            f.rect = fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
            p.drawPrimitive(QStyle::PE_FrameFocusRect, f);
        }
    }
    // The whole box takes the click, its lines below the first as well.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QRect indicator() const
    {
        const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
        return {0, std::max(0, (fontMetrics().height() - h) / 2), w, h};
    }
    int text_left() const
    {
        return indicator().width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    }
};
