// A radio group as the forms use it: a titled box of radio buttons, one per item, with
// an item index (-1 when none is chosen). Choosing an item by the user or by code
// (Set_ItemIndex) runs the group's click handler, as the forms' conventions want; the
// caption loader finds the items as the box's radio buttons in order.
#pragma once
#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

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

    // The click handler.
    std::function<void()> OnClick;

private:
    void Renumber();
    QButtonGroup* group_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};
