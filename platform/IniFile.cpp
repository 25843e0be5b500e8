#include "platform/IniFile.h"

#include "platform/CodePage.h"
#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

namespace platform {

namespace {

// One line of the file as it stands, so that what is not changed is written back byte
// for byte: comments, blank lines, spacing and line ends included.
struct Line {
    std::string text;   // without its line end
    std::string end;    // "\n", "\r\n", or "" for a last line that has none
    bool is_key = false;
    std::string key;                               // trimmed, as spelled
    size_t value_begin = 0, value_end = 0;         // the trimmed value within text
    std::string value() const { return text.substr(value_begin, value_end - value_begin); }
};

// A section: its header and the lines up to the next header. The lines before the first
// header form a block of their own, without header, named "".
struct Block {
    bool has_header = false;
    std::string name;   // trimmed, as spelled
    Line header;
    std::list<Line> lines;
    // Lower-case key -> its first line in this block.
    std::unordered_map<std::string, std::list<Line>::iterator> keys;

    bool has_keys() const { return !keys.empty(); }
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trim(const std::string& s, size_t b, size_t e)
{
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

enum class Kind { Other, Header, Key };

// Classifies a line as the settings reader always has: ';' and '#' open comments, a
// header is "[name]" (text after the ']' ignored), a key line has a non-empty name before
// its first '='; anything else is kept but means nothing.
Kind classify(Line& line, std::string& section_name)
{
    const std::string& t = line.text;
    size_t i = 0;
    while (i < t.size() && is_blank(t[i])) ++i;
    if (i == t.size() || t[i] == ';' || t[i] == '#') return Kind::Other;
    if (t[i] == '[') {
        size_t close = t.find(']', i + 1);
        if (close == std::string::npos) return Kind::Other;
        section_name = trim(t, i + 1, close);
        return Kind::Header;
    }
    size_t eq = t.find('=', i);
    if (eq == std::string::npos) return Kind::Other;
    std::string key = trim(t, i, eq);
    if (key.empty()) return Kind::Other;
    size_t vb = eq + 1, ve = t.size();
    while (vb < ve && is_blank(t[vb])) ++vb;
    while (ve > vb && is_blank(t[ve - 1])) --ve;
    line.is_key = true;
    line.key = std::move(key);
    line.value_begin = vb;
    line.value_end = ve;
    return Kind::Key;
}

Line make_key_line(const std::string& key, const std::string& value, const std::string& eol)
{
    Line l;
    l.text = key + "=" + value;
    l.end = eol;
    l.is_key = true;
    l.key = key;
    l.value_begin = key.size() + 1;
    l.value_end = l.text.size();
    return l;
}

} // namespace

struct IniFile::Impl {
    std::list<Block> blocks;   // file order; the first is the one without header
    // Lower-case section name -> its blocks in file order. A repeated section continues
    // the first: look-ups go through its blocks in turn and the first key found wins, as
    // in the Windows INI reader.
    std::unordered_map<std::string, std::vector<std::list<Block>::iterator>> sections;

    Impl() { clear(); }

    void clear()
    {
        blocks.clear();
        sections.clear();
        blocks.emplace_back();
        sections[""].push_back(blocks.begin());
    }

    void reindex_sections()
    {
        sections.clear();
        for (auto it = blocks.begin(); it != blocks.end(); ++it) sections[lower(it->name)].push_back(it);
    }

    void parse(const std::string& text)
    {
        clear();
        Block* cur = &blocks.front();
        size_t pos = 0;
        while (pos < text.size()) {
            size_t nl = text.find('\n', pos);
            Line line;
            if (nl == std::string::npos) {
                line.text = text.substr(pos);
                pos = text.size();
            } else {
                line.text = text.substr(pos, nl - pos);
                line.end = "\n";
                pos = nl + 1;
                if (!line.text.empty() && line.text.back() == '\r') {
                    line.text.pop_back();
                    line.end = "\r\n";
                }
            }
            std::string name;
            switch (classify(line, name)) {
            case Kind::Header: {
                Block b;
                b.has_header = true;
                b.name = std::move(name);
                b.header = std::move(line);
                blocks.push_back(std::move(b));
                cur = &blocks.back();
                sections[lower(cur->name)].push_back(std::prev(blocks.end()));
                break;
            }
            case Kind::Key: {
                std::string k = lower(line.key);
                cur->lines.push_back(std::move(line));
                cur->keys.emplace(k, std::prev(cur->lines.end()));   // the first one stays
                break;
            }
            case Kind::Other: cur->lines.push_back(std::move(line)); break;
            }
        }
    }

