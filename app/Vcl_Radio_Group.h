// A radio group as the forms use it: a titled box of radio buttons, one per item, in one
// column or in several (filled column by column), with an item index (-1 when none is
// chosen). Choosing an item by the user or by code
// (Set_ItemIndex) runs the group's click handler, as the forms' conventions want; the
// caption loader finds the items as the box's radio buttons in order.
#pragma once
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class Vcl_Radio_Group : public QGroupBox {
    Q_OBJECT
public:
    Vcl_Radio_Group(const QString& name, const QString& title, const QStringList& items, QWidget* parent);

    int ItemIndex() const;
    // Chooses the item (none for -1 or an index outside the items) and runs the handler.
    void Set_ItemIndex(int index);
    int Count() const;
    QRadioButton* Item(int index) const;
    void Add_Item(const QString& text);
    // Before the item at index (at the end when index is the count).
    void Insert_Item(int index, const QString& text);
    void Delete_Item(int index);
    // The items in that many columns, each column as many as the first.
    void Set_Columns(int columns);

    // The click handler.
    std::function<void()> OnClick;

private:
    // Ids follow the items' order, and the grid their places.
    void Renumber();
    QButtonGroup* group_ = nullptr;
    QGridLayout* layout_ = nullptr;
    std::vector<QRadioButton*> items_;
    int columns_ = 1;
};
