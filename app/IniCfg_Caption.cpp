/*
 * Puts the texts of the caption table on the widgets of a form or frame. The functions in vcl
 * first mark each object with a class name and an object name. LoadCaption and LoadCaptions_Frame
 * then lock the table, and walk collects the marked objects and hands them one by one to
 * LoadCaptions_Components, where apply picks the rule for the class name and builds the keys from
 * the object name. The text an object shows now serves as the default in most rules, so a missing
 * entry leaves it unchanged. Objects must therefore be tagged before a caption load, or they are
 * passed over.
 */
#include "app/IniCfg_Caption.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Error.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <mutex>

namespace vcl {

void tag(QObject* o, const char* vcl_class, const QString& name)
{
    o->setObjectName(name);
    // This property, not the Qt class, decides which rule apply() uses; an object without it is
    // not collected.
    o->setProperty("vclClass", QString::fromLatin1(vcl_class));
}

void tag_frame(QWidget* frame, const char* vcl_class, const QString& name)
{
    tag(frame, vcl_class, name);
    // Marks a border for collect(): the frame itself is listed with its parent's components, but
    // its children are left to a load of their own, which can use another section.
    frame->setProperty("vclOwner", true);
}

void tag_form(QWidget* form, const char* vcl_class, const QString& name)
{
    tag(form, vcl_class, name);
    form->setProperty("vclOwner", true);
}

void tag_named(QObject* o, const QString& name)
{
    const char* cls = nullptr;
    // The order matters: check boxes, radio buttons and tool buttons are all QAbstractButtons too,
    // so the general test has to come after them or they would be tagged "TButton".
    if (qobject_cast<QCheckBox*>(o)) cls = "TCheckBox";
    else if (qobject_cast<QRadioButton*>(o)) cls = "TRadioButton";
    else if (qobject_cast<QToolButton*>(o)) cls = "TToolButton";
    else if (qobject_cast<QAbstractButton*>(o)) cls = "TButton";
    else if (qobject_cast<QLabel*>(o)) cls = "TLabel";
    else if (qobject_cast<QGroupBox*>(o)) cls = "TGroupBox";
    else if (qobject_cast<QLineEdit*>(o)) cls = "TEdit";
    else if (qobject_cast<QComboBox*>(o)) cls = "TComboBox";
    else if (qobject_cast<QAction*>(o)) cls = "TMenuItem";
    // An object of another class gets its name only. It takes no caption itself, but collect()
    // still goes through its children.
    if (cls) tag(o, cls, name);
    else o->setObjectName(name);
}

QString vcl_class(const QObject* o)
{
    QVariant v = o->property("vclClass");
    return v.isValid() ? v.toString() : QString();
}

} // namespace vcl

namespace {

using std::string;

string s(const QString& q) { return q.toStdString(); }
QString q(const string& t) { return QString::fromStdString(t); }
string n() { return std::to_string(IniCfg::LangSW); }

// A plain read: the default when the key is missing.
QString read(const QString& section, const string& key, const QString& def)
{
    // Expects csCaption to be held over a whole load, so that all texts of a form come from one
    // table; Caption_Read locks it for the single read as well.
    return q(IniCfg::Caption_Read(s(section), key, s(def)));
}

// The language key, and the ".Cap.0" key only for a language entry that is present and
// empty. Both keys are always read.
QString read_fb(const QString& section, const string& key_lang, const string& key0, const QString& def)
{
    // The same rule as for messages: with language 3, an empty "OK.Cap.3" gives "OK.Cap.0", and a
    // missing "OK.Cap.3" gives def.
    QString text = read(section, key_lang, def);
    QString fb = read(section, key0, def);
    if (text.isEmpty()) text = fb;
    return text;
}

QString cap_fb(const QString& section, const string& base, const QString& def)
{
    return read_fb(section, base + ".Cap." + n(), base + ".Cap.0", def);
}

// The caption of a component, wherever its Qt class keeps it.
QString caption_of(QObject* o)
{
    // The specific classes come before QWidget, which buttons, labels, group boxes and menus also
    // are; tested first, it would catch them all. set_caption keeps the same order, so that a text
    // is written where it was read.
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* w = qobject_cast<QWidget*>(o)) {
        // a tab sheet: its caption is its tab's text
        if (auto* stack = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the
                // page's grandparent. An index of -1 means that w is some other child, and the
                // search goes on below.
                int i = tabs->indexOf(w);
                if (i >= 0) return tabs->tabText(i);
            }
        if (w->isWindow()) return w->windowTitle();
        // A plain widget has no caption in Qt, so the text is kept in a "caption" property, which
        // set_caption writes.
        return w->property("caption").toString();
    }
    return {};
}

