// The field language files: the texts of parameter fields and the parameter descriptions,
// one INI file per field-description family and language under "Language\PFDD_LANG\".
// Each file is loaded once, on first use, and every asker gets the same in-memory file;
// the cache owns them until Free_All. The user-interface thread asks, and so does the data
// layer's description lookup, which may run on a worker thread: one lock guards the walk,
// the load, the append and Free_All. A file handed out stays valid until Free_All, which
// the main window calls only after the devices are gone.
#pragma once
#include "platform/IniFile.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct LANG_FILE_PAIR_DS {
    std::string key;   // family + "\ParaField_" + language index + ".ini"
    std::unique_ptr<platform::IniFile> file;
};

class CPARA_FIELD_MANAGER {
public:
    CPARA_FIELD_MANAGER() = delete;

    // The file of the family and language, falling back to the family's language-0 file;
    // null when neither exists. The cache keeps ownership.
    static platform::IniFile* Get_Lang_File(const std::string& family, int lang);
    static void Free_All();

    // While one is open on a thread, that thread asks the file system about a family and
    // language once: the answer, a missing file too, is kept until the outermost scope on
    // the thread closes. A page's set-up holds one, so its hundreds of description lookups
    // cost one question and a file installed between two set-ups is still found. Scopes
    // nest; other threads are not affected; Free_All drops what a scope kept.
    class Lookup_Scope {
    public:
        Lookup_Scope();
        ~Lookup_Scope();
        Lookup_Scope(const Lookup_Scope&) = delete;
        Lookup_Scope& operator=(const Lookup_Scope&) = delete;
    };
    // Writes the cached files' keys to the trace log, one line each, in list order.
    static void Debug_Print();

    // Taken by every operation above; a test that fills the list itself takes it too.
    static std::mutex csLang_Files;
    static std::vector<LANG_FILE_PAIR_DS> Lang_File_List;
};
