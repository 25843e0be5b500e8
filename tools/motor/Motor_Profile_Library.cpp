#include "tools/motor/Motor_Profile_Library.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/AppPaths.h"

#include <tinyxml2.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool iequal(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct Quantity {
    const char* element;
    bool unit;   // the "Unit" attribute is read
};

// The element of one quantity: its text into the item, and its unit when read.
void read_item(const tinyxml2::XMLElement* e, const Quantity& q, MP_PARA_ITEM& item)
{
    if (!e) {
        item.bValid = false;
        return;
    }
    const char* text = e->GetText();
    try {
        item.Set_Text(text ? text : "");
    } catch (...) {
        item.bValid = false;
    }
    if (q.unit) {
        const char* u = e->Attribute("Unit");
        item.nUnit = u ? MyStrToInt(u, 0) : 0;
    }
}

// A document kept from one file to the next keeps its node pools: a library's thousands of
// small files then parse without allocating their nodes again.
template <class Profile>
std::unique_ptr<Profile> parse(tinyxml2::XMLDocument& doc, const std::string& bytes, const char* kind,
                               const std::vector<std::pair<Quantity, MP_PARA_ITEM Profile::*>>& table, std::string& error)
{
    error.clear();
    if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
        error = doc.ErrorStr() ? doc.ErrorStr() : "XML error";
        return nullptr;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("NorvikKVRMotorSpec");
    if (!root) return nullptr;
    const tinyxml2::XMLElement* motor = root->FirstChildElement(kind);
    if (!motor) return nullptr;
    const tinyxml2::XMLElement* name = motor->FirstChildElement("ModelName");
    if (!name) {
        error = "The element ModelName is not existed!";
        return nullptr;
    }
    // Each quantity's first element of its name, found in one walk over the children
    // (a look-up per quantity would walk them again for each).
    constexpr size_t kMaxQuantities = 16;
    const tinyxml2::XMLElement* first[kMaxQuantities] = {};
    const size_t n = std::min(table.size(), kMaxQuantities);
    size_t missing = n;
    for (const tinyxml2::XMLElement* e = motor->FirstChildElement(); e && missing > 0; e = e->NextSiblingElement()) {
        const char* element = e->Name();
        for (size_t k = 0; k < n; ++k)
            if (!first[k] && std::strcmp(element, table[k].first.element) == 0) {
                first[k] = e;
                --missing;
                break;
            }
    }
    auto p = std::make_unique<Profile>();
    p->Set_Model_Name(name->GetText() ? name->GetText() : "");
    for (size_t k = 0; k < table.size(); ++k)
        read_item(k < n ? first[k] : motor->FirstChildElement(table[k].first.element), table[k].first,
                  (*p).*table[k].second);
    return p;
}

template <class Profile>
std::unique_ptr<Profile> parse(const std::string& bytes, const char* kind,
                               const std::vector<std::pair<Quantity, MP_PARA_ITEM Profile::*>>& table, std::string& error)
{
    tinyxml2::XMLDocument doc;
    return parse<Profile>(doc, bytes, kind, table, error);
}

const std::vector<std::pair<Quantity, MP_PARA_ITEM RotateMotorProfile::*>>& rotate_table()
{
    using R = RotateMotorProfile;
    static const std::vector<std::pair<Quantity, MP_PARA_ITEM R::*>> t = {
        {{"ContinuousCurrent", true}, &R::ContinuousCurrent}, {{"PeakCurrent", true}, &R::PeakCurrent},
        {{"RatedRPM", false}, &R::RatedRPM},                  {{"MaxRPM", false}, &R::MaxRPM},
        {{"TorqueConstant", true}, &R::TorqueConstant},       {{"RotorInertia", true}, &R::RotorInertia},
        {{"ThermalResistance", true}, &R::ThermalResistance}, {{"PitchHole", false}, &R::PitchHole},
        {{"L-LResistance", true}, &R::LLResistance},          {{"L-LInductance", true}, &R::LLInductance},
    };
    return t;
}

