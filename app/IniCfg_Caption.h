// The caption loader: translates a form at run time by walking the components it owns
// and setting captions, hints and item texts from the caption table.
//
// Every captioned Qt object carries the name of its component as objectName and the
// class of the component it stands for as the property "vclClass" (see vcl_class()).
// The rules are chosen by that class, not by the Qt class: one Qt class can stand for
// several component classes with different rules (a plain and a bitmap button, a string
// grid and a value-list editor). Frames and forms own their components (property
// "vclOwner" = true): a walk does not enter another owner; each frame captions its own
// components from its own section with LoadCaptions_Frame, each form with LoadCaption.
#pragma once
#include <QObject>
#include <QString>

class QWidget;

namespace vcl {
// Marks a Qt object as standing for a component of the given class and name.
void tag(QObject* o, const char* vcl_class, const QString& name);
void tag_frame(QWidget* frame, const char* vcl_class, const QString& name);
void tag_form(QWidget* form, const char* vcl_class, const QString& name);
QString vcl_class(const QObject* o);
// Tags a widget with the component class its Qt class stands for by default (a label is a
// TLabel, a push button a TButton, a group box a TGroupBox, ...), for forms that build
// plain widgets and only name them; a widget of no captioned class gets the name alone.
void tag_named(QObject* o, const QString& name);
template <class W> W* captioned(W* w, const char* name)
{
    tag_named(w, QString::fromLatin1(name));
    return w;
}
} // namespace vcl

// Implemented by frames of class TPara_Field_Frame_Edit_F, which refresh their own texts.
class Caption_Self_Update {
public:
    virtual ~Caption_Self_Update() = default;
    virtual void Update_Texts() = 0;
};

namespace IniCfg_Caption {
void LoadCaption(QWidget* control, const QString& section);
void LoadCaptions_Frame(QWidget* frame, const QString& section);
void LoadCaption_By_Name(QWidget* form);
void LoadCaptions_Components(QObject* component, const QString& section);
// The section a form is captioned from by LoadCaption_By_Name: the form's property
// "captionSection" when it has one, otherwise its Name.
QString Caption_Section_Of(const QWidget* form);
} // namespace IniCfg_Caption
