// The drive area's label (see the header). The plain label hands its text to the style,
// which for the Fusion style sets the pen from the palette's brush of the label's
// foreground role and has the painter format the text: one line laid out with the
// painter's font, placed at the left of the contents and centred (or put at the top or
// bottom) in their height, clipped to them when it does not fit. This label does the same
// with the layout it keeps.
#include "GainTuning/TGain_Mode_UI_F_Value_Label.h"

#include "app/Cut_Text.h"

#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLine>
#include <QTextOption>

#include <cstring>

bool Gain_Value_Label::Draws_Itself(const QString& text) const
{
    // Another style may draw a label's text its own way (or etch a disabled one). The
    // application's style fits only combo boxes' texts and draws labels as its base.
    const QStyle* s = style();
    if (const auto* own = dynamic_cast<const Cut_Text_Style*>(s)) s = own->baseStyle();
    if (!s || std::strcmp(s->metaObject()->className(), "QFusionStyle") != 0) return false;
    if (text.isEmpty() || !pixmap().isNull() || !picture().isNull() || movie()) return false;
    const Qt::TextFormat format = textFormat();
    if (format == Qt::RichText || format == Qt::MarkdownText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable))
        return false;
    if (wordWrap() || buddy() || margin() != 0 || indent() > 0 || frameShape() != QFrame::NoFrame) return false;
    const Qt::Alignment align = alignment();
    if ((align & Qt::AlignHorizontal_Mask) != Qt::AlignLeft || (align & Qt::AlignBaseline)) return false;
    if (text.isRightToLeft()) return false;
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar(0x9c)) return false;
    return true;
}

bool Gain_Value_Label::Lay_Out(const QString& text, const QFont& font)
{
    if (laid_ && text == laid_text_ && font == laid_font_) return one_line_;
    laid_ = true;
    laid_text_ = text;
    laid_font_ = font;
    one_line_ = false;
    if (font.underline() || font.overline() || font.strikeOut()) return false;
    layout_.clearLayout();
    layout_.setText(text);
    layout_.setFont(font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    QTextLine line = layout_.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0., 0.));
        one_line_ = !layout_.createLine().isValid();
    }
    layout_.endLayout();
    if (!one_line_) return false;
    const QTextLine first = layout_.lineAt(0);
    laid_height_ = first.ascent() + first.descent() + (first.leadingIncluded() ? qMax(qreal(0), first.leading()) : 0);
    laid_width_ = first.naturalTextWidth();
    return true;
}

void Gain_Value_Label::paintEvent(QPaintEvent* event)
{
    const QString t = text();
    if (!Draws_Itself(t)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (!Lay_Out(t, painter.font())) {
        painter.end();
        QLabel::paintEvent(event);
        return;
    }
    const QRect lr = contentsRect();
    if (lr.isEmpty()) return;
    QStyleOption opt;
    opt.initFrom(this);
    const QPen saved = painter.pen();
    painter.setPen(QPen(opt.palette.brush(foregroundRole()), saved.widthF()));
    const QRectF r(lr);
    const Qt::Alignment align = alignment();
    qreal yoff = 0;
    if (align & Qt::AlignBottom) yoff = r.height() - laid_height_;
    else if (align & Qt::AlignVCenter) yoff = (r.height() - laid_height_) / 2;
    const bool clip = !r.contains(QRectF(r.x(), r.y() + yoff, laid_width_, laid_height_));
    if (clip) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    layout_.lineAt(0).draw(&painter, QPointF(r.x(), r.y() + yoff));
    if (clip) painter.restore();
    painter.setPen(saved);
}
