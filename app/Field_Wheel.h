// The mouse wheel over a field while the person scrolls. A person turns the wheel to move a
// page; the pointer then passes over combo boxes, spin boxes and tab bars, and Qt lets each
// of them take the wheel (a combo box or spin box the focus with it) and change its choice
// or its tab under the pointer. Here a combo box, a spin box, a tab bar or an in-place
// editor takes the wheel only while it has the focus (a click or Tab gave it; a tab bar
// takes it by Tab alone); otherwise the wheel goes to the scrolled area that holds the
// field, and nowhere when no area holds it.
//
// An application-wide event filter (the program's application installs it, the window
// tests' is the same): it sees each field polished before it shows, where it takes the
// wheel's grant of the focus away from it (Qt's WheelFocus becomes StrongFocus), and each
// wheel turn over a field before the field does.
#pragma once
#include <QObject>

class QWidget;

class Field_Wheel_Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Marks a widget that a grid places over its cells to edit one in place: it is a field
    // for the wheel, and the grid it lies over is its scrolled area.
    static void Mark_In_Place_Editor(QWidget* editor);
};
