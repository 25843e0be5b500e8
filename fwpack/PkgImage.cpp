#include "fwpack/PkgImage.h"

#include "fwpack/PkgText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fwpack {

namespace {

struct DeviceCode {
    uint32_t deviceId;
    std::string_view code;
};

// Looked up first match first; ids not listed give the empty text.
constexpr DeviceCode PkgDeviceCodes[] = {
    {18, "Kip"},
    {26, "Pyx"},
};

struct TypeSuffix {
    uint32_t typeCode;
    std::string_view suffix;
};

// Model-variant suffixes in the drive's lookup order. Code 0 is an ordinary row, so an all-zero
// trailer still yields its suffix.
constexpr TypeSuffix PkgTypeSuffixes[] = {
    {0, "A"},  {3, "B"},  {6, "C"},  {5, "D"},  {7, "E"},  {8, "F"},
    {9, "G"},  {10, "H"}, {11, "L"}, {12, "M"}, {13, "N"}, {19, "AP"},
};

std::u16string Ascii16(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

// Up to count units after the first occurrence of marker; false when the marker is missing.
bool TakeAfter(std::u16string_view name, std::u16string_view marker, size_t count, std::u16string& out)
{
    const size_t at = name.find(marker);
    if (at == std::u16string_view::npos) return false;
    out = std::u16string(name.substr(at + marker.size(), count));
    return true;
}

struct ImageKind {
    std::u16string_view tag;
    bool fpga;
    std::string_view missingMessage;
    std::u16string PkgImageVersions::*version;
};

constexpr ImageKind kImageKinds[] = {
    {u"CM_IMP", true, "[PKG_BUILD] : Could not get CM FPGA version!\n", &PkgImageVersions::cmFpga},
    {u"DM_IMP", true, "[PKG_BUILD] : Could not get DM FPGA version!\n", &PkgImageVersions::dmFpga},
    {u"DM_DSP", false, "[PKG_BUILD] : Could not get DM DSP version!\n", &PkgImageVersions::dmDsp},
    {u"PM_DSP", false, "[PKG_BUILD] : Could not get PM DSP version!\n", &PkgImageVersions::pmDsp},
};

} // namespace

PkgImageTrailer PkgImageTrailer::FromBytes(const uint8_t (&bytes)[kSize])
{
    PkgImageTrailer t;
    for (size_t w = 0; w < 16; ++w) {
        const uint8_t* p = bytes + 4 * w;
        t.words[w] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    return t;
}

std::u16string ReadFpgaImageVersion(std::u16string_view upperName, std::u16string_view tag)
{
    if (upperName.find(tag) == std::u16string_view::npos) return {};
    // The search for "0X" starts at the beginning of the name, not after the tag. Without it the
    // name carries no version: the kind then counts as not found.
    std::u16string version;
    TakeAfter(upperName, u"0X", 2, version);
    PrintMessage("[PKG_BUILD] : " + Utf16ToUtf8(tag) + " version = " + Utf16ToUtf8(version) + "\n");
    return version;
}

std::u16string ReadDspImageVersion(std::u16string_view upperName, std::u16string_view tag)
{
    if (upperName.find(tag) == std::u16string_view::npos) return {};
    std::u16string main;
    std::u16string sub;
    std::u16string version;
    // Both markers are needed for a meaningful version; without either the kind is not found.
    if (TakeAfter(upperName, u"V", 5, main) && TakeAfter(upperName, u"SUB", 3, sub)) {
        // A dot cuts the sub-version short (the file's extension follows): the digits before it
        // get a leading 0, so "12." gives 012 and "7.B" gives 07.
        if (sub.size() == 3 && sub[2] == u'.') sub = u"0" + sub.substr(0, 2);
        else if (sub.size() >= 2 && sub[1] == u'.') sub = u"0" + sub.substr(0, 1);
        version = main + sub;
    }
    PrintMessage("[PKG_BUILD] : " + Utf16ToUtf8(tag) + " ver=" + Utf16ToUtf8(version) + "\n");
    return version;
}

PkgImageVersions ReadImageVersions(const std::vector<std::u16string>& names)
{
    PkgImageVersions versions;
    bool found[std::size(kImageKinds)] = {};
    for (const auto& name : names) {
        const std::u16string upper = AsciiUpper(name);
        for (size_t k = 0; k < std::size(kImageKinds); ++k) {
            if (found[k]) continue;
            const ImageKind& kind = kImageKinds[k];
            std::u16string v = kind.fpga ? ReadFpgaImageVersion(upper, kind.tag) : ReadDspImageVersion(upper, kind.tag);
            found[k] = !v.empty();
            versions.*kind.version = std::move(v);
        }
    }
    for (size_t k = 0; k < std::size(kImageKinds); ++k) {
        if (!found[k]) {
            PrintMessage(kImageKinds[k].missingMessage);
            break;
        }
    }
    return versions;
}

PkgImageTrailer ReadImageTrailer(const std::vector<std::filesystem::path>& paths)
{
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        if (it->native().find(kMainBoardMarker) == std::string::npos) continue;
        const int fd = ::open(it->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        PkgImageTrailer trailer;
        uint8_t bytes[PkgImageTrailer::kSize];
        if (st.st_size >= static_cast<off_t>(sizeof bytes)
            && ::pread(fd, bytes, sizeof bytes, st.st_size - static_cast<off_t>(sizeof bytes)) == static_cast<ssize_t>(sizeof bytes))
            trailer = PkgImageTrailer::FromBytes(bytes);
        ::close(fd);
        return trailer;
    }
    return {};
}

std::string_view PkgDeviceCode(uint32_t deviceId)
{
    for (const auto& row : PkgDeviceCodes)
        if (row.deviceId == deviceId) return row.code;
    return {};
}

std::string_view PkgTypeSuffix(uint32_t typeCode)
{
    for (const auto& row : PkgTypeSuffixes)
        if (row.typeCode == typeCode) return row.suffix;
    return {};
}

std::u16string PackageBaseName(const PkgImageTrailer& trailer, const PkgImageVersions& versions)
{
    std::u16string name = Ascii16(PkgDeviceCode(trailer.deviceId()));
    name += Ascii16(PkgTypeSuffix(trailer.typeCode()));
    name += u"_v(" + Ascii16(std::to_string(trailer.version())) + u")_sub(" + Ascii16(std::to_string(trailer.subVersion())) + u")";
    for (const auto* v : {&versions.cmFpga, &versions.dmFpga, &versions.dmDsp, &versions.pmDsp})
        name += u"." + *v;
    return name;
}

} // namespace fwpack
