// One enumeration of a numbered list of texts in the language files (the choices of a
// parameter or function in the current language), or of the alarm names.
//
// The list is named by a kind, which is also its section. Unless the caller asks for the
// kind as the section, the section is the series (or model) text + "_" + kind, with the
// Tav generation's section ("Tav_" + kind) as the common default. Texts are read from the
// language service's files under that service's locks, one read at a time, so a language
// change between two calls never leaves this object holding a freed file.
//
// Use on one thread: build it, call Get_Text until it returns "0", drop it. A text that
// is itself "0" ends the enumeration there.
#pragma once
#include <string>
#include <vector>

class ListItemUtil {
public:
    // Section "Unknown_" + kind unless section_as_is.
    ListItemUtil(const std::string& kind, bool show_ids, bool section_as_is);
    ListItemUtil(const std::string& kind, const std::string& series, bool show_ids, bool section_as_is);
    ListItemUtil(const ListItemUtil&) = delete;
    ListItemUtil& operator=(const ListItemUtil&) = delete;

    // The next item's text, with its number in number; "0" after the last item (number
    // unchanged). A key whose number part is no integer throws platform::app_error
    // (numbered lists stay on that key, alarm lists move past it).
    std::string Get_Text(int& number);

    // Which language file the keys came from.
    enum class Source { None, SysMessage, Caption, Message, AlarmInf };
    Source Get_Source() const { return source_; }
    const std::string& Get_Section() const { return section_; }

private:
    enum class Routine { Empty, Numbered, Alarm };

    void build(const std::string& kind);
    std::string numbered_text(int& number);
    std::string alarm_text(int& number);

    std::vector<std::string> keys_;
    Source source_ = Source::None;
    std::string section_;
    size_t cursor_ = 0;
    bool show_ids_ = false;
    Routine routine_ = Routine::Empty;
};
