// A scroll area that asks for the whole of its widget (plus its frame and a vertical scroll
// bar): a window holding its body in one opens at the body's full size where there is room,
// and scrolls the body only where its frame is bounded (a small screen's work area).
#pragma once
#include <QScrollArea>
#include <QScrollBar>

class Whole_Scroll_Area : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        if (!widget()) return QScrollArea::sizeHint();
        const int f = 2 * frameWidth();
        return widget()->sizeHint() + QSize(f + verticalScrollBar()->sizeHint().width(), f);
    }
};
