// The PR editor's list of category buttons: collapsible categories, each a header row and
// its buttons, drawn by the widget itself. One button is selected at a time; selecting
// one (click, arrow keys or Select) reports the category and the button's index. The
// painting reports the top and index of the first visible button of the path category (the
// running-path cursor is drawn beside it) and asks a hook per button to draw over it.
#pragma once
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;

class Pr_Category_Buttons : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEADER_HEIGHT = 22;
    static constexpr int BUTTON_HEIGHT = 24;

    explicit Pr_Category_Buttons(QWidget* parent);

    int Add_Category(const QString& caption, const QStringList& buttons);
    int Category_Count() const { return int(cats_.size()); }
    int Button_Count(int category) const;
    // Adds buttons at the end of a category until it holds `count`.
    void Ensure_Buttons(int category, int count);
    QString Button_Caption(int category, int item) const;
    void Set_Button_Caption(int category, int item, const QString& caption);
    void Set_Button_Hint(int category, int item, const QString& hint);
    QString Button_Hint(int category, int item) const;

    bool Collapsed(int category) const;
    void Set_Collapsed(int category, bool collapsed);
    void Collapse_All(bool collapsed);

    // The selected button (-1, -1 when none).
    int Selected_Category() const { return selCat_; }
    int Selected_Item() const { return selItem_; }
    // Selects the button and reports it (as a click does); an index outside the buttons
    // selects nothing and reports nothing.
    void Select(int category, int item);

    // Where a button stands in the widget (its rectangle; empty when it is collapsed away).
    QRect Button_Rect(int category, int item) const;

    // Told each painting: the top and index of the first visible button of this category.
    int Watched_Category = 3;
    std::function<void(int top, int first_item)> First_Visible_Told;
    // Draws over a button after the widget drew it.
    std::function<void(class QPainter&, const QRect&, int category, int item)> Paint_Button;
    // Reported after a selection (by the user or by Select).
    std::function<void(int category, int item)> OnSelectedItemChange;
    // Reported after the user opened or closed a category.
    std::function<void(int category)> OnCategoryCollapase;

    // A key released over the list (the list edits' keys).
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyUp;

    QMenu* PopupMenu1 = nullptr;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(class QMouseEvent* e) override;
    void keyPressEvent(class QKeyEvent* e) override;
    void keyReleaseEvent(class QKeyEvent* e) override;
    void contextMenuEvent(class QContextMenuEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Button {
        QString caption, hint;
    };
    struct Category {
        QString caption;
        std::vector<Button> buttons;
        bool collapsed = false;
    };
    // The category and button under a point (item -1: the header; category -1: nothing).
    void Hit(const QPoint& p, int& category, int& item) const;
    int Content_Height() const;
    void Relayout();

    std::vector<Category> cats_;
    int selCat_ = -1, selItem_ = -1;
};

// A category panel of the path editor: a caption line over its controls. A click on the
// caption collapses the panel to that line (or expands it again) and reports the change;
// the panels are placed by their window, so a collapsed panel only keeps its height aside.
class Pr_Category_Panel : public QFrame {
    Q_OBJECT
public:
    Pr_Category_Panel(QWidget* parent, const char* name, const QString& caption);

    bool Collapsed() const { return collapsed_; }
    void Collapse();
    void Expand();
    // The line with the caption; a click inside it toggles the panel.
    class QLabel* Caption() const { return caption_; }

    // Reported after the panel collapsed and after it expanded.
    std::function<void()> OnCollapse, OnExpand;

protected:
    void mousePressEvent(class QMouseEvent* e) override;

private:
    class QLabel* caption_ = nullptr;
    bool collapsed_ = false;
    int expandedHeight_ = 0;
};
