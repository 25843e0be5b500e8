#include "platform/IniFile.h"

#include "platform/CodePage.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <sstream>
#include <unistd.h>

namespace platform {

struct IniFile::Impl {
    CSimpleIniA ini{true /*utf8*/, false /*multikey*/, false /*multiline*/};   // case-insensitive
};

namespace {

std::string read_file(const std::filesystem::path& p, bool& ok)
{
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    impl_->ini.SetSpaces(false);
    impl_->ini.SetQuotes(false);
    bool ok = false;
    std::string bytes = read_file(path_, ok);
    loaded_ = ok;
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
    if (!text.empty()) impl_->ini.LoadData(text.data(), text.size());
}

IniFile::~IniFile() = default;

void IniFile::set_encoding(Encoding e, std::string code_page)
{
    std::lock_guard lk(m_);
    encoding_ = e;
    if (e == Encoding::CodePage) code_page_ = std::move(code_page);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    std::lock_guard lk(m_);
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? std::string(v) : def;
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

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    std::lock_guard lk(m_);
    impl_->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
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
    return impl_->ini.GetSection(section.c_str()) != nullptr;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const
{
    std::lock_guard lk(m_);
    return impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::lock_guard lk(m_);
    CSimpleIniA::TNamesDepend names;
    impl_->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (auto& n : names) out.emplace_back(n.pItem);
    return out;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const
{
    std::lock_guard lk(m_);
    CSimpleIniA::TNamesDepend names;
    impl_->ini.GetAllKeys(section.c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (auto& n : names) out.emplace_back(n.pItem);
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
    impl_->ini.Delete(section.c_str(), nullptr);
}

void IniFile::DeleteKey(const std::string& section, const std::string& key)
{
    std::lock_guard lk(m_);
    impl_->ini.Delete(section.c_str(), key.c_str());
}

void IniFile::Clear()
{
    std::lock_guard lk(m_);
    impl_->ini.Reset();
}

std::string IniFile::Serialize() const
{
    std::lock_guard lk(m_);
    std::string text;
    for (auto& sec : ReadSections()) {
        text += "[" + sec + "]" + eol_;
        for (auto& kv : ReadSectionValues(sec)) text += kv.first + "=" + kv.second + eol_;
        text += eol_;
    }
    switch (encoding_) {
    case Encoding::Utf8: return text;
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + text;
    case Encoding::Utf16LE: return "\xFF\xFE" + utf8_to_utf16le_bytes(text);
    case Encoding::CodePage: return from_utf8(text, code_page_);
    }
    return text;
}

bool IniFile::UpdateFile()
{
    std::lock_guard lk(m_);
    std::string bytes;
    try {
        bytes = Serialize();
    } catch (const std::exception&) {
        return false;
    }
    std::filesystem::path tmp = path_;
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = (std::fflush(f) == 0) && ok;
        ok = (::fsync(::fileno(f)) == 0) && ok;
        ok = (std::fclose(f) == 0) && ok;
        if (!ok) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path_, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace platform
