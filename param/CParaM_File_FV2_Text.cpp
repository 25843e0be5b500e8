// The parameter text listing: a device's whole parameter set as a human-readable,
// column-aligned text file. It is write-only; nothing reads it back, so its closing
// header-information block serves the reader of the file. The layout is kept to the
// byte (field widths, CR LF, which writes are checked), since people compare listings
// of different program versions with text tools.
#include "param/CParaM_File_FV2.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "app/Version_Info.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

const std::string CRLF = "\r\n";
const char* const kMsgSection = "ParaList_F";

// Right-aligned in `width` bytes, as "%<width>s" prints; a longer text is kept whole.
std::string pad(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A text of the program in the file's 8-bit code page.
std::string ansi(const std::string& text) { return UStr_To_StdStr(text); }

std::string msg(int id, const std::string& def) { return ansi(IniCfg::Get_Msg(kMsgSection, id, def)); }

// "X", "Y", "Z" and "U" for the first four axes; further axes by their number (5, 6 ...).
std::string axis_name(int32_t axis)
{
    static const char* const names[] = {"X", "Y", "Z", "U"};
    return axis >= 0 && axis < 4 ? names[axis] : std::to_string(axis + 1);
}

// The local date and time as "yyyy/mm/dd hh:mm:ss".
std::string now_text()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y/%m/%d %H:%M:%S", &tm);
    return b;
}

// The listing's writes: checked ones raise the given text when fewer bytes went out
// than asked; unchecked ones are the line ends the layout never checked.
class Text_Writer {
public:
    explicit Text_Writer(Kvr_Stream* s) : s_(s) {}
    void Put(const std::string& bytes, const std::string& failure)
    {
        if (!s_ || s_->Write(bytes.data(), bytes.size()) != bytes.size()) throw platform::app_error(failure);
    }
    void Put_Unchecked(const std::string& bytes)
    {
        if (s_) s_->Write(bytes.data(), bytes.size());
    }

private:
    Kvr_Stream* s_;
};

} // namespace

std::unique_ptr<Kvr_Stream> CParaM_File_FV2::Open_Text_Stream(const std::string& file_name)
{
    return Kvr_File_Stream::Open(file_name, "wb");
}

CParaM_Item* CParaM_File_FV2::Get_Text_Item(CParaM_MUnit& unit, int32_t g_index, int32_t pid)
{
    return unit.Get_Para_By_Index(g_index, pid);
}

