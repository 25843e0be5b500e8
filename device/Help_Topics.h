// Context help by help ID, the Help menu's documents and the Language menu.
//
// A help ID names a page of the program's function help, a compiled help file per
// language under the program folder:
//
//   language 1  Document/ChtHtml.chm::/Functions/<page>
//   language 2  Document/ChsHtml.chm::/Functions/<page>
//   any other   Document/EngHtml.chm::/Functions/<page>
//
// The help files ship unpacked (see device/Help_Docs.h): the address of a page is the
// file <folder>/Functions/<page>, and an address that names a help file without a page
// (the parameter help of a model) opens the folder's "index.html".
//
// Documents open through the UI service's open_help: HTML pages in the help window, PDFs
// and web addresses with the desktop's viewer. The support pages are settings of APP.ini,
// [Help] Support_URL_ENG, Support_URL_CHT and Support_URL_CHS, shipped empty: an empty
// one opens nothing and the message pane says so.
//
// The menu handlers are plain functions of the core; the main window connects its menu
// items to them and hands them what they need of it (the language switch, the selected
// device). User-interface thread.
#pragma once
#include <functional>
#include <string>

class DEV_INF;

// The page of a help ID; an ID without a page of its own gives "721Version.html".
const char* Help_Topic_Page(int help_id);
// The function help file of a language index with the page separator, relative to the
// program folder ("Document/EngHtml.chm::/Functions/" for every index but 1 and 2).
const char* Help_Topic_File(int lang_index);
// The full address of a help ID's page in the current language's help file.
std::string Help_Topic_Address(int help_id);
// Opens the page of a help ID in the current language and names it in the message pane.
// Always true: a missing help file or page is reported by the help window itself.
bool Show_Help_Topic(int help_id);

// The software manual of a language index ("Document/SW_Manual-ENG.pdf" under the
// program folder; "-CHT", "-CHS" for 1 and 2).
std::string Help_Manual_File(int lang_index);
// The change log of a language index ("Document/SW_Change_Log_ENG.pdf" under the program
// folder; "_CHT", "_CHS" for 1 and 2). It is looked up in the program folder whatever the
// working folder, so that a desktop launcher finds it too.
std::string Help_Change_Log_File(int lang_index);
// The maker's support page of a language index (settings; 1 and 2 their own, every other
// index the English one); empty when the setting is.
std::string Help_Support_Address(int lang_index);
// The compiled parameter help file of a device's model in the current language, without
// the English fallback (a missing language's file comes back as it is).
std::string Help_Para_File(const DEV_INF& inf);

namespace Help_Menu {

// The language items: set the language index, then run the main window's language
// switch (which reloads the texts and re-captions every window).
void Set_Language(int lang_index, const std::function<void()>& language_change);
void muLagEngClick(const std::function<void()>& language_change);    // 0
void muLagBig5Click(const std::function<void()>& language_change);   // 1
void muLagGBClick(const std::function<void()>& language_change);     // 2
void muLagTurkClick(const std::function<void()>& language_change);   // 3
void muLagKorClick(const std::function<void()>& language_change);    // 4
void muLagThaiClick(const std::function<void()>& language_change);   // 5
void muGermanClick(const std::function<void()>& language_change);    // 6
void muJapaneseClick(const std::function<void()>& language_change);  // 7
// "Language Set": the language switch with the index unchanged.
void muLagSetClick(const std::function<void()>& language_change);

// Parameter help of the selected device (null: nothing).
void muParaHelpClick(const DEV_INF* selected);
// The software manual.
void muTopicClick();
// The change log.
void muVersionChangeClick();
// The support page of the language, or a line in the message pane when none is set.
void muSupportClick();
// Items the menu keeps hidden; they do nothing.
void muVadozServoManualClick();
void muVadozSoftOprationManualClick();

} // namespace Help_Menu
