// Widgets of the windows the verdict's own tests feed it, each drawn as a window of the
// program may draw it: a combo box that shortens its current text with an ellipsis, and a
// chart that paints its picture in one colour.
#pragma once
#include <QColor>
#include <QComboBox>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWidget>

namespace gallery {

// A combo box drawing its current text shortened to the room its style gives it.
class Eliding_Combo : public QComboBox {
public:
    explicit Eliding_Combo(QWidget* parent) : QComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width() - 2);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

// A chart that draws its picture: one colour, or that colour with a line across it.
class Test_Chart : public QWidget {
public:
    Test_Chart(QWidget* parent, const char* name, bool line) : QWidget(parent), line_(line)
    {
        setObjectName(name);
        setGeometry(10, 10, 200, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (line_) {
            p.setPen(Qt::green);
            p.drawLine(0, height() / 2, width(), height() / 2);
        }
    }

private:
    bool line_;
};

} // namespace gallery