    const std::vector<std::list<Block>::iterator>* blocks_of(const std::string& section) const
    {
        auto it = sections.find(lower(section));
        return it == sections.end() || it->second.empty() ? nullptr : &it->second;
    }

    Line* find(const std::string& section, const std::string& key) const
    {
        auto* bs = blocks_of(section);
        if (!bs) return nullptr;
        std::string k = lower(key);
        for (auto b : *bs) {
            auto it = b->keys.find(k);
            if (it != b->keys.end()) return &*it->second;
        }
        return nullptr;
    }

    // A header block, or the head of the file once it holds a key, names a section.
    static bool names_section(const Block& b) { return b.has_header || b.has_keys(); }

    void write(const std::string& section, const std::string& key, const std::string& value, const std::string& eol)
    {
        if (Line* l = find(section, key)) {
            l->text = l->text.substr(0, l->value_begin) + value + l->text.substr(l->value_end);
            l->value_end = l->value_begin + value.size();
            return;
        }
        auto* bs = blocks_of(section);
        if (bs) {
            // Into the first block of the section, after its last key, so that blank lines
            // and comments before the next header stay where they are.
            Block& b = *bs->front();
            auto at = b.has_header ? b.lines.begin() : b.lines.end();
            for (auto it = b.lines.begin(); it != b.lines.end(); ++it)
                if (it->is_key) at = std::next(it);
            auto ins = b.lines.insert(at, make_key_line(key, value, eol));
            b.keys.emplace(lower(key), ins);
            return;
        }
        Block b;
        b.has_header = true;
        b.name = section;
        b.header.text = "[" + section + "]";
        b.header.end = eol;
        b.lines.push_back(make_key_line(key, value, eol));
        b.keys.emplace(lower(key), b.lines.begin());
        Line blank;
        blank.end = eol;
        b.lines.push_back(std::move(blank));
        blocks.push_back(std::move(b));
        sections[lower(section)].push_back(std::prev(blocks.end()));
    }

    void delete_key(const std::string& section, const std::string& key)
    {
        auto* bs = blocks_of(section);
        if (!bs) return;
        std::string k = lower(key);
        for (auto b : *bs) {
            if (!b->keys.erase(k)) continue;
            b->lines.remove_if([&](const Line& l) { return l.is_key && lower(l.key) == k; });
        }
    }

    void erase_section(const std::string& section)
    {
        auto* bs = blocks_of(section);
        if (!bs) return;
        for (auto b : std::vector<std::list<Block>::iterator>(*bs)) {
            if (!b->has_header) {
                // The head of the file keeps its comments; only its keys go.
                b->lines.remove_if([](const Line& l) { return l.is_key; });
                b->keys.clear();
            } else {
                blocks.erase(b);
            }
        }
        reindex_sections();
    }

