/*
 * Loads numbered pictures from the program folder and puts them on buttons and menu actions. The
 * Set_Picture that takes a list loads the file and passes it to the one that takes an icon, which
 * Picture_Steps::Show also uses with the pictures its constructor loaded.
 */
#include "app/Image_Lists.h"

#include "platform/AppPaths.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QAction>
#include <QVariant>

namespace Image_Lists {

QIcon Picture(const char* list, int index)
{
    if (index < 0) return {};
    const auto file = platform::AppPaths::program_path(std::string("icons/") + list + "/" + std::to_string(index) + ".png");
    return QIcon(QString::fromStdString(file.string()));
}

void Set_Picture(QObject* o, const char* list, int index)
{
    if (o) Set_Picture(o, index, Picture(list, index));
}

void Set_Picture(QObject* o, int index, const QIcon& icon)
{
    if (!o) return;
    // Noted on an object of any kind; only buttons and actions get the icon itself.
    o->setProperty("ImageIndex", index);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setIcon(icon);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setIcon(icon);
}

int Picture_Index(const QObject* o)
{
    const QVariant v = o ? o->property("ImageIndex") : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

QString On_Off_File(bool on_line)
{
    return QString::fromStdString(platform::AppPaths::program_path(on_line ? "icons/ON.png" : "icons/OFF.png").string());
}

Picture_Steps::Picture_Steps(const char* list, int count)
{
    for (int i = 0; i < count; ++i) pictures_.push_back(Picture(list, i));
}

void Picture_Steps::Show(QAbstractButton* button, int index) const
{
    if (!button) return;
    const QIcon icon = index >= 0 && index < Count() ? pictures_[size_t(index)] : QIcon();
    // The size is held only once the button already has a picture, because sizeHint() is measured
    // before the new icon is set: the first Show just sets the icon, the second fixes the size.
    // The comparison spares a repeated setFixedSize, and showing no picture lifts the limits
    // again.
    if (!icon.isNull() && !button->icon().isNull()) {
        const QSize hint = button->sizeHint();
        if (button->minimumSize() != hint || button->maximumSize() != hint) button->setFixedSize(hint);
    } else if (icon.isNull()) {
        button->setMinimumSize(0, 0);
        button->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    Set_Picture(button, index, icon);
}

QToolButton* Activity_Button(QWidget* parent, const char* name, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    return b;
}

} // namespace Image_Lists