void set_caption(QObject* o, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(o)) { a->setText(text); return; }
    if (auto* b = qobject_cast<QAbstractButton*>(o)) { b->setText(text); return; }
    if (auto* l = qobject_cast<QLabel*>(o)) { l->setText(text); return; }
    if (auto* g = qobject_cast<QGroupBox*>(o)) { g->setTitle(text); return; }
    if (auto* m = qobject_cast<QMenu*>(o)) { m->setTitle(text); return; }
    if (auto* w = qobject_cast<QWidget*>(o)) {
        if (auto* stack = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                int i = tabs->indexOf(w);
                if (i >= 0) { tabs->setTabText(i, text); return; }
            }
        if (w->isWindow()) { w->setWindowTitle(text); return; }
        w->setProperty("caption", text);
    }
}

QString hint_of(QObject* o)
{
    if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
    if (auto* w = qobject_cast<QWidget*>(o)) return w->toolTip();
    return {};
}

void set_hint(QObject* o, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(o)) a->setToolTip(text);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(text);
}

void set_tahoma(QObject* o)
{
    if (auto* w = qobject_cast<QWidget*>(o)) {
        // Works on a copy of the present font and changes the family alone, so size and weight
        // stay.
        QFont f = w->font();
        f.setFamily("Tahoma");
        w->setFont(f);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
        QFont f = a->font();
        f.setFamily("Tahoma");
        a->setFont(f);
    }
}

// Splits strictly at the delimiter; an empty text has no parts.
QStringList split_strict(const QString& t, QChar d)
{
    // QString::split would give one empty part for an empty text. Returning none makes a missing
    // entry mean "no rows" instead of one blank row.
    if (t.isEmpty()) return {};
    return t.split(d, Qt::KeepEmptyParts);
}

template <class L> const auto& at_or_throw(const L& list, qsizetype i)
{
    // Throws instead of reading past the end; LoadCaptions_Components catches and logs it, and the
    // rest of that component keeps its old texts.
    if (i < 0 || i >= list.size())
        throw platform::app_error("List index out of bounds (" + std::to_string(i) + ")");
    return list[i];
}

// Fills a grid from one entry, with ';' between rows and ',' between cells. With ",B;C" for the
// language and "X,Y;Z" for language 0, row 0 becomes "X", "B" and row 1 becomes "C": an empty cell
// takes the language 0 text at the same place. Rows and cells beyond the grid's size are ignored.
void string_grid(QTableWidget* g, const QString& section, const QString& name)
{
    string base = s(name);
    QStringList rows = split_strict(read(section, base + ".Cap." + n(), ""), ';');
    QStringList rows0 = split_strict(read(section, base + ".Cap.0", ""), ';');
    for (qsizetype j = 0; j < rows.size() && j < g->rowCount(); ++j) {
        QStringList cells = split_strict(rows[j], ',');
        // The language 0 entry needs at least as many rows and cells as the language entry, within
        // the grid's size. It is indexed even where the language text is not empty, so a shorter
        // one ends the filling with an exception.
        QStringList cells0 = split_strict(at_or_throw(rows0, j), ',');
        for (qsizetype c = 0; c < cells.size() && c < g->columnCount(); ++c) {
            QString c0 = at_or_throw(cells0, c);
            QString text = cells[c].isEmpty() ? c0 : cells[c];
            auto* it = g->item(static_cast<int>(j), static_cast<int>(c));
            if (!it) g->setItem(static_cast<int>(j), static_cast<int>(c), it = new QTableWidgetItem);
            it->setText(text);
        }
    }
    // A second pass for first column texts with a key of their own, such as "Grid.0.2.Cap.3" for
    // row 2. It runs last, so these texts win over those from the joined entry.
    for (int r = 0; r < g->rowCount(); ++r) {
        QString t = read(section, base + ".0." + std::to_string(r) + ".Cap." + n(), "");
        if (!t.isEmpty()) {
            auto* it = g->item(r, 0);
            if (!it) g->setItem(r, 0, it = new QTableWidgetItem);
            it->setText(t);
        }
    }
}

// A value-list editor shows its title row as the table's header, so its row r (from 1)
// is table row r - 1. The key column's current text is the default.
void value_list(QTableWidget* g, const QString& section, const QString& name)
{
    for (int r = 1; r <= g->rowCount(); ++r) {
        auto* it = g->item(r - 1, 0);
        QString def = it ? it->text() : QString();
        string key = s(name) + "." + std::to_string(r);
        // Table row 0 reads "<name>.1.Cap.<language>".
        QString text = cap_fb(section, key, def);
        if (!it) g->setItem(r - 1, 0, it = new QTableWidgetItem);
        it->setText(text);
    }
}

