// An INI file held in memory: read whole when opened, looked up case-insensitively,
// written back only when asked. It reads as the Windows INI reader does: blanks around
// names and values are dropped, ';' and '#' open comment lines, the first of repeated keys
// wins and a repeated section goes on with the first. Keys before the first header form
// the section "". The file is written back line by line as it was read -- comments, blank
// lines, spacing and line ends included -- with only the changes made: a changed value in
// place (in the first of repeated keys), a new key after the last key of its section, a
// new section at the end. Backslashes and quotes are plain characters. Files in UTF-8 (with or without BOM), UTF-16LE with BOM or
// a legacy code page are read and written back in the encoding they came in.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LE, CodePage };

    // Reads the file; a missing or unreadable file gives an empty table.
    // legacy_code_page: the iconv name of the code page of a file without a BOM
    // (empty: UTF-8).
    explicit IniFile(std::filesystem::path path, std::string legacy_code_page = {});
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    Encoding encoding() const { return encoding_; }
    void set_encoding(Encoding e, std::string code_page = {});
    // True when the file existed and was read whole when the object was made (a folder or
    // a file that fails to read is not).
    bool loaded() const { return loaded_; }
    // The line end of lines the table adds ("\r\n" or "\n"). It is taken from the file
    // when the file has line ends; this sets it for a file without any (a new one), and
    // changes nothing for a file whose own line ends were found.
    void set_new_file_line_end(const std::string& eol);

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // The value as an integer (decimal, or hex after "$"/"0x"); the default when it is none.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    // Sets a value. A section, key or value holding a line break (CR or LF) is refused: it
    // is reported (see set_ini_refusal_reporter) and the table stays as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;   // keys in order
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);
    void Clear();

    // Writes the table back to its file: to a temporary file first, then renamed over
    // the old one, so a failed write leaves the old file whole. False on failure.
    // In the merge mode the file is read again first and only this table's changes since
    // it was opened (or last written) are made to it.
    bool UpdateFile();

    // The merge mode, for a file that people and other programs edit while this one runs
    // (the program's settings): every write, deletion and clearing is kept in order, and
    // UpdateFile and Reload_Merged apply them to the file as it stands on disk then, so a
    // line added to the file meanwhile survives and the keys changed here win.
    void set_merge_on_update(bool on);
    // Reads the file again and makes this table's pending changes to it (merge mode; a
    // missing or unreadable file keeps the table as it is). False when it kept the table.
    bool Reload_Merged();
    // The bytes UpdateFile would write.
    std::string Serialize() const;

private:
    struct Impl;
    std::filesystem::path path_;
    std::string code_page_;
    Encoding encoding_ = Encoding::Utf8;
    std::string eol_ = "\n";
    bool eol_from_file_ = false;
    bool loaded_ = false;
    struct Change {
        enum Kind { Write, Delete, Erase, Clear } kind;
        std::string section, key, value;
    };
    bool merge_ = false;
    std::vector<Change> changes_;   // since the file was read (merge mode only)
    std::string decode(const std::string& bytes);
    mutable std::recursive_mutex m_;
    std::unique_ptr<Impl> impl_;
};

// Reports a write the INI table refused (installed by the application's log service; the
// default writes to stderr). The text names the section, key and file, never the value.
using IniRefusalReporter = std::function<void(const std::string& text)>;
void set_ini_refusal_reporter(IniRefusalReporter r);
void report_ini_refusal(const std::string& text);

// Integer text as the program's settings and conversions read it: leading blanks, an
// optional sign, decimal digits, or up to eight hex digits after "$", "x" or "0x" (the
// 32-bit pattern, so "0xFFFFFFFF" is -1). False for anything else or out of range.
bool parse_int_text(const std::string& text, int& out);

} // namespace platform