    std::string text(const std::string& eol) const
    {
        std::string out;
        auto put = [&](const Line& l) {
            out += l.text;
            out += l.end.empty() ? eol : l.end;
        };
        for (auto& b : blocks) {
            if (b.has_header) put(b.header);
            for (auto& l : b.lines) put(l);
        }
        // A file that ended without a line end still does.
        const Line* last = nullptr;
        for (auto& b : blocks) {
            if (b.has_header) last = &b.header;
            if (!b.lines.empty()) last = &b.lines.back();
        }
        if (last && last->end.empty()) out.resize(out.size() - eol.size());
        return out;
    }
};

namespace {

std::string read_file(const std::filesystem::path& p, bool& ok)
{
    // stdio rather than a stream iterator, so that a read error (a folder opens but does
    // not read) is seen instead of passing for an empty file.
    ok = false;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return {};
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return out;
}

} // namespace

bool parse_int_text(const std::string& text, int& out)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) { neg = text[i] == '-'; ++i; }
    if (i >= text.size()) return false;
    bool hex = false;
    if (text[i] == '$') { hex = true; ++i; }
    else if (text[i] == 'x' || text[i] == 'X') { hex = true; ++i; }
    else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) { hex = true; i += 2; }
    if (i >= text.size()) return false;
    if (hex) {
        size_t n = text.size() - i;
        if (n > 8) return false;
        uint32_t v = 0;
        for (; i < text.size(); ++i) {
            char c = text[i];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return false;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        int32_t s = static_cast<int32_t>(v);
        out = neg ? static_cast<int>(-static_cast<int64_t>(s)) : s;
        return true;
    }
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return false;
    out = static_cast<int>(v);
    return true;
}

IniFile::IniFile(std::filesystem::path path, std::string legacy_code_page)
    : path_(std::move(path)), code_page_(std::move(legacy_code_page)), impl_(std::make_unique<Impl>())
{
    bool ok = false;
    std::string bytes = read_file(path_, ok);
    loaded_ = ok;
    impl_->parse(decode(bytes));
}

// The text of the file's bytes by their encoding, which it takes as the table's.
std::string IniFile::decode(const std::string& bytes)
{
    std::string text;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        encoding_ = Encoding::Utf8Bom;
        text = bytes.substr(3);
    } else if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        encoding_ = Encoding::Utf16LE;
        text = utf16le_bytes_to_utf8(bytes.substr(2));
    } else if (!code_page_.empty()) {
        encoding_ = Encoding::CodePage;
        text = to_utf8(bytes, code_page_);
    } else {
        encoding_ = Encoding::Utf8;
        text = bytes;
    }
    if (text.find("\r\n") != std::string::npos) eol_ = "\r\n";
    eol_from_file_ = text.find('\n') != std::string::npos;
    return text;
}

void IniFile::set_merge_on_update(bool on)
{
    std::lock_guard lk(m_);
    merge_ = on;
    changes_.clear();
}

bool IniFile::Reload_Merged()
{
    std::lock_guard lk(m_);
    if (!merge_) return false;
    bool ok = false;
    const std::string bytes = read_file(path_, ok);
    if (!ok) return false;
    auto fresh = std::make_unique<Impl>();
    fresh->parse(decode(bytes));
    for (const Change& c : changes_) {
        switch (c.kind) {
        case Change::Write: fresh->write(c.section, c.key, c.value, eol_); break;
        case Change::Delete: fresh->delete_key(c.section, c.key); break;
        case Change::Erase: fresh->erase_section(c.section); break;
        case Change::Clear: fresh->clear(); break;
        }
    }
    impl_ = std::move(fresh);
    loaded_ = true;
    return true;
}

IniFile::~IniFile() = default;

void IniFile::set_new_file_line_end(const std::string& eol)
{
    std::lock_guard lk(m_);
    if (!eol_from_file_) eol_ = eol;
}

void IniFile::set_encoding(Encoding e, std::string code_page)
{
    std::lock_guard lk(m_);
    encoding_ = e;
    if (e == Encoding::CodePage) code_page_ = std::move(code_page);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    std::lock_guard lk(m_);
    const Line* l = impl_->find(section, key);
    return l ? l->value() : def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    std::string s = ReadString(section, key, "");
    int v;
    return parse_int_text(s, v) ? v : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const
{
    std::string s = ReadString(section, key, "");
    if (s.empty()) return def;
    std::istringstream is(s);
    is.imbue(std::locale::classic());
    double v;
    is >> v;
    if (!is || !(is >> std::ws).eof()) return def;
    return v;
}

namespace {

// Why a section, key and value would not read back as written, or null. A line break ends
// the line early (the rest reads back as a key, a comment or a section of its own); a NUL
// ends the text for most readers; "=" in a key splits it; a key that starts with ";" or
// "[" reads back as a comment or a section line; "]" ends a section's name early.
const char* unreadable(const std::string& section, const std::string& key, const std::string& value)
{
    for (const std::string* s : {&section, &key, &value})
        if (s->find_first_of("\r\n") != std::string::npos) return "A line break";
    for (const std::string* s : {&section, &key, &value})
        if (s->find('\0') != std::string::npos) return "A NUL character";
    if (key.find('=') != std::string::npos) return "An \"=\" in the key";
    const size_t first = key.find_first_not_of(" \t");
    if (first != std::string::npos && (key[first] == ';' || key[first] == '[')) return "A key that starts with \";\" or \"[\"";
    if (section.find(']') != std::string::npos) return "A \"]\" in the section name";
    return nullptr;
}

} // namespace

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // Such a write is refused, reported without its value, and the setting keeps its value.
    if (const char* why = unreadable(section, key, value)) {
        std::string shown_key = key, shown_section = section;
        for (std::string* t : {&shown_key, &shown_section})
            for (char& c : *t)
                if (c == '\0') c = ' ';
        report_ini_refusal(std::string(why) + " in [" + shown_section + "] " + shown_key + " of " + path_.string() +
                           " is not written; the setting keeps its value.");
        return;
    }
    std::lock_guard lk(m_);
    impl_->write(section, key, value, eol_);
    if (merge_) changes_.push_back({Change::Write, section, key, value});
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(15);
    os << value;
    WriteString(section, key, os.str());
}