QList<QRadioButton*> radio_items(QWidget* group)
{
    // Direct children only, in the order they were added to the group; that order gives each
    // button its number in the key.
    return group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Applies the rule for one class name; a name without a branch changes nothing. Some rules fall
// back to language 0 through cap_fb, others use a plain read that keeps the present text or takes
// an empty entry as it is.
void apply(QObject* c, const QString& cls, const QString& section)
{
    const QString name = c->objectName();
    const string base = s(name);
    auto label_rule = [&] { set_caption(c, cap_fb(section, base, caption_of(c))); };

    if (cls == "TPara_Field_Frame_Edit_F") {
        // The frame looks after its own texts when it implements Caption_Self_Update; otherwise
        // the cast gives null and nothing happens.
        if (auto* f = dynamic_cast<Caption_Self_Update*>(c)) f->Update_Texts();
    } else if (cls == "TPanel") {
        set_caption(c, read(section, base + ".Cap." + n(), caption_of(c)));
    } else if (cls == "TEdit") {
        // An edit field's text is the user's input, so only its hint is translated.
        set_hint(c, read(section, base + ".Hint." + n(), hint_of(c)));
    } else if (cls == "TLabel" || cls == "TButton" || cls == "TStaticText" || cls == "TGroupBox" ||
               cls == "TCheckBox" || cls == "TTabSheet" || cls == "TRadioButton") {
        set_tahoma(c);
        label_rule();
    } else if (cls == "TBitBtn") {
        set_tahoma(c);
        // The button of this name gets the font, but keeps its caption and hint.
        if (name != "bbModelOk") {
            label_rule();
            if (c->property("ShowHint").toBool()) set_hint(c, read(section, base + ".Hint." + n(), hint_of(c)));
        }
    } else if (cls == "TMenuItem" || cls == "TCategoryPanel") {
        label_rule();
    } else if (cls == "TToolButton") {
        label_rule();
        // A button that shows only its picture has no caption here (its caption is its
        // hint): the hint it was given stays.
        if (!caption_of(c).isEmpty()) set_hint(c, caption_of(c));
    } else if (cls == "TRadioGroup") {
        set_tahoma(c);
        label_rule();
        if (auto* w = qobject_cast<QWidget*>(c)) {
            auto items = radio_items(w);
            // The item number follows the name without a dot: for "rgMode" in language 3, item 1
            // reads "rgMode1.Cap.3". List boxes do the same, while combo boxes, grids and trees
            // put a dot before the number.
            for (qsizetype i = 0; i < items.size(); ++i)
                items[i]->setText(cap_fb(section, base + std::to_string(i), items[i]->text()));
        }
    } else if (cls == "TListBox") {
        set_tahoma(c);
        if (auto* l = qobject_cast<QListWidget*>(c))
            for (int i = 0; i < l->count(); ++i)
                l->item(i)->setText(cap_fb(section, base + std::to_string(i), l->item(i)->text()));
    } else if (cls == "TCategoryButtons") {
        set_tahoma(c);
        if (auto* t = qobject_cast<QTreeWidget*>(c))
            for (int ci = 0; ci < t->topLevelItemCount(); ++ci) {
                // Categories and their buttons are the two levels of the tree, with keys such as
                // "<name>.Category0.Button2.Cap.3".
                auto* cat = t->topLevelItem(ci);
                string ck = base + ".Category" + std::to_string(ci);
                cat->setText(0, cap_fb(section, ck, cat->text(0)));
                for (int b = 0; b < cat->childCount(); ++b) {
                    auto* btn = cat->child(b);
                    btn->setText(0, cap_fb(section, ck + ".Button" + std::to_string(b), btn->text(0)));
                }
            }
    } else if (cls == "TComboBox") {
        set_tahoma(c);
        if (auto* cb = qobject_cast<QComboBox*>(c)) {
            try {
                // The list is rebuilt rather than changed in place, so everything that clear()
                // loses is saved first: the choice, the item texts, which serve as defaults, and
                // the item data.
                int sel = cb->currentIndex();
                QStringList old;
                QVariantList data;   // what the items stand for (a device's serial number) stays with them
                for (int i = 0; i < cb->count(); ++i) {
                    old << cb->itemText(i);
                    data << cb->itemData(i);
                }
                // A list with no item chosen shows one of its items as its prompt (the
                // placeholder); the prompt follows that item's new text, or the rebuilt
                // list would show the old language's prompt, or nothing.
                const qsizetype prompt = cb->placeholderText().isEmpty() ? -1 : old.indexOf(cb->placeholderText());
                cb->clear();
                for (int i = 0; i < old.size(); ++i)
                    cb->addItem(read(section, base + "." + std::to_string(i) + ".Cap." + n(), old[i]), data[i]);
                // Has to follow the refill, since adding items can move the current index. A saved
                // -1 restores the state with no item chosen.
                cb->setCurrentIndex(sel);
                if (prompt >= 0) cb->setPlaceholderText(cb->itemText(static_cast<int>(prompt)));
            } catch (...) {
            }
        }
    } else if (cls == "TStringGrid") {
        set_tahoma(c);
        if (auto* g = qobject_cast<QTableWidget*>(c)) string_grid(g, section, name);
    } else if (cls == "TValueListEditor") {
        if (auto* g = qobject_cast<QTableWidget*>(c)) value_list(g, section, name);
    } else if (cls == "TTreeView") {
        if (auto* t = qobject_cast<QTreeWidget*>(c)) {
            try {
                // Only the top level items have captions here; child items keep their texts.
                for (int k = 0; k < t->topLevelItemCount(); ++k) {
                    auto* it = t->topLevelItem(k);
                    it->setText(0, read(section, base + "." + std::to_string(k) + ".Cap." + n(), it->text(0)));
                }
            } catch (const std::exception& e) {
                ErrMsg::Log_Trace(std::string("IniCfg::LoadCaptions_Components() asClassName == TTreeView) err:") + e.what());
            }
        }
    }
}

// The components a form or frame owns, in creation order, without entering frames.
void collect(QObject* parent, QList<QObject*>& out)
{
    // Goes depth first, so a component comes before those inside it. The parent itself is not
    // listed, which is why LoadCaption sets the form's title on its own.
    for (QObject* ch : parent->children()) {
        if (!vcl::vcl_class(ch).isEmpty()) out << ch;
        // Tested after the object has been listed, so a frame still takes the rule for its own
        // class from the outer section.
        if (ch->property("vclOwner").toBool()) continue;   // a frame or form captions its own
        collect(ch, out);
    }
}

void walk(QWidget* owner, const QString& section)
{
    // The list is complete before the first text changes, so the rules do not run while children()
    // is being traversed.
    QList<QObject*> comps;
    collect(owner, comps);
    for (QObject* c : comps) IniCfg_Caption::LoadCaptions_Components(c, section);
}

} // namespace