const std::vector<std::pair<Quantity, MP_PARA_ITEM LinearMotorProfile::*>>& linear_table()
{
    using L = LinearMotorProfile;
    static const std::vector<std::pair<Quantity, MP_PARA_ITEM L::*>> t = {
        {{"ContinuousCurrent", true}, &L::ContinuousCurrent}, {{"PeakCurrent", true}, &L::PeakCurrent},
        {{"MaxSpeed", false}, &L::MaxSpeed},                  {{"PitchHole", false}, &L::PitchHole},
        {{"ForceConstant", true}, &L::ForceConstant},         {{"ThermalResistance", true}, &L::ThermalResistance},
        {{"L-LResistance", true}, &L::LLResistance},          {{"L-LInductance", true}, &L::LLInductance},
    };
    return t;
}

// The whole file in as few calls to the system as it takes: open, its size, one read,
// close (a library is thousands of small files, and a stream's seeks to learn the size
// cost as much as the parse of such a file).
// With a folder's descriptor the file is opened by its name in that folder: the system
// then walks one name instead of the whole path, which for a library's thousands of
// small files costs about as much as reading them.
bool read_bytes(const fs::path& file, std::string& out, int folder = -1)
{
    const int fd = folder >= 0 ? ::openat(folder, file.filename().c_str(), O_RDONLY | O_CLOEXEC)
                               : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0;
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == out.size();   // a failed read or a file cut short while it was read
    }
    ::close(fd);
    return ok;
}

// A file the caller knows to be a regular file (the folder walk's entries carry it). bytes:
// the buffer to read into, kept by a caller that reads many files.
template <class Profile, class Loader>
std::unique_ptr<Profile> load_known_file(const fs::path& file, Loader parse_bytes, int folder, std::string& bytes)
{
    std::string error;
    if (!read_bytes(file, bytes, folder)) error = "unable to read the file";
    std::unique_ptr<Profile> p;
    if (error.empty()) p = parse_bytes(bytes, error);
    if (!p && !error.empty()) ErrMsg::Log_Trace("Motor file error! :" + file.string() + ": " + error);
    return p;
}

template <class Profile, class Loader>
std::unique_ptr<Profile> load_file(const fs::path& file, Loader parse_bytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    std::string bytes;
    return load_known_file<Profile>(file, parse_bytes, -1, bytes);
}

bool is_xml_name(const fs::path& p)
{
    return iequal(p.extension().string(), ".xml");
}

// One library: every sub-folder with "*.xml" entries is a series of the models its files
// give, in the order the file system lists them.
template <class Profile, class Loader>
void load_library(const char* folder, Motor_Series_List<Profile>& list, Loader load)
{
    const fs::path root = platform::AppPaths::program_path(std::string("Data/MotorProfile/") + folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path dir = it->path();
        if (!fs::is_directory(dir, ec)) continue;
        // "*.xml" entries of every kind but plain folders; of those, the regular files are
        // read (the entries' own status: no further look-up per file).
        std::vector<std::pair<fs::path, bool>> files;
        std::error_code ec2;
        for (fs::directory_iterator f(dir, ec2), fend; !ec2 && f != fend; f.increment(ec2)) {
            std::error_code ec3;
            if (!is_xml_name(f->path()) || (f->is_directory(ec3) && !f->is_symlink(ec3))) continue;
            files.emplace_back(f->path(), f->is_regular_file(ec3));
        }
        if (files.empty()) continue;
        Motor_Series<Profile> series;
        series.Name = dir.filename().string();
        const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const auto& [file, regular] : files)
            if (regular)
                if (auto p = load(file, folder)) series.Profiles.push_back(std::move(p));
        if (folder >= 0) ::close(folder);
        list.push_back(std::move(series));
    }
}

} // namespace

// ---------------- items ----------------
bool MP_PARA_ITEM::Set_Text(const std::string& text)
{
    const std::string t = trim(text);
    if (t.empty()) {
        bValid = false;
        return true;
    }
    try {
        dValue = MyStrToFloat(t);
        bValid = true;
        return true;
    } catch (...) {
        bValid = false;
        return false;
    }
}

