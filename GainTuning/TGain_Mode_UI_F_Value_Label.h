// A label of the gain window's drive area. The drive area's values change their ink on
// every monitor notice while their texts seldom change: laying a text out again for each
// new ink cost more than drawing it. This label keeps the text's layout from one paint to
// the next and draws it as the plain label would, pixel for pixel; whatever it does not
// lay out itself (another style, rich text, a frame, several lines, other alignments) it
// leaves to the plain label's painting.
#pragma once
#include <QFont>
#include <QLabel>
#include <QString>
#include <QTextLayout>

class Gain_Value_Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Draws_Itself(const QString& text) const;
    bool Lay_Out(const QString& text, const QFont& font);

    QTextLayout layout_;
    QString laid_text_;
    QFont laid_font_;
    bool laid_ = false;
    bool one_line_ = false;
    qreal laid_width_ = 0;
    qreal laid_height_ = 0;
};
