// The check a setting page's command runs over the edits of every group box it will
// write before its first write, so that a command never writes part of a page because of
// what was typed: each enabled, shown edit among the boxes' direct children converts to
// its parameter's value and lies in its range.
#pragma once
#include <QList>

#include <string>

class QWidget;
class TPara_Wizard_Base_F;

// True when every edit passes; otherwise false with "<name text> : <reason>" of the
// first that fails. The caller holds the data-set guard.
bool Check_Page_Edits(const TPara_Wizard_Base_F& page, const QList<QWidget*>& boxes, std::string& error);
// Check_Page_Edits with the page's "Failed to write!" box on a failure (shown after the
// guard the caller gives was released).
class CParaM_DS_Guard;
bool Check_Page_Edits_Or_Tell(const TPara_Wizard_Base_F& page, const QList<QWidget*>& boxes, CParaM_DS_Guard& guard);