bool CParaM_File_FV2::Save_Par_Text_File(DEVICE_MODULE* device, CParaM_Worker* para, const std::string& file_name)
{
    Add_Msg_Time("Enter ");
    strLastErr = "Enter ";

    platform::Whole_File whole(file_name);
    std::unique_ptr<Kvr_Stream> stream;
    auto drop_temp = [&] {
        if (stream) stream->Close();
        stream.reset();
        whole.Discard();
    };

    try {
        const std::string stamp = now_text();
        if (!whole.Create().empty()) stream = Open_Text_Stream(whole.Temp_Path());
        Text_Writer out(stream.get());
        if (!device) throw platform::app_error("The device is null!");
        if (!para) throw platform::app_error("The parameter set is null!");
        const DEV_INF& inf = para->DevInf;

        // A file that cannot be created fails as its first line would.
        out.Put(ansi(inf.Get_Product_Name()) + " " + ansi(inf.Get_Version_Text()) + " : " + stamp + " " + CRLF,
                "Write Title Error");

        // Every table of every unit has the caption of the first unit.
        CParaM_MUnit* first = para->Get_MUnit_By_Index(0);
        if (para->Get_MUnit_Count() < 1 || !first) throw platform::app_error("The parameter set has no unit!");
        std::string caption = pad("[" + msg(85, "Paramter") + "]", 12);
        for (int32_t i = 0; i < first->nAddrAxisSize; ++i)
            caption += " " + pad("[" + msg(14, "   Value") + "]", 12) + "[" + axis_name(i) + "]";
        caption += " " + pad("[" + msg(15, "   Unit") + "]", 12);
        caption += " " + pad("[" + msg(16, "   Min") + "]", 12);
        caption += " " + pad("[" + msg(17, "   Max") + "]", 12);
        caption += " " + pad("[" + msg(18, "Default") + "]", 12);
        caption += " " + pad("[" + msg(19, "Description") + "]", 10);
        caption += CRLF;

        const bool kip = device->DevInf.Is_Kip_Family();
        for (int32_t n = 0; n < para->Get_MUnit_Count(); ++n) {
            CParaM_MUnit* u = para->Get_MUnit_By_Index(n);
            if (!u) continue;
            // The caption has no line end: the first group's line end closes it.
            if (kip) out.Put("[" + ansi(u->Get_Unit_Text()) + "]", "Write Module Catpton Error");
            for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
                int32_t gid = 0;
                u->Cvt_GID_from_Group_Index(g, gid);
                if (!device->PARA_Is_Group_Visible(u->nStationID, gid)) continue;
                out.Put_Unchecked(CRLF);
                out.Put(caption, "Write Fields Name Error");
                for (int32_t p = 0; p < u->Get_Group_Capacity_by_Index(g); ++p) {
                    CParaM_Item* e = Get_Text_Item(*u, g, p);
                    if (!e) {
                        const std::string text = "     Para is NULL at(i,j)=" + std::to_string(g) + "," + std::to_string(p);
                        Add_Msg_Time(text);
                        strLastErr = text;
                        continue;
                    }
                    std::string line = pad(ansi(e->Get_Name_Text(true, u->nModuleID)), 12);
                    const std::string value = pad(ansi(e->Get_Value_Text()), 15);
                    for (int32_t i = 0; i < u->nAddrAxisSize; ++i) line += " " + value;
                    line += " " + pad(ansi(device->PARA_Get_Unit(u->nStationID, gid, p)), 12);
                    line += " " + pad(ansi(e->Get_Min_Text()), 12);
                    line += " " + pad(ansi(e->Get_Max_Text()), 12);
                    line += " " + pad(ansi(e->Get_Default_Text()), 12);
                    line += " " + ansi(device->PARA_Get_Desc_Text(u->nStationID, gid, p));
                    line += CRLF;
                    out.Put(line, "Write " + StdStr_To_UStr(line) + ", Error");
                }
            }
        }
        out.Put_Unchecked(CRLF + CRLF + CRLF);

        const std::string header_err = "Write Header Information Error";
        const std::string rule_eq = "     " + std::string(85, '=');
        out.Put("     [ Header Information]-" + msg(190, "Header Information") + CRLF, header_err);
        out.Put(rule_eq + CRLF, header_err);
        out.Put("     This is the Header Information of this file, Don't change this area!   " + CRLF, header_err);
        out.Put("     " + msg(189, "") + CRLF, header_err);
        out.Put("     " + std::string(85, '-') + CRLF, header_err);

        auto figures = [&](std::initializer_list<int64_t> values) {
            std::string line;
            for (int64_t v : values) line += pad(std::to_string(v), 12) + ", ";
            out.Put(line, header_err);
            for (int k = 0; k < 8; ++k) out.Put(CRLF, header_err);
        };
        figures({26432, 4100, 0, inf.Get_Dev01_Code(), inf.Get_Dev2()});
        // The size the group list takes in a version-2 file, as a reader of the listing
        // would compare it.
        const int64_t group_bytes = 144 + ((4 * int64_t(first->Get_Total_Group_Num()) + 4) / 16) * 16;
        figures({0, group_bytes, inf.nVer, inf.nVer, first->nAddrAxisSize});

        // The first unit's group counts and the capacity of each visible group. A line
        // breaks after a group index of 2 mod 4 that wrote an entry, so the first line
        // holds the two counts and three capacities and later lines four.
        std::string line = pad(std::to_string(first->Get_Normal_Group_Num()), 12) + ", " +
                           pad(std::to_string(first->Get_Negative_Group_Num()), 12) + ", ";
        for (int32_t g = 0; g < first->Get_Total_Group_Num(); ++g) {
            int32_t gid = 0;
            first->Cvt_GID_from_Group_Index(g, gid);
            if (!device->PARA_Is_Group_Visible(first->nStationID, gid)) continue;
            line += pad(std::to_string(first->Get_Group_Capacity_by_Index(g)), 12) + ", ";
            if (g % 4 == 2) {
                out.Put(line, header_err);
                out.Put(CRLF, header_err);
                line.clear();
            }
        }
        out.Put(line, header_err);
        out.Put(CRLF, header_err);

        out.Put("     " + ansi(Get_App_Version_Text()), header_err);
        out.Put_Unchecked(CRLF);
        out.Put("     311.0902.01", header_err);
        out.Put_Unchecked(CRLF);
        out.Put(rule_eq, header_err);
        out.Put_Unchecked(CRLF);

        // Buffered bytes that cannot be written out fail the listing too: the target is
        // replaced only by a complete file.
        Kvr_Stream* s = stream.get();
        const bool closed = s->Close();
        stream.reset();
        if (!closed) throw platform::app_error("Write File Close Error");
        std::string why;
        if (!whole.Commit(&why)) throw platform::app_error("Replace File Error: " + why);
        return true;
    } catch (const std::exception& e) {
        strLastErr = std::string("Save Parameter as Text File Failed!\n\n") + e.what();
        MyShowMessage(std::string("Save as Txt File Error!\n\n") + e.what(), "");
        drop_temp();
        return false;
    }
}