bool IniFile::SectionExists(const std::string& section) const
{
    std::lock_guard lk(m_);
    auto* bs = impl_->blocks_of(section);
    if (!bs) return false;
    for (auto b : *bs)
        if (Impl::names_section(*b)) return true;
    return false;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const
{
    std::lock_guard lk(m_);
    return impl_->find(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::lock_guard lk(m_);
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (auto& b : impl_->blocks)
        if (Impl::names_section(b) && seen.insert(lower(b.name)).second) out.push_back(b.name);
    return out;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const
{
    std::lock_guard lk(m_);
    std::vector<std::string> out;
    auto* bs = impl_->blocks_of(section);
    if (!bs) return out;
    std::unordered_set<std::string> seen;
    for (auto b : *bs)
        for (auto& l : b->lines)
            if (l.is_key && seen.insert(lower(l.key)).second) out.push_back(l.key);
    return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(const std::string& section) const
{
    std::lock_guard lk(m_);
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& k : ReadSection(section)) out.emplace_back(k, ReadString(section, k, ""));
    return out;
}

void IniFile::EraseSection(const std::string& section)
{
    std::lock_guard lk(m_);
    impl_->erase_section(section);
    if (merge_) changes_.push_back({Change::Erase, section, {}, {}});
}

void IniFile::DeleteKey(const std::string& section, const std::string& key)
{
    std::lock_guard lk(m_);
    impl_->delete_key(section, key);
    if (merge_) changes_.push_back({Change::Delete, section, key, {}});
}

void IniFile::Clear()
{
    std::lock_guard lk(m_);
    impl_->clear();
    if (merge_) changes_.push_back({Change::Clear, {}, {}, {}});
}

std::string IniFile::Serialize() const
{
    std::lock_guard lk(m_);
    std::string text = impl_->text(eol_);
    switch (encoding_) {
    case Encoding::Utf8: return text;
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + text;
    case Encoding::Utf16LE: return "\xFF\xFE" + utf8_to_utf16le_bytes(text);
    case Encoding::CodePage: return from_utf8(text, code_page_);
    }
    return text;
}

namespace {
std::mutex g_refusal_m;
IniRefusalReporter g_refusal_reporter;
} // namespace

void set_ini_refusal_reporter(IniRefusalReporter r)
{
    std::lock_guard lk(g_refusal_m);
    g_refusal_reporter = std::move(r);
}

void report_ini_refusal(const std::string& text)
{
    IniRefusalReporter r;
    {
        std::lock_guard lk(g_refusal_m);
        r = g_refusal_reporter;
    }
    if (r) r(text);
    else std::fprintf(stderr, "IniFile: %s\n", text.c_str());
}

bool IniFile::UpdateFile()
{
    std::lock_guard lk(m_);
    std::string bytes;
    try {
        // A file gone from disk is written from the table as it is.
        if (merge_) Reload_Merged();
        bytes = Serialize();
    } catch (const std::exception&) {
        return false;
    }
    if (!write_whole_file(path_.string(), bytes)) return false;
    changes_.clear();
    return true;
}

} // namespace platform