namespace IniCfg_Caption {

void LoadCaptions_Components(QObject* component, const QString& section)
{
    // Exceptions stop here, one component at a time: a bad entry costs that component its texts,
    // is logged, and the walk goes on with the next.
    try {
        apply(component, vcl::vcl_class(component), section);
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("IniCfg::LoadCaption():") + e.what());
    } catch (...) {
        ErrMsg::Log_Trace("IniCfg::LoadCaption() unknown exception!");
    }
}

void LoadCaption(QWidget* control, const QString& section)
{
    // Held to the end of the walk, so that Load_Language on another thread cannot swap the table
    // halfway through a form. The open test below relies on it too.
    std::lock_guard lk(IniCfg::csCaption);
    if (!control || !IniCfg::Caption_Table_Open()) return;
    // The title is a plain read, without the step to language 0 that most captions take.
    control->setWindowTitle(read(section, "Cap." + n(), control->windowTitle()));
    walk(control, section);
}

// Differs from LoadCaption in leaving the window title alone; a frame is part of another window.
void LoadCaptions_Frame(QWidget* frame, const QString& section)
{
    std::lock_guard lk(IniCfg::csCaption);
    if (!frame || !IniCfg::Caption_Table_Open()) return;
    walk(frame, section);
}

QString Caption_Section_Of(const QWidget* form)
{
    // Lets a form share or borrow a section under another name; without the property, or with an
    // empty one, the object name is the section. The form must not be null.
    QVariant v = form->property("captionSection");
    if (v.isValid() && !v.toString().isEmpty()) return v.toString();
    return form->objectName();
}

void LoadCaption_By_Name(QWidget* form)
{
    // An early way out only: the lock is released again after this test, so LoadCaption repeats it
    // under its own.
    if (!form || !IniCfg::Caption_Table_Open()) return;
    LoadCaption(form, Caption_Section_Of(form));
}

} // namespace IniCfg_Caption
