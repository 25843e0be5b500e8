#include "device/Help_Docs.h"

#include "app/IniCfg.h"
#include "device/DEVICE_CMD.h"
#include "device/Device_base.h"
#include "device/Spec_manager.h"
#include "platform/AppPaths.h"
#include "platform/UiService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string prog_text(const fs::path& relative) { return (platform::AppPaths::program_dir() / relative).string(); }

std::string lang_word() { return Help_Lang_Word(IniCfg::LangSW.load()); }

std::string chm_path(const std::string& model, const std::string& lang)
{
    return prog_text(fs::path("Document") / ("HELP_" + model + "_" + lang + ".chm"));
}

// A compiled help file ships unpacked, as the folder of the same name without ".chm".
bool help_file_exists(const std::string& chm)
{
    std::error_code ec;
    return fs::is_directory(Help_File_Folder(chm), ec);
}

std::string fmt(const char* f, int a, int b)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

} // namespace

std::string Help_Lang_Word(int lang_index)
{
    switch (lang_index) {
    case 1: return "CHT";
    case 2: return "CHS";
    case 7: return "JPN";
    default: return "ENG";
    }
}

std::string Help_Get_Model_Name(const DEV_INF& inf)
{
    const int32_t dev01 = inf.Get_Dev01_Code();
    const int32_t dev12 = inf.Get_Dev12_Code();
    if (dev01 == 0x3000B || dev01 == 0x30013) return "Wik";
    if (dev12 == 0x180006) return "Cav-E";
    if (dev12 == 0x180003) return "Cav-L";
    if (dev01 == 0x30010) return "Dov";
    if (dev12 == 0x70005) return "Vel-EP";
    if (dev01 == 0x30012) return "Kip";
    if (dev01 == 0x30014) return "Bry";
    if (dev01 == 0x3001D) return "Tovan";
    return "Vel";
}

std::string Help_Get_CHM_File(const DEV_INF& inf, bool fallback, bool& fallback_used, std::string& model)
{
    try {
        model = Help_Get_Model_Name(inf);
        std::string file = chm_path(model, lang_word());
        if (!help_file_exists(file) && fallback) {
            file = chm_path(model, "ENG");
            fallback_used = true;
        }
        return file;
    } catch (...) {
        return {};
    }
}

std::string Help_Get_Lang_Suffix(bool fallback, bool& fallback_used)
{
    try {
        std::string folder = prog_text(fs::path("HTML") / lang_word()) + "/";
        std::error_code ec;
        if (!fs::is_directory(folder, ec) && fallback) {
            folder = prog_text(fs::path("HTML") / "ENG") + "/";
            fallback_used = true;
        }
        return folder;
    } catch (...) {
        return {};
    }
}

std::string Help_Get_Para_Page(const DEV_INF& inf, int group, int index, bool fallback)
{
    try {
        bool used = false;
        std::string model;
        const std::string file = Help_Get_CHM_File(inf, fallback, used, model);
        std::string page;
        if (group == -3) page = fmt("PM.%03d.html", index, 0);
        else if ((group == 6 && index >= 2) || group == 7) page = fmt("P%d.%03d.html", group, index % 2 + 2);
        else page = fmt("P%d.%03d.html", group, index);
        platform::ui().open_help(file + "::Parameter/" + model + "_" + page);
    } catch (...) {
    }
    return {};
}

std::string Help_Get_Para_URL(const DEV_INF& inf, int station, int group, int index, bool fallback,
                              bool& fallback_used)
{
    try {
        std::string model;
        const std::string file = Help_Get_CHM_File(inf, fallback, fallback_used, model);
        return Help_Store_Prefix + file + "::/Parameter/" + model + "_" + Get_Para_ID_Text(station, group, index) + ".html";
    } catch (...) {
        return prog_text(fs::path("HTML") / "FileNotExist.html");
    }
}

std::string Help_Get_Alarm_URL(const DEV_INF& inf, int alarm_code, bool fallback, bool& fallback_used)
{
    fallback_used = false;
    char page[32];
    std::snprintf(page, sizeof page, "AL%03X.html", static_cast<unsigned>(alarm_code));
    std::string model;
    const std::string file = Help_Get_CHM_File(inf, fallback, fallback_used, model);
    if (alarm_code != 0) return Help_Store_Prefix + file + "::/Alarm/" + page;
    return Help_Get_Lang_Suffix(fallback, fallback_used) + "AL_NONE.html";
}

std::string Help_Get_ECAT_Page(bool fallback)
{
    bool used = false;
    const std::string folder = Help_Get_Lang_Suffix(fallback, used);
    try {
        return folder + "ECAT/";
    } catch (...) {
        return folder + "FileNotExist.html";
    }
}

std::string Help_Get_Comm_Trouble_Doc(const DEVICE_CMD& dev)
{
    try {
        if (dev.DevInf.Get_Dev12_Code() == 0x70005) {
            const int lang = IniCfg::LangSW.load();
            return prog_text(fs::path("Document") /
                             (lang == 1 || lang == 2 ? "Vel_EP_COMM_Trouble_CHT.pdf" : "Vel_EP_COMM_Trouble_ENG.pdf"));
        }
        if (!dev.Is_TCP_Link()) {
            bool used = false;
            return Help_Get_Lang_Suffix(true, used) + "USB_Trouble_Shooting.html";
        }
        return prog_text(fs::path("Document") / "Kip_COMM_Guide.pdf");
    } catch (...) {
        return {};
    }
}
