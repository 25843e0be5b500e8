// The PR editor and its pages refill their choice lists at every showing of a path or a
// page, and most of the time the items are those the list already holds. A list is
// rebuilt only when its items differ, and then in one insertion, so showing a path again
// costs a comparison instead of a model rebuild. The callers set the selection after the
// fill themselves, as they did after a rebuild.
#pragma once
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <string>
#include <vector>

// True when the list was rebuilt.
inline bool Pr_Set_Items(QComboBox* box, const QStringList& items)
{
    if (box->count() == items.size()) {
        bool same = true;
        for (int i = 0; same && i < items.size(); ++i) same = box->itemText(i) == items[i];
        if (same) return false;
    }
    box->clear();
    box->addItems(items);
    return true;
}

inline bool Pr_Set_Items(QComboBox* box, const std::vector<std::string>& items)
{
    QStringList list;
    list.reserve(qsizetype(items.size()));
    for (const std::string& s : items) list.push_back(QString::fromStdString(s));
    return Pr_Set_Items(box, list);
}

// An edit given the text it already shows keeps it: setText would still reset its cursor
// and undo history, which is the bulk of a page refresh.
inline void Pr_Set_Text(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) edit->setText(text);
}