std::string MP_PARA_ITEM::Get_Text() const
{
    if (!bValid) return {};
    char b[64];
    std::snprintf(b, sizeof b, "%.15g", dValue);
    std::string s = b;
    if (IniCfg::Is_Decimal_Comma()) std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// ---------------- reading ----------------
std::unique_ptr<RotateMotorProfile> Parse_Rotate_Profile(const std::string& bytes, std::string& error)
{
    return parse<RotateMotorProfile>(bytes, "RotateMotor", rotate_table(), error);
}

std::unique_ptr<LinearMotorProfile> Parse_Linear_Profile(const std::string& bytes, std::string& error)
{
    return parse<LinearMotorProfile>(bytes, "LinearMotor", linear_table(), error);
}

MotorProfileProviderFromXML::MotorProfileProviderFromXML()
{
    Load_Rotate_Library();
    Load_Linear_Library();
}

MotorProfileProviderFromXML::~MotorProfileProviderFromXML()
{
    Free_Rotate_Series_List(&RotateSeries);
    Free_Linear_Series_List(&LinearSeries);
}

void MotorProfileProviderFromXML::Free_Rotate_Series_List(Rotate_Series_List* list)
{
    if (list) list->clear();
}

void MotorProfileProviderFromXML::Free_Linear_Series_List(Linear_Series_List* list)
{
    if (list) list->clear();
}

std::unique_ptr<RotateMotorProfile> MotorProfileProviderFromXML::Load_Rotate_Profile(const fs::path& file)
{
    return load_file<RotateMotorProfile>(file, Parse_Rotate_Profile);
}

std::unique_ptr<LinearMotorProfile> MotorProfileProviderFromXML::Load_Linear_Profile(const fs::path& file)
{
    return load_file<LinearMotorProfile>(file, Parse_Linear_Profile);
}

void MotorProfileProviderFromXML::Load_Rotate_Library()
{
    Free_Rotate_Series_List(&RotateSeries);
    tinyxml2::XMLDocument doc;
    std::string bytes;
    const auto parse_bytes = [&doc](const std::string& b, std::string& error) {
        return parse<RotateMotorProfile>(doc, b, "RotateMotor", rotate_table(), error);
    };
    load_library<RotateMotorProfile>("Rotate", RotateSeries, [&](const fs::path& f, int folder) {
        return load_known_file<RotateMotorProfile>(f, parse_bytes, folder, bytes);
    });
}

void MotorProfileProviderFromXML::Load_Linear_Library()
{
    Free_Linear_Series_List(&LinearSeries);
    tinyxml2::XMLDocument doc;
    std::string bytes;
    const auto parse_bytes = [&doc](const std::string& b, std::string& error) {
        return parse<LinearMotorProfile>(doc, b, "LinearMotor", linear_table(), error);
    };
    load_library<LinearMotorProfile>("Linear", LinearSeries, [&](const fs::path& f, int folder) {
        return load_known_file<LinearMotorProfile>(f, parse_bytes, folder, bytes);
    });
}

// ---------------- lookup ----------------
MotorProfileManager::MotorProfileManager(IMotorProfileProvider* provider)
    : pRotate(provider ? provider->Get_Rotate_Series_List() : nullptr),
      pLinear(provider ? provider->Get_Linear_Series_List() : nullptr), pProvider(provider)
{
}

Rotate_Profile_List* MotorProfileManager::Find_Rotate_Series(const std::string& name) const
{
    if (!pRotate) return nullptr;
    for (auto& s : *pRotate)
        if (iequal(s.Name, name)) return &s.Profiles;
    return nullptr;
}

Linear_Profile_List* MotorProfileManager::Find_Linear_Series(const std::string& name) const
{
    if (!pLinear) return nullptr;
    for (auto& s : *pLinear)
        if (iequal(s.Name, name)) return &s.Profiles;
    return nullptr;
}
