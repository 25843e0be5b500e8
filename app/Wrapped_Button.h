// A check box or radio button whose caption wraps at word boundaries to the width its
// layout gives it, as a word-wrapped VCL check box does: a long caption in a narrow panel
// grows the button downwards instead of being cut at the panel's edge or widening the panel
// past its column. One template for both kinds: they differ only in the indicator they
// paint and the style's metrics of it.
#pragma once
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

template <class Button, QStyle::PrimitiveElement Indicator, QStyle::PixelMetric Indicator_Width,
          QStyle::PixelMetric Indicator_Height, QStyle::PixelMetric Label_Spacing>
class Wrapped_Button : public Button {
public:
    explicit Wrapped_Button(const QString& text, QWidget* parent = nullptr) : Button(text, parent)
    {
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Minimum);
        p.setHeightForWidth(true);
        this->setSizePolicy(p);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int text_h = this->fontMetrics()
                               .boundingRect(QRect(0, 0, std::max(1, width - text_left()), 100000),
                                             Qt::TextWordWrap, this->text())
                               .height();
        return std::max(indicator().height(), text_h) + 2;
    }
    QSize sizeHint() const override
    {
        const int w = text_left() + this->fontMetrics().horizontalAdvance(this->text()) + 2;
        return {w, heightForWidth(w)};
    }
    // As narrow as its longest word: the rest of the caption goes onto more lines.
    QSize minimumSizeHint() const override
    {
        int word = 0;
        for (const QString& part : this->text().split(' ', Qt::SkipEmptyParts))
            word = std::max(word, this->fontMetrics().horizontalAdvance(part));
        const int w = text_left() + word + 2;
        return {w, heightForWidth(w)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        opt.rect = indicator();
        p.drawPrimitive(Indicator, opt);
        const QRect room = this->rect().adjusted(text_left(), 0, 0, 0);
        p.drawItemText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, this->palette(), this->isEnabled(),
                       this->text(), QPalette::WindowText);
        if (this->hasFocus()) {
            QStyleOptionFocusRect f;
            f.initFrom(this);
            f.rect = this->fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                      this->text());
            p.drawPrimitive(QStyle::PE_FrameFocusRect, f);
        }
    }
    // The whole button takes the click, its lines below the first as well.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

private:
    QRect indicator() const
    {
        const int w = this->style()->pixelMetric(Indicator_Width, nullptr, this);
        const int h = this->style()->pixelMetric(Indicator_Height, nullptr, this);
        return {0, std::max(0, (this->fontMetrics().height() - h) / 2), w, h};
    }
    int text_left() const { return indicator().width() + this->style()->pixelMetric(Label_Spacing, nullptr, this); }
};

using Wrapped_Check_Box = Wrapped_Button<QCheckBox, QStyle::PE_IndicatorCheckBox, QStyle::PM_IndicatorWidth,
                                         QStyle::PM_IndicatorHeight, QStyle::PM_CheckBoxLabelSpacing>;
using Wrapped_Radio_Button =
    Wrapped_Button<QRadioButton, QStyle::PE_IndicatorRadioButton, QStyle::PM_ExclusiveIndicatorWidth,
                   QStyle::PM_ExclusiveIndicatorHeight, QStyle::PM_RadioButtonLabelSpacing>;
